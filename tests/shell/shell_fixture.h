/*
 * Opens a store in a temporary folder, builds the shell's services over it and gathers raw
 * pointers to them in one environment. The fixture owns the objects, so the environment must not
 * be used after it ends.
 */
#pragma once

#include "core/calendar/calendar_service.h"
#include "core/focus/pomodoro_timer.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/sync/sync_engine.h"
#include "ui/shell/app_state.h"
#include "ui/shell/shell_environment.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// The shared objects of the shell over a store and settings in a temporary folder.
class ShellFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(QStringLiteral("Brindlewick.store")), &error);
        // A fatal failure here ends the set-up, so nothing below is built on a null context.
        ASSERT_TRUE(m_context) << error.toStdString();
        m_pomodoro = std::make_unique<PomodoroTimer>(m_context.get());
        m_sync = std::make_unique<SyncEngine>(
            m_context.get(), m_dir.filePath(QStringLiteral("sync-state.json")));
        m_state = std::make_unique<AppState>(m_defaults);
        m_environment = {m_state.get(), &m_calendar, m_pomodoro.get(), m_sync.get(), m_context.get(),
            &m_defaults, nullptr};
    }

    // Declared before m_defaults, which takes its path from it. Members are destroyed in reverse
    // order, so the folder outlasts the services.
    QTemporaryDir m_dir;
    Defaults m_defaults{m_dir.filePath(QStringLiteral("defaults.json"))};
    CalendarService m_calendar;
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<PomodoroTimer> m_pomodoro;
    std::unique_ptr<SyncEngine> m_sync;
    std::unique_ptr<AppState> m_state;
    ShellEnvironment m_environment;
};
