/*
 * Shows the focus figures, the task queue and the day's log, and passes the user's queue edits on
 * to the timer. Control runs in a loop: row clicks, the import menu and drops act on the timer's
 * queue, signals from the timer, store, settings and day watch lead to scheduleRefresh(), and
 * refresh() reads the data anew and writes it into the widgets. The pane holds no copy of the
 * data, just pools of row widgets that grow on demand and are hidden when spare. Row i of the
 * queue pool stands for the i-th queued task, so its handlers look the task up when they run.
 */
#include "ui/focus/focus_side_pane.h"

#include "core/focus/focus_rows.h"
#include "core/focus/focus_stats.h"
#include "core/focus/pomodoro_timer.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/tasks/task_drag.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/design/design_font.h"
#include "ui/design/ghost_button.h"
#include "ui/design/hairline.h"
#include "ui/design/plain_label.h"
#include "ui/design/section_label.h"
#include "ui/focus/focus_log_row.h"
#include "ui/focus/focus_queue_row.h"
#include "ui/focus/goal_bars.h"

#include <QBoxLayout>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>

using namespace Qt::StringLiterals;
using Phase = PomodoroTimer::Phase;

namespace {

// A figure over its caption.
QLayout *stat(QLabel *value, const QString &caption, QWidget *parent)
{
    // The column is made without a parent; addLayout() in the constructor gives it one, and
    // `parent` serves the caption alone.
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->addWidget(value);
    column->addWidget(new SectionLabel(caption, parent));
    return column;
}

} // namespace

