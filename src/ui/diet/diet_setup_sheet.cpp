/*
 * Builds the goal sheet from controls that each write their value into one DietSetupForm, which
 * holds the state and does the calculating and storing. Values flow to the controls through
 * showForm(), with their signals blocked, and back through the handlers connected in the
 * constructor. Nearly every handler ends in showPreview(), which derives the preview, the warnings
 * and the state of the buttons from the form again. Saving and deleting are passed to the form,
 * and the sheet only emits closeRequested() for its owner to act on. Once the stored goal is
 * removed, m_gone blocks further saving and deleting.
 */
#include "ui/diet/diet_setup_sheet.h"

#include "core/store/model_context.h"
#include "core/study/study.h"
#include "platform/api/clock.h"
#include "ui/design/clear_scroll.h"
#include "ui/design/default_button.h"
#include "ui/design/design_font.h"
#include "ui/design/hairline.h"
#include "ui/design/layout_items.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/mono_toggle.h"
#include "ui/design/number_field.h"
#include "ui/design/section_label.h"
#include "ui/design/sheet_frame.h"
#include "ui/design/symbol_view.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/diet/diet_fields.h"
#include "ui/diet/week_schedule_list.h"
#include "ui/diet/weekday_chips.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <climits>

using namespace Qt::StringLiterals;
using Tone = ToneLabel::Tone;

namespace {

constexpr MonoButtonStyle plain{.compact = true};
// With the spacing of 12 in row(), a row's control starts at 99 + 12 = 111, which is 23 right of
// hintIndent.
constexpr int labelWidth = 99;
// The unlabelled lines start 23 pixels left of the labelled rows' controls.
constexpr int hintIndent = 88;

// Returns a layout without a parent; adding it to the form's layout hands it over and moves
// `content` into the form widget. The stretch at the end takes the spare width, which keeps the
// controls lined up on the left.
QHBoxLayout *row(const QString &label, QWidget *content, QWidget *parent)
{
    auto *line = new QHBoxLayout;
    line->setSpacing(12);
    auto *caption = new ToneLabel(DesignFont::mono(11), Tone::muted, parent);
    caption->setText(label);
    caption->setFixedWidth(labelWidth);
    line->addWidget(caption);
    line->addWidget(content);
    line->addStretch(1);
    return line;
}

// A number field followed by its unit.
QWidget *withUnit(NumberField *field, const QString &unit, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    // The field was created as a child of the sheet; from here the box owns it and moves with it
    // as one control.
    field->setParent(box);
    field->setFixedWidth(80);
    auto *label = new ToneLabel(DesignFont::mono(11), Tone::muted, box);
    label->setText(unit);
    line->addWidget(field);
    line->addWidget(label);
    return box;
}

// The preview's plate: `sel` with corners of 8.
class PreviewBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 8, 8);
        // The colour is looked up at each paint and not stored, so a repaint is enough to pick up
        // another theme.
        p.fillPath(plate, ThemeScope::of(this).sel);
    }
};

// Local midnight at the start of the day, the counterpart of dayOf(): a picker's date turned into
// a moment here reads back as the same date there.
QDateTime startOf(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

// The day of a moment on the user's wall clock (stored moments are kept in UTC).
QDate dayOf(const QDateTime &moment)
{
    // The conversion has to come before date(). At nine hours ahead of UTC, midnight of 18 May is
    // held as 15:00 on 17 May, and date() alone would give the 17th.
    return moment.toLocalTime().date();
}

} // namespace

