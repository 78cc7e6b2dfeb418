#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

// One step of a task's checklist. JSON form: "id" (uppercase hyphenated UUID), "title", "done".
struct Subtask
{
    QUuid id = QUuid::createUuid();
    QString title;
    bool done = false;

    bool operator==(const Subtask &) const = default;

    QJsonObject toJson() const;
    // All three keys must be present with their types; other keys are ignored.
    static std::optional<Subtask> fromJson(const QJsonObject &object);
};
