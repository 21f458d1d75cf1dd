#pragma once

#include <QObject>

class QBoxLayout;
class QWidget;

// Lays a box layout out in a row while its widget is at least `threshold` wide and wider than the
// row's least width (the parts' least widths, gaps and margins), else in a column.
class WidthSwitch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WidthSwitch)
public:
    WidthSwitch(QWidget* watched, QBoxLayout* layout, int threshold);
    bool isRow() const { return _row; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _apply(int width);
    int _rowMinimum() const;

    QBoxLayout* _layout;
    int _threshold;
    bool _row = true;
};
