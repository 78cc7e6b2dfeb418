#pragma once

#include "ui/settings/settings_section.h"
#include "ui/state/shell_environment.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <memory>
#include <optional>

class AppDelegate;
class AppState;
class AppUpdate;
class CommandRegistry;
class BriefingScheduler;
class CalendarService;
class CalendarStore;
class Clock;
class DayWatch;
class Defaults;
class LiveSpeech;
class MainWindow;
class MenuBarExtra;
class QAction;
class ModelContext;
class NotificationCenter;
class NotificationService;
class PomodoroTimer;
class SecretStore;
class SettingsWindow;
class SoundOutput;
class Speaker;
class SpeechRecognizer;
class VoiceMemoPlayer;
class VoiceServices;
class SpeechSynthesizer;
class SpokenAudio;
class StoreLock;
class SoundPlayer;
struct StoreLists;
class StoreTaskCounts;
class StoreLinkIndex;
class StoreTagCounts;
class SyncEngine;
class SystemColorScheme;
class ThemeProvider;
class TokenStore;
namespace SampleData {
class DuplicateRemoval;
}

// The interactive program: it owns the settings, the store and the shared objects for the life of
// the process and shows them in three windows (the main window, the settings window and the tray
// window). Main thread only.
class BrindlewickApp : public QObject
{
    Q_OBJECT

public:
    // Builds everything in start-up order from the launch arguments (program path first), on the
    // system's clock or on `clock` (a test's manual one); "-BWNow" replaces either with the
    // system's clock started at that moment. Gives nullptr and the message to show when the store
    // cannot be opened.
    static std::unique_ptr<BrindlewickApp> create(const QStringList &arguments, QString *error);
    static std::unique_ptr<BrindlewickApp> create(
        const QStringList &arguments, QString *error, std::unique_ptr<Clock> clock);
    ~BrindlewickApp() override;

    // The application's own start: one instance per session, then the windows and the event loop.
    static int main(int argc, char **argv);

    bool isDemo() const { return m_demo; }
    Defaults &defaults() const { return *m_defaults; }
    ModelContext &context() const { return *m_context; }
    NotificationService &notifications() const { return *m_notifications; }
    AppState &appState() const { return *m_appState; }
    const ShellEnvironment &environment() const { return m_environment; }
    MainWindow *mainWindow() const { return m_mainWindow.get(); }
    SettingsWindow *settingsWindow() const { return m_settingsWindow.get(); }
    // "종료" (Ctrl+Q): one action in every window, so its shortcut is never ambiguous.
    QAction *quitAction() const;

    // Shows the main window, making it anew when it was closed, and brings it to the front.
    void showMainWindow();
    // Shows the settings window on `section`, or on the section it was left on; the sync section
    // opens on the sign-in page while signed out. A window not on screen comes up centred over
    // the main window, wholly on its screen.
    void showSettingsWindow(std::optional<SettingsSection> section = std::nullopt);

    // The program's own scheme, as the desktop's URL opener hands it over while we run.
    static inline const QString urlScheme = QStringLiteral("brindlewick");

public Q_SLOTS:
    // "brindlewick://settings/<pane>" (where the program points for calendar access) shows the
    // settings window, on the calendar accounts for "calendar"; other addresses of the scheme
    // belong to the screens that show them.
    void openProgramUrl(const QUrl &url);

private:
    BrindlewickApp() = default;
    // Opens the store that `lock` holds, taken before anything of this run was written.
    bool openStore(std::unique_ptr<StoreLock> lock, QString *error);
    // The desktop's calendars, or in a demo run the demo's own folder filled anew.
    void openCalendars();
    // Runs each time the main window comes on screen; every step tolerates running again.
    void runStartTask();

    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<DayWatch> m_day;
    std::unique_ptr<Defaults> m_defaults;
    bool m_demo = false;
    std::unique_ptr<CalendarStore> m_calendarStore;
    std::unique_ptr<CalendarService> m_calendar;
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<StoreLists> m_lists;
    std::unique_ptr<StoreTaskCounts> m_taskCounts;
    std::unique_ptr<StoreLinkIndex> m_linkIndex;
    std::unique_ptr<StoreTagCounts> m_tagCounts;
    std::unique_ptr<NotificationCenter> m_notificationCenter;
    std::unique_ptr<NotificationService> m_notifications;
    // The look for copies of the sample records after the notes are read; cancels their reminders.
    std::unique_ptr<SampleData::DuplicateRemoval> m_sampleCopies;
    std::unique_ptr<SpeechSynthesizer> m_speech;
    std::unique_ptr<SoundOutput> m_soundOutput;
    std::unique_ptr<LiveSpeech> m_liveSpeech;
    std::unique_ptr<SpokenAudio> m_spokenAudio;
    std::unique_ptr<Speaker> m_speaker;
    std::unique_ptr<SpeechRecognizer> m_recognizer;
    std::unique_ptr<SoundPlayer> m_memoSound;
    std::unique_ptr<VoiceMemoPlayer> m_memoPlayer;
    std::unique_ptr<VoiceServices> m_voice;
    std::unique_ptr<BriefingScheduler> m_briefing;
    std::unique_ptr<AppDelegate> m_appDelegate;
    std::unique_ptr<SoundPlayer> m_sounds;
    // The demo's focus timer keeps its queue here instead of in the user's settings.
    std::unique_ptr<Defaults> m_focusDefaults;
    std::unique_ptr<PomodoroTimer> m_pomodoro;
    // The keyring and the account's place in it (in a demo run memory only), before the engine.
    std::unique_ptr<SecretStore> m_secrets;
    std::unique_ptr<TokenStore> m_tokens;
    std::unique_ptr<SyncEngine> m_sync;
    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<SystemColorScheme> m_systemScheme;
    std::unique_ptr<ThemeProvider> m_themes;
    std::unique_ptr<AppUpdate> m_update;
    ShellEnvironment m_environment;
    std::unique_ptr<CommandRegistry> m_commands;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    std::unique_ptr<MenuBarExtra> m_menuBarExtra;
};
