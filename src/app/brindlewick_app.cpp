#include "app/brindlewick_app.h"

#include "app/app_delegate.h"
#include "app/demo_launch_defaults.h"
#include "app/main_window.h"
#include "app/settings_window.h"
#include "app/single_instance.h"
#include "app/window_snapshot.h"
#include "core/calendar/calendar_service.h"
#include "core/calendar/task_drop_registry.h"
#include "core/demo/demo_calendar.h"
#include "core/demo/demo_mode.h"
#include "core/focus/pomodoro_timer.h"
#include "core/notes/store_link_index.h"
#include "core/notes/store_tag_counts.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/persistence_controller.h"
#include "core/store/sample_data.h"
#include "core/store/store_lists.h"
#include "core/store/store_lock.h"
#include "core/sync/app_update.h"
#include "core/sync/keychain_token_store.h"
#include "core/sync/memory_token_store.h"
#include "core/sync/sync_engine.h"
#include "core/sync/web_transport.h"
#include "core/tasks/notification_service.h"
#include "core/tasks/store_task_counts.h"
#include "core/voice/briefing_scheduler.h"
#include "core/voice/speaker.h"
#include "core/voice/spoken_audio.h"
#include "core/voice/voice_memo_player.h"
#include "core/voice/voice_services.h"
#include "linux/desktop_live_speech.h"
#include "linux/espeak_speech_synthesizer.h"
#include "linux/keychain_secret_store.h"
#include "linux/linux_notification_center.h"
#include "linux/linux_sound_output.h"
#include "linux/media_memo_recorder.h"
#include "linux/media_sound_player.h"
#include "linux/portal_color_scheme.h"
#include "linux/qt_audio_input.h"
#include "linux/vdir_calendar_store.h"
#include "platform/api/day_watch.h"
#include "platform/api/in_memory_calendar_store.h"
#include "platform/api/in_memory_notification_center.h"
#include "platform/api/speech_recognizer.h"
#include "platform/api/system_clock.h"
#include "ui/design/icons.h"
#include "ui/design/mono_style.h"
#include "ui/design/theme_provider.h"
#include "ui/settings/settings_screen.h"
#include "ui/shell/menu_bar_extra.h"
#include "ui/state/app_state.h"
#include "ui/state/command_registry.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QTranslator>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// On these platforms no one sees a window, so no one could close a message box waiting on them.
bool windowsCanBeSeen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

// How long the reads after the first paint (the rest of the store; the indexes and counts over it,
// which share it) hold the main thread per turn of the event loop, which keeps a keystroke or a
// click waiting well below what anyone notices.
constexpr std::chrono::milliseconds backgroundTurnBudget{6};

QString userStorePath()
{
    return QDir(PersistenceController::appSupportDirectory())
        .filePath(QString::fromUtf16(PersistenceController::storeFileName));
}

} // namespace

std::unique_ptr<BrindlewickApp> BrindlewickApp::create(const QStringList &arguments, QString *error)
{
    return create(arguments, error, std::make_unique<SystemClock>());
}

