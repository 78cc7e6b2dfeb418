#pragma once

#include "core/diet/common_foods.h"
#include "core/store/diet_log.h"
#include "core/store/meal_item.h"
#include "core/sync/sync_wire.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

class Defaults;
class ModelContext;

// The meal the meal editor shows and edits: a new one, a stored meal, or one an estimate filled.
// Nothing reaches the store before save().
struct MealDraft
{
    // The bound of a typed kcal figure.
    static constexpr int maxKcal = 100'000;

    QUuid id = QUuid::createUuid(); // one editor per draft
    DietLog *existing = nullptr; // the stored meal it edits; none for a new one
    QDateTime date;
    DietLog::Meal meal = DietLog::Meal::snack;
    QString title;
    QList<MealItem> items;
    int manualKcal = 0; // counts only while there are no items
    std::optional<QByteArray> photo; // the JPEG thumbnail
    QString source = QStringLiteral("manual"); // "manual" or "ai"
    QString comment;
    int carbs = 0;
    int protein = 0;
    int fat = 0;
    std::optional<QString> range; // shown only, never stored
    std::optional<QString> confidence; // shown only, never stored

    // A new meal at `now`, its kind guessed from the hour.
    static MealDraft make(const QDateTime &now);
    // The stored meal `record` to edit.
    static MealDraft from(DietLog &record);

    // Fills the draft from an estimate: its foods, a title of the first three names, its figures
    // and comment, the range and confidence to show; source "ai".
    void apply(const MealEstimate &estimate);

    // The sum of the items' kcal while there are items (saturating), else manualKcal.
    int total() const;
    bool canSave() const { return total() >= 1; }
    // "합계" line: "<total> kcal".
    QString totalText() const;
    // "예상 범위 450–650kcal · 정확도 보통 — 양이 다르면 고쳐 주세요"; nothing without a range.
    std::optional<QString> rangeLine() const;
    // "탄수화물 <carbs>g · 단백질 <protein>g · 지방 <fat>g"; nothing while the three add up to 0.
    std::optional<QString> macrosLine() const;

    // Appends the food with a fresh id; an empty title becomes the food's name.
    void addCommonFood(const Diet::CommonFood &food);
    // Appends an item with no name, no amount and 0 kcal.
    void addEmptyItem();
    // Removes every item with this id.
    void removeItem(const QUuid &itemID);
    // Drops the items whose name is blank (spaces and tabs; line breaks count) and whose kcal is 0.
    void dropEmptyItems();

    // Writes the draft into its record (a new meal record when it has none), with the empty items
    // dropped, the title trimmed and kcal the total; saves (a failed save is dropped) and brings
    // today's workout task up to date. The record's photo key and creation time stay. Gives the
    // record.
    DietLog *save(ModelContext &context, Defaults &defaults, const QDateTime &now);
    // Deletes a stored meal, saves (a failed save is dropped) and brings today's workout task up to
    // date.
    static void remove(DietLog &record, ModelContext &context, Defaults &defaults, const QDateTime &now);
};

namespace MealDrafts {

// "<name> · <amount> · <kcal>kcal", how the menu of frequent foods lists one.
QString commonFoodLabel(const Diet::CommonFood &food);
// The typed kcal within ±MealDraft::maxKcal; nothing for text that is no whole number.
std::optional<int> typedKcal(const QString &text);

} // namespace MealDrafts
