#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

// One food of a meal. JSON form: "name", "amount", "kcal"; the id exists only while a list is
// edited and is never written, so every decoded item gets a fresh one.
struct MealItem
{
    QUuid id = QUuid::createUuid();
    QString name;
    QString amount; // portion as free text; empty when not given
    int kcal = 0;

    bool operator==(const MealItem &) const = default;

    QJsonObject toJson() const;
    // "name" must be a string; a missing or mistyped "amount" reads as empty and "kcal" as 0.
    static std::optional<MealItem> fromJson(const QJsonObject &object);
};
