/*
 * Draws a compact summary of the day in one column of fixed width. The constructor builds the
 * frame and wires the signals, and render fills it. Changes in the calendar or near the top of the
 * task list mark a part in m_staleParts and start a zero-length timer, whose timeout redraws the
 * marked parts. Timer ticks skip this path and rewrite their labels directly. render also notices
 * a new day, has followToday ask for that day's tasks, and then redraws both lists.
 */
#include "ui/shell/menu_bar_view.h"

#include "core/calendar/calendar_service.h"
#include "core/focus/pomodoro_timer.h"
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/tasks/task_actions.h"
#include "core/tasks/task_queries.h"
#include "core/tasks/task_reminders.h"
#include "platform/api/clock.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_items.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/plain_label.h"
#include "ui/design/priority_badge.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Row widths are worked out by hand from these: 300 - 2 * 14 leaves 272 for a row, of which an
// event title gets 272 - 52 - 8 = 212.
constexpr int margin = 14;
constexpr int rowSpacing = 8;
constexpr int timeColumn = 52;
constexpr int checkboxSize = 12;

// A one-line title that ends in an ellipsis where `width` runs out.
QLabel *titleLabel(const QString &title, int width, QWidget *parent)
{
    const QFont font = DesignFont::body(12);
    // Cut at the first line break before eliding, so a title of several lines still takes one line
    // here.
    const QString firstLine = title.section(u'\n', 0, 0);
    auto *label
        = PlainLabel::make(QFontMetrics(font).elidedText(firstLine, Qt::ElideRight, width), font, parent);
    label->setToolTip(title.size() == label->text().size() ? QString() : title);
    return label;
}

} // namespace

MenuBarView::MenuBarView(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_date(PlainLabel::make(QString(), DesignFont::mono(11), this, PlainLabel::Tone::muted))
    , m_timer(PlainLabel::make(QString(), DesignFont::mono(11), this))
    , m_timerButton(new QToolButton(this))
    , m_eventsLabel(new SectionLabel(QString(), this))
    , m_events(new QVBoxLayout)
    , m_tasksLabel(new SectionLabel(QString(), this))
    , m_tasks(new QVBoxLayout)
    , m_open(new MonoButton(
          u"Brindlewick 열기"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, this))
    , m_quit(
          new MonoButton(u"종료"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, this))
    , m_dayTasks(environment.context)
{
    // The width never follows the content, so titles can be elided once, when their row is made.
    setFixedWidth(fixedWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(10);

    m_timerButton->setFont(DesignFont::mono(11));
    // The field is a QAbstractButton, which has no auto-raise; the cast holds because the
    // initializer list makes a QToolButton.
    static_cast<QToolButton *>(m_timerButton)->setAutoRaise(true);
    m_timerButton->setCursor(Qt::PointingHandCursor);
    auto *header = new QHBoxLayout;
    header->setSpacing(rowSpacing);
    header->addWidget(m_date);
    header->addStretch(1);
    header->addWidget(m_timer);
    header->addWidget(m_timerButton);
    layout->addLayout(header);
    layout->addWidget(new Hairline(Qt::Horizontal, this));

    m_events->setSpacing(10);
    m_tasks->setSpacing(10);
    layout->addWidget(m_eventsLabel);
    layout->addLayout(m_events);
    layout->addWidget(new Hairline(Qt::Horizontal, this));
    layout->addWidget(m_tasksLabel);
    layout->addLayout(m_tasks);
    layout->addWidget(new Hairline(Qt::Horizontal, this));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addStretch(1);
    buttons->addWidget(m_quit);
    layout->addLayout(buttons);

    connect(m_open, &QAbstractButton::clicked, this, &MenuBarView::openMainWindowRequested);
    connect(m_quit, &QAbstractButton::clicked, this, &MenuBarView::quitRequested);

    m_renderLater.setSingleShot(true);
    m_renderLater.setInterval(0);
    connect(&m_renderLater, &QTimer::timeout, this, [this] { render(m_staleParts); });
    // The click only toggles the timer. The button's sign and tooltip change when the timer's own
    // signals reach renderTimer.
    connect(m_timerButton, &QAbstractButton::clicked, m_env.pomodoro, &PomodoroTimer::toggle);
    connect(m_env.pomodoro, &PomodoroTimer::remainingChanged, this, &MenuBarView::renderTimer);
    connect(m_env.pomodoro, &PomodoroTimer::runningChanged, this, &MenuBarView::renderTimer);
    connect(m_env.pomodoro, &PomodoroTimer::phaseChanged, this, &MenuBarView::renderTimer);
    connect(m_env.calendar, &CalendarService::revisionChanged, this, [this] { scheduleRender(events); });
    // A change of access matters even with the same events, as the note for an empty list depends
    // on it.
    connect(m_env.calendar, &CalendarService::statusChanged, this, [this] { scheduleRender(events); });
    // Only today's rows matter: a change further down the list moves nothing on show but the count.
    connect(&m_dayTasks, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex &, int first) { onTasksChanged(first); });
    connect(&m_dayTasks, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex &, int first) { onTasksChanged(first); });
    connect(&m_dayTasks, &QAbstractItemModel::rowsMoved, this,
        [this](const QModelIndex &, int from, int, const QModelIndex &, int to) {
            // A move touches the rows between its two ends, so the upper end decides: from 12 to 3
            // gives 3, which redraws the rows, while from 12 to 9 changes nothing on show.
            onTasksChanged(std::min(from, to));
        });
    connect(&m_dayTasks, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &first) { onTasksChanged(first.row()); });
    connect(&m_dayTasks, &QAbstractItemModel::modelReset, this, [this] { onTasksChanged(0); });
    // m_day is still invalid here, so this first call counts as a new day and sets the task query
    // too.
    render(events | tasks);
}