// The context, the defaults and the clock are kept as references and must outlive the sheet. The
// order of the work matters: the form is loaded first, then the pickers get their items, the
// layouts are put together, the handlers are connected, and showForm() fills the controls last.
// The layouts m_perDayLines and m_warnings start without a parent and get one when they are added
// to their columns.
DietSetupSheet::DietSetupSheet(
    ModelContext &context, Defaults &defaults, Clock &clock, DietProfile *existing, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_existing(existing)
    , m_form(DietSetupForm::make(clock.now()))
    , m_title(new ToneLabel(DesignFont::body(15, QFont::DemiBold), Tone::text, this))
    , m_sex(new MonoSegmented(
          {{static_cast<int>(Diet::Sex::male), u"남성"_s}, {static_cast<int>(Diet::Sex::female), u"여성"_s}},
          this))
    , m_birthYear(NumberField::integer(INT_MIN, INT_MAX, this))
    , m_height(NumberField::decimal(0, 1, this))
    , m_start(NumberField::decimal(0, 1, this))
    , m_goal(NumberField::decimal(0, 1, this))
    , m_startDate(DietFields::date(this))
    , m_endDate(DietFields::date(this))
    , m_activity(new QComboBox(this))
    , m_workout(DietFields::workouts(this))
    , m_intensity(new MonoSegmented({}, this))
    , m_intensityDetail(new ToneLabel(DesignFont::body(11), Tone::muted, this))
    , m_chips(new WeekdayChips(this))
    , m_perDay(new QWidget(this))
    , m_perDayLines(new QVBoxLayout)
    , m_time(DietFields::time(this))
    , m_tasks(new MonoToggle(this))
    , m_headline(new ToneLabel(DesignFont::body(14, QFont::Medium), Tone::text, this))
    , m_schedule(new WeekScheduleList(this))
    , m_figures(new ToneLabel(DesignFont::mono(11), Tone::muted, this))
    , m_warnings(new QVBoxLayout)
    , m_noPlan(new ToneLabel(DesignFont::body(12), Tone::muted, this))
    , m_suggest(new MonoButton(QString(), plain, this))
    , m_delete(new MonoButton(QString(), MonoButtonStyle{.compact = true, .danger = true}, this))
    , m_cancel(new MonoButton(u"취소"_s, plain, this))
    , m_save(new MonoButton(u"저장"_s, MonoButtonStyle{.filled = true, .compact = true}, this))
    , m_scroll(new QScrollArea(this))
{
    setMinimumSize(SheetFrame::least({460, 600}));
    m_form.load(existing, context.fetch<DietLog>(), clock.now());
    // The pointer converts to bool here: a stored goal gives the title for editing, null the one
    // for a new goal.
    m_title->setText(DietSetupForm::title(existing));

    m_birthYear->setFixedWidth(80);
    // Each item carries its enum value as data. showForm() finds the item by it and the handler
    // reads it back, so neither depends on the position in the list.
    for (const Diet::Activity activity : Diet::allActivities)
        m_activity->addItem(DietSetupForm::activityText(activity), static_cast<int>(activity));
    m_activity->setFont(DesignFont::body(13));
    QList<MonoSegmented::Item> intensities;
    for (const Diet::Intensity intensity : Diet::allIntensities)
        intensities.append({static_cast<int>(intensity), Diet::label(intensity)});
    // The control was created without segments, so they have to be set before showForm() selects
    // one.
    m_intensity->setItems(intensities);
    // British English writes times on the 24-hour clock, so the editor's locale does not follow
    // the system's.
    m_time->setLocale(QLocale(u"en_GB"_s));
    m_intensityDetail->setWordWrap(true);

    auto *hint = new ToneLabel(DesignFont::body(11), Tone::muted, m_perDay);
    hint->setText(u"요일마다 다른 운동을 고를 수 있어요 (예: 월·수 헬스, 토 테니스)"_s);
    hint->setWordWrap(true);
    // The hint sits beside m_perDayLines and not in it, so rebuildPerDay() can empty the lines
    // without losing the hint.
    auto *perDay = new QVBoxLayout(m_perDay);
    perDay->setContentsMargins(hintIndent, 0, 0, 0);
    perDay->setSpacing(6);
    perDay->addWidget(hint);
    perDay->addLayout(m_perDayLines);
    m_perDayLines->setSpacing(6);

    auto *tasks = new QWidget(this);
    auto *tasksLine = new QHBoxLayout(tasks);
    tasksLine->setContentsMargins(0, 0, 0, 0);
    auto *tasksText = new ToneLabel(DesignFont::body(12), Tone::muted, tasks);
    tasksText->setText(u"운동을 오늘 할 일·캘린더에 넣기"_s);
    tasksLine->addWidget(m_tasks);
    tasksLine->addWidget(tasksText);

    // The preview of the plan.
    auto *preview = new PreviewBox(this);
    auto *previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(12, 12, 12, 12);
    previewColumn->setSpacing(6);
    previewColumn->addWidget(new SectionLabel(u"이렇게 짜 드려요"_s, preview));
    // The headline, schedule and figures share this column with m_noPlan; showPreview() shows
    // either those three or the message.
    previewColumn->addWidget(m_headline);
    previewColumn->addWidget(m_schedule);
    previewColumn->addWidget(m_figures);
    previewColumn->addLayout(m_warnings);
    previewColumn->addWidget(m_noPlan);
    previewColumn->addWidget(m_suggest, 0, Qt::AlignLeft);
    m_figures->setWordWrap(true);
    m_noPlan->setText(u"이 키와 몸무게로는 계획을 계산할 수 없어요."_s);
    m_warnings->setSpacing(6);

    // Only this widget scrolls; the title and the buttons are added to the sheet's own column and
    // stay in view.
    auto *formWidget = new QWidget;
    auto *form = new QVBoxLayout(formWidget);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(14);
    form->addLayout(row(u"성별"_s, m_sex, formWidget));
    form->addLayout(row(u"출생 연도"_s, m_birthYear, formWidget));
    form->addLayout(row(u"키"_s, withUnit(m_height, u"cm"_s, formWidget), formWidget));
    form->addLayout(row(u"지금 몸무게"_s, withUnit(m_start, u"kg"_s, formWidget), formWidget));
    form->addLayout(row(u"목표 몸무게"_s, withUnit(m_goal, u"kg"_s, formWidget), formWidget));
    form->addLayout(row(u"시작"_s, m_startDate, formWidget));
    form->addLayout(row(u"목표일"_s, m_endDate, formWidget));
    form->addLayout(row(u"평소 활동"_s, m_activity, formWidget));
    form->addWidget(new Hairline(Qt::Horizontal, formWidget));
    form->addLayout(row(u"기본 운동"_s, m_workout, formWidget));
    form->addLayout(row(u"강도"_s, m_intensity, formWidget));
    auto *detail = new QHBoxLayout;
    detail->setContentsMargins(hintIndent, 0, 0, 0);
    detail->addWidget(m_intensityDetail);
    form->addLayout(detail);
    form->addLayout(row(u"요일"_s, m_chips, formWidget));
    form->addWidget(m_perDay);
    form->addLayout(row(u"시각"_s, m_time, formWidget));
    form->addLayout(row(u"할 일"_s, tasks, formWidget));
    form->addWidget(preview);
    form->addStretch(1);

    // sizeHint() reads the form back through m_scroll->widget(), so the scroll area must hold it
    // before a size is asked for.
    ClearScroll::hold(m_scroll, formWidget);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    // A new goal has nothing to delete, so the button shows only for a stored one.
    m_delete->setVisible(existing != nullptr);
    // Focus given to the sheet goes to its first control.
    setFocusProxy(m_sex);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addWidget(m_title);
    column->addWidget(m_scroll, 1);
    column->addLayout(buttons);

    connect(m_sex, &MonoSegmented::selectionChanged, this, [this](const QVariant &value) {
        m_form.sex
            = value.toInt() == static_cast<int>(Diet::Sex::female) ? Diet::Sex::female : Diet::Sex::male;
        showPreview();
    });
    connect(m_birthYear, &NumberField::valueEdited, this, [this](double year) {
        // The signal carries a double for whole numbers too; this field was created with the
        // limits of int as its bounds.
        m_form.birthYear = int(year);
        showPreview();
    });
    // Connects one field to the form member that the pointer names, so the three decimal fields
    // share a handler. The inner lambda copies `value`, because it runs long after this helper and
    // its parameters are gone.
    const auto number = [this](NumberField *field, double DietSetupForm::*value) {
        connect(field, &NumberField::valueEdited, this, [this, value](double typed) {
            m_form.*value = typed;
            showPreview();
        });
    };
    number(m_height, &DietSetupForm::height);
    number(m_start, &DietSetupForm::start);
    number(m_goal, &DietSetupForm::goal);
    connect(m_startDate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        m_form.startDate = startOf(date);
        const QSignalBlocker quiet(m_endDate);
        m_endDate->setMinimumDate(dayOf(m_form.earliestEnd()));
        showPreview();
    });
    connect(m_endDate, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        m_form.endDate = startOf(date);
        showPreview();
    });
    // QComboBox emits activated() only for a choice by the user, not when the code sets the index.
    connect(m_activity, &QComboBox::activated, this, [this] {
        m_form.activity = static_cast<Diet::Activity>(m_activity->currentData().toInt());
        showPreview();
    });
    connect(m_workout, &QComboBox::activated, this, [this] {
        m_form.workout = DietFields::selected(m_workout);
        // Days without a workout of their own show the default, so their pickers have to be built
        // again when it changes.
        rebuildPerDay();
        showPreview();
    });
    connect(m_intensity, &MonoSegmented::selectionChanged, this, [this](const QVariant &value) {
        m_form.intensity = static_cast<Diet::Intensity>(value.toInt());
        showPreview();
    });
    connect(m_chips, &WeekdayChips::pressed, this, [this](int weekday) {
        m_form.toggleDay(weekday);
        // The chips only report the press; the form decides the new set of days, and the chips are
        // then given that set to show.
        m_chips->setDays(m_form.days);
        rebuildPerDay();
        showPreview();
    });
    connect(m_time, &QTimeEdit::timeChanged, this, [this](const QTime &time) {
        m_form.workoutTime = time;
        showPreview();
    });
    // The value is only kept in the form; unlike the other handlers, this one does not renew the
    // preview.
    connect(m_tasks, &QAbstractButton::toggled, this, [this](bool on) { m_form.makesTasks = on; });
    connect(m_suggest, &QAbstractButton::clicked, this, [this] {
        // The suggestion is calculated again from the current values and not read from the
        // button's label, which holds only text. Without a suggestion the click does nothing.
        const DietSetupForm::Preview shown = m_form.preview(m_clock.now());
        if (!shown.suggestedEnd)
            return;
        m_form.endDate = *shown.suggestedEnd;
        // The form already has the new end. Without the blocker, dateChanged would write endDate a
        // second time and run an additional preview.
        const QSignalBlocker quiet(m_endDate);
        m_endDate->setDate(dayOf(m_form.endDate));
        showPreview();
    });
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(m_cancel, &QAbstractButton::clicked, this, &DietSetupSheet::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, &DietSetupSheet::save);
    DefaultButton::set(this, m_save);
    connect(m_delete, &QAbstractButton::clicked, this, &DietSetupSheet::pressDelete);
    // The sheet is the receiver, so Qt drops the connection when the sheet is destroyed, although
    // the context lives on.
    connect(&m_context, &ModelContext::removed, this, &DietSetupSheet::recordRemoved);
    showForm();
}

