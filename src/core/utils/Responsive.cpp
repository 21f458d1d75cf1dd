/*
 * Maps a window width to a layout class, a scale and the spacing of dialogs and pages. The class
 * tests use strict upper bounds, so a width on a limit belongs to the wider class, and the padding
 * functions ask them from narrow to wide. Scaling and dialog widths go by limits of their own.
 */
#include "core/utils/Responsive.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kNarrowMobile = 380;
constexpr double kMobile = 650;
constexpr double kDesktop = 1024;
constexpr double kLargeDesktop = 1440;

constexpr double kMinScaleWidth = 340;
constexpr double kMaxScaleWidth = 1600;
constexpr double kMinScale = 0.86;
constexpr double kMaxScale = 1.15;
} // namespace

bool Responsive::isNarrowMobile(double width) {
    return width < kNarrowMobile;
}
bool Responsive::isMobile(double width) {
    return width < kMobile;
}
bool Responsive::isTablet(double width) {
    return width >= kMobile && width < kDesktop;
}
bool Responsive::isDesktop(double width) {
    return width >= kDesktop;
}
bool Responsive::isLargeDesktop(double width) {
    return width >= kLargeDesktop;
}

double Responsive::scaleFactor(double width) {
    if (width <= kMinScaleWidth)
        return kMinScale;
    if (width >= kMaxScaleWidth)
        return kMaxScale;
    // Width 970 is halfway: 0.86 + 630 / 1260 × 0.29 = 1.005.
    return kMinScale + (width - kMinScaleWidth) / (kMaxScaleWidth - kMinScaleWidth) * (kMaxScale - kMinScale);
}

double Responsive::scaleStep(double width) {
    constexpr double step = 0.05;
    // Rounding can leave the range: 0.86 becomes 0.85, which the clamp brings back to 0.86.
    return std::clamp(std::round(scaleFactor(width) / step) * step, kMinScale, kMaxScale);
}

double Responsive::iconSize(double width, double size) {
    // std::clamp needs low <= high, and a negative size would swap the two products.
    const double low = std::min(0.85 * size, 1.3 * size);
    const double high = std::max(0.85 * size, 1.3 * size);
    return std::clamp(scaleFactor(width) * size, low, high);
}

double Responsive::dialogWidth(double width, double requested) {
    if (width < 480)
        return 0.94 * width;
    if (width < 768)
        return 0.88 * width;
    if (width < 1200)
        return requested;
    return 1.15 * requested;
}

Responsive::Insets Responsive::dialogInsetPadding(double width) {
    // Narrow mobile has to be asked first, as isMobile is true for it too.
    if (isNarrowMobile(width))
        return {10, 12};
    if (isMobile(width))
        return {14, 16};
    if (isTablet(width))
        return {32, 24};
    return {48, 32};
}

double Responsive::pagePadding(double width) {
    if (isNarrowMobile(width))
        return 10;
    if (isMobile(width))
        return 14;
    if (isTablet(width))
        return 18;
    if (!isLargeDesktop(width))
        return 22;
    return 28;
}