std::unique_ptr<BrindlewickApp> BrindlewickApp::create(
    const QStringList &arguments, QString *error, std::unique_ptr<Clock> clock)
{
    std::unique_ptr<BrindlewickApp> app(new BrindlewickApp);
    app->m_clock = std::move(clock);
    const QStringList launch = arguments.mid(1);
    app->m_defaults = std::make_unique<Defaults>(Defaults::standardPath(), launch);
    if (const std::optional<QString> pinned = app->m_defaults->stored(Settings::bwNow)) {
        const QDateTime start = QDateTime::fromString(*pinned, Qt::ISODate);
        if (start.isValid())
            app->m_clock = std::make_unique<SystemClock>(start);
        else
            std::fputs(qPrintable(u"BWNow: 읽을 수 없는 시각입니다: "_s + *pinned + u'\n'), stderr);
    }
    app->m_day = std::make_unique<DayWatch>(*app->m_clock);
    // Back at the desk after a while: the day is looked at again as a window becomes active.
    connect(qApp, &QGuiApplication::applicationStateChanged, app->m_day.get(),
        [day = app->m_day.get()](Qt::ApplicationState state) {
            if (state == Qt::ApplicationActive)
                day->check();
        });
    app->m_demo = DemoMode::isOn(*app->m_defaults);
    // The store's lock comes first. No two programs write one store, also where the session bus
    // cannot tell them apart (another session, another machine on a shared home), and the one
    // turned away writes nothing of the other's: neither its settings, its calendars nor its store.
    QString reason;
    std::unique_ptr<StoreLock> lock
        = app->m_demo ? DemoMode::lockStore(&reason) : StoreLock::take(userStorePath(), &reason);
    if (!lock) {
        *error = QString::fromUtf16(PersistenceController::openFailureMessage) + reason;
        return nullptr;
    }
    if (app->m_demo) {
        // A demo run works on a copy of the user's settings, so its writes (the daily upkeep's
        // marks of the throw-away store among them) never reach the user's own.
        const QString demoSettings = DemoMode::makeSettingsFile(Defaults::standardPath(), &reason);
        if (demoSettings.isEmpty()) {
            *error = QString::fromUtf16(PersistenceController::openFailureMessage) + reason;
            return nullptr;
        }
        app->m_defaults = std::make_unique<Defaults>(demoSettings, launch);
    }
    app->openCalendars();
    // "appearance" and "showMenuBarExtra" are followed live by the theme provider and the tray.
    if (!app->openStore(std::move(lock), error))
        return nullptr;
    app->m_sounds = std::make_unique<MediaSoundPlayer>();
    // Pending reminders live beside the store; a demo run keeps its own in memory.
    if (app->m_demo)
        app->m_notificationCenter = std::make_unique<InMemoryNotificationCenter>();
    else {
        auto desktop = std::make_unique<LinuxNotificationCenter>(*app->m_day, *app->m_sounds,
            PersistenceController::appSupportDirectory(), SpokenAudio::soundsDirectory());
        // Shows what came due while the program was not running, then keeps the timer armed.
        desktop->start();
        app->m_notificationCenter = std::move(desktop);
    }
    app->m_notifications = std::make_unique<NotificationService>(
        *app->m_notificationCenter, *app->m_clock, app->m_defaults.get());
    // espeak-ng renders the sound files (the desktop's speech service cannot write one) and
    // speaks aloud when the desktop's service has no Korean voice.
    app->m_speech = std::make_unique<EspeakSpeechSynthesizer>();
    app->m_soundOutput = std::make_unique<LinuxSoundOutput>();
    app->m_liveSpeech = std::make_unique<DesktopLiveSpeech>();
    app->m_spokenAudio = std::make_unique<SpokenAudio>(*app->m_speech);
    app->m_speaker = std::make_unique<Speaker>(*app->m_speech, *app->m_soundOutput, app->m_liveSpeech.get());
    // Dictation has no Korean recogniser on this system; voice memos are recorded all the same. A
    // demo run keeps its memos in the demo folder.
    app->m_recognizer = std::make_unique<UnavailableSpeechRecognizer>();
    app->m_memoSound = std::make_unique<MediaSoundPlayer>();
    const VoiceMemos memos(
        app->m_demo ? QDir(DemoMode::directory()).filePath(u"VoiceMemos"_s) : VoiceMemos::defaultFolder());
    app->m_memoPlayer = std::make_unique<VoiceMemoPlayer>(memos, *app->m_memoSound);
    app->m_voice = std::make_unique<VoiceServices>(
        VoiceServices::Backends{[] { return std::make_unique<QtAudioInput>(); },
            [] { return std::make_unique<MediaMemoRecorder>(); }, *app->m_recognizer},
        *app->m_clock, memos, *app->m_memoPlayer);
    if (!app->m_demo) {
        SpokenAudio *audio = app->m_spokenAudio.get();
        app->m_notifications->setSoundRenderer(
            [audio](const QString &key, const QString &text) { return audio->makeSound(key, text); });
    }
    app->m_briefing = std::make_unique<BriefingScheduler>(*app->m_notificationCenter, *app->m_notifications,
        *app->m_spokenAudio, *app->m_day, *app->m_defaults);
    app->m_appDelegate = std::make_unique<AppDelegate>(*app->m_briefing, *app->m_speaker, *app->m_clock);
    if (!app->m_demo) {
        SampleData::insertIfNeeded(*app->m_context, *app->m_defaults, app->m_clock->now());
        NotificationService *notifications = app->m_notifications.get();
        ModelContext *context = app->m_context.get();
        const Clock *clock = app->m_clock.get();
        app->m_sampleCopies = std::make_unique<SampleData::DuplicateRemoval>(
            context, [clock] { return clock->now(); },
            [notifications](const QString &id) { notifications->cancel(id); });
        // Copies of the sample records are looked for among every note, once the notes are read,
        // a slice a turn beside the indexes over them.
        if (context->isLoading())
            connect(context, &ModelContext::loaded, app->m_sampleCopies.get(),
                &SampleData::DuplicateRemoval::start, Qt::SingleShotConnection);
        else
            app->m_sampleCopies->start();
    }
    TaskDropRegistry::shared().setContext(app->m_context.get());
    app->m_lists = std::make_unique<StoreLists>(app->m_context.get());
    app->m_taskCounts = std::make_unique<StoreTaskCounts>(app->m_context.get());
    // The window shows first; its badges follow once the tasks are counted.
    app->m_taskCounts->countLater(app->m_clock->now());
    TaskDropRegistry::shared().setServices(app->m_notifications.get(), app->m_clock.get());
    app->m_linkIndex = std::make_unique<StoreLinkIndex>(app->m_context.get());
    app->m_tagCounts = std::make_unique<StoreTagCounts>(app->m_context.get());
    if (app->m_demo)
        app->m_focusDefaults = DemoMode::makeFocusSettings(arguments.mid(1));
    app->m_pomodoro = std::make_unique<PomodoroTimer>(app->m_context.get(), *app->m_clock,
        app->m_focusDefaults ? *app->m_focusDefaults : *app->m_defaults, *app->m_notifications,
        *app->m_sounds);
    if (app->m_demo)
        DemoMode::startFocus(*app->m_pomodoro, *app->m_context);
    // Quitting stops the phase under way: worked focus time is kept as a session, and no reminder
    // is left for the end of a phase that no longer runs.
    connect(qApp, &QCoreApplication::aboutToQuit, app->m_pomodoro.get(), &PomodoroTimer::reset);
    const QString syncState = app->m_demo
        ? QDir(DemoMode::directory()).filePath(DemoMode::syncStateFileName)
        : QDir(PersistenceController::appSupportDirectory()).filePath(u"sync-state.json"_s);
    if (app->m_demo) {
        app->m_tokens = std::make_unique<MemoryTokenStore>();
    } else {
        app->m_secrets = std::make_unique<KeychainSecretStore>();
        app->m_tokens = std::make_unique<KeychainTokenStore>(
            *app->m_secrets, KeychainTokenStore::appService, KeychainTokenStore::appAccountName);
    }
    app->m_sync = std::make_unique<SyncEngine>(app->m_context.get(), *app->m_tokens, syncState,
        *app->m_notifications, *app->m_clock, SyncEngine::Options{.demo = app->m_demo});
    app->m_appState = std::make_unique<AppState>(*app->m_defaults, *app->m_clock);
    app->m_appState->followDays(*app->m_day);
    DemoMode::apply(*app->m_appState, *app->m_defaults);
    DemoMode::selectDefaults(*app->m_appState, *app->m_context, *app->m_defaults);

    app->m_systemScheme = std::make_unique<PortalColorScheme>();
    app->m_themes = std::make_unique<ThemeProvider>(app->m_defaults.get(), app->m_systemScheme.get());
    // Menus, the menu bar and scroll bars in the Mono look of their window's theme.
    if (!qobject_cast<MonoStyle *>(QApplication::style()))
        QApplication::setStyle(new MonoStyle);
    app->m_update = std::make_unique<AppUpdate>(*app->m_clock, app->m_defaults.get());
    app->m_environment = ShellEnvironment{app->m_appState.get(), app->m_calendar.get(), app->m_pomodoro.get(),
        app->m_sync.get(), app->m_context.get(), app->m_defaults.get(), app->m_themes.get(),
        app->m_notifications.get(), app->m_update.get(), app->m_clock.get(), app->m_lists.get()};
    app->m_environment.day = app->m_day.get();
    app->m_environment.taskCounts = app->m_taskCounts.get();
    app->m_environment.links = app->m_linkIndex.get();
    app->m_environment.tags = app->m_tagCounts.get();
    app->m_commands = std::make_unique<CommandRegistry>(app->m_environment);
    app->m_environment.commands = app->m_commands.get();
    app->m_environment.notifications = app->m_notificationCenter.get();
    app->m_environment.briefing = app->m_briefing.get();
    app->m_environment.speaker = app->m_speaker.get();
    app->m_environment.voice = app->m_voice.get();
    app->m_menuBarExtra = std::make_unique<MenuBarExtra>(app->m_environment);
    connect(app->m_menuBarExtra.get(), &MenuBarExtra::openMainWindowRequested, app.get(),
        &BrindlewickApp::showMainWindow);
    QDesktopServices::setUrlHandler(urlScheme, app.get(), "openProgramUrl");
    return app;
}

