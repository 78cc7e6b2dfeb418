/*
 * Turns a weekly slot into a JSON object and back. Reading is all or nothing: one value of the
 * wrong type gives no slot at all, not a partial one.
 */
#include "core/store/study_slot.h"

#include "core/store/json_list.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

QJsonObject StudySlot::toJson() const
{
    QJsonArray dayArray;
    for (int day : days)
        dayArray.append(day);
    QJsonObject object{{u"days"_s, dayArray}, {u"start"_s, start}, {u"minutes"_s, minutes}};
    // Without a first day the key is left out, not written as null.
    if (from)
        object.insert(u"from"_s, *from);
    return object;
}

std::optional<StudySlot> StudySlot::fromJson(const QJsonObject &object)
{
    const QJsonValue days = object.value(u"days"_s);
    const std::optional<int> start = JsonList::wholeNumber(object.value(u"start"_s));
    const std::optional<int> minutes = JsonList::wholeNumber(object.value(u"minutes"_s));
    if (!days.isArray() || !start || !minutes)
        return std::nullopt;
    StudySlot slot;
    for (const QJsonValue &day : days.toArray()) {
        const std::optional<int> number = JsonList::wholeNumber(day);
        if (!number)
            return std::nullopt;
        slot.days.append(*number);
    }
    slot.start = *start;
    slot.minutes = *minutes;
    const QJsonValue from = object.value(u"from"_s);
    // The text is taken as it stands, without parsing a date. A number or other type here rejects
    // the slot.
    if (from.isString())
        slot.from = from.toString();
    else if (!from.isUndefined() && !from.isNull())
        return std::nullopt;
    return slot;
}
