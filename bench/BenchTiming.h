#pragma once

#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// The min and median of the runs of one figure, in milliseconds.
struct Figures {
    double min = 0;
    double median = 0;
};

// The min and median of measured values, in the unit they were taken in.
inline Figures figuresOf(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return {values.front(), values[values.size() / 2]};
}

// Times `run` `runs` times; before each run `prepare` runs and pending events are handled, and the
// events `run` posts are handled inside the timing.
inline Figures measure(int runs, const std::function<void()>& prepare, const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        run();
        QApplication::processEvents();
        ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    }
    return figuresOf(std::move(ms));
}

inline void printBaseline(const char* label, int rows, const Figures& base) {
    std::printf("%-44s %6d rows  min %7.2f ms  median %7.2f ms\n", label, rows, base.min, base.median);
}

// One figure with its ratio to the baseline's median. With a target (> 0) the line says whether the
// median meets it; without one the figure is work done once per new list from the store.
inline void print(const char* label, const Figures& f, const Figures& base, int rows, double targetMs) {
    char verdict[64];
    if (targetMs > 0)
        std::snprintf(verdict, sizeof verdict, "(target < %.0f ms: %s)", targetMs,
                      f.median < targetMs ? "met" : "NOT met");
    else
        std::snprintf(verdict, sizeof verdict, "(once per new list)");
    std::printf("%-44s %6d rows  min %7.2f ms  median %7.2f ms  ratio %6.2f  %s\n", label, rows, f.min,
                f.median, base.median > 0 ? f.median / base.median : 0.0, verdict);
}

} // namespace bench
