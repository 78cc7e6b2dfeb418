/*
 * Turns a checklist step into a JSON object and back, giving nothing when the id text does not
 * parse.
 */
#include "core/store/subtask.h"

#include "core/store/uuid_text.h"

using namespace Qt::StringLiterals;

QJsonObject Subtask::toJson() const
{
    return {{u"id"_s, UuidText::format(id)}, {u"title"_s, title}, {u"done"_s, done}};
}

std::optional<Subtask> Subtask::fromJson(const QJsonObject &object)
{
    const QJsonValue id = object.value(u"id"_s);
    const QJsonValue title = object.value(u"title"_s);
    const QJsonValue done = object.value(u"done"_s);
    // A missing key gives an undefined value, which fails these type checks as well.
    if (!id.isString() || !title.isString() || !done.isBool())
        return std::nullopt;
    const std::optional<QUuid> uuid = UuidText::parse(id.toString());
    if (!uuid)
        return std::nullopt;
    return Subtask{*uuid, title.toString(), done.toBool()};
}
