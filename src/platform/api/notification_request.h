#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

// One pending local notification: shown once at `fireDate` (whole seconds), never repeated.
struct NotificationRequest
{
    QString identifier;
    QString title;
    QString body;
    // File name of a sound in the program's sounds folder; empty for the desktop's default sound.
    QString sound;
    QDateTime fireDate;

    bool operator==(const NotificationRequest &) const = default;

    // Keys "identifier", "title", "body", "sound", "fireDate" (ISO 8601 in UTC) and "repeats"
    // (always false).
    QJsonObject toJson() const;
    // Needs a non-empty identifier and a valid fire date; an absent text reads as empty.
    static std::optional<NotificationRequest> fromJson(const QJsonObject &object);
};
