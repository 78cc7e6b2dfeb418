/*
 * Builds the meal form and ties its fields to a private copy of the draft. Typing in a field
 * writes straight into m_draft and, where kcal changes, calls showTotal(); adding or removing a
 * food changes the draft first and then calls rebuildItems(), which makes the rows anew from it.
 * Saving and deleting go through MealDraft, and the sheet never closes itself but emits
 * closeRequested(). Once m_gone is set because the stored record was removed, both saving and
 * deleting are blocked, since the draft's record pointer may no longer be used.
 */
#include "ui/diet/meal_editor_sheet.h"

#include "core/diet/common_foods.h"
#include "core/store/model_context.h"
#include "platform/api/clock.h"
#include "ui/design/clear_scroll.h"
#include "ui/design/default_button.h"
#include "ui/design/design_font.h"
#include "ui/design/icon_button.h"
#include "ui/design/layout_items.h"
#include "ui/design/mono_button.h"
#include "ui/design/mono_field_style.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/number_field.h"
#include "ui/design/section_label.h"
#include "ui/design/sheet_frame.h"
#include "ui/design/theme_scope.h"
#include "ui/design/tone_label.h"
#include "ui/diet/diet_fields.h"
#include "ui/diet/diet_texts.h"
#include "ui/diet/meal_thumb.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Tone = ToneLabel::Tone;

namespace {

constexpr MonoButtonStyle plain{.compact = true};
constexpr int thumbSide = 72;

// The field belongs to `parent` through Qt's ownership, so item fields go away together with their
// row.
QLineEdit *textField(const QString &placeholder, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    MonoFieldStyle::apply(field);
    field->setPlaceholderText(placeholder);
    return field;
}

ToneLabel *wrapped(const QFont &font, Tone tone, QWidget *parent)
{
    auto *label = new ToneLabel(font, tone, parent);
    label->setWordWrap(true);
    return label;
}

} // namespace

