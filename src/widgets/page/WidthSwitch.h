#pragma once

#include <QObject>

class QBoxLayout;
class QWidget;

// The row that becomes a column on a narrow window: lays a box layout out in a row while its widget
// is at least `threshold` wide and wider than the row's least width (the parts' least widths, gaps
// and margins), else in a column, on every resize of the widget.
class WidthSwitch final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WidthSwitch)
public:
    WidthSwitch(QWidget* watched, QBoxLayout* layout, int threshold);
    bool isRow() const { return _row; }

    // The layout's spacing in a row and in a column (by default the layout keeps its own).
    void setSpacings(int row, int column);

Q_SIGNALS:
    // After each resize of the widget: whether the layout is a row.
    void arranged(bool row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _apply(int width);
    int _rowMinimum() const;

    QWidget* _watched;
    QBoxLayout* _layout;
    int _threshold;
    bool _row = true;
    int _rowNeeds = 0; // the widget's least width when last laid out as a row (-1: not measured)
    int _rowSpacing = -1;
    int _columnSpacing = -1;
};
