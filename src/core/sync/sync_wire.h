#pragma once

#include "core/store/meal_item.h"
#include "core/sync/sync_record.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

class WireObject;

// The account and AI records of the sync wire and the replies that carry them. JSON keys are the
// field names; optional fields are written only when present.

// An account as the server knows it.
struct SyncUser
{
    qint64 id = 0; // the server's numeric account id
    QString email; // the login ID (keeps this key even when it is no e-mail address)
    std::optional<QString> name;
    // True when the initial password must be replaced before the account may sync; absent,
    // null and false all mean no change is required.
    std::optional<bool> mustChangePassword;

    bool mustChange() const { return mustChangePassword.value_or(false); }
    bool operator==(const SyncUser &) const = default;

    QJsonObject toJson() const;
    static SyncUser read(const WireObject &object);
};

// The account's permission and daily quota for the meal estimate.
struct AIStatus
{
    bool allowed = false;
    bool enabled = false;
    std::optional<QString> source;
    int used = 0; // estimates used today
    int dailyLimit = 0; // `dailyLimit - used` below 1: today's quota is spent

    bool operator==(const AIStatus &) const = default;

    QJsonObject toJson() const;
    static AIStatus read(const WireObject &object);
};

// The server's estimate of one meal photo.
struct MealEstimate
{
    bool isFood = false;
    QList<MealItem> items;
    int totalKcal = 0;
    int lowKcal = 0;
    int highKcal = 0;
    int carbsG = 0;
    int proteinG = 0;
    int fatG = 0;
    QString confidence;
    QString comment;

    bool operator==(const MealEstimate &) const = default;

    QJsonObject toJson() const;
    static MealEstimate read(const WireObject &object);
};

// The reply of registration and login.
struct AuthResponse
{
    QString token;
    SyncUser user;

    static AuthResponse read(const WireObject &object);
};

// The reply of the account query; `ai` is absent when the server reports none.
struct MeResponse
{
    SyncUser user{};
    std::optional<AIStatus> ai{};

    static MeResponse read(const WireObject &object);
};

// The reply of the ID availability check.
struct IDCheck
{
    QString id; // the ID as the server read it
    bool available = false;
    QString message; // shown to the user as received

    static IDCheck read(const WireObject &object);
};

// The reply of one sync exchange.
struct SyncResponse
{
    qint64 cursor = 0; // sent back as "since" next time
    bool hasMore = false;
    QList<SyncRecord> changes;

    static SyncResponse read(const WireObject &object);
};

// The reply of the meal estimate: the estimate and the account's AI status after it.
struct MealResponse
{
    MealEstimate meal;
    AIStatus ai;

    static MealResponse read(const WireObject &object);
};