// Members are initialized in the order the class declares them, not in the order of this list.
// m_calories takes m_calorieRow as its parent, so the row has to stay declared ahead of it.
MealEditorSheet::MealEditorSheet(
    ModelContext &context, Defaults &defaults, Clock &clock, const MealDraft &draft, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_draft(draft)
    , m_title(new ToneLabel(DesignFont::body(15, QFont::DemiBold), Tone::text, this))
    , m_badge(new ToneLabel(DesignFont::mono(10), Tone::accent, this))
    , m_thumb(new MealThumb(thumbSide, this))
    , m_meal(new MonoSegmented({}, this))
    , m_date(DietFields::dateTime(this))
    , m_titleField(textField(u"무엇을 먹었나요? (예: 김치찌개, 공깃밥)"_s, this))
    , m_range(wrapped(DesignFont::body(11), Tone::muted, this))
    , m_items(new QVBoxLayout)
    , m_common(new MonoButton(u"자주 먹는 음식"_s, plain, this))
    , m_foods(new QMenu(this))
    , m_scroll(new QScrollArea(this))
    , m_add(new MonoButton(u"+ 음식 추가"_s, plain, this))
    , m_calorieRow(new QWidget(this))
    , m_calories(NumberField::integer(-MealDraft::maxKcal, MealDraft::maxKcal, m_calorieRow))
    , m_total(new ToneLabel(DesignFont::mono(18, QFont::Medium), Tone::text, this))
    , m_macros(wrapped(DesignFont::mono(11), Tone::muted, this))
    , m_comment(wrapped(DesignFont::body(12), Tone::muted, this))
    , m_delete(new MonoButton(u"삭제"_s, MonoButtonStyle{.compact = true, .danger = true}, this))
    , m_cancel(new MonoButton(u"취소"_s, plain, this))
    , m_save(new MonoButton(u"저장"_s, MonoButtonStyle{.filled = true, .compact = true}, this))
{
    setMinimumSize(SheetFrame::least({420, 520}));
    m_title->setText(m_draft.existing ? u"식사 수정"_s : u"식사 기록"_s);
    m_badge->setText(u"AI 예상"_s);
    // Decided once from the source the draft came with. Editing the foods afterwards does not
    // change the source, so the badge stays.
    m_badge->setVisible(m_draft.source == u"ai"_s);
    auto *header = new QHBoxLayout;
    header->addWidget(m_title);
    header->addStretch(1);
    header->addWidget(m_badge);

    // The kind and the time, beside the photo when there is one.
    QList<MonoSegmented::Item> meals;
    // Each segment carries the kind's int code, which the selection handler below turns back into
    // a kind.
    for (const DietLog::Meal meal : DietLog::allMeals)
        meals.append({static_cast<int>(meal), DietTexts::mealKind(meal)});
    m_meal->setItems(meals);
    m_meal->setFontSize(12);
    m_meal->setSelection(static_cast<int>(m_draft.meal));
    m_date->setDateTime(m_draft.date);
    m_thumb->setPhoto(m_draft.photo);
    m_thumb->setVisible(m_draft.photo.has_value());
    auto *when = new QVBoxLayout;
    when->setSpacing(8);
    when->addWidget(m_meal, 0, Qt::AlignLeft);
    when->addWidget(m_date, 0, Qt::AlignLeft);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(m_thumb, 0, Qt::AlignTop);
    top->addLayout(when, 1);

    m_titleField->setText(m_draft.title);
    // Set only here: the range describes the estimate itself, so it stays the same while the user
    // corrects the foods.
    if (const std::optional<QString> range = m_draft.rangeLine())
        m_range->setText(*range);
    m_range->setVisible(m_draft.range.has_value());

    m_items->setContentsMargins(0, 0, 0, 0);
    m_items->setSpacing(8);

    const QList<Diet::CommonFood> &foods = Diet::commonFoods();
    // The handler keeps the position instead of a reference to the food, and addCommonFood() looks
    // it up again on the click.
    for (qsizetype i = 0; i < foods.size(); ++i) {
        // Menu texts read '&' as a mnemonic; the food names hold none.
        QAction *entry = m_foods->addAction(MealDrafts::commonFoodLabel(foods[i]));
        connect(entry, &QAction::triggered, this, [this, i] { addCommonFood(int(i)); });
    }
    // popup() returns at once, unlike exec(), and the point is the button's lower left corner, so
    // the menu opens beneath it.
    connect(m_common, &QAbstractButton::clicked, this,
        [this] { m_foods->popup(m_common->mapToGlobal(QPoint(0, m_common->height()))); });
    auto *adding = new QHBoxLayout;
    adding->setSpacing(8);
    adding->addWidget(m_common);
    adding->addWidget(m_add);
    adding->addStretch(1);

    // Caption and field are children of m_calorieRow, so rebuildItems() hides or shows them with a
    // single call.
    auto *caption = new ToneLabel(DesignFont::mono(11), Tone::muted, m_calorieRow);
    caption->setText(u"칼로리"_s);
    m_calories->setFixedWidth(100);
    m_calories->setPlaceholderText(u"kcal"_s);
    m_calories->setValue(m_draft.manualKcal);
    auto *calories = new QHBoxLayout(m_calorieRow);
    calories->setContentsMargins(0, 0, 0, 0);
    calories->addWidget(caption);
    calories->addWidget(m_calories);
    calories->addStretch(1);

    auto *sum = new ToneLabel(DesignFont::body(13), Tone::text, this);
    sum->setText(u"합계"_s);
    auto *totals = new QHBoxLayout;
    totals->addWidget(sum, 0, Qt::AlignBottom);
    totals->addStretch(1);
    totals->addWidget(m_total, 0, Qt::AlignBottom);

    if (const std::optional<QString> macros = m_draft.macrosLine())
        m_macros->setText(*macros);
    m_macros->setVisible(m_draft.macrosLine().has_value());
    m_comment->setText(m_draft.comment);
    m_comment->setVisible(!m_draft.comment.isEmpty());

    auto *form = new QWidget;
    auto *rows = new QVBoxLayout(form);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(14);
    rows->addLayout(top);
    rows->addWidget(m_titleField);
    rows->addWidget(m_range);
    rows->addWidget(new SectionLabel(u"음식"_s, form));
    rows->addLayout(m_items);
    rows->addLayout(adding);
    rows->addWidget(m_calorieRow);
    rows->addLayout(totals);
    rows->addWidget(m_macros);
    rows->addWidget(m_comment);
    rows->addStretch(1);
    // The form has no parent until it is handed over here; sizeHint() later reaches it through
    // m_scroll->widget().
    ClearScroll::hold(m_scroll, form);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    m_delete->setVisible(m_draft.existing != nullptr);
    // Focus given to the sheet lands in the title field, so typing can begin right away.
    setFocusProxy(m_titleField);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addLayout(header);
    column->addWidget(m_scroll, 1);
    column->addLayout(buttons);

    // The handlers are connected after the fields got their first values, so filling the form does
    // not write back into the draft. This matters for the date, whose signal also fires on changes
    // made by code.
    connect(m_meal, &MonoSegmented::selectionChanged, this, [this](const QVariant &value) {
        // A code that matches no kind is taken as a snack, the same kind a fresh MealDraft starts
        // with.
        m_draft.meal = DietLog::mealFromCode(value.toInt()).value_or(DietLog::Meal::snack);
    });
    connect(m_date, &QDateTimeEdit::dateTimeChanged, this,
        [this](const QDateTime &date) { m_draft.date = date; });
    // textEdited fires for the user's typing only, so the setText() in addCommonFood() does not
    // come back through here.
    connect(
        m_titleField, &QLineEdit::textEdited, this, [this](const QString &text) { m_draft.title = text; });
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        m_draft.addEmptyItem();
        rebuildItems();
        // The new food's name takes what is typed next.
        m_itemFields.last().name->setFocus(Qt::TabFocusReason);
    });
    // The field reports a double, but its bounds of ±100000 fit an int, so the cast cannot
    // overflow.
    connect(m_calories, &NumberField::valueEdited, this, [this](double kcal) {
        m_draft.manualKcal = int(kcal);
        showTotal();
    });
    m_cancel->setShortcut(QKeySequence(Qt::Key_Escape));
    // Nothing has to be undone on cancel, as the edits so far live only in the sheet's own draft.
    connect(m_cancel, &QAbstractButton::clicked, this, &MealEditorSheet::closeRequested);
    connect(m_save, &QAbstractButton::clicked, this, &MealEditorSheet::save);
    DefaultButton::set(this, m_save);
    connect(m_delete, &QAbstractButton::clicked, this, &MealEditorSheet::deleteMeal);
    // Listens to the whole store, so a removal by this sheet and one made elsewhere take the same
    // way out through recordRemoved().
    connect(&m_context, &ModelContext::removed, this, &MealEditorSheet::recordRemoved);
    // Comes last because it needs the fields and layouts above: it makes the first rows, decides
    // whether the kcal row shows and sets the state of the save button.
    rebuildItems();
}

