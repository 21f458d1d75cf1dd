#pragma once

#include "screens/dashboard/DashboardChartPainter.h"
#include "screens/dashboard/DashboardChartScale.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QStringList>

// Smooth lines of deposits (indigo) and withdrawals (amber) into the school's bank accounts, one
// point per month, over four grid lines with rupee labels. A series with no values at all is not
// drawn (it was not sent); a shorter one counts as 0 for the missing months.
class BankLineChartPainter final : public DashboardChartPainter {
public:
    BankLineChartPainter(QStringList months, QList<double> depositData, QList<double> withdrawalData);

    static constexpr int gridLines = 4;
    static constexpr double rightMargin = 16;
    static constexpr double chartHeight = 180;

    const QStringList months;
    const QList<double> depositData;
    const QList<double> withdrawalData;

    void paint(QPainter& painter, const QSizeF& size) const override;
    bool shouldRepaint(const DashboardChartPainter& previous) const override;

    // What paint() draws, as data.
    const DashboardChartScale& scale() const { return _scale; }
    QStringList axisLabels() const { return _scale.axisLabels(gridLines); }
    QStringList monthLabels() const { return DashboardChartScale::monthLabels(months); }
    // The x of month i.
    double xAt(int month, const QSizeF& size) const;
    QList<QPointF> depositPoints(const QSizeF& size) const { return _points(depositData, size); }
    QList<QPointF> withdrawalPoints(const QSizeF& size) const { return _points(withdrawalData, size); }

    // Curve, gradient area, line and point markers of one series.
    static void drawSeries(QPainter& painter, const QList<QPointF>& points, const QColor& color,
                           double plotHeight, double width);

private:
    QList<QPointF> _points(const QList<double>& series, const QSizeF& size) const;

    DashboardChartScale _scale;
};
