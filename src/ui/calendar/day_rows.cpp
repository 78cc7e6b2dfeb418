/*
 * Builds the rows of a day and turns mouse input on them into clicks and drags. A DayRow remembers
 * a left press, which then becomes a drag once the pointer has moved far enough, or a click if it
 * is released inside the row. The functions in DayRows fill such a row with labels and connect its
 * click to what it opens. A row is a snapshot of its item, so a change shows once a new row is
 * built. Study and task handlers keep plain TaskItem pointers, so those records have to outlive
 * their rows.
 */
#include "ui/calendar/day_rows.h"

#include "core/calendar/day_summary.h"
#include "core/store/fmt.h"
#include "core/store/model_context.h"
#include "core/store/task_item.h"
#include "core/study/study.h"
#include "core/tasks/task_actions.h"
#include "core/tasks/task_drag.h"
#include "platform/api/clock.h"
#include "ui/calendar/event_detail_view.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_checkbox.h"
#include "ui/design/popover_frame.h"
#include "ui/design/project_bar.h"
#include "ui/design/wrapped_text.h"
#include "ui/state/app_state.h"

#include <QApplication>
#include <QDrag>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// One width for "ALL" and for clock times, so that what follows the time starts at the same place
// in event and study rows.
constexpr int timeColumn = 52;

WrappedLabel *label(
    const QString &text, const QFont &font, WrappedLabel::Tone tone, int maxLines, QWidget *parent)
{
    auto *shown = new WrappedLabel(text, parent);
    shown->setFont(font);
    shown->setTone(tone);
    shown->setMaxLines(maxLines);
    // Clicks fall through to the row.
    shown->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shown;
}

// The texts of a row: a title over an optional second line.
QVBoxLayout *texts(const QString &title, int titleLines, const QString &subtitle, const QFont &subtitleFont,
    QWidget *parent, WrappedLabel **titleLabel = nullptr)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    column->setContentsMargins(0, 0, 0, 0);
    WrappedLabel *top = label(title, DesignFont::body(13), WrappedLabel::Tone::text, titleLines, parent);
    column->addWidget(top);
    // Without a subtitle no label is added, so the row is just as tall as its title rather than
    // keeping an empty second line.
    if (!subtitle.isEmpty())
        column->addWidget(label(subtitle, subtitleFont, WrappedLabel::Tone::muted, 1, parent));
    // For a caller that restyles the title afterwards, as task() does for a done one.
    if (titleLabel)
        *titleLabel = top;
    return column;
}

} // namespace

DayRow::DayRow(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
}

// A left press is kept from the base class, which would ignore it and pass it to the parent;
// accepting it is what brings the later move and release to this row. Other buttons take the base
// class's way.
void DayRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_pressedAt = event->position().toPoint();
}

