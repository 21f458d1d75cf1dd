#pragma once

// Width classes of the window and the sizes that follow from them. Every operation takes the
// window's logical width in pixels, read afresh by the caller each time; nothing is kept.
//
//   narrow mobile  w < 380      mobile  w < 650 (includes narrow mobile)
//   tablet         650 <= w < 1024
//   desktop        w >= 1024    large desktop  w >= 1440
class Responsive final {
public:
    Responsive() = delete;

    // Space kept around a dialog: left/right and top/bottom.
    struct Insets {
        double horizontal = 0;
        double vertical = 0;
    };

    static bool isNarrowMobile(double width);
    static bool isMobile(double width);
    static bool isTablet(double width);
    static bool isDesktop(double width);
    static bool isLargeDesktop(double width);

    // 0.86 up to width 340, 1.15 from width 1600, linear in between.
    static double scaleFactor(double width);
    // scaleFactor rounded to steps of 0.05 (kept within its ends): text is re-styled only when a
    // resize crosses into another step, not on every pixel.
    static double scaleStep(double width);
    // scaleFactor × size, kept within 0.85 × size and 1.3 × size.
    static double iconSize(double width, double size);
    // Below 480: 0.94 × width; below 768: 0.88 × width; below 1200: the requested width;
    // from 1200: 1.15 × the requested width.
    static double dialogWidth(double width, double requested);
    // 10×12 narrow mobile, 14×16 mobile, 32×24 tablet, 48×32 desktop.
    static Insets dialogInsetPadding(double width);
    // The same padding on all four sides: 10, 14, 18, 22, 28 from narrow mobile to large desktop.
    static double pagePadding(double width);
};
