/*
 * Paints a ring centred in a widget of fixed size. The FinanceDonut helpers work out radius,
 * stroke width and slices, and paintEvent turns these into Qt arcs on each repaint.
 */
#include "screens/fees/finance/FinanceDonutChart.h"

#include "core/finance/FinanceDonut.h"
#include "theme/AppTheme.h"

#include <QPainter>
#include <QPen>

FinanceDonutChart::FinanceDonutChart(std::vector<double> values, std::vector<QColor> palette, QWidget* parent)
    : QWidget(parent)
    , _values(std::move(values))
    , _palette(std::move(palette)) {
    setFixedSize(100, 100);
}

void FinanceDonutChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double r = FinanceDonut::radius(w);
    const QRectF box(w / 2.0 - r, height() / 2.0 - r, 2 * r, 2 * r);
    // The colour count is passed as at least 1 even for an empty palette, and the grey branch
    // returns before the modulo by the palette size is reached.
    const FinanceDonut::Ring ring = FinanceDonut::ring(_values, qMax(1, static_cast<int>(_palette.size())));
    QPen pen;
    pen.setWidthF(FinanceDonut::strokeWidth);
    pen.setCapStyle(Qt::FlatCap);
    if (ring.empty || _palette.empty()) {
        pen.setColor(QColor(AppColors::slate200));
        p.setPen(pen);
        p.drawEllipse(box);
        return;
    }
    for (const FinanceDonut::Slice& slice : ring.slices) {
        pen.setColor(_palette[static_cast<std::size_t>(slice.colorIndex) % _palette.size()]);
        p.setPen(pen);
        // Qt counts angles from three o'clock, anticlockwise, in sixteenths of a degree.
        const int start = qRound((90.0 - slice.startDegrees) * 16.0);
        // Negative spans run clockwise: a slice starting at 0 and sweeping 90 degrees gets start
        // 1440, twelve o'clock, and span -1440.
        const int span = -qRound(slice.sweepDegrees * 16.0);
        p.drawArc(box, start, span);
    }
}
