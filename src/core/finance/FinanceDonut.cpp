#include "core/finance/FinanceDonut.h"

#include <algorithm>

FinanceDonut::Ring FinanceDonut::ring(const std::vector<double>& values, int paletteSize) {
    Ring ring;
    double total = 0.0;
    for (double v : values)
        total += v;
    if (!(total > 0.0))
        return ring;
    ring.empty = false;
    const int colors = std::max(paletteSize, 1);
    double angle = 0.0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double sweep = values[i] / total * 360.0;
        ring.slices.push_back({angle, sweep, int(i % std::size_t(colors))});
        angle += sweep;
    }
    return ring;
}
