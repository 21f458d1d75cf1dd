#pragma once

#include <vector>

// The ring chart of a distribution card as geometry: one arc per value that is not negative,
// clockwise from twelve o'clock, each taking its share of the sum of those values; a negative value
// has no arc (its legend row still shows it). An empty ring when that sum is 0.
class FinanceDonut final {
public:
    FinanceDonut() = delete;

    struct Slice {
        double startDegrees = 0.0; // clockwise from twelve o'clock
        double sweepDegrees = 0.0; // clockwise
        int colorIndex = 0;        // the value's position modulo the palette's length
    };
    struct Ring {
        bool empty = true; // draw one plain ring in the line colour
        std::vector<Slice> slices;
    };
    // `paletteSize` is at least 1.
    static Ring ring(const std::vector<double>& values, int paletteSize);

    // In a square of side `width`: the circle's radius and the stroke width (flat ends).
    static double radius(double width) { return width / 2.0 - 10.0; }
    static constexpr double strokeWidth = 20.0;
};
