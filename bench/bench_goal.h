#pragma once

#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>
#include <vector>

// The goals of one benchmark, checked by the benchmark itself: each figure is reported as its
// counter, and every figure beyond its goal and every piece of work not done is named once the
// benchmark's run is reported, so that one run of all benchmarks lists each goal missed.
//
// A run is judged when the benchmark library reports it, and only then: a benchmark of a fixed
// number of iterations however long it ran, and of a benchmark whose iterations the library
// chooses, the last of its tries, which ran for the least time the library measures for. The
// shorter tries before it are of few samples and are thrown away unreported, unjudged as well.
// The verdict goes to the report as the counter `verdictCounter`, which the report takes out
// again (BenchVerdicts, bench_main.cpp).
//
// Make it right before the timed loop.
class BenchGoals
{
public:
    // The frame of a window at 60 Hz: an answer to input within it is not seen to wait.
    static constexpr double frameMs = 16;
    static constexpr char verdictCounter[] = "goals_verdict";

    explicit BenchGoals(benchmark::State &state)
        : m_state(state)
    { }
    BenchGoals(const BenchGoals &) = delete;
    BenchGoals &operator=(const BenchGoals &) = delete;
    ~BenchGoals() { m_state.counters[verdictCounter] = double(keepVerdict(m_missed)); }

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

    // `figure`, a cost or the work done for an action, against the same at a smaller size: at most
    // `factor` times it. Nothing is added to either side: where the smaller size's cost is too
    // small to tell growth from noise, judge the cost against a frame and the growth of the work
    // (records read, rows made) instead.
    void growsAtMost(const char *name, double figure, double smallerFigure, double factor)
    {
        atMost(name, figure / smallerFigure, factor);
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

    // The goals a run missed, by the value of its `verdictCounter`; empty when it met them all.
    static const std::string &verdict(double counter)
    {
        static const std::string none;
        const std::vector<std::string> &kept = verdicts();
        const auto at = std::size_t(counter);
        return at < kept.size() ? kept[at] : none;
    }

private:
    void miss(const std::string &text)
    {
        if (!m_missed.empty())
            m_missed += "; ";
        m_missed += text;
    }

    static std::vector<std::string> &verdicts()
    {
        static std::vector<std::string> kept;
        return kept;
    }
    // Keeps the verdict of a run for its report; gives its number.
    static std::size_t keepVerdict(const std::string &missed)
    {
        verdicts().push_back(missed);
        return verdicts().size() - 1;
    }

    benchmark::State &m_state;
    std::string m_missed;
};
