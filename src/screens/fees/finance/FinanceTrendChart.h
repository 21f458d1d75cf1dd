#pragma once

#include "core/finance/FinanceDashboard.h"

#include <QRectF>
#include <QWidget>

// The month columns of the 12-month trend card, painted: per month the net pill, the income and
// expense bars side by side (bottoms aligned), a thin line and the month label. Each column is 72
// wide with 4 on each side; the chart is 240 high. Resting the pointer on a bar shows its figure.
class FinanceTrendChart final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinanceTrendChart)
public:
    explicit FinanceTrendChart(FinanceDashboard::Trend trend, QWidget* parent = nullptr);

    static constexpr int columnWidth = 72;
    static constexpr int columnGap = 4;
    static constexpr int chartHeight = 240;

    // The bar of month `column` (income or expense) in the widget's coordinates.
    QRectF barRect(int column, bool income) const;
    const FinanceDashboard::Trend& trend() const { return _trend; }

    QSize sizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    FinanceDashboard::Trend _trend;
};
