/*
 * Lays out the column once and then refills it: the constructor creates the labels, section
 * layouts and buttons, and setDay() puts a DayData into them. Event, study and task rows are
 * thrown away and built anew on each call, while the note list is handed the new notes and updates
 * itself. m_day, kept at the start of the day, is shared with the quick add and the new-event and
 * new-note buttons, which read it when used, so they act on the day then shown.
 */
#include "ui/calendar/day_panel.h"

#include "core/calendar/day_summary.h"
#include "core/store/dates.h"
#include "core/store/fmt.h"
#include "core/store/note.h"
#include "platform/api/clock.h"
#include "platform/api/day_watch.h"
#include "ui/calendar/day_note_list.h"
#include "ui/calendar/day_rows.h"
#include "ui/design/design_font.h"
#include "ui/design/ghost_button.h"
#include "ui/design/hairline.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"
#include "ui/state/app_state.h"
#include "ui/study/study_panel.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

WrappedLabel *text(const QFont &font, WrappedLabel::Tone tone, QWidget *parent)
{
    auto *label = new WrappedLabel(QString(), parent);
    label->setFont(font);
    label->setTone(tone);
    return label;
}

// The layout has no parent yet. The constructor makes m_events, m_study and m_tasks here before
// the column exists, and each gets its owner when addLayout() puts it into one that does.
QVBoxLayout *stack(int spacing)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

