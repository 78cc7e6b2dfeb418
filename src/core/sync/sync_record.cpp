/*
 * Converts a sync record to and from its JSON object, using the same six keys in both directions.
 */
#include "core/sync/sync_record.h"

#include "core/sync/wire_object.h"

using namespace Qt::StringLiterals;

QJsonObject SyncRecord::toJson() const
{
    QJsonObject json{{u"type"_s, type}, {u"id"_s, id}, {u"updatedAt"_s, updatedAt}, {u"deleted"_s, deleted}};
    // The payload goes in as one string value, not a nested object, so its text is carried
    // unchanged.
    if (data)
        json.insert(u"data"_s, *data);
    if (seq)
        json.insert(u"seq"_s, *seq);
    return json;
}

SyncRecord SyncRecord::read(const WireObject &object)
{
    return {
        .type = object.string(u"type"_s),
        .id = object.string(u"id"_s),
        .updatedAt = object.number(u"updatedAt"_s),
        .deleted = object.boolean(u"deleted"_s),
        .data = object.optionalString(u"data"_s),
        .seq = object.optionalInteger(u"seq"_s),
    };
}
