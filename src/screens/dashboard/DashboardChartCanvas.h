#pragma once

#include "screens/dashboard/DashboardChartPainter.h"

#include <QWidget>

#include <memory>

// A fixed-height area that a chart painter draws into.
class DashboardChartCanvas final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DashboardChartCanvas)
public:
    DashboardChartCanvas(std::unique_ptr<DashboardChartPainter> painter, int height,
                         QWidget* parent = nullptr);

    // Replaces the painter; draws again when the new painter asks for it.
    void setPainter(std::unique_ptr<DashboardChartPainter> painter);
    const DashboardChartPainter* painter() const { return _painter.get(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<DashboardChartPainter> _painter;
};