BrindlewickApp::~BrindlewickApp()
{
    QDesktopServices::unsetUrlHandler(urlScheme);
    // Windows go before the objects they show.
    m_menuBarExtra.reset();
    m_settingsWindow.reset();
    m_mainWindow.reset();
    TaskDropRegistry::shared().setServices(nullptr, nullptr);
}

void BrindlewickApp::openCalendars()
{
    if (!m_demo) {
        m_calendarStore
            = std::make_unique<VdirCalendarStore>(VdirCalendarStore::standardRoot(), *m_defaults, *m_clock);
    } else {
        QString reason;
        const QString folder = DemoCalendar::makeFolder(&reason);
        if (!folder.isEmpty()) {
            m_calendarStore = std::make_unique<VdirCalendarStore>(
                folder, *m_defaults, *m_clock, VdirCalendarStore::Consent::given);
            DemoCalendar::insertEvents(*m_calendarStore, m_clock->now());
        } else {
            // A demo never reads the user's own calendars: without its folder it shows none.
            std::fputs((reason + u'\n').toUtf8().constData(), stderr);
            m_calendarStore = std::make_unique<InMemoryCalendarStore>();
        }
    }
    // A calendar slow to read never holds the window: its events follow once read.
    m_calendar = std::make_unique<CalendarService>(
        *m_calendarStore, *m_defaults, CalendarService::FirstRead::inBackground);
}