QString MenuBarView::timerText() const
{
    return m_timer->text();
}

void MenuBarView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window may come up on a later day than it was last drawn.
    render(m_staleParts);
}

void MenuBarView::scheduleRender(Part part)
{
    m_staleParts |= part;
    // Starting a running timer just restarts it, while the marks add up: events (1) and tasks (2)
    // make 3, and one redraw does both.
    m_renderLater.start();
}

void MenuBarView::onTasksChanged(int firstRow)
{
    // Rows count from 0, so with a limit of 8 a change at row 7 redraws the list, and one at row 8
    // only updates the count in the caption.
    if (firstRow < taskRowLimit)
        scheduleRender(tasks);
    else
        m_tasksLabel->setText(u"Tasks "_s + QString::number(m_dayTasks.size()));
}

void MenuBarView::renderTimer()
{
    const PomodoroTimer *pomo = m_env.pomodoro;
    m_timer->setText(PomodoroTimer::label(pomo->phase()) + u' ' + Fmt::clock(pomo->remaining()));
    m_timerButton->setText(pomo->isRunning() ? u"❚❚"_s : u"▶"_s);
    m_timerButton->setToolTip(pomo->isRunning() ? u"일시정지"_s : u"시작"_s);
}

void MenuBarView::followToday(const QDateTime &now)
{
    const QDateTime today = Dates::startOfDay(now);
    // The query is set once a day and keeps the `now` of that day's first drawing; setting it on
    // each render would rebuild the list for nothing.
    if (today == m_day)
        return;
    m_day = today;
    m_dayTasks.setQuery(TaskQueries::dayQuery(today, true, false, now));
}

void MenuBarView::render(int parts)
{
    const QDateTime now = m_env.clock->now();
    const QDateTime today = Dates::startOfDay(now);
    // Compared before followToday, which overwrites m_day. On a new day both lists are stale,
    // whatever the caller asked for.
    if (today != m_day)
        parts = events | tasks;
    // Comes before the timer is stopped and the marks are collected: list signals raised by the
    // new query mark the tasks as stale, and the lines below fold that into this redraw instead of
    // leaving a second one pending.
    followToday(now);
    m_renderLater.stop();
    // Parts still waiting for the timer are taken along, so a direct call, as from showEvent,
    // leaves nothing behind.
    parts |= m_staleParts;
    m_staleParts = 0;
    m_date->setText(Fmt::headerDate(today).toUpper());
    renderTimer();

    const int inner = fixedWidth - 2 * margin;
    if (parts & events)
        renderEvents(inner);
    if (parts & tasks)
        renderTasks(inner);
    // The number of rows may have changed the height. Inside a parent, the size is left to that
    // parent.
    if (isWindow())
        adjustSize();
}

