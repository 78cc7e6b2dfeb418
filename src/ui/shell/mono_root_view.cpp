#include "ui/shell/mono_root_view.h"

#include "core/calendar/calendar_service.h"
#include "core/diet/workout_task.h"
#include "core/notes/store_link_index.h"
#include "core/notes/store_tag_counts.h"
#include "core/store/model_context.h"
#include "core/sync/app_update.h"
#include "core/sync/sync_engine.h"
#include "core/sync/web_transport.h"
#include "core/tasks/store_task_counts.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/calendar/calendar_screen.h"
#include "ui/calendar/event_editor_view.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_scope.h"
#include "ui/design/sheet_frame.h"
#include "ui/design/theme_provider.h"
#include "ui/design/theme_scope.h"
#include "ui/diet/diet_screen.h"
#include "ui/focus/focus_screen.h"
#include "ui/notes/notes_screen.h"
#include "ui/settings/settings_screen.h"
#include "ui/shell/command_palette_view.h"
#include "ui/shell/mono_header.h"
#include "ui/shell/update_banner.h"
#include "ui/state/app_state.h"
#include "ui/state/palette_search_index.h"
#include "ui/tasks/tasks_screen.h"

#include <QDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::StringLiterals;

MonoRootView::MonoRootView(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_stack(new QVBoxLayout(this))
    , m_header(new MonoHeader(environment.appState, environment.sync, *environment.day, m_layout, this))
    , m_paletteIndex(new PaletteSearchIndex(environment.context, this))
    , m_ensureTimer(environment.clock->makeTimer(Qt::PreciseTimer))
    , m_applicationState(QGuiApplication::applicationState())
{
    LayoutClasses::mark(this, m_layout);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_stack->addWidget(m_header);
    m_stack->addWidget(new Hairline(Qt::Horizontal, this));
    m_stack->addWidget(new UpdateBanner(environment.update, this));

    connect(m_header, &MonoHeader::signInRequested, this,
        [this] { Q_EMIT settingsWindowRequested(SettingsSection::sync); });
    connect(environment.appState, &AppState::tabChanged, this, &MonoRootView::showTab);
    connect(environment.appState, &AppState::sheetChanged, this, &MonoRootView::presentSheet);
    connect(environment.appState, &AppState::showPaletteChanged, this, &MonoRootView::presentPalette);
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    connect(application, &QGuiApplication::applicationStateChanged, this,
        &MonoRootView::onApplicationStateChanged);

    connect(m_ensureTimer.get(), &ClockTimer::timeout, this, [this] {
        ensureDailyTasks();
        m_ensureTimer->start(std::chrono::milliseconds(ensureIntervalMs));
    });
    // The new day's study and diet tasks are there as the day begins.
    connect(environment.day, &DayWatch::dayChanged, this, [this] {
        if (isVisible())
            ensureDailyTasks();
    });

    showTab(environment.appState->tab());
    presentPalette(environment.appState->showPalette());
}

MonoRootView::~MonoRootView()
{
    delete m_sheet;
}

void MonoRootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const LayoutClass layout = LayoutClasses::forWidth(event->size().width());
    if (layout == m_layout)
        return;
    m_layout = layout;
    LayoutClasses::mark(this, layout);
    m_header->setLayoutClass(layout);
    Q_EMIT layoutClassChanged(layout);
}

void MonoRootView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous() || m_ensureTimer->isActive())
        return;
    ensureDailyTasks();
    m_ensureTimer->start(std::chrono::milliseconds(ensureIntervalMs));
}

void MonoRootView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        m_ensureTimer->stop();
}

void MonoRootView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).bg);
    // The notes, the indexes over every note and the task counts are read once the window is on
    // screen, a slice at a time, from a turn of the event loop after the one that shows it. So go
    // the requests held until now and the first update check, on a turn of their own: the first
    // request sets up TLS, which costs a start several milliseconds and megabytes.
    if (!std::exchange(m_painted, true)) {
        QTimer::singleShot(0, this, &MonoRootView::buildIndexes);
        QTimer::singleShot(0, this, &WebTransport::releaseRequests);
        if (m_environment.update)
            QTimer::singleShot(0, m_environment.update, &AppUpdate::checkIfNeeded);
    }
}

void MonoRootView::buildIndexes()
{
    if (m_environment.taskCounts)
        m_environment.taskCounts->countInBackground();
    // The indexes over the notes begin once the notes are read, on the turn after the one that tells
    // so: whatever else waited for every note (the look for copies of the sample data) has that
    // turn to itself.
    ModelContext *context = m_environment.context;
    if (context && context->isLoading()) {
        connect(
            context, &ModelContext::loaded, this,
            [this] { QTimer::singleShot(0, this, &MonoRootView::indexNotes); }, Qt::SingleShotConnection);
        context->loadInBackground();
    } else {
        indexNotes();
    }
}

void MonoRootView::indexNotes()
{
    // Each begins with a pass over every record, the notes' bodies read once for all three: they
    // join it on this turn, before it reads its first slice.
    m_paletteIndex->foldInBackground();
    if (m_environment.links)
        m_environment.links->buildInBackground();
    if (m_environment.tags)
        m_environment.tags->countInBackground();
}

