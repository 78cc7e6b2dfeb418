#include <benchmark/benchmark.h>
#include <cstdio>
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

// The console's report, keeping the runs that ended in their own error (a goal missed, work not
// done) to list them once more at the end.
class MissedGoals : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.error_occurred)
                m_missed.push_back(run.benchmark_name() + ": " + run.error_message);
        }
        ConsoleReporter::ReportRuns(runs);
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
