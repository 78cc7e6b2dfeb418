/*
 * Converts the account, AI and sync records between their structs and JSON. The read() functions
 * ask a WireObject for each field and return a record even when a field was bad; the failure is
 * kept in the slot that nested objects share with the root. WireObject::parse() looks at that slot
 * after decoding, so a half-filled record is dropped there and not here. Fields are read in the
 * order they are written, which decides which of several bad ones is named.
 */
#include "core/sync/sync_wire.h"

#include "core/sync/wire_object.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

QJsonObject SyncUser::toJson() const
{
    QJsonObject json{{u"id"_s, id}, {u"email"_s, email}};
    // An absent name leaves the key out instead of writing null; read() takes both as no value.
    if (name)
        json.insert(u"name"_s, *name);
    if (mustChangePassword)
        json.insert(u"mustChangePassword"_s, *mustChangePassword);
    return json;
}

SyncUser SyncUser::read(const WireObject &object)
{
    return {
        .id = object.integer(u"id"_s),
        .email = object.string(u"email"_s),
        .name = object.optionalString(u"name"_s),
        .mustChangePassword = object.optionalBoolean(u"mustChangePassword"_s),
    };
}

QJsonObject AIStatus::toJson() const
{
    QJsonObject json{
        {u"allowed"_s, allowed}, {u"enabled"_s, enabled}, {u"used"_s, used}, {u"dailyLimit"_s, dailyLimit}};
    if (source)
        json.insert(u"source"_s, *source);
    return json;
}

AIStatus AIStatus::read(const WireObject &object)
{
    return {
        .allowed = object.boolean(u"allowed"_s),
        .enabled = object.boolean(u"enabled"_s),
        .source = object.optionalString(u"source"_s),
        .used = object.int32(u"used"_s),
        .dailyLimit = object.int32(u"dailyLimit"_s),
    };
}

QJsonObject MealEstimate::toJson() const
{
    QJsonArray list;
    // The items keep their order, and an empty list is still written as an array because read()
    // requires the key.
    for (const MealItem &item : items)
        list.append(item.toJson());
    return {{u"isFood"_s, isFood}, {u"items"_s, list}, {u"totalKcal"_s, totalKcal}, {u"lowKcal"_s, lowKcal},
        {u"highKcal"_s, highKcal}, {u"carbsG"_s, carbsG}, {u"proteinG"_s, proteinG}, {u"fatG"_s, fatG},
        {u"confidence"_s, confidence}, {u"comment"_s, comment}};
}

MealEstimate MealEstimate::read(const WireObject &object)
{
    return {
        .isFood = object.boolean(u"isFood"_s),
        .items = object.list(u"items"_s,
            [](const WireObject &element) {
                // A food needs its name; amount and energy have their own lenient defaults.
                const std::optional<MealItem> item = MealItem::fromJson(element.json());
                // MealItem::fromJson() reports a bad item by giving nothing, so the failure has to
                // be marked here for the whole read to fail. The default item returned below just
                // satisfies the return type: list() gives an empty list once the read has failed.
                if (!item)
                    element.fail(u"name"_s);
                return item.value_or(MealItem{});
            }),
        .totalKcal = object.int32(u"totalKcal"_s),
        .lowKcal = object.int32(u"lowKcal"_s),
        .highKcal = object.int32(u"highKcal"_s),
        .carbsG = object.int32(u"carbsG"_s),
        .proteinG = object.int32(u"proteinG"_s),
        .fatG = object.int32(u"fatG"_s),
        .confidence = object.string(u"confidence"_s),
        .comment = object.string(u"comment"_s),
    };
}

AuthResponse AuthResponse::read(const WireObject &object)
{
    // A bad field inside the account fails the whole reply and is named by its full path, such as
    // "user.id".
    return {.token = object.string(u"token"_s), .user = SyncUser::read(object.object(u"user"_s))};
}

MeResponse MeResponse::read(const WireObject &object)
{
    MeResponse reply{.user = SyncUser::read(object.object(u"user"_s))};
    // An absent or null "ai" leaves the status empty, while an object with a bad field in it fails
    // the whole reply.
    if (const std::optional<WireObject> ai = object.optionalObject(u"ai"_s))
        reply.ai = AIStatus::read(*ai);
    return reply;
}

IDCheck IDCheck::read(const WireObject &object)
{
    return {
        .id = object.string(u"id"_s),
        .available = object.boolean(u"available"_s),
        .message = object.string(u"message"_s),
    };
}

SyncResponse SyncResponse::read(const WireObject &object)
{
    // One unreadable record fails the whole reply, so no cursor is handed out that would skip past
    // it.
    return {
        .cursor = object.integer(u"cursor"_s),
        .hasMore = object.boolean(u"hasMore"_s),
        .changes = object.list(u"changes"_s, &SyncRecord::read),
    };
}

MealResponse MealResponse::read(const WireObject &object)
{
    // Both parts are required here, unlike the optional "ai" of MeResponse.
    return {
        .meal = MealEstimate::read(object.object(u"meal"_s)),
        .ai = AIStatus::read(object.object(u"ai"_s)),
    };
}
