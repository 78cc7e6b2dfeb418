/*
 * Converts one food to and from its JSON object, where only the name can make decoding fail.
 */
#include "core/store/meal_item.h"

#include "core/store/json_list.h"

using namespace Qt::StringLiterals;

QJsonObject MealItem::toJson() const
{
    return {{u"name"_s, name}, {u"amount"_s, amount}, {u"kcal"_s, kcal}};
}

std::optional<MealItem> MealItem::fromJson(const QJsonObject &object)
{
    const QJsonValue name = object.value(u"name"_s);
    if (!name.isString())
        return std::nullopt;
    MealItem item;
    item.name = name.toString();
    item.amount = object.value(u"amount"_s).toString();
    // A fraction or a number beyond int's range also becomes 0, so 12.5 is not rounded.
    item.kcal = JsonList::wholeNumber(object.value(u"kcal"_s)).value_or(0);
    return item;
}
