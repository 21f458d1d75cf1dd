#pragma once

#include "core/utils/Responsive.h"

#include <QSize>
#include <QWidget>

#include <cmath>

// Responsive sizes of the shared widgets, taken from the width of the widget's window.
namespace WidgetMetrics {

inline double windowWidth(const QWidget* w) {
    return w ? w->window()->width() : 1280.0;
}

inline bool isMobile(double w) {
    return Responsive::isMobile(w);
}

inline double iconSize(double w, double size) {
    return Responsive::iconSize(w, size);
}

inline double dialogWidth(double w, double requested) {
    return Responsive::dialogWidth(w, requested);
}

// Horizontal and vertical space kept between a dialog and the window's edges.
inline QSize dialogInset(double w) {
    const Responsive::Insets i = Responsive::dialogInsetPadding(w);
    return {static_cast<int>(std::lround(i.horizontal)), static_cast<int>(std::lround(i.vertical))};
}

} // namespace WidgetMetrics