void MonoRootView::showTab(MainTab tab)
{
    // The calendar, the tasks and the notes keep their state while another tab shows and follow the
    // store's changes by what changed, so that coming back costs what the page shows, however big
    // the store. The focus timer and the diet keep nothing: every switch builds them afresh, and
    // the old one may be inside its own click handler (a button that switches the tab), so it goes
    // once that has returned.
    if (m_screen) {
        m_screen->hide();
        if (m_screen != m_calendar && m_screen != m_tasks && m_screen != m_notes) {
            m_stack->removeWidget(m_screen);
            m_screen->deleteLater();
        }
    }
    switch (tab) {
    case MainTab::calendar:
        if (!m_calendar) {
            m_calendar = new CalendarScreen(m_environment, this);
            connect(m_calendar, &CalendarScreen::settingsRequested, this,
                [this] { Q_EMIT settingsWindowRequested(SettingsSection::calendars); });
            placed(m_calendar);
        }
        m_screen = m_calendar;
        break;
    case MainTab::tasks:
        if (!m_tasks) {
            m_tasks = new TasksScreen(m_environment, this);
            placed(m_tasks);
        }
        m_screen = m_tasks;
        break;
    case MainTab::notes:
        if (!m_notes) {
            m_notes = new NotesScreen(m_environment, this);
            placed(m_notes);
        }
        m_screen = m_notes;
        break;
    case MainTab::focus:
        m_screen = placed(new FocusScreen(m_environment, this));
        break;
    case MainTab::diet:
        m_screen = placed(new DietScreen(m_environment, this));
        break;
    }
    // The keyboard follows the switch to where the screen takes typing (its list or field, which
    // each screen names as its focus proxy), never to the tab button or to whatever took it from
    // the screen that went.
    m_screen->show();
    m_screen->setFocus(Qt::OtherFocusReason);
}

QWidget *MonoRootView::placed(QWidget *screen)
{
    m_stack->addWidget(screen, 1);
    return screen;
}

void MonoRootView::presentSheet()
{
    const std::optional<SheetKind> &sheet = m_environment.appState->sheet();
    const QString id = sheet ? sheet->id() : QString();
    if (m_sheet && id == m_sheetID)
        return;
    if (m_sheet) {
        // Closing the old sheet must not clear the state that asks for the new one.
        QDialog *old = m_sheet;
        m_sheet = nullptr;
        old->disconnect(this);
        old->close();
        old->deleteLater();
    }
    m_sheetID = id;
    if (!sheet)
        return;

    auto *dialog = new QDialog(window());
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *content = nullptr;
    EventEditorView *editor = nullptr;
    if (const auto *event = std::get_if<SheetKind::NewEvent>(&sheet->value)) {
        editor = new EventEditorView(
            m_environment, std::nullopt, event->start, event->end, event->allDay, dialog);
    } else if (const auto *edit = std::get_if<SheetKind::EditEvent>(&sheet->value)) {
        editor = new EventEditorView(m_environment, edit->event, edit->event.startDate, edit->event.endDate,
            edit->event.isAllDay, dialog);
    }
    if (editor) {
        connect(editor, &EventEditorView::closeRequested, dialog, &QDialog::reject);
        connect(editor, &EventEditorView::settingsRequested, this,
            [this] { Q_EMIT settingsWindowRequested(SettingsSection::calendars); });
        dialog->setWindowTitle(editor->model().heading());
        SheetFrame::fit(dialog, EventEditorView::sheetSize);
        content = editor;
    } else {
        auto *settings = new SettingsScreen(m_environment, true, dialog);
        connect(settings, &SettingsScreen::closeRequested, dialog, &QDialog::reject);
        dialog->setWindowTitle(u"설정"_s);
        SheetFrame::fit(dialog, SettingsScreen::screenSize);
        content = settings;
    }
    layout->addWidget(content);
    // However the sheet closes, the state forgets it.
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (m_sheet != dialog)
            return;
        m_sheet = nullptr;
        m_sheetID.clear();
        m_environment.appState->setSheet(std::nullopt);
    });
    m_environment.themes->install(dialog);
    m_sheet = dialog;
    dialog->open();
}

CommandPaletteView *MonoRootView::paletteView() const
{
    return m_palette;
}

void MonoRootView::presentPalette(bool show)
{
    // Every showing starts afresh: an empty line and the first row highlighted. The old one may be
    // inside its own key or click handler, so it goes once that has returned.
    if (m_palette) {
        m_palette->hide();
        m_palette->deleteLater();
        m_palette = nullptr;
    }
    if (!show)
        return;
    // Over the whole window, the menu bar included: nothing behind the backdrop takes a click.
    m_palette = new CommandPaletteView(m_environment, m_paletteIndex, window());
    m_palette->show();
}

void MonoRootView::ensureDailyTasks()
{
    const QDateTime now = m_environment.clock->now();
    m_studyUpkeep.run(*m_environment.context, *m_environment.defaults, now);
    Diet::ensureTodayTask(*m_environment.context, *m_environment.defaults, now);
    Q_EMIT dailyTasksEnsured();
}

void MonoRootView::onApplicationStateChanged(Qt::ApplicationState state)
{
    const Qt::ApplicationState before = m_applicationState;
    m_applicationState = state;
    if (state != Qt::ApplicationActive || before == Qt::ApplicationActive || !isVisible())
        return;
    ensureDailyTasks();
    m_environment.calendar->refreshStatus();
    m_environment.sync->scheduleSync(0);
}
