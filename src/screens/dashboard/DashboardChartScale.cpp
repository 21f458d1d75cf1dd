/*
 * Turns chart values into heights and axis texts, and draws the grid on the same scale. The
 * constructor settles the peak once; yFor and axisLabels then measure against the peak plus
 * headroom, so the highest value ends below the plot's upper edge. paintGrid only spaces its
 * labels evenly, so they have to run from zero up to the top value.
 */
#include "screens/dashboard/DashboardChartScale.h"

#include "theme/AppTheme.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

// Indices from the count on do not enter the peak. Without a positive value minimumPeak stands in,
// which keeps the divisor in yFor above zero; a small peak such as 500 stays 500.
DashboardChartScale::DashboardChartScale(int count, const QList<double>& first, const QList<double>& second)
    : _count(std::max(count, 0)) {
    double peak = 0;
    for (int i = 0; i < _count; ++i)
        peak = std::max({peak, valueAt(first, i), valueAt(second, i)});
    _peak = peak > 0 ? peak : minimumPeak;
}

// At a height of 236 the plot is 200 high and the baseline is 210, so the top value lands at 10
// and half of it at 110.
double DashboardChartScale::yFor(double value, const QSizeF& size) const {
    return baseline(size) - value / top() * plotHeight(size);
}

QStringList DashboardChartScale::axisLabels(int lines) const {
    QStringList labels;
    for (int i = 0; i < lines; ++i)
        labels << axisLabel(top() * i / (lines - 1));
    return labels;
}

// 1499 gives ₹1k, 1500 gives ₹2k, 999.9 gives ₹999.
QString DashboardChartScale::axisLabel(double value) {
    if (value >= 1000)
        return QStringLiteral("₹") + QString::number(std::llround(value / 1000)) + QLatin1Char('k');
    return QStringLiteral("₹") + QString::number(static_cast<long long>(std::trunc(value)));
}

QString DashboardChartScale::monthLabel(const QString& label) {
    const qsizetype space = label.indexOf(QLatin1Char(' '));
    return space < 0 ? label : label.left(space);
}

QStringList DashboardChartScale::monthLabels(const QStringList& labels) {
    QStringList out;
    out.reserve(labels.size());
    for (const QString& label : labels)
        out << monthLabel(label);
    return out;
}

double DashboardChartScale::valueAt(const QList<double>& series, int index) {
    return index >= 0 && index < series.size() ? series.at(index) : 0.0;
}

QFont DashboardChartScale::labelFont() {
    QFont font(AppTheme::fontFamily());
    font.setPixelSize(10);
    return font;
}

void DashboardChartScale::paintGrid(QPainter& painter, const QSizeF& size, const QStringList& labels,
                                    double rightMargin) {
    // Measured with the painter's current font, so the caller sets that font first.
    const QFontMetricsF metrics(painter.font());
    const double h = plotHeight(size);
    const double base = baseline(size);
    const int lines = static_cast<int>(labels.size());
    for (int i = 0; i < lines; ++i) {
        const double y = lines > 1 ? base - h * i / (lines - 1) : base;
        painter.setPen(QPen(gridColor(), 1));
        painter.drawLine(QPointF(plotLeft, y), QPointF(size.width() - rightMargin, y));
        painter.setPen(labelColor());
        const double w = metrics.horizontalAdvance(labels.at(i));
        painter.drawText(QRectF(plotLeft - 6 - w, y - metrics.height() / 2, w, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, labels.at(i));
    }
}
