#pragma once

#include <QList>
#include <QSizeF>

class QPainter;

// A chart that draws itself onto a canvas of a given size. No widget code here.
class DashboardChartPainter {
public:
    DashboardChartPainter() = default;
    virtual ~DashboardChartPainter() = default;
    DashboardChartPainter(const DashboardChartPainter&) = default;
    DashboardChartPainter& operator=(const DashboardChartPainter&) = default;

    virtual void paint(QPainter& painter, const QSizeF& size) const = 0;
    // Whether a canvas that showed `previous` must draw again.
    virtual bool shouldRepaint(const DashboardChartPainter& previous) const = 0;

protected:
    // Whether two lists are the same shared data (the same list handed out again); contents are not
    // compared.
    template <typename T> static bool sameData(const QList<T>& a, const QList<T>& b) {
        return a.constData() == b.constData() && a.size() == b.size();
    }
};