// The initialisers rely on the order of the members in the class: m_queueSection must exist before
// the hint and the button that take it as parent, and m_import before its menu.
FocusSidePane::FocusSidePane(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_sessions(PlainLabel::make(QString(), DesignFont::mono(18, QFont::Medium), this))
    , m_focused(PlainLabel::make(QString(), DesignFont::mono(18, QFont::Medium), this))
    , m_goal(PlainLabel::make(QString(), DesignFont::mono(18, QFont::Medium), this))
    , m_bars(new GoalBars(this))
    , m_queueSection(new QWidget(this))
    , m_queueRows(new QVBoxLayout)
    , m_queueHint(PlainLabel::make(QString(), DesignFont::body(12), m_queueSection, PlainLabel::Tone::muted))
    , m_import(new GhostButton(u"+ 할 일에서 가져오기"_s, false, m_queueSection))
    , m_importMenu(new QMenu(m_import))
    , m_logRows(new QVBoxLayout)
    , m_logHint(PlainLabel::make(QString(), DesignFont::body(12), this, PlainLabel::Tone::muted))
    , m_week(PlainLabel::make(QString(), DesignFont::mono(10), this, PlainLabel::Tone::muted))
    , m_streak(PlainLabel::make(QString(), DesignFont::mono(10), this, PlainLabel::Tone::muted))
{
    auto *today = new QVBoxLayout;
    today->setSpacing(10);
    today->addWidget(new SectionLabel(u"Today"_s, this));
    auto *figures = new QHBoxLayout;
    figures->addLayout(stat(m_sessions, u"Sessions"_s, this), 1);
    figures->addLayout(stat(m_focused, u"Focused"_s, this), 1);
    figures->addLayout(stat(m_goal, u"Goal"_s, this), 1);
    today->addLayout(figures);
    today->addWidget(m_bars);

    // The text is set once; refresh() only shows or hides the label.
    m_queueHint->setText(u"할 일에서 가져오거나 할 일을 여기로 끌어다 놓으세요."_s);
    m_queueHint->setWordWrap(true);
    m_import->setCursor(Qt::PointingHandCursor);
    connect(m_import, &QAbstractButton::clicked, this,
        [this] { m_importMenu->popup(m_import->mapToGlobal(QPoint(0, m_import->height()))); });
    // Filling on aboutToShow makes the menu list the tasks as they are at that moment, so
    // refresh() need not touch it.
    connect(m_importMenu, &QMenu::aboutToShow, this, &FocusSidePane::fillImportMenu);
    m_queueRows->setSpacing(6);
    m_queueRows->setContentsMargins(0, 0, 0, 0);
    auto *queue = new QVBoxLayout(m_queueSection);
    queue->setSpacing(6);
    queue->setContentsMargins(0, 0, 0, 0);
    queue->addWidget(new SectionLabel(u"Queue"_s, m_queueSection));
    queue->addWidget(m_queueHint);
    queue->addLayout(m_queueRows);
    queue->addWidget(m_import, 0, Qt::AlignLeft);
    // Qt sends drag events only to a widget that accepts drops. The section is a plain QWidget, so
    // the filter brings those events to eventFilter() without a subclass.
    m_queueSection->setAcceptDrops(true);
    m_queueSection->installEventFilter(this);

    auto *log = new QVBoxLayout;
    log->setSpacing(8);
    log->addWidget(new SectionLabel(u"Log"_s, this));
    m_logRows->setSpacing(8);
    log->addLayout(m_logRows);
    m_logHint->setText(u"오늘 기록이 없습니다"_s);
    log->addWidget(m_logHint);

    auto *footer = new QHBoxLayout;
    footer->addWidget(m_week);
    footer->addStretch();
    footer->addWidget(m_streak);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(22);
    column->setContentsMargins(22, 20, 22, 20);
    column->addLayout(today);
    column->addWidget(m_queueSection);
    column->addLayout(log);
    column->addWidget(new Hairline(Qt::Horizontal, this));
    column->addLayout(footer);
    // Takes the spare height, so that the sections stay together at the top.
    column->addStretch();

    PomodoroTimer *timer = m_env.pomodoro;
    connect(timer, &PomodoroTimer::queueChanged, this, &FocusSidePane::scheduleRefresh);
    connect(timer, &PomodoroTimer::activeChanged, this, &FocusSidePane::scheduleRefresh);
    connect(timer, &PomodoroTimer::phaseChanged, this, &FocusSidePane::scheduleRefresh);
    connect(timer, &PomodoroTimer::sessionRecorded, this, &FocusSidePane::scheduleRefresh);
    connect(m_env.context, &ModelContext::changed, this, &FocusSidePane::scheduleRefresh);
    connect(m_env.context, &ModelContext::didSave, this, &FocusSidePane::scheduleRefresh);
    connect(m_env.defaults, &Defaults::changed, this, &FocusSidePane::scheduleRefresh);
    // Today's sessions and minutes start again from none at a new day.
    connect(m_env.day, &DayWatch::dayChanged, this, &FocusSidePane::scheduleRefresh);
    // A single shot of 0 ms fires once control is back in the event loop. A drop of three tasks
    // calls enqueue() three times, yet the signals it raises end in one refresh.
    m_refreshLater.setSingleShot(true);
    m_refreshLater.setInterval(0);
    connect(&m_refreshLater, &QTimer::timeout, this, &FocusSidePane::refresh);
    // The first fill is direct, so the labels have their text before the event loop runs.
    refresh();
}

// refresh() never alters the queue, so stale entries are dealt with here, each time the pane is
// shown: the timer is given the ids that still count as valid.
void FocusSidePane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_env.pomodoro->prune(FocusRows::validQueueIDs(m_env.context->fetch<TaskItem>()));
}

