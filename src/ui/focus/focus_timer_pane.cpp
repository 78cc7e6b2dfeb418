/*
 * Presents the pomodoro timer and turns the user's input into calls on it. Buttons, picker and
 * shortcut act on the timer alone; its signals then bring the new state back to the widgets by two
 * paths. Changes of the remaining time or the total go straight to renderRemaining(), while the
 * rest go through scheduleRefresh() to a single refresh(). The one thing cached is the count of
 * completed sessions per task, which must be dropped whenever the stored sessions may have
 * changed.
 */
#include "ui/focus/focus_timer_pane.h"

#include "core/focus/focus_rows.h"
#include "core/focus/pomodoro_timer.h"
#include "core/store/defaults.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/plain_label.h"
#include "ui/design/section_label.h"
#include "ui/focus/progress_ring.h"

#include <QBoxLayout>
#include <QLabel>
#include <QShortcut>

using namespace Qt::StringLiterals;
using Phase = PomodoroTimer::Phase;

namespace {

constexpr int sessionsPerCycle = PomodoroTimer::cycleLength;

// The text stays empty until refresh() sets it; wrapping lets a long title run over several lines.
QLabel *centredLabel(const QFont &font, QWidget *parent)
{
    QLabel *label = PlainLabel::make(QString(), font, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

FocusTimerPane::FocusTimerPane(const ShellEnvironment &environment, int ringSize, QWidget *parent)
    : QWidget(parent)
    , m_env(environment)
    , m_picker(new MonoSegmented({}, this))
    , m_ring(new ProgressRing(this))
    , m_title(centredLabel(DesignFont::body(16, QFont::DemiBold), this))
    , m_detail(centredLabel(DesignFont::mono(11), this))
    , m_start(new MonoButton(QString(), MonoButtonStyle{true, false, false}, this))
    , m_skip(new MonoButton(u"건너뛰기"_s, MonoButtonStyle{}, this))
    , m_reset(new MonoButton(u"초기화"_s, MonoButtonStyle{false, false, false, true}, this))
{
    m_picker->setMono(true);
    m_picker->setFontSize(12);
    m_ring->setRingSize(ringSize);
    m_detail->setForegroundRole(QPalette::PlaceholderText);

    auto *working = new QVBoxLayout;
    working->setSpacing(4);
    working->setContentsMargins(20, 0, 20, 0);
    auto *caption = new SectionLabel(u"Working on"_s, this);
    working->addWidget(caption, 0, Qt::AlignHCenter);
    working->addWidget(m_title);
    working->addWidget(m_detail);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    buttons->addWidget(m_start);
    buttons->addWidget(m_skip);
    buttons->addWidget(m_reset);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(28);
    column->setContentsMargins(20, 20, 20, 20);
    column->addStretch();
    column->addWidget(m_picker, 0, Qt::AlignHCenter);
    column->addWidget(m_ring, 0, Qt::AlignHCenter);
    column->addLayout(working);
    column->addLayout(buttons);
    column->setAlignment(buttons, Qt::AlignHCenter);
    column->addStretch();

    PomodoroTimer *timer = m_env.pomodoro;
    // The picker only asks for a phase; refresh() sets the shown selection from the timer, which
    // has the last word.
    connect(m_picker, &MonoSegmented::selectionChanged, this,
        [timer](const QVariant &value) { timer->selectPhase(value.value<Phase>()); });
    connect(m_start, &QAbstractButton::clicked, timer, &PomodoroTimer::toggle);
    // Space toggles at once, wherever the keyboard focus is in the window (a text field keeps it).
    auto *space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    connect(space, &QShortcut::activated, timer, &PomodoroTimer::toggle);
    connect(m_skip, &QAbstractButton::clicked, timer, &PomodoroTimer::skip);
    connect(m_reset, &QAbstractButton::clicked, timer, &PomodoroTimer::reset);

    // A tick changes the remaining time alone: only the ring repaints.
    connect(timer, &PomodoroTimer::remainingChanged, this, &FocusTimerPane::renderRemaining);
    connect(timer, &PomodoroTimer::totalChanged, this, &FocusTimerPane::renderRemaining);
    // The braced list works because both signals have the same member pointer type.
    for (const auto signal : {&PomodoroTimer::activeChanged, &PomodoroTimer::runningChanged})
        connect(timer, signal, this, &FocusTimerPane::scheduleRefresh);
    connect(timer, &PomodoroTimer::phaseChanged, this, &FocusTimerPane::scheduleRefresh);
    connect(timer, &PomodoroTimer::completedInCycleChanged, this, &FocusTimerPane::scheduleRefresh);
    connect(timer, &PomodoroTimer::queueChanged, this, &FocusTimerPane::scheduleRefresh);
    // A recorded session makes the cached counts stale, so they go before the refresh that reads
    // them.
    connect(timer, &PomodoroTimer::sessionRecorded, this, [this] {
        m_completedByTask.reset();
        scheduleRefresh();
    });
    // Any store change may add or remove sessions, so it drops the counts as well. A settings
    // change, below, does not, since the counts depend on stored sessions alone.
    const auto storeChanged = [this] {
        m_completedByTask.reset();
        scheduleRefresh();
    };
    connect(m_env.context, &ModelContext::changed, this, storeChanged);
    connect(m_env.context, &ModelContext::didSave, this, storeChanged);
    connect(m_env.defaults, &Defaults::changed, this, &FocusTimerPane::scheduleRefresh);

    // With 0 ms and a single shot, several signals raised in one go end in one refresh when the
    // event loop runs again.
    m_refreshLater.setSingleShot(true);
    m_refreshLater.setInterval(0);
    connect(&m_refreshLater, &QTimer::timeout, this, &FocusTimerPane::refresh);
    refresh();
}

void FocusTimerPane::setRingSize(int side)
{
    m_ring->setRingSize(side);
}

QString FocusTimerPane::workingOnTitle() const
{
    return m_title->text();
}

QString FocusTimerPane::workingOnDetail() const
{
    return m_detail->isHidden() ? QString() : m_detail->text();
}

void FocusTimerPane::scheduleRefresh()
{
    m_refreshLater.start();
}

// Fetches and counts the sessions on the first call after a reset and answers from the hash
// afterwards, so pausing or resuming costs no new count. A task without an entry gives 0. The key
// has to be the id as UuidText::format() writes it, as refresh() passes it.
int FocusTimerPane::completedSessions(const QString &taskID)
{
    if (!m_completedByTask)
        m_completedByTask = FocusRows::completedByTask(m_env.context->fetch<PomodoroSession>());
    return m_completedByTask->value(taskID);
}

void FocusTimerPane::refresh()
{
    m_refreshLater.stop();
    const PomodoroTimer *timer = m_env.pomodoro;

    QList<MonoSegmented::Item> items;
    // The labels carry the minutes, which the settings can change, so the items are built again on
    // each refresh.
    for (const Phase phase : PomodoroTimer::phases)
        items.append({QVariant::fromValue(phase),
            PomodoroTimer::label(phase) + u' ' + QString::number(timer->minutes(phase))});
    // The items go in before the selection, so that the phase is selected among the new ones.
    m_picker->setItems(items);
    m_picker->setSelection(QVariant::fromValue(timer->phase()));
    // The phase can't be picked while one is active, even if it is paused.
    m_picker->setEnabled(!timer->isActive());

    // For session 2 in a cycle of 4 the caption starts with "Session 2 of 4", followed by the
    // phase's label.
    m_ring->setCaption(u"Session "_s + QString::number(timer->sessionNumber()) + u" of "_s
        + QString::number(sessionsPerCycle) + u" · "_s + PomodoroTimer::label(timer->phase()));
    renderRemaining();

    // The result may be null, when there is no current task.
    const TaskItem *current = timer->currentTask(m_env.context->fetch<TaskItem>());
    m_title->setText(FocusRows::workingOnTitle(current, timer->phase()));
    // Only a focus phase without a task is greyed as a placeholder; the title of a break keeps the
    // normal colour.
    m_title->setForegroundRole(
        !current && timer->phase() == Phase::focus ? QPalette::PlaceholderText : QPalette::WindowText);
    // Without a task the line is hidden and its old text remains, which is why workingOnDetail()
    // checks isHidden().
    m_detail->setVisible(current);
    if (current) {
        m_detail->setText(FocusRows::workingOnDetail(
            *current, completedSessions(UuidText::format(current->uid())), timer->minutes(Phase::focus)));
    }

    // Running is asked first: a timer that is active but not running is paused and offers to
    // continue, and one that is neither offers to start.
    m_start->setText(timer->isRunning() ? u"일시정지 ␣"_s : timer->isActive() ? u"계속 ␣"_s : u"시작 ␣"_s);
    m_reset->setEnabled(timer->isActive());
}

// Reads both values from the timer each time. The ring's setters ignore unchanged values, so an
// extra call causes no repaint.
void FocusTimerPane::renderRemaining()
{
    const PomodoroTimer *timer = m_env.pomodoro;
    m_ring->setTime(Fmt::clock(timer->remaining()));
    m_ring->setProgress(timer->progress());
}
