#include "all_open_store.h"
#include "bare_read.h"
#include "bench_goal.h"
#include "bench_store.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/persistence_controller.h"
#include "core/store/private_files.h"
#include "core/store/sample_data.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <deque>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int launchTimeoutMs = 120'000;

// What one start of the program took and used: up to its first painted main window, or on until
// it had nothing left to do.
struct Launch
{
    double ms = 0; // from the start of the process until it printed that it had painted, or went idle
    double peakMB = 0; // the most memory it held at once until then (resident set, MiB)
    double readMB = 0; // what it read through the file system until then, caches included (MiB)
    double cpuMs = 0; // the processor time it used until then, on all its threads
};

// How a start is followed.
enum class Until {
    firstPaint, // "-BWFirstPaint YES": the program ends once it has painted its main window
    idle, // a plain start, followed until the work after the first paint (the notes, the indexes
          // over them) is done and the program idles, and then ended
};

// How often the memory and the processor time of a running program are looked at.
constexpr int memoryLookMs = 5;
// A program idles once it used at most a tick of processor time over this long.
constexpr int idleWindowMs = 500;

// The number on the line of /proc/<pid>/<file> that starts with `key`; nothing once the process
// has no such line (a finished process has no memory left to tell of).
std::optional<double> procFigure(pid_t pid, const char *file, const QByteArray &key)
{
    QFile figures(u"/proc/%1/%2"_s.arg(pid).arg(QString::fromLatin1(file)));
    if (!figures.open(QIODevice::ReadOnly))
        return std::nullopt;
    for (const QByteArray &line : figures.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble();
    }
    return std::nullopt;
}

