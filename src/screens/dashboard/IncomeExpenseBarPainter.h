#pragma once

#include "screens/dashboard/DashboardChartPainter.h"
#include "screens/dashboard/DashboardChartScale.h"

#include <QList>
#include <QRectF>
#include <QStringList>

// Grouped bars of income (green) against expense (red), one group per month, over five grid
// lines with rupee labels. Bars of zero or negative values are not drawn.
class IncomeExpenseBarPainter final : public DashboardChartPainter {
public:
    IncomeExpenseBarPainter(QStringList months, QList<double> incomeData, QList<double> expenseData);

    static constexpr int gridLines = 5;
    static constexpr double rightMargin = 12;
    static constexpr double chartHeight = 200;

    const QStringList months;
    const QList<double> incomeData;
    const QList<double> expenseData;

    void paint(QPainter& painter, const QSizeF& size) const override;
    bool shouldRepaint(const DashboardChartPainter& previous) const override;

    // What paint() draws, as data.
    const DashboardChartScale& scale() const { return _scale; }
    QStringList axisLabels() const { return _scale.axisLabels(gridLines); }
    QStringList monthLabels() const { return DashboardChartScale::monthLabels(months); }
    double slotWidth(const QSizeF& size) const;
    double barWidth(const QSizeF& size) const;
    // The bar of month i; a null rectangle where no bar is drawn.
    QRectF incomeBar(int month, const QSizeF& size) const;
    QRectF expenseBar(int month, const QSizeF& size) const;

private:
    QRectF _bar(double left, double value, const QSizeF& size) const;
    double _groupCentre(int month, const QSizeF& size) const;

    DashboardChartScale _scale;
};