bool BrindlewickApp::openStore(std::unique_ptr<StoreLock> lock, QString *error)
{
    QString reason;
    if (m_demo)
        m_context = DemoMode::makeContainer(*m_defaults, m_clock->now(), std::move(lock), &reason);
    else
        m_context = ModelContext::open(userStorePath(), std::move(lock), &reason);
    if (!m_context) {
        *error = QString::fromUtf16(PersistenceController::openFailureMessage) + reason;
        return false;
    }
    m_context->setTurnBudget(backgroundTurnBudget);
    return true;
}

QAction *BrindlewickApp::quitAction() const
{
    return m_commands->action(u"cmd-quit"_s);
}

void BrindlewickApp::showMainWindow()
{
    if (!m_mainWindow) {
        m_mainWindow = std::make_unique<MainWindow>(m_environment);
        m_themes->install(m_mainWindow.get());
        connect(m_mainWindow.get(), &MainWindow::shown, this, &BrindlewickApp::runStartTask);
        connect(
            m_mainWindow.get(), &MainWindow::settingsWindowRequested, this, [this] { showSettingsWindow(); });
        connect(m_mainWindow.get(), &MainWindow::settingsSectionRequested, this,
            [this](SettingsSection section) { showSettingsWindow(section); });
    }
    if (m_mainWindow->isMinimized())
        m_mainWindow->showNormal();
    else
        m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
    // A settings window opened while the main window was closed is tied to it now, so that the
    // main window never comes up over it.
    if (m_settingsWindow && m_settingsWindow->isVisible()) {
        m_settingsWindow->setTransientFor(m_mainWindow.get());
        m_settingsWindow->raise();
    }
}