// The processor time the process used so far, in clock ticks (user and system, all threads).
std::optional<qint64> processorTicks(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis, from the state (field 3) on.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

// The data, settings and cache folders of one user, private to the run: the store in the data
// folder holds the sample data (marked as inserted in the settings, as after a first start) and,
// for a generated store, its records besides.
class Home
{
public:
    // `count`: the tasks and the notes of the generated store, 0 for the sample data alone;
    // `allOpen`: the store where every task is open.
    explicit Home(int count, bool allOpen = false)
    {
        if (!m_dir.isValid())
            qFatal("cannot make a temporary folder");
        const QString storeFolder = folder("XDG_DATA_HOME") + u"/Brindlewick"_s;
        PrivateFiles::makePrivateDirectory(storeFolder);
        const QString store = storeFolder + u'/' + QString::fromUtf16(PersistenceController::storeFileName);
        if (count > 0
            && !QFile::copy(
                allOpen ? BenchStore::allOpenStore(count) : BenchStore::generatedStore(count), store))
            qFatal("cannot copy the benchmark store");
        m_store = store;
        QDir().mkpath(folder("XDG_CONFIG_HOME") + u"/Brindlewick"_s);
        Defaults defaults(folder("XDG_CONFIG_HOME") + u"/Brindlewick/Brindlewick.json"_s);
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(store, &error);
        if (!context)
            qFatal("cannot open the store: %s", qPrintable(error));
        SampleData::insertIfNeeded(*context, defaults, QDateTime::currentDateTime());
        if (!context->save(&error))
            qFatal("cannot save the store: %s", qPrintable(error));
        m_records = context->fetch<TaskItem>().size() + context->fetch<Note>().size();
        context.reset();
        m_storeMB = double(QFileInfo(store).size()) / (1024 * 1024);
        // The store as the program first finds it, its indexes' digests not kept yet.
        if (!QFile::copy(store, m_dir.filePath(u"first.store"_s)))
            qFatal("cannot keep the store of the first start");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        // No session bus: no running instance to hand over to, no keyring.
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_dir.filePath(u"no-bus"_s));
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(name), folder(name));
        for (const QString &entry : environment.toStringList())
            m_environment.push_back(entry.toLocal8Bit());
    }

    qsizetype records() const { return m_records; }
    // The size of the store file as the home was made.
    double storeMB() const { return m_storeMB; }
    // The size of what the indexes over the notes keep of them in the store now (MiB).
    double digestsMB() const
    {
        return BareRead::number(m_store, "SELECT total(length(value)) FROM NoteDigest") / (1024 * 1024);
    }

    // Puts the store back as the program first found it, before any start kept its digests.
    void forgetStarts() const
    {
        for (const QString &suffix : {u"-wal"_s, u"-shm"_s})
            QFile::remove(m_store + suffix);
        if (!QFile::remove(m_store) || !QFile::copy(m_dir.filePath(u"first.store"_s), m_store))
            qFatal("cannot put the store of the first start back");
    }

    // The processor time (all threads, milliseconds) a bare sqlite3 loop takes to read every task
    // and every note with its body from the store, in this process.
    double bareReadCpuMs(qint64 *rows) const
    {
        const auto cpu = [] {
            timespec now{};
            clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
            return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
        };
        const double begun = cpu();
        *rows = BareRead::rows(m_store,
            {BareRead::select<TaskItem>(),
                BareRead::select<Note>(PersistentModel::mask(Note::Property::content))});
        return cpu() - begun;
    }

    // Starts the program on this home's folders, offscreen, and measures it until it has painted
    // its main window and ended, or until it idles and is ended; nothing when it never got there or
    // did not end well.
    std::optional<Launch> launch(Until until) const
    {
        int out[2];
        if (pipe(out) != 0)
            return std::nullopt;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addclose(&actions, out[1]);
        std::vector<char *> environment;
        for (const QByteArray &entry : m_environment)
            environment.push_back(const_cast<char *>(entry.constData()));
        environment.push_back(nullptr);
        char program[] = BW_PROGRAM;
        char key[] = "-BWFirstPaint";
        char yes[] = "YES";
        char *firstPaint[] = {program, key, yes, nullptr};
        char *plain[] = {program, nullptr};
        QElapsedTimer timer;
        timer.start();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program, &actions, nullptr,
            until == Until::firstPaint ? firstPaint : plain, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            return std::nullopt;
        }

        Launch launch;
        std::optional<double> reached; // painted, or idle
        // The program's own peak (VmHWM, kilobytes), looked at while it runs: the peak the kernel
        // reports of a reaped child counts the memory of this process, which it started as.
        double peakKB = 0;
        const auto lookAtMemory
            = [&peakKB, pid] { peakKB = std::max(peakKB, procFigure(pid, "status", "VmHWM:").value_or(0)); };
        // The processor time used by the moments looked at, the oldest first.
        std::deque<std::pair<qint64, qint64>> ticks; // milliseconds since the start, ticks
        std::optional<double> read;
        std::optional<qint64> cpuTicks;
        QByteArray output;
        char buffer[4096];
        pollfd wait{out[0], POLLIN, 0};
        bool closed = false; // the program's output came to its end
        // Read to the end, so the program never blocks on a full pipe.
        while (!closed && !(until == Until::idle && reached) && timer.elapsed() < launchTimeoutMs) {
            const int ready = poll(&wait, 1, memoryLookMs);
            if (ready < 0)
                break;
            if (ready > 0) {
                const ssize_t got = ::read(out[0], buffer, sizeof buffer);
                closed = got <= 0;
                if (got > 0)
                    output.append(buffer, got);
                if (until == Until::firstPaint && !reached && output.contains("painted\n")) {
                    reached = double(timer.nsecsElapsed()) / 1e6;
                    cpuTicks = processorTicks(pid);
                }
            }
            lookAtMemory();
            if (until != Until::idle)
                continue;
            const std::optional<qint64> used = processorTicks(pid);
            if (!used)
                continue;
            ticks.emplace_back(timer.elapsed(), *used);
            while (ticks.size() > 1 && ticks[1].first <= ticks.back().first - idleWindowMs)
                ticks.pop_front();
            if (ticks.back().first - ticks.front().first >= idleWindowMs
                && *used - ticks.front().second <= 1) {
                reached = double(ticks.front().first);
                cpuTicks = ticks.front().second;
                read = procFigure(pid, "io", "rchar:");
            }
        }
        close(out[0]);
        if (!reached || !closed)
            kill(pid, SIGKILL);
        siginfo_t ended{};
        waitid(P_PID, id_t(pid), &ended, WEXITED | WNOWAIT);
        // What it read through the file system, caches included ("rchar"), told until it is reaped.
        if (until == Until::firstPaint)
            read = procFigure(pid, "io", "rchar:");
        int status = 0;
        waitpid(pid, &status, 0);
        const bool endedWell
            = until == Until::idle || (closed && WIFEXITED(status) && WEXITSTATUS(status) == 0);
        if (!reached || !read || !cpuTicks || peakKB <= 0 || !endedWell)
            return std::nullopt;
        launch.ms = *reached;
        launch.peakMB = peakKB / 1024;
        launch.readMB = *read / (1024 * 1024);
        launch.cpuMs = double(*cpuTicks) * 1000 / double(sysconf(_SC_CLK_TCK));
        return launch;
    }

