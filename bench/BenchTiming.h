#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// Resident memory of this process in MB (Linux); `field` names another line of its status in kB
// ("RssAnon:": the anonymous part, what the process allocated).
inline double residentMb(const QByteArray& field = "VmRSS:") {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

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

inline double msSince(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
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
        ms.push_back(msSince(clock));
    }
    return figuresOf(std::move(ms));
}

// Times work that posts no events, with no event handling: each of the `runs` calls `run`
// `repeats` times and counts the time of one call (repeats make work too short to time once
// long enough to time).
inline Figures measureCalls(int runs, const std::function<void()>& run, int repeats = 1) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        for (int r = 0; r < repeats; ++r)
            run();
        ms.push_back(msSince(clock) / repeats);
    }
    return figuresOf(std::move(ms));
}

// Runs `change`, then lets `window` repaint; the time of both in milliseconds.
inline double timedOnScreen(QWidget* window, const std::function<void()>& change) {
    QElapsedTimer clock;
    clock.start();
    change();
    QApplication::processEvents();
    window->repaint();
    return msSince(clock);
}

// Handles events until `done` holds or `timeoutMs` have passed; answers whether it holds.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

// Handles events for `ms`.
inline void handleEventsFor(int ms) {
    waitUntil([] { return false; }, ms);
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

// A figure that is not about a number of rows: min, median and, when `base` is given, the ratio of
// the median to the baseline's; with a target (> 0) whether the median meets it. `decimals` suits
// figures far below a millisecond.
inline void printFigure(const char* label, const Figures& f, const Figures* base = nullptr,
                        double targetMs = 0, int decimals = 2) {
    std::printf("%-54s min %*.*f ms  median %*.*f ms", label, decimals + 6, decimals, f.min, decimals + 6,
                decimals, f.median);
    if (base)
        std::printf("  ratio %6.2f", base->median > 0 ? f.median / base->median : 0.0);
    if (targetMs > 0)
        std::printf("  (target < %g ms: %s)", targetMs, f.median < targetMs ? "met" : "NOT met");
    std::printf("\n");
}

} // namespace bench