// Members are initialised in the order the header declares them, so m_studySection has to stay
// ahead of m_studyLabel and m_study ahead of the body that places it. The quick add's lambda
// captures this but reads m_day only when called.
DayPanel::DayPanel(const ShellEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_dayNumber(text(DesignFont::mono(18, QFont::Medium), WrappedLabel::Tone::text, this))
    , m_dayName(text(DesignFont::mono(11), WrappedLabel::Tone::muted, this))
    , m_today(text(DesignFont::mono(11), WrappedLabel::Tone::accent, this))
    , m_eventsLabel(new SectionLabel(QString(), this))
    , m_events(stack(8))
    , m_studySection(new QWidget(this))
    , m_studyLabel(new SectionLabel(QString(), m_studySection))
    , m_study(stack(8))
    , m_tasksLabel(new SectionLabel(QString(), this))
    , m_tasks(stack(6))
    , m_quickAdd(DayRows::taskField(
          environment, [this] { return m_day; }, this))
    , m_notesLabel(new SectionLabel(QString(), this))
    , m_notes(new DayNoteList(environment.context, this))
    , m_newNote(new GhostButton(u"+ 노트"_s, false, this))
    , m_focus(text(DesignFont::mono(11), WrappedLabel::Tone::text, this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(22, 20, 22, 20);
    column->setSpacing(18);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    heading->addWidget(m_dayNumber, 0, Qt::AlignVCenter);
    heading->addWidget(m_dayName, 0, Qt::AlignVCenter);
    heading->addWidget(m_today, 0, Qt::AlignVCenter);
    heading->addStretch(1);
    column->addLayout(heading);

    QVBoxLayout *events = stack(8);
    events->addWidget(m_eventsLabel);
    events->addLayout(m_events);
    auto *newEvent = new GhostButton(u"+ 일정 추가"_s, false, this);
    events->addWidget(newEvent, 0, Qt::AlignLeft);
    column->addLayout(events);
    connect(newEvent, &QAbstractButton::clicked, this, [this] { m_environment.appState->newEvent(m_day); });
    // Moves the mark when the date changes under an open panel, without waiting for a setDay():
    // with 3 March shown it appears as that day begins and goes when 4 March does.
    connect(environment.day, &DayWatch::dayChanged, this,
        [this](const QDateTime &today) { m_today->setVisible(Dates::isSameDay(m_day, today)); });

    // The study caption and its rows sit in a widget of their own so that setDay() can hide both,
    // and the spacing around them, with one call.
    auto *study = new QVBoxLayout(m_studySection);
    study->setContentsMargins(0, 0, 0, 0);
    study->setSpacing(8);
    study->addWidget(m_studyLabel);
    study->addLayout(m_study);
    column->addWidget(m_studySection);
    m_studyNotes = new StudyNotesSection(m_environment, this);
    column->addWidget(m_studyNotes);

    column->addWidget(new Hairline(Qt::Horizontal, this));

    QVBoxLayout *tasks = stack(6);
    tasks->addWidget(m_tasksLabel);
    tasks->addLayout(m_tasks);
    tasks->addWidget(m_quickAdd);
    column->addLayout(tasks);

    QVBoxLayout *notes = stack(6);
    notes->addWidget(m_notesLabel);
    notes->addWidget(m_notes);
    notes->addWidget(m_newNote, 0, Qt::AlignLeft);
    column->addLayout(notes);
    connect(m_notes, &DayNoteList::noteOpened, m_environment.appState,
        [this](Note *note) { m_environment.appState->open(*note); });
    connect(m_newNote, &QAbstractButton::clicked, this,
        [this] { m_environment.appState->newNote(*m_environment.context, m_day); });

    auto *focus = new QHBoxLayout;
    focus->setSpacing(8);
    focus->addWidget(new SectionLabel(u"Focus"_s, this), 0, Qt::AlignVCenter);
    focus->addWidget(m_focus, 1, Qt::AlignVCenter);
    column->addLayout(focus);
    // Takes the height left over, so that the sections keep to the top of a tall panel instead of
    // spreading out.
    column->addStretch(1);
}

void DayPanel::clear(QVBoxLayout *rows)
{
    // takeAt() hands the layout item to the caller, and deleting the item leaves its widget alive,
    // so both are disposed of here. The widget is hidden first because deleteLater() waits for the
    // event loop, and until then the old row would still be painted among the new ones.
    while (QLayoutItem *item = rows->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

bool DayPanel::marksToday() const
{
    // Asks for the flag setVisible() left, not isVisible(), which would be false for as long as
    // the panel itself is not on screen.
    return !m_today->isHidden();
}

void DayPanel::setDay(const QDateTime &day, const DayData &data)
{
    // Compares starts of days: 09:00 and 14:30 on 3 March are the same day, so the second call
    // skips the heading and the costly study notes. The rows below are refilled either way, since
    // the data may have changed.
    if (const QDateTime start = Dates::startOfDay(day); start != m_day) {
        m_day = start;
        m_dayNumber->setText(QString::number(Dates::components(m_day).day));
        m_dayName->setText(u"· "_s + Fmt::monthEn(m_day) + u" · "_s + Fmt::dowEn(m_day));
        m_today->setText(u"· TODAY"_s);
        // The study notes follow the store by themselves; looking for them reads every note.
        m_studyNotes->setDay(m_day);
    }
    // Kept outside the test above because the clock may have passed midnight while the day shown
    // stayed the same.
    m_today->setVisible(Dates::isSameDay(m_day, m_environment.clock->now()));

    clear(m_events);
    m_eventsLabel->setText(u"Events "_s + QString::number(data.events.size()));
    for (const CalendarEvent &event : data.events)
        m_events->addWidget(DayRows::event(m_environment, event, this));

    clear(m_study);
    m_studySection->setVisible(!data.study.isEmpty());
    m_studyLabel->setText(u"Study "_s + QString::number(data.study.size()));
    for (const DayData::StudyBlock &block : data.study)
        m_study->addWidget(DayRows::study(m_environment, block, m_studySection));

    clear(m_tasks);
    // The number comes from openTasks(), whereas every task of the day gets a row, so the caption
    // can differ from the number of rows.
    m_tasksLabel->setText(u"Tasks "_s + QString::number(DaySummary::openTasks(data)));
    for (TaskItem *task : data.tasks)
        m_tasks->addWidget(DayRows::task(m_environment, *task, this));

    m_notesLabel->setText(u"Notes "_s + QString::number(data.notes.size()));
    m_notes->setNotes(data.notes);
    // The button is offered only on a day without notes.
    m_newNote->setVisible(data.notes.isEmpty());

    m_focus->setText(DaySummary::focusLine(data, *m_environment.defaults));
}

// Lists the captions from top to bottom, leaving out the study one while its section is hidden:
// two events, no study, one open task and no notes give "Events 2", "Tasks 1", "Notes 0".
QStringList DayPanel::captions() const
{
    QStringList shown{m_eventsLabel->text()};
    if (!m_studySection->isHidden())
        shown << m_studyLabel->text();
    shown << m_tasksLabel->text() << m_notesLabel->text();
    return shown;
}

QString DayPanel::focusText() const
{
    return m_focus->text();
}

void DayPanel::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ThemeScope::of(this).side);
}