void BrindlewickApp::showSettingsWindow(std::optional<SettingsSection> section)
{
    if (!m_settingsWindow) {
        m_settingsWindow = std::make_unique<SettingsWindow>(m_environment);
        m_themes->install(m_settingsWindow.get());
        // Quitting works from the settings window too, also while the main window is closed.
        m_settingsWindow->addAction(quitAction());
    }
    if (!m_settingsWindow->isVisible()) {
        const bool mainShown = m_mainWindow && m_mainWindow->isVisible();
        m_settingsWindow->setTransientFor(mainShown ? m_mainWindow.get() : nullptr);
        m_settingsWindow->placeOver(m_mainWindow.get());
        m_settingsWindow->focusSidebar();
    }
    // A section named from outside may take the keyboard itself (the sign-in page's ID field).
    if (section)
        m_settingsWindow->screen()->showSection(*section);
    m_settingsWindow->show();
    m_settingsWindow->raise();
    m_settingsWindow->activateWindow();
}

void BrindlewickApp::openProgramUrl(const QUrl &url)
{
    if (url.host() != u"settings")
        return;
    if (url.path() == u"/calendar")
        showSettingsWindow(SettingsSection::calendars);
    else
        showSettingsWindow();
}

void BrindlewickApp::runStartTask()
{
    m_sync->startAutomaticSync();
    if (m_demo)
        return;
    // Access is only asked for by the user's own press of the allow button; this reads it again.
    m_calendar->refreshStatus();
    // Notification permission is the desktop's own matter; the briefing starts either way and
    // schedules nothing unless this is the installed program.
    m_briefing->start(m_context.get(), m_calendar.get());
}

int BrindlewickApp::main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Brindlewick"_s);
    QApplication::setOrganizationName(u"Brindlewick"_s);
    QApplication::setDesktopFileName(u"brindlewick"_s);
    QApplication::setWindowIcon(Icons::icon(u"brindlewick"_s, Qt::black));

    QTranslator qtTranslations;
    if (qtTranslations.load(
            QLocale(u"ko_KR"_s), u"qtbase"_s, u"_"_s, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslations);

    SingleInstance instance(QDBusConnection::sessionBus());
    // A snapshot or first-paint run is one-shot: it draws its own window instead of handing over to
    // a running one.
    const Defaults launch(Defaults::standardPath(), QApplication::arguments().mid(1));
    const bool oneShotRun = WindowSnapshot::isRequested(launch) || WindowSnapshot::endsAtFirstPaint(launch);
    if (!oneShotRun) {
        // A launch that finds the program running never opens the store, whatever the answer.
        const SingleInstance::Claim claim = instance.claim(qEnvironmentVariable("XDG_ACTIVATION_TOKEN"));
        if (claim == SingleInstance::Claim::handedOver)
            return 0;
        if (claim == SingleInstance::Claim::unanswered) {
            const QString text = QString::fromUtf16(SingleInstance::unansweredText);
            std::fputs((text + u'\n').toUtf8().constData(), stderr);
            if (windowsCanBeSeen())
                QMessageBox::critical(nullptr, u"Brindlewick"_s, text);
            return 1;
        }
    }

    // Requests wait until the main window has first painted: its root view lets them go.
    WebTransport::holdRequests();
    QString error;
    std::unique_ptr<BrindlewickApp> app = create(QApplication::arguments(), &error);
    if (!app) {
        std::fputs((error + u'\n').toUtf8().constData(), stderr);
        // A scripted run (a snapshot, a run without a display) must end with its status at once.
        if (windowsCanBeSeen() && !oneShotRun)
            QMessageBox::critical(nullptr, u"Brindlewick"_s, error);
        return 1;
    }
    // The later launch's activation token stays unused: Qt's Wayland platform takes one only from
    // the environment, and writing the environment while the calendar's threads read "TZ" from it
    // is a data race. The compositor then decides whether the window comes to the front.
    connect(&instance, &SingleInstance::activated, app.get(), [&app] { app->showMainWindow(); });
    app->showMainWindow();
    WindowSnapshot::endAtFirstPaintIfRequested(app->defaults(), app->m_mainWindow.get());
    // The root view follows changes of the sheet; one chosen at launch is presented now.
    if (app->appState().sheet())
        app->appState().setSheet(app->appState().sheet());
    if (app->isDemo() && app->defaults().value(Settings::bwNewNote))
        app->appState().newNote(app->context());
    app->m_appDelegate->applicationDidFinishLaunching(app->m_mainWindow.get(), *app->m_notificationCenter);
    WindowSnapshot::applySize(app->defaults(), *app->m_clock);
    WindowSnapshot::scheduleIfRequested(app->defaults(), *app->m_clock);
    return application.exec();
}