void MealEditorSheet::addCommonFood(int index)
{
    const QList<Diet::CommonFood> &foods = Diet::commonFoods();
    if (index < 0 || index >= foods.size())
        return;
    m_draft.addCommonFood(foods[index]);
    // The draft may just have taken the food's name as its title; a title that was already there
    // is simply set again.
    m_titleField->setText(m_draft.title);
    rebuildItems();
}

// Throws away all rows and makes them anew, so it runs only when foods are added or removed.
// Typing in a row must not call it, or the field would lose its focus and cursor.
void MealEditorSheet::rebuildItems()
{
    // A row's remove button may be running its own handler.
    LayoutItems::clear(m_items, LayoutItems::Disposal::later);
    // Cleared together with the rows, as the old entries point to fields that are about to be
    // deleted.
    m_itemFields.clear();
    for (const MealItem &item : std::as_const(m_draft.items)) {
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        ItemFields fields{textField(u"음식"_s, row), textField(u"양"_s, row),
            NumberField::integer(-MealDraft::maxKcal, MealDraft::maxKcal, row),
            new IconButton(u"minus.circle"_s, u"음식 빼기"_s, 24, 16, row)};
        fields.name->setText(item.name);
        fields.amount->setText(item.amount);
        fields.amount->setFixedWidth(96);
        fields.kcal->setValue(item.kcal);
        fields.kcal->setPlaceholderText(u"kcal"_s);
        fields.kcal->setFixedWidth(70);
        line->addWidget(fields.name, 1);
        line->addWidget(fields.amount);
        line->addWidget(fields.kcal);
        line->addWidget(fields.remove);
        // The handlers find their item by id. A pointer or reference into the list could dangle
        // once the list grows, and a position would shift when an earlier food is removed.
        const QUuid id = item.id;
        // Shared by the three field handlers, each of which keeps its own copy, since they run
        // long after this loop has ended. When no item has the id any more, nothing changes but
        // the total is shown again.
        const auto edit = [this, id](const std::function<void(MealItem &)> &change) {
            for (MealItem &entry : m_draft.items) {
                if (entry.id == id)
                    change(entry);
            }
            showTotal();
        };
        connect(fields.name, &QLineEdit::textEdited, this,
            [edit](const QString &text) { edit([&text](MealItem &entry) { entry.name = text; }); });
        connect(fields.amount, &QLineEdit::textEdited, this,
            [edit](const QString &text) { edit([&text](MealItem &entry) { entry.amount = text; }); });
        connect(fields.kcal, &NumberField::valueEdited, this,
            [edit](double kcal) { edit([kcal](MealItem &entry) { entry.kcal = int(kcal); }); });
        connect(fields.remove, &QAbstractButton::clicked, this, [this, id] {
            m_draft.removeItem(id);
            rebuildItems();
        });
        m_items->addWidget(row);
        m_itemFields.append(fields);
    }
    // The manual figure survives while foods hide it. With 500 typed, adding a food of 300 shows a
    // total of 300; removing that food brings the row back with 500, and the total is 500 again.
    m_calorieRow->setVisible(m_draft.items.isEmpty());
    m_calories->setValue(m_draft.manualKcal);
    showTotal();
}

