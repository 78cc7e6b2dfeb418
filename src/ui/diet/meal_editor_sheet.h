#pragma once

#include "ui/diet/meal_draft.h"

#include <QWidget>

class Clock;
class QAbstractButton;
class Defaults;
class MealThumb;
class ModelContext;
class MonoButton;
class MonoSegmented;
class NumberField;
class PersistentModel;
class QDateTimeEdit;
class QLineEdit;
class QMenu;
class QScrollArea;
class QVBoxLayout;
class ToneLabel;

// The sheet that records or changes one meal, on its own copy of the draft: the kind and time, a
// title, the foods (from the frequent ones or typed) or the meal's kcal while it has none, the
// total, and the estimate's range, figures and comment when an estimate filled it. "저장" (Return
// too) writes it (enabled from a total of 1 kcal); "삭제" removes a stored meal. It asks to be closed after
// either, on "취소", and when the stored meal goes elsewhere (a sync pull, its row's delete): then
// it writes nothing more, so the meal is neither written after its deletion nor made again.
class MealEditorSheet : public QWidget
{
    Q_OBJECT

public:
    MealEditorSheet(ModelContext &context, Defaults &defaults, Clock &clock, const MealDraft &draft,
        QWidget *parent = nullptr);

    const MealDraft &draft() const { return m_draft; }

    ToneLabel *titleLabel() const { return m_title; }
    ToneLabel *aiBadge() const { return m_badge; }
    MealThumb *thumb() const { return m_thumb; }
    MonoSegmented *mealPicker() const { return m_meal; }
    QDateTimeEdit *datePicker() const { return m_date; }
    QLineEdit *titleField() const { return m_titleField; }
    ToneLabel *rangeLabel() const { return m_range; }
    // The item rows' fields in list order: name, amount, kcal.
    struct ItemFields
    {
        QLineEdit *name;
        QLineEdit *amount;
        NumberField *kcal;
        QAbstractButton *remove;
    };
    QList<ItemFields> itemFields() const { return m_itemFields; }
    MonoButton *commonFoodsButton() const { return m_common; }
    // "자주 먹는 음식": one entry per frequent food, in list order.
    QMenu *commonFoodsMenu() const { return m_foods; }
    MonoButton *addButton() const { return m_add; }
    QWidget *calorieRow() const { return m_calorieRow; }
    NumberField *calorieField() const { return m_calories; }
    ToneLabel *totalLabel() const { return m_total; }
    ToneLabel *macrosLabel() const { return m_macros; }
    ToneLabel *commentLabel() const { return m_comment; }
    MonoButton *deleteButton() const { return m_delete; }
    MonoButton *cancelButton() const { return m_cancel; }
    MonoButton *saveButton() const { return m_save; }

    // Appends the frequent food of `index` in Diet::commonFoods, as its menu entry does.
    void addCommonFood(int index);

    // Tall enough to show the whole form; the presenter bounds it by the window.
    QSize sizeHint() const override;

Q_SIGNALS:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildItems();
    void showTotal();
    void save();
    void deleteMeal();
    void recordRemoved(PersistentModel *record);

    ModelContext &m_context;
    Defaults &m_defaults;
    Clock &m_clock;
    MealDraft m_draft;
    ToneLabel *m_title;
    ToneLabel *m_badge;
    MealThumb *m_thumb;
    MonoSegmented *m_meal;
    QDateTimeEdit *m_date;
    QLineEdit *m_titleField;
    ToneLabel *m_range;
    QVBoxLayout *m_items;
    QList<ItemFields> m_itemFields;
    MonoButton *m_common;
    QMenu *m_foods;
    QScrollArea *m_scroll;
    MonoButton *m_add;
    QWidget *m_calorieRow;
    NumberField *m_calories;
    ToneLabel *m_total;
    ToneLabel *m_macros;
    ToneLabel *m_comment;
    MonoButton *m_delete;
    MonoButton *m_cancel;
    MonoButton *m_save;
    bool m_gone = false; // the stored meal was deleted
};
