/*
 * Hosts a replaceable chart painter in a widget of fixed height and repaints only when the new
 * painter asks for it.
 */
#include "screens/dashboard/DashboardChartCanvas.h"

#include <QPainter>

DashboardChartCanvas::DashboardChartCanvas(std::unique_ptr<DashboardChartPainter> painter, int height,
                                           QWidget* parent)
    : QWidget(parent)
    , _painter(std::move(painter)) {
    setFixedHeight(height);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashboardChartCanvas::setPainter(std::unique_ptr<DashboardChartPainter> painter) {
    // Must be decided before the move below destroys the old painter; setting or removing one
    // always repaints.
    const bool repaint = !_painter || !painter || painter->shouldRepaint(*_painter);
    _painter = std::move(painter);
    if (repaint)
        update();
}

void DashboardChartCanvas::paintEvent(QPaintEvent* /*event*/) {
    if (!_painter)
        return;
    QPainter p(this);
    _painter->paint(p, QSizeF(size()));
}
