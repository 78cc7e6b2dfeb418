/*
 * Shows an event form over an EventEditorModel, which holds the values being edited. The controls
 * write the user's changes into the model, and its changed signal runs render(), which copies the
 * model's state back into them. Most controls are set with their signals blocked, so that showing
 * a value does not count as editing it. The constructor builds the form, loads the model and
 * renders once before it connects the model and the pickers, and a timer ends the loading on the
 * next turn of the event loop. Saving and deleting go through the model, and the form asks to be
 * closed only when they succeed or the user cancels.
 */
#include "ui/calendar/event_editor_view.h"

#include "core/calendar/calendar_service.h"
#include "core/calendar/calendar_settings.h"
#include "core/store/fmt.h"
#include "ui/calendar/calendar_access_notice.h"
#include "ui/design/design_font.h"
#include "ui/design/field_draft.h"
#include "ui/design/hairline.h"
#include "ui/design/mono_border.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_calendar.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/mono_toggle.h"
#include "ui/design/section_label.h"
#include "ui/design/sheet_frame.h"
#include "ui/design/theme_scope.h"
#include "ui/design/wrapped_text.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOption>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int labelWidth = 94;

// The title field: its outline turns the accent colour while it has the keyboard.
class TitleField : public QLineEdit
{
public:
    explicit TitleField(QWidget *parent)
        : QLineEdit(parent)
        , m_border(MonoBorder::apply(this, 6))
    {
        setFrame(false);
        setFont(DesignFont::body(16, QFont::DemiBold));
        setTextMargins(12, 7, 12, 7);
        setAttribute(Qt::WA_MacShowFocusRect, false);
    }

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        // The base class runs first in both focus handlers, so the cursor and selection behave as
        // in a plain field; only the border colour is added, and taken back when the focus leaves.
        QLineEdit::focusInEvent(event);
        m_border->setColor(ThemeScope::of(this).accent);
    }
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        m_border->setColor(std::nullopt);
    }

private:
    MonoBorder *m_border;
};

// A borderless button whose title is drawn in the danger colour.
class DangerTextButton : public QAbstractButton
{
public:
    DangerTextButton(const QString &title, QWidget *parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setFont(DesignFont::body(12));
        setCursor(Qt::PointingHandCursor);
    }
    // QAbstractButton brings no size hint of its own, so a layout would have nothing to go by. The
    // hint is the bare text without padding, which also makes the text the area that takes the
    // click.
    QSize sizeHint() const override
    {
        return {DesignFont::textWidth(font(), text()), DesignFont::lineHeight(font())};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(ThemeScope::of(this).danger);
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text());
    }
};

QString pickerFormat(bool allDay)
{
    return allDay ? u"yyyy. M. d. (ddd)"_s : u"yyyy. M. d. (ddd) HH:mm"_s;
}

// A day-and-time field as wide as its text: Qt sizes a date field from the first 18 characters of
// its range's ends, which leaves the minutes of a Korean date with its weekday and time cut short.
class DateTimePicker : public QDateTimeEdit
{
public:
    using QDateTimeEdit::QDateTimeEdit;

    QSize sizeHint() const override
    {
        QSize size = QDateTimeEdit::sizeHint();
        // Every weekday is one syllable; the widest digits stand in for any day the field shows.
        const QDateTime widest(QDate(2888, 12, 28), QTime(20, 58));
        int text = 0;
        // The current value is measured along with the sample, in case its weekday or digits are
        // wider. As the sample has a two-digit month and day, a field showing 3. 7. already has
        // room for 12. 28. and need not grow when the date moves.
        for (const QDateTime &shown : {dateTime(), widest})
            text = std::max(
                text, fontMetrics().horizontalAdvance(locale().toString(shown, displayFormat()) + u' '));
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        // The style adds what a spin box needs around its text, such as the frame and the buttons.
        // The result only ever widens Qt's own hint, and the height stays as Qt gave it.
        const QSize framed
            = style()->sizeFromContents(QStyle::CT_SpinBox, &option, QSize(text, size.height()), this);
        size.setWidth(std::max(size.width(), framed.width()));
        return size;
    }
    // The same size as the minimum keeps a layout from squeezing the field until the minutes are
    // cut off.
    QSize minimumSizeHint() const override { return sizeHint(); }
};

