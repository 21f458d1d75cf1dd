#pragma once

#include <QColor>
#include <QWidget>

#include <vector>

// The ring chart of a distribution card, 100 by 100: one arc per value in the palette's colours
// (FinanceDonut gives the geometry), or one plain grey ring when the values sum to 0 or less.
class FinanceDonutChart final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinanceDonutChart)
public:
    FinanceDonutChart(std::vector<double> values, std::vector<QColor> palette, QWidget* parent = nullptr);

    const std::vector<double>& values() const { return _values; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<double> _values;
    std::vector<QColor> _palette;
};
