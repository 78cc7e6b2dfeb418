#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

// The goals of one benchmark, checked when it ends: every figure is reported as its counter, and
// each figure beyond its goal, and each piece of work not done, is named in the benchmark's own
// error, so that a run lists every goal missed.
class BenchGoals
{
public:
    explicit BenchGoals(benchmark::State &state)
        : m_state(state)
    { }
    BenchGoals(const BenchGoals &) = delete;
    BenchGoals &operator=(const BenchGoals &) = delete;
    ~BenchGoals()
    {
        if (!m_missed.empty())
            m_state.SkipWithError(m_missed.c_str());
    }

    void atMost(const char *name, double figure, double limit)
    {
        m_state.counters[name] = figure;
        if (figure <= limit)
            return;
        char text[160];
        std::snprintf(text, sizeof text, "goal missed: %s = %.3g, at most %.3g", name, figure, limit);
        miss(text);
    }

    void did(const char *what, bool done)
    {
        if (!done)
            miss(std::string("work not done: ") + what);
    }

private:
    void miss(const std::string &text) { m_missed += (m_missed.empty() ? "" : "; ") + text; }

    benchmark::State &m_state;
    std::string m_missed;
};
