/*
 * Paints two monthly series as smoothed curves over one shared grid. The constructor builds a
 * single scale from both series, and the points take their month count and heights from it, so the
 * two curves can be compared directly. paint() draws the grid first, then the month labels, then
 * deposits and last withdrawals, which therefore lie on top where the curves cross.
 * shouldRepaint() compares the data with that of the painter being replaced.
 */
#include "screens/dashboard/BankLineChartPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor labelColor = DashboardChartScale::labelColor();
const QColor depositColor(0x4F, 0x46, 0xE5);
const QColor withdrawalColor(0xF5, 0x9E, 0x0B);

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

// The scale must be built from the members, not the parameters, which are already moved from by
// then. This relies on _scale being declared after the three lists in the class.
BankLineChartPainter::BankLineChartPainter(QStringList months_, QList<double> depositData_,
                                           QList<double> withdrawalData_)
    : months(std::move(months_))
    , depositData(std::move(depositData_))
    , withdrawalData(std::move(withdrawalData_))
    , _scale(int(months.size()), depositData, withdrawalData) {}

double BankLineChartPainter::xAt(int month, const QSizeF& size) const {
    const int n = _scale.count();
    // A single month would make the divisor below zero, so its point sits at the left edge of the
    // plot.
    if (n <= 1)
        return DashboardChartScale::plotLeft;
    // The first and last months lie on the plot's edges: with 5 months and 400 px between the
    // margins the step is 100, and month 2 is 200 px from the left edge.
    const double step = (size.width() - DashboardChartScale::plotLeft - rightMargin) / (n - 1);
    return DashboardChartScale::plotLeft + month * step;
}

QList<QPointF> BankLineChartPainter::_points(const QList<double>& series, const QSizeF& size) const {
    QList<QPointF> out;
    if (series.isEmpty())
        return out;
    for (int i = 0; i < _scale.count(); ++i)
        out << QPointF(xAt(i, size), _scale.yFor(DashboardChartScale::valueAt(series, i), size));
    return out;
}

void BankLineChartPainter::drawSeries(QPainter& painter, const QList<QPointF>& points, const QColor& color,
                                      double plotHeight, double width) {
    if (points.isEmpty())
        return;
    QPainterPath curve(points.first());
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF p = points.at(i);
        const QPointF q = points.at(i + 1);
        // Both control points sit halfway across, each at the height of its own end, so the curve
        // is level at each point and does not overshoot the values. From (0, 100) to (40, 20) they
        // are (20, 100) and (20, 20).
        const double midX = (p.x() + q.x()) / 2;
        curve.cubicTo(QPointF(midX, p.y()), QPointF(midX, q.y()), q);
    }
    const double top = DashboardChartScale::plotTopMargin;
    const double base = plotHeight + DashboardChartScale::plotTopMargin;
    // The area is a closed copy; the curve itself stays open so that its stroke does not run along
    // the base.
    QPainterPath area = curve;
    area.lineTo(points.last().x(), base);
    area.lineTo(points.first().x(), base);
    area.closeSubpath();
    QLinearGradient gradient(QPointF(DashboardChartScale::plotLeft, top),
                             QPointF(DashboardChartScale::plotLeft, base));
    gradient.setColorAt(0, withAlpha(color, 0.15));
    gradient.setColorAt(1, withAlpha(color, 0.01));
    Q_UNUSED(width);
    painter.fillPath(area, gradient);

    QPen line(color, 2.5);
    line.setCapStyle(Qt::RoundCap);
    line.setJoinStyle(Qt::RoundJoin);
    painter.strokePath(curve, line);

    // The white disc goes first to hide the line under the marker, then the ring is drawn over it.
    for (const QPointF& point : points) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(point, 4, 4);
        painter.setPen(QPen(color, 2.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(point, 4, 4);
    }
}

void BankLineChartPainter::paint(QPainter& painter, const QSizeF& size) const {
    const int n = _scale.count();
    if (n == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(DashboardChartScale::labelFont());
    const QFontMetricsF metrics(painter.font());
    const double h = DashboardChartScale::plotHeight(size);
    DashboardChartScale::paintGrid(painter, size, axisLabels(), rightMargin);
    const QStringList names = monthLabels();
    painter.setPen(labelColor);
    for (int i = 0; i < n; ++i) {
        const double x = xAt(i, size);
        const double w = metrics.horizontalAdvance(names.at(i));
        painter.drawText(QRectF(x - w / 2, size.height() - 20, w, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, names.at(i));
    }
    drawSeries(painter, depositPoints(size), depositColor, h, size.width());
    drawSeries(painter, withdrawalPoints(size), withdrawalColor, h, size.width());
    painter.restore();
}

bool BankLineChartPainter::shouldRepaint(const DashboardChartPainter& previous) const {
    const auto* old = dynamic_cast<const BankLineChartPainter*>(&previous);
    if (!old)
        return true;
    // The same list objects (shared data) mean the same chart.
    return !(sameData(months, old->months) && sameData(depositData, old->depositData) &&
             sameData(withdrawalData, old->withdrawalData));
}
