#pragma once

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <string>

// The goals of one benchmark, checked by the benchmark itself: each figure is reported as its
// counter, and when the benchmark ends, every figure beyond its goal and every piece of work not
// done is named in the benchmark's own error, so that one run of all benchmarks lists each goal
// missed. A run that ends in an error reports no counters, so a miss prints them all first.
//
// Make it right before the timed loop. A run shorter than the least time the benchmark library
// measures for is one of its first tries at the number of iterations, which it follows with a
// longer run: only runs of that least time or longer are judged, so a benchmark with a fixed
// number of iterations must take at least as long.
class BenchGoals
{
public:
    static constexpr std::chrono::milliseconds leastJudgedRun{500};
    // The frame of a window at 60 Hz: an answer to input within it is not seen to wait.
    static constexpr double frameMs = 16;

    explicit BenchGoals(benchmark::State &state)
        : m_state(state)
    { }
    BenchGoals(const BenchGoals &) = delete;
    BenchGoals &operator=(const BenchGoals &) = delete;
    ~BenchGoals()
    {
        if (m_missed.empty() || std::chrono::steady_clock::now() - m_start < leastJudgedRun)
            return;
        for (const auto &[name, counter] : m_state.counters)
            std::fprintf(stderr, "  %s = %g\n", name.c_str(), double(counter));
        m_state.SkipWithError(m_missed.c_str());
    }

    // The figure (a ratio, a share of a budget) must be at most `limit`; a figure that is not a
    // number misses too.
    void atMost(const char *name, double figure, double limit)
    {
        m_state.counters[name] = figure;
        if (figure <= limit)
            return;
        char text[256];
        std::snprintf(text, sizeof text, "goal missed: %s = %.3g, at most %.3g", name, figure, limit);
        miss(text);
    }

    // `ms`, a cost the user waits on, against the same action at a smaller size: at most `factor`
    // times that cost, counted as a frame at least, so that growth below a frame is not judged and
    // the smaller size made faster than a frame cannot make the figure worse.
    void growsAtMost(const char *name, double ms, double smallerMs, double factor)
    {
        atMost(name, ms / std::max(smallerMs, frameMs), factor);
    }

    // `ms` against `peerMs`, the same action on data that differs only in what should not count
    // (more projects, more notes in a month than it shows): what it adds, in frames.
    void addsAtMost(const char *name, double ms, double peerMs, double frames)
    {
        atMost(name, (ms - peerMs) / frameMs, frames);
    }

    // Work the figures stand on (rows shown, files read): without it they mean nothing.
    void did(const char *what, bool done)
    {
        if (!done)
            miss(std::string("work not done: ") + what);
    }

private:
    void miss(const std::string &text)
    {
        if (!m_missed.empty())
            m_missed += "; ";
        m_missed += text;
    }

    benchmark::State &m_state;
    const std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
    std::string m_missed;
};
