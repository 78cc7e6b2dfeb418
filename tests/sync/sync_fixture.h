#pragma once

#include "core/store/model_context.h"
#include "core/sync/keychain_token_store.h"
#include "core/sync/sync_engine.h"
#include "core/tasks/task_reminders.h"
#include "platform/api/in_memory_secret_store.h"
#include "platform/api/manual_clock.h"
#include "sync_test_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Reminders that only count what they were asked.
class CountingReminders : public TaskReminders
{
public:
    void sync(const TaskItem &) override { ++synced; }
    void cancel(const QString &id) override { cancelled.append(id); }

    int synced = 0;
    QStringList cancelled;
};

// Waits for `condition` while the event loop runs; false after a minute (a busy machine can be
// slow with a thousand requests). The loop sleeps only until the next event, never a fixed
// while, so the test server in this thread reads a large upload as fast as it arrives.
inline bool waitFor(const std::function<bool()> &condition)
{
    if (!condition()) {
        QEventLoop loop;
        QTimer check;
        QObject::connect(&check, &QTimer::timeout, &loop, [&] {
            if (condition())
                loop.quit();
        });
        check.start(5);
        QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return condition();
}

// Runs an operation that reports once to `done` and gives its outcome.
template <class T, class Start> SyncResult<T> await(Start start)
{
    std::optional<SyncResult<T>> result;
    QObject context;
    start(&context, [&](const SyncResult<T> &outcome) { result = outcome; });
    if (!waitFor([&] { return result.has_value(); })) {
        ADD_FAILURE() << "the operation never reported";
        return SyncError::server(QStringLiteral("no report"));
    }
    return *result;
}

inline std::string describe(const SyncResult<Nothing> &outcome)
{
    return outcome.ok() ? std::string("ok") : outcome.failure().description().toStdString();
}

// One installation of the program: its own data folder (store, blobs, state file), a keyring in
// memory and an engine on the test server. Blobs live in the data folder the environment names,
// so a device makes its folder current (use()) before it works.
class SyncDevice
{
public:
    SyncDevice(
        const QString &folder, SyncTestServer &server, ManualClock &clock, SyncEngine::Options options = {})
        : m_folder(folder)
        , m_server(server)
        , m_clock(clock)
        , m_options(std::move(options))
    {
        QDir().mkpath(m_folder);
        if (!m_options.serverOverride)
            m_options.serverOverride = server.base().toString();
        use();
        open();
    }

    // Makes this device's data folder the one the blob store uses.
    void use() const { qputenv("XDG_DATA_HOME", m_folder.toUtf8()); }

    // Opens the store (made anew when its file is gone) and a new engine over it.
    void open()
    {
        m_engine.reset();
        m_context.reset();
        QString error;
        m_context = ModelContext::open(storePath(), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
        m_engine = std::make_unique<SyncEngine>(
            m_context.get(), m_tokens, statePath(), m_reminders, m_clock, m_options);
    }
    // The store file is lost; the state file and the keyring stay.
    void loseStore()
    {
        m_engine.reset();
        m_context.reset();
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(storePath() + suffix);
        open();
    }

    QString storePath() const { return m_folder + QStringLiteral("/Brindlewick.store"); }
    QString statePath() const { return m_folder + QStringLiteral("/sync-state.json"); }
    QByteArray stateBytes() const
    {
        QFile file(statePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    ModelContext &context() { return *m_context; }
    SyncEngine &engine() { return *m_engine; }
    InMemorySecretStore &secrets() { return m_secrets; }
    KeychainTokenStore &tokens() { return m_tokens; }
    CountingReminders &reminders() { return m_reminders; }

    SyncResult<Nothing> signIn(
        const QString &id, const QString &password, bool create = false, const QString &name = QString())
    {
        use();
        return await<Nothing>(
            [&](QObject *context, auto done) { engine().signIn(id, password, create, name, context, done); });
    }
    // Runs a sync to its end (and any asked for meanwhile).
    void sync()
    {
        use();
        bool finished = false;
        engine().syncNow([&] { finished = true; });
        EXPECT_TRUE(waitFor([&] { return finished; })) << "the sync never ended";
    }
    void save() { ASSERT_TRUE(m_context->save()); }

private:
    QString m_folder;
    SyncTestServer &m_server;
    ManualClock &m_clock;
    SyncEngine::Options m_options;
    InMemorySecretStore m_secrets;
    KeychainTokenStore m_tokens{
        m_secrets, KeychainTokenStore::appService, KeychainTokenStore::appAccountName};
    CountingReminders m_reminders;
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<SyncEngine> m_engine;
};

// A test server on loopback with a manual clock.
class SyncServerFixture : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_server.listen()) << m_server.errorString().toStdString(); }
    void TearDown() override { qputenv("XDG_DATA_HOME", m_originalData); }

    std::unique_ptr<SyncDevice> device(const QString &name, SyncEngine::Options options = {})
    {
        return std::make_unique<SyncDevice>(m_dir.filePath(name), m_server, m_clock, std::move(options));
    }
    // The requests to `path` the server saw, in order.
    QList<HttpRequest> requestsTo(const QByteArray &path) const
    {
        QList<HttpRequest> found;
        for (const HttpRequest &request : m_server.requests()) {
            if (request.path == path)
                found.append(request);
        }
        return found;
    }
    static QJsonObject bodyOf(const HttpRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    QByteArray m_originalData = qgetenv("XDG_DATA_HOME");
    QTemporaryDir m_dir;
    // After every moment the tests give their records themselves, so that what the engine stamps
    // is later.
    ManualClock m_clock{QDateTime(QDate(2026, 12, 26), QTime(9, 0), Qt::UTC)};
    SyncTestServer m_server{m_clock};
};