private:
    QString folder(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    qsizetype m_records = 0;
    QString m_store;
    double m_storeMB = 0;
    std::vector<QByteArray> m_environment;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Cold start of the whole program to its first painted main window, and on until it has read the
// whole store and idles, on five stores: the sample data of a first start, and 10,000 and 50,000
// tasks and projects with as many notes of 2 KB (with the sample data), each as a long history and
// as a store where every task is open. They are launched in turn in every iteration, to the first
// paint and then until idle, each once before timing so all start as on a later day (caches of
// fonts and the like made); each figure is the median of the iterations. The runs until idle are
// two on each store: the first start the program makes on it (the store put back as it was made,
// before any start kept what its indexes make of the notes), whose indexes read every note's body,
// and a later one, which takes in what the first kept. Goals: what the 10k store adds to the sample
// store's start at most 100 ms, what the 50k stores add (the long history and every task open) at
// most 250 ms, and what the 50k store adds to the peak memory of the idle program, the whole store
// read, at most 120 MiB (they add about 140 ms and 75 ms, and 80 MiB); the processor time the first
// start on each 50k store spends after its first paint (the time to idle less the time to the first
// paint) at most 3x a bare sqlite3 loop that reads every task and note with its body from the same
// file in this process. What every start pays (the libraries, the window, the sample data) is no
// part of what a size adds, and a multiple of the sample store's figure, or of the 10k store's,
// would grow with it: stated as what the size adds, a speed-up of the sample store cannot fail
// them. The peak at the first paint, before the notes are read, is shown beside it.
void BM_ColdStartToFirstPaint(benchmark::State &state)
{
    const struct
    {
        const char *name;
        int count;
        bool allOpen = false;
    } stores[] = {{"sample", 0}, {"10k", BenchStore::tenK}, {"50k", BenchStore::fiftyK},
        {"10k_all_open", BenchStore::tenK, true}, {"50k_all_open", BenchStore::fiftyK, true}};
    std::vector<std::unique_ptr<Home>> homes;
    for (const auto &store : stores) {
        homes.push_back(std::make_unique<Home>(store.count, store.allOpen));
        if (!homes.back()->launch(Until::firstPaint)) {
            state.SkipWithError("the program did not paint its main window");
            return;
        }
    }
    std::vector<std::vector<Launch>> painted(homes.size()), first(homes.size()), idle(homes.size());
    std::vector<std::vector<double>> bareMs(homes.size());
    std::vector<qint64> bareRows(homes.size());
    BenchGoals goals(state);
    for (auto _ : state) {
        // Every timed start to the first paint follows a start of the same kind, never one that
        // read a whole store and left its memory and caches to the next: an untimed one of the
        // sample store first, then the stores in turn, and their runs until idle after them all.
        if (!homes[0]->launch(Until::firstPaint)) {
            state.SkipWithError("the program did not paint its main window");
            return;
        }
        double total = 0;
        for (std::size_t i = 0; i < homes.size(); ++i) {
            const std::optional<Launch> toPaint = homes[i]->launch(Until::firstPaint);
            if (!toPaint) {
                state.SkipWithError("the program did not paint its main window");
                return;
            }
            painted[i].push_back(*toPaint);
            total += toPaint->ms;
        }
        for (std::size_t i = 0; i < homes.size(); ++i) {
            homes[i]->forgetStarts();
            const std::optional<Launch> firstToIdle = homes[i]->launch(Until::idle);
            const std::optional<Launch> toIdle = firstToIdle ? homes[i]->launch(Until::idle) : std::nullopt;
            if (!toIdle) {
                state.SkipWithError("the program did not come to rest");
                return;
            }
            first[i].push_back(*firstToIdle);
            idle[i].push_back(*toIdle);
            bareMs[i].push_back(homes[i]->bareReadCpuMs(&bareRows[i]));
        }
        state.SetIterationTime(total / 1000);
    }
    const auto medians = [](const std::vector<std::vector<Launch>> &launches) {
        std::vector<Launch> out;
        for (const std::vector<Launch> &runs : launches) {
            const auto of = [&runs](double Launch::*figure) {
                std::vector<double> values;
                for (const Launch &run : runs)
                    values.push_back(run.*figure);
                return median(values);
            };
            out.push_back({of(&Launch::ms), of(&Launch::peakMB), of(&Launch::readMB), of(&Launch::cpuMs)});
        }
        return out;
    };
    const std::vector<Launch> paint = medians(painted), firstRest = medians(first), rest = medians(idle);
    std::vector<double> firstToBare;
    for (std::size_t i = 0; i < homes.size(); ++i) {
        const std::string name = stores[i].name;
        state.counters[name + "_records"] = double(homes[i]->records());
        state.counters[name + "_ms"] = paint[i].ms;
        state.counters[name + "_cpu_ms"] = paint[i].cpuMs;
        state.counters[name + "_peak_MB"] = paint[i].peakMB;
        state.counters[name + "_read_MB"] = paint[i].readMB;
        state.counters[name + "_idle_ms"] = rest[i].ms;
        state.counters[name + "_idle_peak_MB"] = rest[i].peakMB;
        state.counters[name + "_idle_read_MB"] = rest[i].readMB;
        state.counters[name + "_store_MB"] = homes[i]->storeMB();
        const double afterPaintMs = firstRest[i].cpuMs - paint[i].cpuMs;
        state.counters[name + "_first_start_idle_ms"] = firstRest[i].ms;
        state.counters[name + "_first_start_cpu_after_paint_ms"] = afterPaintMs;
        state.counters[name + "_bare_read_cpu_ms"] = median(bareMs[i]);
        state.counters[name + "_bare_rows_read"] = double(bareRows[i]);
        firstToBare.push_back(afterPaintMs / median(bareMs[i]));
        if (i > 0) {
            state.counters[name + "_read_ratio"] = paint[i].readMB / paint[0].readMB;
            state.counters[name + "_peak_ratio"] = paint[i].peakMB / paint[0].peakMB;
        }
    }
    goals.did("the 10k and 50k stores hold their records besides the sample data",
        homes[1]->records() >= 2 * BenchStore::tenK && homes[2]->records() >= 2 * BenchStore::fiftyK);
    // Idle only once the notes and the indexes over them are done, which on a later day reads what
    // the indexes kept of every note, not the notes' bodies.
    const double digestsMB = homes[2]->digestsMB();
    state.counters["50k_digests_MB"] = digestsMB;
    goals.did("the idle 50k program had read what the indexes kept of every note",
        digestsMB > 0 && rest[2].readMB >= digestsMB);
    goals.did("the first start on the 50k store read every note's body",
        firstRest[2].readMB >= homes[2]->storeMB() / 2);
    goals.did("the all-open stores hold their records besides the sample data",
        homes[3]->records() >= 2 * BenchStore::tenK && homes[4]->records() >= 2 * BenchStore::fiftyK);
    goals.did("the bare loop read every task and note of the 50k stores",
        bareRows[2] >= 2 * BenchStore::fiftyK && bareRows[4] >= 2 * BenchStore::fiftyK);
    goals.atMost("10k_ms_added", paint[1].ms - paint[0].ms, 100);
    goals.atMost("50k_ms_added", paint[2].ms - paint[0].ms, 250);
    goals.atMost("50k_all_open_ms_added", paint[4].ms - paint[0].ms, 250);
    goals.atMost("50k_idle_peak_MB_added", rest[2].peakMB - rest[0].peakMB, 120);
    goals.atMost("50k_first_start_cpu_after_paint_to_bare", firstToBare[2], 3);
    goals.atMost("50k_all_open_first_start_cpu_after_paint_to_bare", firstToBare[4], 3);
}

BENCHMARK(BM_ColdStartToFirstPaint)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
