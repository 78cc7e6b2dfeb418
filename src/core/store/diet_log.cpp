/*
 * Builds diary records and turns their stored codes and JSON into typed values on request, leaving
 * unknown codes as they are.
 */
#include "core/store/diet_log.h"

#include "core/store/dates.h"
#include "core/store/json_list.h"

DietLog::DietLog(Kind kind, const QDateTime &date, const QDateTime &now)
    : m_uid(QUuid::createUuid())
    , m_kindRaw(static_cast<int>(kind))
    , m_date(date)
    , m_createdAt(now.toUTC())
    , m_updatedAt(now.toUTC())
{ }

DietLog::Kind DietLog::kind() const
{
    return m_kindRaw == static_cast<int>(Kind::meal) ? Kind::meal : Kind::weight;
}

DietLog::Meal DietLog::meal() const
{
    return mealFromCode(m_mealRaw).value_or(Meal::snack);
}

QList<MealItem> DietLog::items() const
{
    return JsonList::decode<MealItem>(m_itemsJSON, &MealItem::fromJson);
}

bool DietLog::setItems(const QList<MealItem> &items)
{
    return setItemsJSON(JsonList::encode(items, &MealItem::toJson));
}

std::optional<DietLog::Meal> DietLog::mealFromCode(int code)
{
    if (code < 0 || code >= static_cast<int>(allMeals.size()))
        return std::nullopt;
    // The code serves as the index, so allMeals must stay in the order of the enum's numbers.
    return allMeals[static_cast<std::size_t>(code)];
}

DietLog::Meal DietLog::guessMeal(const QDateTime &date)
{
    // An invalid date has components of all zeros, so its hour is 0 and the guess is snack.
    const int hour = Dates::components(date).hour;
    if (hour >= 4 && hour <= 9)
        return Meal::breakfast;
    if (hour >= 10 && hour <= 14)
        return Meal::lunch;
    if (hour >= 17 && hour <= 21)
        return Meal::dinner;
    return Meal::snack;
}