void MealEditorSheet::showTotal()
{
    m_total->setText(m_draft.totalText());
    // m_gone is part of the test because edits after the removal still end up here and would
    // otherwise enable the button again.
    m_save->setEnabled(!m_gone && m_draft.canSave());
}

void MealEditorSheet::save()
{
    // Repeats the button's condition, so that no path into this method can write through the
    // pointer of a removed record.
    if (m_gone || !m_draft.canSave())
        return;
    m_draft.save(m_context, m_defaults, m_clock.now());
    // A new meal's draft still has no record after saving, so a second press before the sheet
    // closes would insert the meal twice.
    m_save->setEnabled(false);
    Q_EMIT closeRequested();
}

void MealEditorSheet::deleteMeal()
{
    // The store announces the removal, which closes the sheet.
    if (m_draft.existing && !m_gone)
        MealDraft::remove(*m_draft.existing, m_context, m_defaults, m_clock.now());
}

void MealEditorSheet::recordRemoved(PersistentModel *record)
{
    // Compares addresses only and does not read the record. A draft for a new meal has none and
    // ignores all removals; the m_gone test keeps a repeated announcement from asking to close
    // again.
    if (m_gone || !m_draft.existing || record != m_draft.existing)
        return;
    // Set before the signal goes out, so whatever the receiver triggers already finds saving and
    // deleting blocked.
    m_gone = true;
    m_save->setEnabled(false);
    m_delete->setEnabled(false);
    Q_EMIT closeRequested();
}

QSize MealEditorSheet::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    // Replaces the scroll area's own height with that of the form inside it. If the sheet asks for
    // 500, of which the scroll area takes 200, and the form needs 600, the result is 500 + 600 -
    // 200 = 900.
    size.rheight() += m_scroll->widget()->sizeHint().height() - m_scroll->sizeHint().height();
    return size.expandedTo(minimumSize());
}

void MealEditorSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ThemeScope::of(this).bg);
}
