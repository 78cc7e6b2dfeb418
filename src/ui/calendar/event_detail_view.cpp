/*
 * Builds the popover from its own copy of an event, and builds it again when a calendar revision
 * brings a different version of that event. The constructor makes only the outer layout; build()
 * puts a single content widget into it, and followStored() replaces the copy before it calls
 * build() again. The pointers to the content, the error line and the buttons therefore hold only
 * until the next build. Editing asks for the popover to close and then passes a copy of the event
 * to the app state, while deleting ends in remove(), which either shows the error in place or asks
 * to be closed.
 */
#include "ui/calendar/event_detail_view.h"

#include "core/calendar/calendar_service.h"
#include "core/calendar/event_kind.h"
#include "core/store/fmt.h"
#include "platform/api/clock.h"
#include "ui/calendar/event_colors.h"
#include "ui/design/design_font.h"
#include "ui/design/mono_button.h"
#include "ui/design/section_label.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"
#include "ui/state/app_state.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int labelWidth = 83;

// A bar in the event's colour, 2 × 16 pixels.
class KindBar : public QWidget
{
public:
    KindBar(EventKind kind, QWidget *parent)
        : QWidget(parent)
        , m_kind(kind)
    {
        setFixedSize(2, 16);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), EventColors::of(m_kind, ThemeScope::of(this)));
    }

private:
    EventKind m_kind;
};

WrappedLabel *text(const QString &content, const QFont &font, QWidget *parent)
{
    auto *label = new WrappedLabel(content, parent);
    label->setFont(font);
    return label;
}

QHBoxLayout *detailRow(const QString &label, const QString &value, QWidget *parent)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    auto *caption = new SectionLabel(label, parent);
    // The fixed caption width lines up the values of all rows: the margin of 16, the caption of 83
    // and the spacing of 10 put them at 109, which leaves 300 - 109 - 16 = 175 for the text to
    // wrap in.
    caption->setFixedWidth(labelWidth);
    row->addWidget(caption, 0, Qt::AlignTop);
    row->addWidget(text(value, DesignFont::body(12), parent), 1, Qt::AlignTop);
    return row;
}

} // namespace

QString EventDetailView::repeatText(const QList<RecurrenceRule> &rules)
{
    if (!rules.isEmpty()) {
        // Looks at the frequency alone, so whatever else the rule holds does not show in the text.
        switch (rules.first().frequency) {
        case RecurrenceRule::Frequency::daily:
            return u"매일"_s;
        case RecurrenceRule::Frequency::weekly:
            return u"매주"_s;
        case RecurrenceRule::Frequency::monthly:
            return u"매월"_s;
        case RecurrenceRule::Frequency::yearly:
            return u"매년"_s;
        default:
            break;
        }
    }
    return u"반복 안 함"_s;
}

