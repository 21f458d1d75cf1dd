#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// A small spinning ring that shows work in progress; it turns only while visible.
class ProgressRing final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgressRing)
public:
    explicit ProgressRing(int diameter, double stroke, const QColor& color, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* _timer = nullptr;
    QColor _color;
    double _stroke = 2;
    int _diameter = 12;
    int _angle = 0;
};