void MenuBarView::renderEvents(int inner)
{
    // The rows are made anew each time, so the list of rows and the note must be reset with them,
    // or the accessors would return deleted widgets.
    LayoutItems::clear(m_events, LayoutItems::Disposal::now);
    m_eventRows.clear();
    m_eventsHint = nullptr;
    // Uses m_day, which render has already brought up to date. The caption counts every event, the
    // list stops at the limit: nine events give "Events 9" over six rows.
    const QList<CalendarEvent> events = m_env.calendar->events(m_day);
    m_eventsLabel->setText(u"Events "_s + QString::number(events.size()));
    if (events.isEmpty()) {
        // An empty list has two meanings: a free day, or a calendar that may not be read in full.
        const bool access = m_env.calendar->status() == CalendarService::Status::fullAccess;
        m_eventsHint = PlainLabel::make(access ? u"일정 없음"_s : u"캘린더 권한 필요"_s, DesignFont::body(12),
            this, PlainLabel::Tone::muted);
        m_events->addWidget(m_eventsHint);
    }
    for (const CalendarEvent &event : events.mid(0, eventRowLimit)) {
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(rowSpacing);
        auto *time = PlainLabel::make(event.isAllDay ? u"ALL"_s : Fmt::time(event.startDate),
            DesignFont::mono(11), row, PlainLabel::Tone::muted);
        // One width for "ALL" and for clock times, so that the titles line up.
        time->setFixedWidth(timeColumn);
        line->addWidget(time);
        line->addWidget(titleLabel(event.title, inner - timeColumn - rowSpacing, row), 1);
        m_events->addWidget(row);
        m_eventRows.append(row);
    }
}

void MenuBarView::renderTasks(int inner)
{
    // The old rows go at once, check boxes included. This must not run inside a check box's click,
    // which is why list changes come here through the zero-length timer.
    LayoutItems::clear(m_tasks, LayoutItems::Disposal::now);
    m_taskRows.clear();
    m_tasksHint = nullptr;
    m_tasksLabel->setText(u"Tasks "_s + QString::number(m_dayTasks.size()));
    if (m_dayTasks.size() == 0) {
        m_tasksHint
            = PlainLabel::make(u"남은 할 일 없음"_s, DesignFont::body(12), this, PlainLabel::Tone::muted);
        m_tasks->addWidget(m_tasksHint);
    }
    for (int i = 0; i < std::min<int>(taskRowLimit, m_dayTasks.size()); ++i) {
        TaskItem *task = m_dayTasks.at(i);
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(rowSpacing);
        auto *box = new MonoCheckbox(checkboxSize, row);
        // Setting the state here does not run the handler below: clicked is emitted for a user's
        // click, not for setChecked.
        box->setChecked(task->status() == TaskStatus::done);
        connect(box, &QAbstractButton::clicked, this, [this, task] {
            TaskActions::toggleComplete(*task, *m_env.reminders, m_env.clock->now().toUTC());
            // A failed save keeps the change in the context for the next one.
            if (ModelContext *context = task->modelContext())
                context->save();
            // The rows are redrawn once this click has returned (the list's change signals).
        });
        line->addWidget(box);
        const TaskPriority priority = task->priority();
        auto *badge = new PriorityBadge(priority, row);
        // Without a priority the title keeps the badge's room: 272 - 12 - 8 = 252. Otherwise the
        // badge and one more gap come off that.
        const int badgeWidth = priority == TaskPriority::none ? 0 : badge->sizeHint().width() + rowSpacing;
        line->addWidget(titleLabel(task->title(), inner - checkboxSize - rowSpacing - badgeWidth, row), 1);
        line->addWidget(badge);
        m_tasks->addWidget(row);
        m_taskRows.append(row);
    }
}

void MenuBarView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The theme is looked up on each paint, so a repaint is enough to take on a new one.
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}