void DietSetupSheet::setGoal(double kg)
{
    // The form, the field and the preview are each updated here, so the result does not depend on
    // whether setting the field emits a signal.
    m_form.goal = kg;
    m_goal->setValue(kg);
    showPreview();
}

QStringList DietSetupSheet::previewWarnings() const
{
    QStringList texts;
    for (int i = 0; i < m_warnings->count(); ++i) {
        // Each item in m_warnings is a line widget that showPreview() made from a symbol and one
        // ToneLabel, so the first ToneLabel found is the warning's text.
        if (const auto *label = m_warnings->itemAt(i)->widget()->findChild<ToneLabel *>())
            texts.append(label->text());
    }
    return texts;
}

void DietSetupSheet::showForm()
{
    // The handlers are connected by now. Unblocked, setting the start date would write midnight
    // over the moment in the form, and previews would run while the other controls still hold old
    // values. One preview at the end replaces them all.
    const QList<QObject *> quiet{m_sex, m_birthYear, m_height, m_start, m_goal, m_startDate, m_endDate,
        m_activity, m_workout, m_intensity, m_time, m_tasks};
    for (QObject *control : quiet)
        control->blockSignals(true);
    m_sex->setSelection(static_cast<int>(m_form.sex));
    m_birthYear->setValue(m_form.birthYear);
    m_height->setValue(m_form.height);
    m_start->setValue(m_form.start);
    m_goal->setValue(m_form.goal);
    m_startDate->setDate(dayOf(m_form.startDate));
    m_endDate->setMinimumDate(dayOf(m_form.earliestEnd()));
    m_endDate->setDate(dayOf(m_form.endDate));
    m_activity->setCurrentIndex(m_activity->findData(static_cast<int>(m_form.activity)));
    DietFields::select(m_workout, m_form.workout);
    m_intensity->setSelection(static_cast<int>(m_form.intensity));
    m_time->setTime(m_form.workoutTime);
    m_tasks->setChecked(m_form.makesTasks);
    for (QObject *control : quiet)
        control->blockSignals(false);
    m_chips->setDays(m_form.days);
    rebuildPerDay();
    showPreview();
}

