/*
 * Turns the sync bookkeeping into compact JSON and back, and loads and replaces the file that
 * holds it. Reading is all or nothing: fromJson() decodes through WireObject, and one recorded
 * failure there discards the whole state. read() then answers with the default state, whose cursor
 * of 0 makes the next pull start from the beginning.
 */
#include "core/sync/sync_state.h"

#include "core/store/json_list.h"
#include "core/store/private_files.h"
#include "core/sync/wire_object.h"

#include <QFile>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// 2001-01-01 00:00:00 UTC in milliseconds since 1970.
constexpr qint64 referenceEpochMs = 978'307'200'000;
// A state file is a few hundred bytes per record; anything far larger is not one.
constexpr qint64 maxFileBytes = 512 << 20;

} // namespace

SyncState SyncState::fresh(const QString &storeID)
{
    SyncState state;
    state.storeID = storeID;
    return state;
}

QByteArray SyncState::toJson() const
{
    QJsonObject hashObject;
    for (auto it = hashes.cbegin(); it != hashes.cend(); ++it)
        hashObject.insert(it.key(), it.value());
    QJsonObject json{{u"cursor"_s, cursor}, {u"hashes"_s, hashObject}};
    if (userID)
        json.insert(u"userID"_s, *userID);
    if (server)
        json.insert(u"server"_s, *server);
    if (storeID)
        json.insert(u"storeID"_s, *storeID);
    // Milliseconds since 1970 become seconds since 2001: 978'307'201'500 ms is written as 1.5.
    if (lastSyncDate)
        json.insert(u"lastSyncDate"_s, double(lastSyncDate->toMSecsSinceEpoch() - referenceEpochMs) / 1000.0);
    return JsonList::compact(json);
}

std::optional<SyncState> SyncState::fromJson(const QByteArray &json)
{
    const SyncResult<SyncState> read = WireObject::parse(json, [](const WireObject &object) {
        SyncState state;
        state.userID = object.optionalInteger(u"userID"_s);
        state.server = object.optionalString(u"server"_s);
        state.storeID = object.optionalString(u"storeID"_s);
        state.cursor = object.integer(u"cursor"_s);
        const WireObject hashes = object.object(u"hashes"_s);
        const QJsonObject &map = hashes.json();
        state.hashes.reserve(map.size());
        for (auto it = map.begin(); it != map.end(); ++it) {
            // The mark goes on the nested object, so the failure path reads like "hashes.task:ID".
            // The loop can stop here because a failed read discards the state anyway.
            if (!it.value().isString()) {
                hashes.fail(it.key());
                break;
            }
            state.hashes.insert(it.key(), it.value().toString());
        }
        if (const std::optional<double> seconds = object.optionalNumber(u"lastSyncDate"_s)) {
            // Rounding removes the floating-point error left by the division in toJson(), so a
            // date comes back to the same millisecond: 1.5 gives 1500, plus the epoch
            // 978'307'201'500. The range check has to come before the cast, since casting a double
            // that qint64 cannot hold is undefined.
            const double ms = std::round(*seconds * 1000.0) + double(referenceEpochMs);
            // Beyond what a date can hold the file is not ours.
            if (std::isfinite(ms) && std::abs(ms) < 8.64e15)
                state.lastSyncDate = QDateTime::fromMSecsSinceEpoch(qint64(ms), Qt::UTC);
            else
                object.fail(u"lastSyncDate"_s);
        }
        return state;
    });
    return read.ok() ? std::optional(read.value()) : std::nullopt;
}

SyncState SyncState::read(const QString &path)
{
    QFile file(path);
    // The size is checked before readAll(), so an oversized file is not loaded into memory. The
    // state returned here names no store, unlike one from fresh().
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxFileBytes)
        return {};
    return fromJson(file.readAll()).value_or(SyncState());
}

void SyncState::write(const QString &path) const
{
    PrivateFiles::writeAtomically(path, toJson());
}