EventDetailView::EventDetailView(
    const ShellEnvironment &environment, const CalendarEvent &event, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_event(event)
{
    setFixedWidth(viewWidth);
    // This layout stays for the life of the view. build() reaches it through layout(), so it has
    // to exist before the first build.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    build();
    connect(environment.calendar, &CalendarService::revisionChanged, this, &EventDetailView::followStored);
}

void EventDetailView::build()
{
    // A button of the old contents may be the one whose press led here: they go at the next turn.
    if (m_content) {
        // Taking the parent away removes the old contents from the layout and from view at once,
        // while the objects themselves live on until the event loop deletes them.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    layout()->addWidget(m_content);
    const CalendarEvent &event = m_event;
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new KindBar(EventKinds::kind(event), m_content), 0, Qt::AlignVCenter);
    header->addWidget(text(event.title.isEmpty() ? u"(제목 없음)"_s : event.title,
                          DesignFont::body(15, QFont::DemiBold), m_content),
        1);
    column->addLayout(header);
    column->addWidget(
        text(Fmt::eventRange(event.startDate, event.endDate, event.isAllDay, m_environment.clock->now()),
            DesignFont::mono(11), m_content));
    if (!event.location.isEmpty())
        column->addLayout(detailRow(u"Where"_s, event.location, m_content));
    column->addLayout(detailRow(u"Calendar"_s,
        (event.calendar ? event.calendar->title : QString()) + u" · "_s + event.sourceTitle(), m_content));
    if (event.hasRecurrenceRules())
        column->addLayout(detailRow(u"Repeat"_s, repeatText(event.recurrenceRules), m_content));
    if (!event.notes.isEmpty()) {
        WrappedLabel *notes = text(event.notes, DesignFont::body(12), m_content);
        notes->setMaxLines(8);
        notes->setTone(WrappedLabel::Tone::muted);
        column->addWidget(notes);
    }
    // The error line is made anew and hidden on each build, so a rebuild also drops the message of
    // an earlier failed deletion.
    m_error = text(QString(), DesignFont::body(11), m_content);
    m_error->setTone(WrappedLabel::Tone::danger);
    m_error->hide();
    column->addWidget(m_error);
    // The old buttons went with the old contents, so the pointers are cleared first and stay null
    // unless the calendar allows changes.
    m_edit = nullptr;
    m_delete = nullptr;
    if (event.calendar && event.calendar->allowsContentModifications) {
        auto *buttons = new QHBoxLayout;
        buttons->setContentsMargins(0, 4, 0, 0);
        m_edit = new MonoButton(
            u"편집"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, m_content);
        m_delete = new MonoButton(u"삭제"_s,
            MonoButtonStyle{.filled = false, .mono = false, .compact = true, .danger = true}, m_content);
        buttons->addWidget(m_edit);
        buttons->addStretch(1);
        buttons->addWidget(m_delete);
        column->addLayout(buttons);
        connect(m_edit, &QAbstractButton::clicked, this, &EventDetailView::edit);
        connect(m_delete, &QAbstractButton::clicked, this, &EventDetailView::askDelete);
    }
}

void EventDetailView::followStored()
{
    // With no answer from the service the view keeps the last copy it had, rather than emptying
    // itself.
    std::optional<CalendarEvent> now = m_environment.calendar->current(m_event);
    if (!now)
        return;
    // The calendar it shows in stays the one it was opened with.
    now->calendar = m_event.calendar;
    // The calendar is carried over before this comparison, so a difference there alone causes no
    // rebuild. Stopping here also lets a shown error survive revisions that leave this event as it
    // was.
    if (*now == m_event)
        return;
    m_event = *now;
    build();
}

QString EventDetailView::errorText() const
{
    // isHidden() tells whether the line itself was hidden. isVisible() would also be false while
    // the popover around it is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

void EventDetailView::edit()
{
    Q_EMIT closeRequested();
    // The popover is gone by the next turn; the sheet then opens over the window alone.
    AppState *state = m_environment.appState;
    // The event is copied into the lambda because this view may be gone when it runs. The app
    // state is the timer's context, so the call is dropped if that object is destroyed first.
    QTimer::singleShot(0, state, [state, event = m_event] { state->setSheet(SheetKind::editEvent(event)); });
}

void EventDetailView::askDelete()
{
    // An event that does not repeat is deleted without a question; the dialog only serves to
    // choose the occurrences.
    if (!m_event.hasRecurrenceRules()) {
        remove(CalendarSpan::thisEvent);
        return;
    }
    auto *dialog = new QMessageBox(
        QMessageBox::NoIcon, QString(), u"반복되는 일정입니다."_s, QMessageBox::Cancel, window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    QPushButton *one = dialog->addButton(u"이 일정만 삭제"_s, QMessageBox::DestructiveRole);
    QPushButton *later = dialog->addButton(u"이후 모든 일정 삭제"_s, QMessageBox::DestructiveRole);
    // Both connections have this view as their context, so a press does nothing once the view is
    // destroyed, although the dialog belongs to the window and may outlive it. remove() reads
    // m_event at the press, including changes followed while the dialog was open.
    connect(one, &QAbstractButton::clicked, this, [this] { remove(CalendarSpan::thisEvent); });
    connect(later, &QAbstractButton::clicked, this, [this] { remove(CalendarSpan::futureEvents); });
    dialog->open();
}

void EventDetailView::remove(CalendarSpan span)
{
    // A returned error means that nothing more happens here and the popover stays open with the
    // message. m_error is read only after the call, so if the call leads to a rebuild the text
    // still lands in the new label.
    if (const std::optional<CalendarError> error = m_environment.calendar->remove(m_event, span)) {
        m_error->setText(error->description);
        m_error->show();
        return;
    }
    Q_EMIT closeRequested();
}

void EventDetailView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ThemeScope::of(this).bg);
}