void DietSetupSheet::rebuildPerDay()
{
    // A picker may be running its own handler.
    LayoutItems::clear(m_perDayLines, LayoutItems::Disposal::later);
    // The list points to pickers that have just been cleared away, so it is emptied with them and
    // filled again below.
    m_dayPickers.clear();
    const QList<int> order = m_form.dayOrder();
    // With no day chosen the whole block disappears, hint included.
    m_perDay->setVisible(!order.isEmpty());
    for (const int weekday : order) {
        auto *line = new QWidget(m_perDay);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        auto *name = new ToneLabel(DesignFont::body(12, QFont::Medium), Tone::text, line);
        // Weekdays count from 1 and the names from 0: Sunday, day 1, takes name 0 and Saturday,
        // day 7, takes name 6.
        name->setText(Study::dayNames().value(weekday - 1));
        name->setFixedWidth(24);
        QComboBox *picker = DietFields::workouts(line);
        DietFields::select(picker, m_form.workoutOn(weekday));
        // The picker and the weekday are captured by value, since both are locals of this loop.
        // The picker already shows the new choice, so only the preview is renewed and the lines
        // are left as they are.
        connect(picker, &QComboBox::activated, this, [this, picker, weekday] {
            m_form.chooseWorkout(weekday, DietFields::selected(picker));
            showPreview();
        });
        layout->addWidget(name);
        layout->addWidget(picker);
        layout->addStretch(1);
        m_perDayLines->addWidget(line);
        m_dayPickers.append({weekday, picker});
    }
}

