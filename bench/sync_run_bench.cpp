#include "bench_goal.h"
#include "bench_store.h"
#include "core/sync/keychain_token_store.h"
#include "core/sync/sync_engine.h"
#include "core/tasks/task_reminders.h"
#include "platform/api/in_memory_secret_store.h"
#include "platform/api/manual_clock.h"
#include "sync_test_server.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <memory>

namespace {

using namespace BenchStore;
using Clock = std::chrono::steady_clock;

class NoReminders : public TaskReminders
{
public:
    void sync(const TaskItem &) override { }
    void cancel(const QString &) override { }
};

// The generated store on the test server over loopback, signed in once; each account the bench
// makes starts with nothing on the server and no state file.
struct Device
{
    QTemporaryDir dir;
    ManualClock clock{QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    SyncTestServer server{clock};
    InMemorySecretStore secrets;
    KeychainTokenStore tokens{secrets, KeychainTokenStore::appService, KeychainTokenStore::appAccountName};
    NoReminders reminders;
    std::unique_ptr<ModelContext> context;
    std::unique_ptr<SyncEngine> engine;
    int accounts = 0;

    Device()
    {
        if (!server.listen())
            qFatal("the test server cannot listen");
        QString error;
        context = ModelContext::open(generatedStore(), &error);
        if (!context)
            qFatal("cannot open the store: %s", qPrintable(error));
    }

    // A new engine without an account, state file or cached snapshot, as at a first start.
    void startAfresh()
    {
        engine.reset();
        tokens.save(std::nullopt);
        QFile::remove(dir.filePath(u"sync-state.json"_s));
        engine = std::make_unique<SyncEngine>(context.get(), tokens, dir.filePath(u"sync-state.json"_s),
            reminders, clock, SyncEngine::Options{.serverOverride = server.base().toString()});
    }

    // Signs up a new account: its first sync sends the whole store. Gives how long that took.
    Clock::duration firstFullRun()
    {
        bool done = false;
        QObject context;
        const auto t0 = Clock::now();
        engine->signIn(u"bench"_s + QString::number(++accounts), u"password-1"_s, true, QString(), &context,
            [&](const SyncResult<Nothing> &outcome) {
                if (!outcome.ok())
                    qFatal("the sign-up failed: %s", qPrintable(outcome.failure().description()));
                done = true;
            });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return Clock::now() - t0;
    }

    Clock::duration run()
    {
        bool done = false;
        const auto t0 = Clock::now();
        engine->syncNow([&] { done = true; });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return Clock::now() - t0;
    }

    qsizetype recordsSentLast() const
    {
        const HttpRequest &last = server.requests().last();
        return QJsonDocument::fromJson(last.body).object().value(u"changes"_s).toArray().size();
    }
};

// A run with nothing to send or receive over 10,000 tasks and 10,000 notes, against the first
// full run of the same store (target: at most 1/50; it takes about 1/75, and 1/5 passed it at
// fifteen times its cost).
void BM_IdleRunAgainstFirstFullRun(benchmark::State &state)
{
    Device device;
    Clock::duration fullTime{}, idleTime{};
    qint64 fullRuns = 0, idleRuns = 0, pushedFirst = 0, pushedIdle = 0, requestsIdle = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        state.PauseTiming();
        device.startAfresh();
        device.server.clearRequests();
        state.ResumeTiming();
        fullTime += device.firstFullRun();
        ++fullRuns;
        state.PauseTiming();
        pushedFirst = device.engine->lastPushCount();
        device.server.clearRequests();
        state.ResumeTiming();
        idleTime += device.run();
        ++idleRuns;
        state.PauseTiming();
        pushedIdle = device.engine->lastPushCount() + device.recordsSentLast();
        requestsIdle = device.server.requests().size();
        state.ResumeTiming();
    }
    state.counters["records_first_run"] = double(pushedFirst);
    state.counters["records_idle_run"] = double(pushedIdle);
    state.counters["requests_idle_run"] = double(requestsIdle);
    state.counters["first_run_ms"]
        = double(std::chrono::duration_cast<std::chrono::milliseconds>(fullTime).count()) / double(fullRuns);
    state.counters["idle_run_ms"]
        = double(std::chrono::duration_cast<std::chrono::milliseconds>(idleTime).count()) / double(idleRuns);
    goals.did("the first run sent the store", pushedFirst > 0);
    goals.atMost("ratio_idle_to_first",
        double(idleTime.count()) / double(idleRuns) / (double(fullTime.count()) / double(fullRuns)), 0.02);
}
BENCHMARK(BM_IdleRunAgainstFirstFullRun)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
