/*
 * Converts the stored account to compact JSON and back, with a missing name left out when writing
 * and read back as none.
 */
#include "core/sync/stored_account.h"

#include "core/store/json_list.h"
#include "core/sync/wire_object.h"

using namespace Qt::StringLiterals;

QByteArray StoredAccount::toJson() const
{
    QJsonObject json{{u"token"_s, token}, {u"email"_s, email}, {u"userID"_s, userID}, {u"server"_s, server}};
    if (name)
        json.insert(u"name"_s, *name);
    return JsonList::compact(json);
}

std::optional<StoredAccount> StoredAccount::fromJson(const QByteArray &json)
{
    const SyncResult<StoredAccount> read = WireObject::parse(json, [](const WireObject &object) {
        return StoredAccount{
            .token = object.string(u"token"_s),
            .email = object.string(u"email"_s),
            .userID = object.integer(u"userID"_s),
            .server = object.string(u"server"_s),
            .name = object.optionalString(u"name"_s),
        };
    });
    // The reason for a failed read is dropped: damaged JSON and a missing key both give none, so
    // callers can't tell them apart.
    return read.ok() ? std::optional(read.value()) : std::nullopt;
}