QDateTimeEdit *picker(QWidget *parent)
{
    auto *edit = new DateTimePicker(parent);
    // The popup has to be switched on before the calendar widget is set, as Qt refuses the widget
    // while it is off.
    edit->setCalendarPopup(true);
    edit->setCalendarWidget(new MonoCalendar(edit));
    edit->setLocale(Fmt::locale());
    edit->setFont(DesignFont::body(12));
    return edit;
}

// Runs `apply` with the signals of `widget` blocked, so that a value set from the model does not
// come back to it as an edit. Only this object's signals are held, and the blocker restores the
// earlier state on return, so nested use is fine.
template <class Widget, class Value> void quietly(Widget *widget, Value &&apply)
{
    const QSignalBlocker blocker(widget);
    apply();
}

} // namespace

// The model is built from the dereferenced calendar, clock and defaults, so these three must not
// be null in `environment`. They also have to outlive the view if the model keeps references to
// them.
EventEditorView::EventEditorView(const ShellEnvironment &environment,
    const std::optional<CalendarEvent> &existing, const QDateTime &initialStart, const QDateTime &initialEnd,
    bool initialAllDay, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_initialStart(initialStart)
    , m_initialEnd(initialEnd)
    , m_initialAllDay(initialAllDay)
    , m_model(*environment.calendar, *environment.clock,
          CalendarSettings::defaultEventMinutes(*environment.defaults), existing, initialStart, initialEnd,
          initialAllDay)
{
    setMinimumSize(SheetFrame::least(sheetSize));
    resize(sheetSize);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 14, 20, 14);
    auto *heading = new QLabel(m_model.heading(), this);
    heading->setFont(DesignFont::body(15, QFont::DemiBold));
    heading->setTextFormat(Qt::PlainText);
    header->addWidget(heading);
    header->addStretch(1);
    m_cancel
        = new MonoButton(u"취소"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, this);
    // Escape is a shortcut of the button rather than a case in keyPressEvent(), so it also works
    // while a field has the keyboard.
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    m_save = new MonoButton(
        m_model.saveTitle(), MonoButtonStyle{.filled = true, .mono = false, .compact = true}, this);
    header->addWidget(m_cancel);
    header->addWidget(m_save);
    column->addLayout(header);

    m_errorRow = new QWidget(this);
    auto *errorLayout = new QHBoxLayout(m_errorRow);
    errorLayout->setContentsMargins(20, 0, 20, 10);
    errorLayout->setSpacing(10);
    m_error = new WrappedLabel(QString(), m_errorRow);
    m_error->setFont(DesignFont::body(12));
    m_error->setTone(WrappedLabel::Tone::danger);
    errorLayout->addWidget(m_error, 1, Qt::AlignTop);
    m_access = new MonoButton(
        QString(), MonoButtonStyle{.filled = false, .mono = false, .compact = true}, m_errorRow);
    errorLayout->addWidget(m_access, 0, Qt::AlignTop);
    m_saveAsNew = new MonoButton(
        u"새 일정으로 저장"_s, MonoButtonStyle{.filled = false, .mono = false, .compact = true}, m_errorRow);
    errorLayout->addWidget(m_saveAsNew, 0, Qt::AlignTop);
    column->addWidget(m_errorRow);
    column->addWidget(new Hairline(Qt::Horizontal, this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the bar always present, the form keeps its width when its contents grow past the
    // viewport, and wrapped text does not reflow.
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *form = new QWidget(scroll);
    form->setAutoFillBackground(false);
    auto *formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(20, 20, 20, 20);
    formLayout->setSpacing(14);
    m_notice = new CalendarAccessNotice(*environment.calendar, form);
    formLayout->addWidget(m_notice);
    m_title = new TitleField(form);
    m_title->setPlaceholderText(u"일정 제목을 입력하세요"_s);
    formLayout->addWidget(m_title);
    m_location = new QLineEdit(form);
    m_location->setPlaceholderText(u"장소"_s);
    MonoFieldStyle::apply(m_location);
    formLayout->addWidget(m_location);

    m_allDay = new MonoToggle(form);
    formLayout->addWidget(field(u"All day"_s, m_allDay, form));
    m_start = picker(form);
    formLayout->addWidget(field(u"Start"_s, m_start, form));
    m_end = picker(form);
    formLayout->addWidget(field(u"End"_s, m_end, form));
    m_calendarPicker = new QComboBox(form);
    m_calendarPicker->setFont(DesignFont::body(12));
    m_calendarPicker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    formLayout->addWidget(field(u"Calendar"_s, m_calendarPicker, form));
    m_repeatPicker = new QComboBox(form);
    m_repeatPicker->setFont(DesignFont::body(12));
    // The repeat type travels as item data: render() finds the entry by it and the activated
    // handler casts it back, so the order and wording of the choices can change freely.
    for (const EventEditorModel::RepeatChoice &choice : EventEditorModel::repeatChoices())
        m_repeatPicker->addItem(choice.label, int(choice.type));
    formLayout->addWidget(field(u"Repeat"_s, m_repeatPicker, form));
    // The span row is made only if the model offers a span now. render() can hide and show it
    // later but not create it, so each use of m_span and m_spanRow checks for null; m_delete below
    // is handled in the same way.
    if (m_model.offersSpan()) {
        m_span = new MonoSegmented({{int(CalendarSpan::thisEvent), u"이 일정만"_s},
                                       {int(CalendarSpan::futureEvents), u"이후 모두"_s}},
            form);
        m_span->setFontSize(12);
        m_spanRow = field(u"Apply"_s, m_span, form);
        formLayout->addWidget(m_spanRow);
        connect(m_span, &MonoSegmented::selectionChanged, this,
            [this](const QVariant &value) { m_model.setSpan(CalendarSpan(value.toInt())); });
    }
    formLayout->addWidget(new SectionLabel(u"Notes"_s, form));
    m_notes = new QPlainTextEdit(form);
    m_notes->setPlaceholderText(u"메모"_s);
    m_notes->setFont(DesignFont::body(13));
    m_notes->setFrameShape(QFrame::NoFrame);
    m_notes->setMinimumHeight(80);
    m_notes->document()->setDocumentMargin(8);
    MonoBorder::apply(m_notes, 6);
    formLayout->addWidget(m_notes);
    if (m_model.existing()) {
        m_delete = new DangerTextButton(u"이 일정 삭제"_s, form);
        formLayout->addWidget(m_delete, 0, Qt::AlignLeft);
        connect(m_delete, &QAbstractButton::clicked, this, &EventEditorView::askDelete);
    }
    formLayout->addStretch(1);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);

    // Ties a line field to the model through a FieldDraft, which gets three functions: read the
    // field, set it without signals, and write a text to the model. `write` points to a setter of
    // the model, so the title and the location can share this code.
    const auto lineDraft = [this](QLineEdit *field, void (EventEditorModel::*write)(const QString &)) {
        auto *draft = new FieldDraft(
            field, [field] { return field->text(); },
            [field](const QString &text) { quietly(field, [field, &text] { field->setText(text); }); },
            [this, write](const QString &text) { (m_model.*write)(text); });
        // textEdited reports the user's typing but not setText(). The draft is told before the
        // model is written, because a change in the model may run render(), which calls show() on
        // this same draft.
        connect(field, &QLineEdit::textEdited, this, [this, draft, write](const QString &text) {
            draft->edited();
            (m_model.*write)(text);
        });
        return draft;
    };
    m_titleDraft = lineDraft(m_title, &EventEditorModel::setTitle);
    m_locationDraft = lineDraft(m_location, &EventEditorModel::setLocation);
    m_notesDraft = new FieldDraft(
        m_notes, [this] { return m_notes->toPlainText(); },
        [this](const QString &text) { quietly(m_notes, [this, &text] { m_notes->setPlainText(text); }); },
        [this](const QString &text) { m_model.setNotes(text); });
    // QPlainTextEdit has no textEdited, and textChanged also fires for setPlainText(). The quiet
    // setter given to the draft above is what keeps text shown by render() from counting as
    // typing.
    connect(m_notes, &QPlainTextEdit::textChanged, this, [this] {
        m_notesDraft->edited();
        m_model.setNotes(m_notes->toPlainText());
    });

    // The list must be filled before render() looks up the model's calendar in it. Both run ahead
    // of the connections below, so showing the loaded values in the pickers writes nothing back.
    fillCalendars();
    m_model.load();
    render();
    // Done once for the state at opening: render() touches neither the enabled state nor the save
    // button, so nothing here is undone later. The cancel button stays usable.
    if (m_model.isReadOnly()) {
        for (QWidget *control : std::initializer_list<QWidget *>{
                 m_title, m_location, m_allDay, m_start, m_end, m_calendarPicker, m_repeatPicker, m_notes})
            control->setEnabled(false);
        if (m_span)
            m_span->setEnabled(false);
        m_save->hide();
        if (m_delete)
            m_delete->hide();
    }

    connect(&m_model, &EventEditorModel::changed, this, &EventEditorView::render);
    connect(&m_model, &EventEditorModel::settingsRequested, this, &EventEditorView::settingsRequested);
    connect(m_notice, &CalendarAccessNotice::settingsRequested, this, &EventEditorView::settingsRequested);
    // Refilling the list loses its selection, so render() has to follow to choose the model's
    // calendar again.
    connect(environment.calendar, &CalendarService::revisionChanged, this, [this] {
        fillCalendars();
        render();
    });
    connect(m_cancel, &QAbstractButton::clicked, this, &EventEditorView::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, &EventEditorView::save);
    connect(m_access, &QAbstractButton::clicked, &m_model, &EventEditorModel::pressAccessButton);
    // When the model cannot save, the form stays open with everything the user entered.
    connect(m_saveAsNew, &QAbstractButton::clicked, this, [this] {
        if (m_model.saveAsNew())
            Q_EMIT closeRequested();
    });
    connect(m_allDay, &QAbstractButton::toggled, &m_model, &EventEditorModel::setAllDay);
    connect(m_start, &QDateTimeEdit::dateTimeChanged, &m_model, &EventEditorModel::setStart);
    connect(m_end, &QDateTimeEdit::dateTimeChanged, &m_model, &EventEditorModel::setEnd);
    // activated is emitted for a choice by the user and not for setCurrentIndex(), so these two
    // handlers never see a selection made by the code.
    connect(m_calendarPicker, &QComboBox::activated, this,
        [this](int index) { m_model.setCalendarID(m_calendarPicker->itemData(index).toString()); });
    connect(m_repeatPicker, &QComboBox::activated, this,
        [this](int index) { m_model.setRepeat(RepeatType(m_repeatPicker->itemData(index).toInt())); });
    // The start carries the end along only from the next turn, once the form shows what it loaded.
    QTimer::singleShot(0, this, [this] {
        m_model.finishLoading();
        if (!m_model.existing())
            m_title->setFocus(Qt::OtherFocusReason);
    });
}

// Puts a caption of fixed width before a control, so the controls of all rows start at 94 + 12 =
// 106. Adding the control to the row's layout makes the row its parent, so hiding the returned row
// hides both, as render() does with the span row.
QWidget *EventEditorView::field(const QString &label, QWidget *control, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto *caption = new SectionLabel(label, row);
    caption->setFixedWidth(labelWidth);
    layout->addWidget(caption, 0, Qt::AlignVCenter);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return row;
}

void EventEditorView::fillCalendars()
{
    // clear() and the first addItem() both move the current index. With the signals blocked nobody
    // hears of it, but the selection is then arbitrary until render() sets it.
    quietly(m_calendarPicker, [this] {
        m_calendarPicker->clear();
        QList<CalendarInfo> choices = m_environment.calendar->writableCalendars();
        // A read-only event still names the calendar it lies in.
        if (m_model.isReadOnly() && m_model.existing()->calendar)
            choices = {*m_model.existing()->calendar};
        for (const CalendarInfo &calendar : choices)
            m_calendarPicker->addItem(CalendarService::label(calendar), calendar.calendarIdentifier);
    });
}

QString EventEditorView::errorText() const
{
    return m_errorRow->isHidden() ? QString() : m_error->text();
}

// Runs after each change of the model and each calendar revision, possibly while the user is
// typing. It goes through the whole state rather than the part that changed, and the toggle and
// the pickers are compared first, so a control that already shows the right value is not set
// again.
void EventEditorView::render()
{
    m_titleDraft->show(m_model.title());
    m_locationDraft->show(m_model.location());
    m_notesDraft->show(m_model.notes());
    if (m_allDay->isChecked() != m_model.isAllDay())
        quietly(m_allDay, [this] { m_allDay->setChecked(m_model.isAllDay()); });
    const QString format = pickerFormat(m_model.isAllDay());
    // A field's width follows its format.
    for (QDateTimeEdit *edit : {m_start, m_end}) {
        // The check has to come before the new format is set below, or it would find no
        // difference. updateGeometry() only asks for a new layout, and the size hint is read
        // later, when the new format is in place.
        if (edit->displayFormat() != format)
            edit->updateGeometry();
    }
    quietly(m_start, [this, &format] {
        m_start->setDisplayFormat(format);
        if (m_start->dateTime() != m_model.start())
            m_start->setDateTime(m_model.start());
    });
    quietly(m_end, [this, &format] {
        m_end->setDisplayFormat(format);
        // The minimum follows the start before the end is set, because the field holds its value
        // within its range. If an event moves from 14:00-15:00 to 10:00-11:00, the old minimum of
        // 14:00 would turn the new end of 11:00 into 14:00. Any value the field takes on in
        // between stays unheard, as its signals are blocked.
        m_end->setMinimumDateTime(m_model.start());
        if (m_end->dateTime() != m_model.end())
            m_end->setDateTime(m_model.end());
    });
    // findData() gives -1 for a calendar that is not in the list, and the box then shows no
    // selection instead of a wrong calendar.
    quietly(m_calendarPicker,
        [this] { m_calendarPicker->setCurrentIndex(m_calendarPicker->findData(m_model.calendarID())); });
    quietly(m_repeatPicker,
        [this] { m_repeatPicker->setCurrentIndex(m_repeatPicker->findData(int(m_model.repeat()))); });
    if (m_span)
        m_span->setSelection(int(m_model.span()));
    const std::optional<QString> &error = m_model.errorText();
    m_error->setText(error.value_or(QString()));
    // The access and save-as-new buttons lie in this row, so they appear only while there is an
    // error text, even when their own conditions hold.
    m_errorRow->setVisible(error.has_value());
    m_access->setVisible(m_model.permissionProblem());
    m_access->setText(m_model.accessButtonTitle());
    m_access->updateGeometry();
    m_saveAsNew->setVisible(m_model.offersSaveAsNew());
    // An event deleted elsewhere has nothing left to delete; once saved as new, the form no longer
    // stands for it.
    if (m_delete)
        m_delete->setVisible(m_model.existing() && !m_model.isReadOnly() && !m_model.offersSaveAsNew());
    if (m_spanRow)
        m_spanRow->setVisible(m_model.offersSpan());
}

void EventEditorView::save()
{
    // Hiding the save button is not enough for a read-only event, since Return reaches this method
    // through keyPressEvent().
    if (m_model.isReadOnly())
        return;
    if (m_model.save())
        Q_EMIT closeRequested();
}

// Asks before any deletion, also for an event that does not repeat. The dialog opens without
// blocking, so the deletion runs later from the pressed button; cancelling needs no handler, as
// the dialog closes and deletes itself. There must be an existing event, which holds because the
// button is made only for one.
void EventEditorView::askDelete()
{
    auto *dialog = new QMessageBox(
        QMessageBox::NoIcon, QString(), u"이 일정을 삭제할까요?"_s, QMessageBox::Cancel, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    if (m_model.existing()->hasRecurrenceRules()) {
        QPushButton *one = dialog->addButton(u"이 일정만 삭제"_s, QMessageBox::DestructiveRole);
        QPushButton *later = dialog->addButton(u"이후 모든 일정 삭제"_s, QMessageBox::DestructiveRole);
        connect(one, &QAbstractButton::clicked, this, [this] { remove(CalendarSpan::thisEvent); });
        connect(later, &QAbstractButton::clicked, this, [this] { remove(CalendarSpan::futureEvents); });
    } else {
        QPushButton *remove = dialog->addButton(u"삭제"_s, QMessageBox::DestructiveRole);
        // The local button hides the method of the same name, hence the explicit `this->`.
        connect(remove, &QAbstractButton::clicked, this, [this] { this->remove(CalendarSpan::thisEvent); });
    }
    dialog->open();
}

void EventEditorView::remove(CalendarSpan span)
{
    // A deletion that fails leaves the form open.
    if (m_model.remove(span))
        Q_EMIT closeRequested();
}

void EventEditorView::keyPressEvent(QKeyEvent *event)
{
    // Return saves, unless a field took it (the notes take it for a new line).
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The base call that would pass the key on is skipped, so Return counts as handled here
        // and does not travel to the parent widget, even when nothing was saved.
        save();
        return;
    }
    QWidget::keyPressEvent(event);
}

void EventEditorView::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ThemeScope::of(this).bg);
}
