#include "bench_goal.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#ifdef BW_BENCH_WIDGETS
#include <QApplication>
using BenchApplication = QApplication;
#else
#include <QGuiApplication>
using BenchApplication = QGuiApplication;
#endif

namespace {

// The console's report, judging each run as it is reported (BenchGoals): the goals a run missed
// are named after its line, and listed once more at the end with those of the runs that ended in
// their own error.
class MissedGoals : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        std::vector<Run> shown = runs;
        std::vector<std::string> missed;
        for (Run &run : shown) {
            const auto verdict = run.counters.find(BenchGoals::verdictCounter);
            if (verdict != run.counters.end()) {
                const std::string &text = BenchGoals::verdict(verdict->second);
                run.counters.erase(verdict);
                if (!run.error_occurred && !text.empty())
                    missed.push_back(run.benchmark_name() + ": " + text);
            }
            if (run.error_occurred)
                missed.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        ConsoleReporter::ReportRuns(shown);
        for (const std::string &line : missed)
            GetOutputStream() << "  " << line << '\n';
        m_missed.insert(m_missed.end(), missed.begin(), missed.end());
    }

    const std::vector<std::string> &missed() const { return m_missed; }

private:
    std::vector<std::string> m_missed;
};

} // namespace

// The one main of every benchmark program: a Qt application (offscreen unless told otherwise), so
// that fonts, text layout and timers work as they do in the program. It ends with status 1 when a
// benchmark missed its goal, after listing each one.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    BenchApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    MissedGoals reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    for (const std::string &line : reporter.missed())
        std::fprintf(stderr, "%s: %s\n", argv[0], line.c_str());
    return reporter.missed().empty() ? 0 : 1;
}
