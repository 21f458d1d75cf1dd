/*
 * Two passes turn the values into arcs: the first adds up the drawable ones, the second gives each
 * its share of 360 degrees, starting where the previous arc ended.
 */
#include "core/finance/FinanceDonut.h"

#include <algorithm>
#include <cmath>

FinanceDonut::Ring FinanceDonut::ring(const std::vector<double>& values, int paletteSize) {
    Ring ring;
    // Only positive totals are shares of the ring; a negative one would sweep backwards.
    const auto drawn = [](double v) { return std::isfinite(v) && v >= 0.0; };
    double total = 0.0;
    for (double v : values)
        if (drawn(v))
            total += v;
    if (!(total > 0.0))
        return ring;
    ring.empty = false;
    const int colors = std::max(paletteSize, 1);
    double angle = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!drawn(values[i]))
            continue;
        const double sweep = values[i] / total * 360.0;
        // Skipped values still use up their colour: {5, -1, 5} with three colours gives 180
        // degrees each in colours 0 and 2.
        ring.slices.push_back({angle, sweep, int(i % std::size_t(colors))});
        angle += sweep;
    }
    return ring;
}
