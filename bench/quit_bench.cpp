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
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <csignal>
#include <ctime>
#include <deque>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int waitLimitMs = 180'000;
// The program idles once it used at most a tick of processor time over this long.
constexpr int idleWindowMs = 500;
// The longest the user waits from Ctrl+Q until the program is gone.
constexpr double quitLimitMs = 500;

qint64 steadyNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The processor time the process used so far, in clock ticks (all threads); none once it is gone.
std::optional<qint64> ticksOf(pid_t pid)
{
    QFile stat(u"/proc/%1/stat"_s.arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return std::nullopt;
    return fields[11].toLongLong() + fields[12].toLongLong();
}

// What one quit took, and whether it kept the last edit.
struct Quit
{
    double ms = 0; // from Ctrl+Q until the process had ended
    bool endedWell = false; // by itself, with status 0
    bool keptTheEdit = false; // the task added just before Ctrl+Q is in the store file
};

// A user's folders, private to the run, with the 50k store in its data folder (the sample data
// inserted, as after a first start). The program runs offscreen and without a session bus.
class Home
{
public:
    explicit Home(const QString &store)
    {
        if (!m_dir.isValid())
            qFatal("cannot make a temporary folder");
        const QString storeFolder = folder("XDG_DATA_HOME") + u"/Brindlewick"_s;
        PrivateFiles::makePrivateDirectory(storeFolder);
        m_store = storeFolder + u'/' + QString::fromUtf16(PersistenceController::storeFileName);
        if (!QFile::copy(store, m_store))
            qFatal("cannot copy the benchmark store");
        QDir().mkpath(folder("XDG_CONFIG_HOME") + u"/Brindlewick"_s);
        Defaults defaults(folder("XDG_CONFIG_HOME") + u"/Brindlewick/Brindlewick.json"_s);
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(m_store, &error);
        if (!context)
            qFatal("cannot open the store: %s", qPrintable(error));
        SampleData::insertIfNeeded(*context, defaults, QDateTime::currentDateTime());
        if (!context->save(&error))
            qFatal("cannot save the store: %s", qPrintable(error));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + m_dir.filePath(u"no-bus"_s));
        environment.insert(u"LD_PRELOAD"_s, QStringLiteral(BW_QUIT_DRIVER));
        for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
            environment.insert(QString::fromLatin1(name), folder(name));
        for (const QString &entry : environment.toStringList())
            m_environment.push_back(entry.toLocal8Bit());
    }

    // Tasks in the store file now.
    qsizetype tasks() const { return tasksTitled({}); }

    // Starts the program, waits until its window is up (and, given `untilIdle`, until it idles),
    // has it add a task titled `title` and quit, and follows it to its end; nothing when it never
    // got that far.
    std::optional<Quit> quit(const QByteArray &title, bool untilIdle) const
    {
        int out[2];
        int in[2];
        if (pipe(out) != 0)
            return std::nullopt;
        if (pipe(in) != 0) {
            close(out[0]);
            close(out[1]);
            return std::nullopt;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        for (const int fd : {out[0], out[1], in[0], in[1]})
            posix_spawn_file_actions_addclose(&actions, fd);
        std::vector<char *> environment;
        for (const QByteArray &entry : m_environment)
            environment.push_back(const_cast<char *>(entry.constData()));
        environment.push_back(nullptr);
        char program[] = BW_PROGRAM;
        char *arguments[] = {program, nullptr};
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, program, &actions, nullptr, arguments, environment.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        close(in[0]);
        if (spawned != 0) {
            close(out[0]);
            close(in[1]);
            return std::nullopt;
        }

        QElapsedTimer waited;
        waited.start();
        QByteArray said;
        bool ready = false;
        bool told = false;
        std::optional<qint64> pressedNs;
        std::deque<std::pair<qint64, qint64>> ticks; // milliseconds since the start, ticks
        pollfd wait{out[0], POLLIN, 0};
        while (!pressedNs && waited.elapsed() < waitLimitMs) {
            if (poll(&wait, 1, 10) > 0) {
                char buffer[1024];
                const ssize_t got = ::read(out[0], buffer, sizeof buffer);
                if (got <= 0)
                    break;
                said.append(buffer, got);
                ready = ready || said.contains("ready\n");
                if (const qsizetype at = said.indexOf("quit "); at >= 0 && said.indexOf('\n', at) > at)
                    pressedNs = said.mid(at + 5, said.indexOf('\n', at) - at - 5).toLongLong();
            }
            if (!ready || told)
                continue;
            const std::optional<qint64> used = ticksOf(pid);
            if (!used)
                break;
            ticks.emplace_back(waited.elapsed(), *used);
            while (ticks.size() > 1 && ticks[1].first <= ticks.back().first - idleWindowMs)
                ticks.pop_front();
            const bool idle = ticks.back().first - ticks.front().first >= idleWindowMs
                && *used - ticks.front().second <= 1;
            if (idle || !untilIdle) {
                const QByteArray line = title + '\n';
                if (::write(in[1], line.constData(), size_t(line.size())) != line.size())
                    break;
                told = true;
            }
        }
        close(in[1]);
        if (!pressedNs)
            kill(pid, SIGKILL);
        siginfo_t ended{};
        // The moment it ends, however it ends (it prints nothing more that could fill the pipe).
        waitid(P_PID, id_t(pid), &ended, WEXITED | WNOWAIT);
        const qint64 endedNs = steadyNs();
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!pressedNs)
            return std::nullopt;
        Quit quit;
        quit.ms = double(endedNs - *pressedNs) / 1e6;
        quit.endedWell = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        quit.keptTheEdit = tasksTitled(QString::fromUtf8(title)) == 1;
        return quit;
    }

private:
    QString folder(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    // Tasks titled `title` in the store file (all of them for an empty title), as the next start
    // reads it.
    qsizetype tasksTitled(const QString &title) const
    {
        QString error;
        const std::unique_ptr<ModelContext> context = ModelContext::open(m_store, &error);
        if (!context)
            return -1;
        return context
            ->fetch<TaskItem>(
                [&title](const TaskItem &task) { return title.isEmpty() || task.title() == title; })
            .size();
    }

    QTemporaryDir m_dir;
    QString m_store;
    std::vector<QByteArray> m_environment;
};

// Ctrl+Q on the 50k store (50,000 tasks and projects and as many notes of 2 KB) right after a
// task was added on the quick-add line: from the key press until the process has ended, as the
// user waits for it (the median of the iterations). Arm 0 quits the program idle, with everything
// read; arm 1 as soon as its window is up, while the start still reads the notes and builds the
// indexes over them in the background. Goal: at most 500 ms, with every quit ending by itself and
// the task it was given in the store file afterwards.
void BM_QuitAfterAnEdit(benchmark::State &state)
{
    const bool untilIdle = state.range(0) == 0;
    const Home home(BenchStore::generatedStore(BenchStore::fiftyK));
    const qsizetype before = home.tasks();
    std::vector<double> ms;
    int endedWell = 0;
    int kept = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const QByteArray title = u"퇴근 전 마지막 할 일 %1"_s.arg(ms.size() + 1).toUtf8();
        const std::optional<Quit> quit = home.quit(title, untilIdle);
        if (!quit) {
            state.SkipWithError("the program never came to the quit");
            return;
        }
        ms.push_back(quit->ms);
        endedWell += quit->endedWell;
        kept += quit->keptTheEdit;
        state.SetIterationTime(quit->ms / 1000);
    }
    std::sort(ms.begin(), ms.end());
    const int runs = int(ms.size());
    state.counters["store_tasks"] = double(before);
    state.counters["slowest_ms"] = ms.back();
    goals.did("every quit ended by itself with status 0", endedWell == runs);
    goals.did("every task added before Ctrl+Q was in the store file", kept == runs);
    goals.did("the store held the 50k tasks and each added one",
        before >= BenchStore::fiftyK && home.tasks() == before + runs);
    goals.atMost("quit_ms", ms[ms.size() / 2], quitLimitMs);
}

BENCHMARK(BM_QuitAfterAnEdit)->Arg(0)->Arg(1)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