void DayRow::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed || m_dragText.isEmpty() || !(event->buttons() & Qt::LeftButton))
        return;
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 across and 3
    // down is still a click in the making, while 6 and 4 starts the drag.
    if ((event->position().toPoint() - m_pressedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Cleared before exec(), which returns only when the drag has ended, so that neither a further
    // move starts a second drag nor a late release counts as a click.
    m_pressed = false;
    auto *drag = new QDrag(this);
    // The drag takes ownership of the data in setMimeData(), and Qt deletes the drag itself when
    // it is over.
    auto *data = new QMimeData;
    data->setText(m_dragText);
    drag->setMimeData(data);
    drag->setPixmap(grab());
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

void DayRow::mouseReleaseEvent(QMouseEvent *event)
{
    // Press and release must both fall on the row, so sliding off it before letting go cancels the
    // click. The release of another button also ends the press, without a click.
    const bool click
        = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (click)
        Q_EMIT clicked();
}

namespace DayRows {

// A timed event of 90 minutes in "Room 4" from "Work" gives the formatted length, then "Room 4"
// and "Work"; an all-day event without a place gives its source title alone.
QString eventSubtitle(const CalendarEvent &event)
{
    QStringList parts;
    if (!event.isAllDay)
        parts << Fmt::minutes(event.durationMinutes());
    if (!event.location.isEmpty())
        parts << event.location;
    parts << event.sourceTitle();
    return parts.join(u" · "_s);
}

DayRow *event(const ShellEnvironment &environment, const CalendarEvent &event, QWidget *parent)
{
    auto *row = new DayRow(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    WrappedLabel *time = label(event.isAllDay ? u"ALL"_s : Fmt::time(event.startDate), DesignFont::mono(11),
        WrappedLabel::Tone::muted, 1, row);
    time->setFixedWidth(timeColumn);
    layout->addWidget(time, 0, Qt::AlignTop);
    layout->addLayout(texts(event.title, 2, eventSubtitle(event), DesignFont::mono(10), row), 1);
    // The event and environment are captured by value, since the references passed in may be gone
    // by the time of a click. With the row as context, the handler ends with it.
    QObject::connect(row, &DayRow::clicked, row, [environment, event, row] {
        auto *view = new EventDetailView(environment, event);
        PopoverFrame *frame = PopoverFrame::present(view, row, row->rect());
        QObject::connect(view, &EventDetailView::closeRequested, frame, &PopoverFrame::dismiss);
    });
    return row;
}

DayRow *study(const ShellEnvironment &environment, const DayData::StudyBlock &block, QWidget *parent)
{
    auto *row = new DayRow(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    WrappedLabel *time
        = label(Fmt::time(block.interval.start), DesignFont::mono(11), WrappedLabel::Tone::muted, 1, row);
    time->setFixedWidth(timeColumn);
    layout->addWidget(time, 0, Qt::AlignTop);
    layout->addWidget(new ProjectBar(block.project->colorHex(), row), 0, Qt::AlignVCenter);
    // Part minutes are dropped: a block of 1530 seconds counts as 25 minutes.
    QString subtitle = Fmt::minutes(int(block.interval.seconds / 60));
    if (const QString progress = Study::progressLabel(*block.project); !progress.isEmpty())
        subtitle += u" · "_s + progress;
    layout->addLayout(texts(block.project->title(), 1, subtitle, DesignFont::mono(10), row), 1);
    // Copied out of the block, which is only a reference here, so that the handler holds the
    // project and not the block.
    TaskItem *project = block.project;
    QObject::connect(row, &DayRow::clicked, environment.appState,
        [environment, project] { environment.appState->open(*project); });
    return row;
}

DayRow *task(const ShellEnvironment &environment, TaskItem &task, QWidget *parent)
{
    auto *row = new DayRow(parent);
    // The drag text is what makes this row draggable; event() and study() set none, so
    // mouseMoveEvent() leaves their rows alone.
    row->setDragText(TaskDrag::payload(task));
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    const bool done = task.status() == TaskStatus::done;
    auto *box = new MonoCheckbox(13, row);
    box->setChecked(done);
    // Set 2 pixels lower than the row's top, beside the first line of the title.
    auto *boxColumn = new QVBoxLayout;
    boxColumn->setContentsMargins(0, 2, 0, 0);
    boxColumn->addWidget(box);
    // Keeps the box at the top when the title wraps to a second line.
    boxColumn->addStretch(1);
    layout->addLayout(boxColumn);
    WrappedLabel *title = nullptr;
    layout->addLayout(
        texts(task.title(), 2, DaySummary::taskSubtitle(task), DesignFont::mono(10), row, &title), 1);
    if (done) {
        title->setStrikeOut(true);
        title->setTone(WrappedLabel::Tone::muted);
    }
    // A pointer lets both handlers act on the record itself; capturing the reference by value
    // would ask for a copy of the task.
    TaskItem *target = &task;
    QObject::connect(box, &QAbstractButton::clicked, environment.appState, [environment, target] {
        // The time is read at the click, not when the row was built, and the save comes after the
        // toggle so that it includes the change. The title's strike-through stays as built until
        // the row is replaced.
        TaskActions::toggleComplete(*target, *environment.reminders, environment.clock->now());
        environment.context->save();
    });
    QObject::connect(row, &DayRow::clicked, environment.appState,
        [environment, target] { environment.appState->open(*target); });
    return row;
}

QLineEdit *taskField(const ShellEnvironment &environment, std::function<QDateTime()> day, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setFrame(false);
    // A plain field: the panel's colour shows through.
    QPalette clear = field->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    field->setPalette(clear);
    field->setFont(DesignFont::body(12));
    field->setPlaceholderText(u"+ 할 일 (Enter)"_s);
    // The day is asked for at each Enter, so one field serves whichever day its panel shows. The
    // text is cleared only when addTask() reports success; otherwise it stays for the user to
    // correct.
    QObject::connect(field, &QLineEdit::returnPressed, field, [environment, day = std::move(day), field] {
        if (DaySummary::addTask(*environment.context, field->text(), day(), environment.clock->now()))
            field->clear();
    });
    return field;
}

} // namespace DayRows