void DietSetupSheet::showPreview()
{
    // The detail describes the default workout at this intensity; workouts chosen for single days
    // do not enter into it.
    m_intensityDetail->setText(Diet::intensityDetail(m_form.workout, m_form.intensity));
    // m_gone is tested as well, so that an edit made after the goal was removed cannot enable the
    // button again.
    m_save->setEnabled(!m_gone && m_form.canSave());
    m_delete->setText(m_form.confirmDelete ? u"정말 지울까요?"_s : u"목표 지우기"_s);

    const DietSetupForm::Preview preview = m_form.preview(m_clock.now());
    // These lines hold only a symbol and a text, with no handlers that could be running, so they
    // can go at once, unlike the pickers in rebuildPerDay().
    LayoutItems::clear(m_warnings, LayoutItems::Disposal::now);
    const bool planned = preview.plan.has_value();
    m_headline->setVisible(planned);
    m_schedule->setVisible(planned);
    m_figures->setVisible(planned);
    m_noPlan->setVisible(!planned);
    // Without a plan these texts are empty, which also clears what an earlier plan left in the
    // hidden labels.
    m_headline->setText(preview.headline);
    m_schedule->setSchedule(preview.schedule);
    m_figures->setText(preview.figures);
    for (const QString &warning : preview.warnings) {
        auto *line = new QWidget(this);
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto *symbol = new SymbolView(13, Tone::danger, line);
        symbol->setSymbol(u"exclamationmark.triangle"_s);
        auto *text = new ToneLabel(DesignFont::body(12), Tone::danger, line);
        text->setText(warning);
        text->setWordWrap(true);
        layout->addWidget(symbol, 0, Qt::AlignTop);
        layout->addWidget(text, 1);
        // The line was created as a child of the sheet; adding it moves it into the preview box,
        // where m_warnings lies.
        m_warnings->addWidget(line);
    }
    m_suggest->setVisible(preview.suggestedEnd.has_value());
    m_suggest->setText(preview.suggestedEndLabel);
}

void DietSetupSheet::save()
{
    // Checked here too, so the slot keeps the rule however it is called and does not rely on the
    // button being disabled.
    if (m_gone || !m_form.canSave())
        return;
    m_form.save(m_context, m_defaults, m_existing, m_clock.now());
    // The sheet may stay up until its owner closes it. For a first goal m_existing is still null,
    // so another save would record a second starting weight.
    m_save->setEnabled(false);
    Q_EMIT closeRequested();
}

void DietSetupSheet::pressDelete()
{
    // Once deleted, the store's announcement closes the sheet.
    if (!m_gone && !m_form.pressDelete(m_context, m_defaults, m_existing, m_clock.now()))
        m_delete->setText(u"정말 지울까요?"_s);
}

// Handles a deletion by this sheet and one from elsewhere in the same way. Only the addresses are
// compared, so the removed record is not read. Removals of other records are ignored, and so are
// all of them while a first goal is being set up.
void DietSetupSheet::recordRemoved(PersistentModel *record)
{
    if (m_gone || !m_existing || record != m_existing)
        return;
    // Set before the signal goes out, so whatever runs in response already finds saving and
    // deleting blocked.
    m_gone = true;
    m_save->setEnabled(false);
    m_delete->setEnabled(false);
    Q_EMIT closeRequested();
}

QSize DietSetupSheet::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    // The layout counts the scroll area with its own hint, which is replaced here by that of the
    // form inside. With a total of 500, a scroll area of 200 and a form of 900, the height becomes
    // 500 + 900 - 200 = 1200. The result is never below the minimum size.
    size.rheight() += m_scroll->widget()->sizeHint().height() - m_scroll->sizeHint().height();
    return size.expandedTo(minimumSize());
}

void DietSetupSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}
