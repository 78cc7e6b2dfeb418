/*
 * Edits a task's due date through a draft: the quick days, the calendar, the time switch and the
 * time field all change m_draft, and the task itself is untouched until apply() writes the draft
 * or clear() removes the due date. Changes go through setDraft(), which brings all the controls in
 * line with the draft, except for a typed time, which its field already shows. Both ways out emit
 * finished().
 */
#include "ui/tasks/due_picker.h"

#include "core/store/dates.h"
#include "core/store/task_item.h"
#include "platform/api/clock.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_calendar.h"
#include "ui/design/mono_toggle.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QPainter>
#include <QTimeEdit>

using namespace Qt::StringLiterals;

namespace {

constexpr MonoButtonStyle quiet{.filled = false, .mono = false, .compact = true};
constexpr MonoButtonStyle strong{.filled = true, .mono = false, .compact = true};

} // namespace

DuePicker::DuePicker(TaskItem *task, const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_task(task)
    , m_env(environment)
    , m_calendar(new MonoCalendar(this))
    , m_timeSwitch(new MonoToggle(this))
    , m_time(new QTimeEdit(this))
    , m_clear(new MonoButton(u"마감 없음"_s, quiet, this))
    , m_apply(new MonoButton(u"적용"_s, strong, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *days = new QHBoxLayout;
    days->setSpacing(6);
    const std::pair<QString, int> quick[] = {{u"오늘"_s, 0}, {u"내일"_s, 1}, {u"다음 주"_s, 7}};
    for (const auto &[title, offset] : quick) {
        auto *button = new MonoButton(title, quiet, this);
        m_quickDays.append(button);
        days->addWidget(button);
        // The clock is read at the click, not when the picker opens, so the offset counts from the
        // right day even if midnight has passed in between.
        connect(button, &QAbstractButton::clicked, this,
            [this, offset] { setDraft(TaskEdits::draftOnDay(m_draft, offset, m_env.clock->now())); });
    }
    days->addStretch(1);
    column->addLayout(days);

    m_calendar->setMinimumWidth(260);
    column->addWidget(m_calendar);
    // Replaces the day and keeps the time of day and hasTime: a draft of 3 March 14:30 becomes 5
    // March 14:30 when the 5th is clicked. The signal comes from the user's click alone, so
    // setSelectedDate() in setDraft() does not lead back here.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this](QDate date) {
        const Dates::Components time = Dates::components(m_draft.date);
        setDraft({Dates::at(Dates::make(date.year(), date.month(), date.day()), time.hour, time.minute),
            m_draft.hasTime});
    });

    auto *timeRow = new QHBoxLayout;
    timeRow->setSpacing(10);
    timeRow->addWidget(new SectionLabel(u"Time"_s, this));
    timeRow->addWidget(m_timeSwitch);
    m_time->setDisplayFormat(u"HH:mm"_s);
    timeRow->addWidget(m_time);
    timeRow->addStretch(1);
    column->addLayout(timeRow);
    // Has to come before the first setDraft(), as a button that is not checkable ignores
    // setChecked().
    m_timeSwitch->setCheckable(true);
    connect(m_timeSwitch, &QAbstractButton::toggled, this, [this](bool on) {
        // Only the flag changes; the draft's date keeps its hour and minute, so switching the time
        // off and on again brings back the same time.
        TaskEdits::DueDraft draft = m_draft;
        draft.hasTime = on;
        setDraft(draft);
    });
    connect(m_time, &QTimeEdit::timeChanged, this, [this](QTime time) {
        // setDraft() also fills this field, and without the guard that would rewrite the draft's
        // date from the field while the draft is being shown.
        if (!m_setting)
            m_draft.date = Dates::at(m_draft.date, time.hour(), time.minute());
    });

    auto *actions = new QHBoxLayout;
    actions->addWidget(m_clear);
    actions->addStretch(1);
    actions->addWidget(m_apply);
    column->addLayout(actions);
    connect(m_clear, &QAbstractButton::clicked, this, &DuePicker::clear);
    connect(m_apply, &QAbstractButton::clicked, this, &DuePicker::apply);

    // Comes last, once the controls are set up and connected. The task is dereferenced here, so it
    // must not be null when the picker is made.
    setDraft(TaskEdits::openDraft(*task, m_env.clock->now()));
}

void DuePicker::setDraft(const TaskEdits::DueDraft &draft)
{
    // Stored before any control is touched, because setChecked() emits toggled when the switch
    // changes and its handler builds on m_draft. That handler calls setDraft() once more; the
    // switch then already matches, so it goes no deeper, and the outer call finds the time already
    // set.
    m_draft = draft;
    m_setting = true;
    const Dates::Components c = Dates::components(draft.date);
    m_calendar->setSelectedDate(QDate(c.year, c.month, c.day));
    m_timeSwitch->setChecked(draft.hasTime);
    m_time->setVisible(draft.hasTime);
    m_time->setTime(QTime(c.hour, c.minute));
    m_setting = false;
}

void DuePicker::apply()
{
    // The task can be deleted while the picker is open; the draft is then dropped, but finished()
    // is still emitted, as it is in clear().
    if (m_task && !m_task->isDeleted()) {
        TaskEdits::applyDue(*m_task, m_draft, *m_env.reminders, m_env.clock->now());
    }
    Q_EMIT finished();
}

void DuePicker::clear()
{
    if (m_task && !m_task->isDeleted())
        TaskEdits::removeDue(*m_task, *m_env.reminders, m_env.clock->now());
    Q_EMIT finished();
}

void DuePicker::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), ThemeScope::of(this).bg);
}
