/*
 * Prints to stderr the milliseconds between a Probe's construction and its destruction.
 */
#pragma once
#include <QElapsedTimer>
#include <cstdio>
struct Probe {
    const char* name;
    QElapsedTimer t;
    explicit Probe(const char* n) : name(n) { t.start(); }
    ~Probe() { std::fprintf(stderr, "PROBE %-28s %7.2f ms\n", name, t.nsecsElapsed() / 1e6); }
};
