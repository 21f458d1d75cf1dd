#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include "theme/AppTheme.h"

class QPainter;

// The value scale both dashboard charts share, for a drawing area of width W and height H:
// 10 above the plot, 26 below it for the month labels, axis labels left of x = 48.
class DashboardChartScale final {
public:
    static constexpr double plotLeft = 48;
    static constexpr double plotTopMargin = 10;
    static constexpr double plotBottomMargin = 26;
    static constexpr double minimumPeak = 10000;
    static constexpr double headroom = 1.15;

    // n = months.size(); values beyond n are ignored, missing ones count as 0.
    DashboardChartScale(int count, const QList<double>& first, const QList<double>& second);

    int count() const { return _count; }
    double peak() const { return _peak; }
    // The value at the top of the plot: peak × 1.15.
    double top() const { return _peak * headroom; }

    static double plotHeight(const QSizeF& size) { return size.height() - plotTopMargin - plotBottomMargin; }
    static double baseline(const QSizeF& size) { return size.height() - plotBottomMargin; }
    // The y of a value (negative values lie below the baseline).
    double yFor(double value, const QSizeF& size) const;

    // Axis labels of `lines` grid lines from the baseline up (fractions 0 … 1 of the top).
    QStringList axisLabels(int lines) const;
    // "₹" and the value; from 1000 in thousands rounded, with "k"; below, cut to a whole number.
    static QString axisLabel(double value);
    // The part of a month label before its first space.
    static QString monthLabel(const QString& label);
    static QStringList monthLabels(const QStringList& labels);

    static double valueAt(const QList<double>& series, int index);

    // 10-pixel chart text at a text scale of exactly 1.
    static QFont labelFont();

    static QColor gridColor() { return QColor(AppColors::chartGrid); }
    static QColor labelColor() { return QColor(AppColors::chartLabel); }
    // The horizontal grid lines from the baseline up, one per axis label, each with its label
    // right-aligned left of the plot; the painter's font is the label font.
    static void paintGrid(QPainter& painter, const QSizeF& size, const QStringList& labels,
                          double rightMargin);

private:
    int _count = 0;
    double _peak = minimumPeak;
};
