#pragma once

#include "../transfer/qstring_printing.h"
#include "core/focus/pomodoro_timer.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/tasks/notification_service.h"
#include "platform/api/in_memory_notification_center.h"
#include "platform/api/installed_app.h"
#include "platform/api/manual_clock.h"
#include "platform/api/recording_sound_player.h"

#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

// A focus timer over a store and settings in a temporary folder, on a manual clock that starts on
// Friday 14 March 2025 at 09:00:00.600 (Seoul), running as the installed program.
class FocusFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        Platform::setInstalledAppOverride(true);
        openStore(QStringLiteral("Brindlewick.store"));
    }
    void TearDown() override { Platform::setInstalledAppOverride(std::nullopt); }

    // A fresh store, as each case of a table needs; the timer goes first.
    void openStore(const QString &name)
    {
        m_timer.reset();
        QString error;
        m_context = ModelContext::open(m_dir.filePath(name), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
    }
    PomodoroTimer &makeTimer()
    {
        m_timer = std::make_unique<PomodoroTimer>(m_context.get(), m_clock, m_defaults, m_service, m_sounds);
        return *m_timer;
    }
    TaskItem *addTask(const QString &title)
    {
        return m_context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, m_clock.now()));
    }
    // A session begun at `start` that ran `seconds`.
    PomodoroSession *addSession(
        const QDateTime &start, int seconds, bool completed, const QString &taskID = {})
    {
        return m_context->insert(std::make_unique<PomodoroSession>(QStringLiteral("집중"), start,
            start.addSecs(seconds), seconds, completed, taskID, start.addSecs(seconds)));
    }
    // Pending phase-end notifications still ahead (the fake never shows any).
    int pendingAhead() const
    {
        int n = 0;
        for (const NotificationRequest &r : m_center.pendingRequests())
            n += r.fireDate > m_clock.now() ? 1 : 0;
        return n;
    }
    // Moves both clocks on, ticking the timer on the way.
    void run(double seconds) { m_clock.advance(std::chrono::milliseconds(qint64(seconds * 1000))); }

    static QDateTime start() { return QDateTime(QDate(2025, 3, 14), QTime(9, 0, 0, 600)); }

    QTemporaryDir m_dir;
    Defaults m_defaults{m_dir.filePath(QStringLiteral("settings.json"))};
    ManualClock m_clock{start()};
    InMemoryNotificationCenter m_center;
    NotificationService m_service{m_center, m_clock, &m_defaults};
    RecordingSoundPlayer m_sounds;
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<PomodoroTimer> m_timer;
};