// Handles the drags over the queue section. Returning true ends the event here, so the section's
// own handlers don't see it and the accept or ignore set below stands.
bool FocusSidePane::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_queueSection)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The enter and move events both derive from QDropEvent, so one cast serves the two cases.
        auto *drag = static_cast<QDropEvent *>(event);
        // While the drag hovers, having text is enough; whether that text names a task is found
        // out at the drop.
        if (drag->mimeData()->hasText())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        // The order matters: dropText() changes the queue, and it runs only when there is text to
        // read.
        if (drop->mimeData()->hasText() && dropText(drop->mimeData()->text()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

// The result rests on the tasks found in the text; what enqueue() does with each of them is not
// looked at. Text that names no task leaves the queue alone and gives false.
bool FocusSidePane::dropText(const QString &text)
{
    const QList<TaskItem *> tasks = TaskDrag::droppedTasks(text, m_env.context->fetch<TaskItem>());
    for (const TaskItem *task : tasks)
        m_env.pomodoro->enqueue(*task, false);
    return !tasks.isEmpty();
}

void FocusSidePane::fillImportMenu()
{
    // Clearing also deletes the actions the menu owns, and their connections with them, so nothing
    // piles up from one opening to the next.
    m_importMenu->clear();
    const QList<TaskItem *> candidates
        = FocusRows::importCandidates(m_env.pomodoro->queue(), m_env.context->fetch<TaskItem>());
    // A disabled entry tells the user why there is nothing to pick.
    if (candidates.isEmpty()) {
        m_importMenu->addAction(u"남은 할 일이 없습니다"_s)->setEnabled(false);
        return;
    }
    PomodoroTimer *timer = m_env.pomodoro;
    // first() must not be asked for more than the list holds, hence the smaller of the two sizes.
    for (const TaskItem *task :
        candidates.first(std::min<qsizetype>(candidates.size(), FocusRows::maxImportCandidates))) {
        // The action keeps the id and not the pointer, since the task may be gone by the time the
        // entry is chosen.
        const QUuid id = task->uid();
        // Titles are the user's text: '&' must not become a mnemonic.
        QAction *action = m_importMenu->addAction(QString(task->title()).replace(u'&', u"&&"_s));
        connect(action, &QAction::triggered, this, [this, timer, id] {
            // Looks the id up in a fresh fetch; if no task has it any more, nothing is enqueued.
            const QList<TaskItem *> tasks = m_env.context->fetch<TaskItem>();
            for (const TaskItem *task : tasks) {
                if (task->uid() == id) {
                    timer->enqueue(*task, false);
                    return;
                }
            }
        });
    }
}

void FocusSidePane::scheduleRefresh()
{
    // Starting a timer that is already waiting restarts it, so there is one pending refresh at
    // most.
    m_refreshLater.start();
}

void FocusSidePane::refresh()
{
    // A direct call does the work of a pending one, which is dropped.
    m_refreshLater.stop();
    const PomodoroTimer *timer = m_env.pomodoro;
    // One reading of the clock serves the day, week and streak figures, so they can't fall on
    // different sides of midnight within a refresh.
    const QDateTime now = m_env.clock->now();
    const QList<TaskItem *> tasks = m_env.context->fetch<TaskItem>();
    const QList<PomodoroSession *> sessions
        = FocusStats::newestFirst(m_env.context->fetch<PomodoroSession>());
    const QList<PomodoroSession *> today = FocusStats::today(sessions, now);
    const int done = FocusStats::done(today);
    const int goal = FocusStats::goal(*m_env.defaults);
    const qint64 focusMinutes = timer->minutes(Phase::focus);

    m_sessions->setText(QString::number(done));
    m_focused->setText(Fmt::minutes(FocusStats::focusedMinutes(today)));
    m_goal->setText(QString::number(goal));
    // A paused focus session still counts as under way, because isActive() and not isRunning() is
    // asked; a break never does.
    m_bars->setBars(FocusStats::goalBars(goal, done, timer->isActive() && timer->phase() == Phase::focus));

    const QList<TaskItem *> queued = FocusRows::queuedTasks(timer->queue(), tasks);
    m_queueHint->setVisible(queued.isEmpty());
    // The pool never shrinks: when the queue goes from three tasks to one, rows 1 and 2 are hidden
    // and wait for reuse. Connections are made here, once per row, and not on each refresh.
    while (m_queuePool.size() < queued.size()) {
        auto *row = new FocusQueueRow(m_queueSection);
        // Must be read before the append, so that the first row gets 0 and the index matches its
        // place in the pool.
        const qsizetype index = m_queuePool.size();
        m_queueRows->addWidget(row);
        m_queuePool.append(row);
        PomodoroTimer *pomodoro = m_env.pomodoro;
        // Resolves the row to a task at the time of the click, as a reused row shows different
        // tasks over time. With two tasks queued, index 2 is past the end and gives a null id.
        const auto idAt = [this, index] {
            const QList<TaskItem *> now
                = FocusRows::queuedTasks(m_env.pomodoro->queue(), m_env.context->fetch<TaskItem>());
            return index < now.size() ? now[index]->uid() : QUuid();
        };
        connect(row, &FocusQueueRow::clicked, this, [pomodoro, idAt] {
            // While a phase is started the current task stays.
            if (!pomodoro->isActive())
                pomodoro->makeCurrent(idAt());
        });
        connect(row, &FocusQueueRow::removeRequested, this, [pomodoro, idAt] { pomodoro->dequeue(idAt()); });
    }
    // Hidden rows keep their old text, so a row's content counts only while it is shown. The first
    // queued task is the current one.
    for (qsizetype i = 0; i < m_queuePool.size(); ++i) {
        FocusQueueRow *row = m_queuePool[i];
        row->setVisible(i < queued.size());
        if (i < queued.size())
            row->setTask(queued[i]->title(), i == 0, focusMinutes);
    }

    // The log is built from today's sessions, not from the whole history, and its rows are pooled
    // like those of the queue.
    const QList<FocusRows::LogRow> log = FocusRows::logRows(*timer, tasks, today);
    m_logHint->setVisible(log.isEmpty());
    while (m_logPool.size() < log.size()) {
        auto *row = new FocusLogRow(this);
        m_logRows->addWidget(row);
        m_logPool.append(row);
    }
    for (qsizetype i = 0; i < m_logPool.size(); ++i) {
        m_logPool[i]->setVisible(i < log.size());
        if (i < log.size())
            m_logPool[i]->setRow(log[i]);
    }

    // The minutes are the present focus setting, not a sum of what was recorded: 7 sessions at 25
    // minutes read "THIS WEEK 7 × 25m".
    m_week->setText(u"THIS WEEK "_s
        + QString::number(FocusStats::weekCount(sessions, now, FocusStats::firstWeekday(*m_env.defaults)))
        + u" × "_s + QString::number(focusMinutes) + u"m"_s);
    m_streak->setText(u"STREAK "_s + QString::number(FocusStats::streak(sessions, now)) + u"D"_s);
}

// The order is sessions, focused time, goal.
QStringList FocusSidePane::figures() const
{
    return {m_sessions->text(), m_focused->text(), m_goal->text()};
}

// isHidden() reflects the setVisible() calls of refresh() even while the pane itself is not on
// screen, where isVisible() would be false for each row.
QList<FocusQueueRow *> FocusSidePane::queueRows() const
{
    QList<FocusQueueRow *> shown;
    for (FocusQueueRow *row : m_queuePool) {
        if (!row->isHidden())
            shown.append(row);
    }
    return shown;
}

QList<FocusLogRow *> FocusSidePane::logRows() const
{
    QList<FocusLogRow *> shown;
    for (FocusLogRow *row : m_logPool) {
        if (!row->isHidden())
            shown.append(row);
    }
    return shown;
}

// Hiding the label leaves its text in place, so the hidden state has to be checked to report an
// empty hint.
QString FocusSidePane::queueHint() const
{
    return m_queueHint->isHidden() ? QString() : m_queueHint->text();
}

QString FocusSidePane::logHint() const
{
    return m_logHint->isHidden() ? QString() : m_logHint->text();
}

QString FocusSidePane::footer() const
{
    return m_week->text() + u" | "_s + m_streak->text();
}
