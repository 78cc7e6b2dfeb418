#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

class WireObject;

// One persistent model in its wire form, the unit of synchronisation. JSON keys as the fields;
// "data" and "seq" are written only when present.
struct SyncRecord
{
    QString type; // "task", "note", "pomodoro", "diet" or "dietlog"
    QString id; // the model's UUID text; this client writes it in upper case
    double updatedAt = 0; // milliseconds since 1970; whole when this client writes it
    bool deleted = false; // a tombstone: the model was deleted
    std::optional<QString> data; // the payload as JSON text; none in tombstones
    std::optional<qint64> seq; // the server's sequence number; none in what this client sends

    bool operator==(const SyncRecord &) const = default;

    QJsonObject toJson() const;
    static SyncRecord read(const WireObject &object);
};
