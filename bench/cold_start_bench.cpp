#include "bench_store.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/persistence_controller.h"
#include "core/store/private_files.h"
#include "core/store/sample_data.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int launchTimeoutMs = 120'000;

// The data, settings and cache folders of one user, private to the run: the store in the data
// folder holds the sample data (marked as inserted in the settings, as after a first start) and,
// for the big store, the benchmark store's records besides.
class Home
{
public:
    explicit Home(bool big)
    {
        if (!m_dir.isValid())
            qFatal("cannot make a temporary folder");
        const QString storeFolder = folder("XDG_DATA_HOME") + u"/Brindlewick"_s;
        PrivateFiles::makePrivateDirectory(storeFolder);
        const QString store = storeFolder + u'/' + QString::fromUtf16(PersistenceController::storeFileName);
        if (big && !QFile::copy(BenchStore::generatedStore(), store))
            qFatal("cannot copy the benchmark store");
        QDir().mkpath(folder("XDG_CONFIG_HOME") + u"/Brindlewick"_s);
        Defaults defaults(folder("XDG_CONFIG_HOME") + u"/Brindlewick/Brindlewick.json"_s);
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(store, &error);
        if (!context)
            qFatal("cannot open the store: %s", qPrintable(error));
        SampleData::insertIfNeeded(*context, defaults);
        if (!context->save(&error))
            qFatal("cannot save the store: %s", qPrintable(error));
        m_records = context->fetch<TaskItem>().size() + context->fetch<Note>().size();
    }

    qsizetype records() const { return m_records; }

    // Starts the program on this home's folders, offscreen and without a session bus (no running
    // instance to hand over to, no keyring), and gives the milliseconds until it printed that its
    // main window was painted; nothing when it never did.
    std::optional<double> launch()
    {
        QProcess run;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_dir.filePath(u"no-bus"_s));
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(name), folder(name));
        run.setProcessEnvironment(environment);
        run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        run.start(QStringLiteral(BW_PROGRAM), {u"-BWFirstPaint"_s, u"YES"_s});
        QByteArray output;
        std::optional<double> painted;
        while (!painted && run.waitForReadyRead(launchTimeoutMs)) {
            output += run.readAllStandardOutput();
            if (output.contains("painted\n"))
                painted = double(timer.nsecsElapsed()) / 1e6;
        }
        if (!run.waitForFinished(launchTimeoutMs)) {
            run.kill();
            run.waitForFinished();
            return std::nullopt;
        }
        if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
            return std::nullopt;
        return painted;
    }

private:
    QString folder(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    qsizetype m_records = 0;
};

// Cold start of the whole program to its first painted main window on a store of 10,000 tasks and
// projects and 10,000 notes of 2 KB (with the sample data) against one holding only the sample data:
// the two launched in turn in every iteration, each once before timing so both start as on a later
// day (caches of fonts and the like made). Target: the big store's start at most 1.5x the other's.
void BM_ColdStartToFirstPaint(benchmark::State &state)
{
    Home sample(false);
    Home big(true);
    if (!sample.launch() || !big.launch()) {
        state.SkipWithError("the program did not paint its main window");
        return;
    }
    double sampleTotal = 0;
    double bigTotal = 0;
    for (auto _ : state) {
        const std::optional<double> sampleMs = sample.launch();
        const std::optional<double> bigMs = big.launch();
        if (!sampleMs || !bigMs) {
            state.SkipWithError("the program did not paint its main window");
            return;
        }
        sampleTotal += *sampleMs;
        bigTotal += *bigMs;
        state.SetIterationTime((*sampleMs + *bigMs) / 1000);
    }
    const auto iterations = double(state.iterations());
    state.counters["sampleMs"] = sampleTotal / iterations;
    state.counters["bigMs"] = bigTotal / iterations;
    state.counters["ratio"] = bigTotal / sampleTotal;
    state.counters["sampleRecords"] = double(sample.records());
    state.counters["bigRecords"] = double(big.records());
}

BENCHMARK(BM_ColdStartToFirstPaint)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
