#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// A weekly study time of a study project. JSON form: "days", "start", "minutes" and, only when
// present, "from".
struct StudySlot
{
    QList<int> days; // weekdays, 1 = Sunday ... 7 = Saturday, in the order given
    int start = 0; // minutes after midnight
    int minutes = 0; // length of the study time
    std::optional<QString> from; // first day the slot applies, "yyyy-MM-dd"; absent: from creation

    bool operator==(const StudySlot &) const = default;

    QJsonObject toJson() const;
    // "days", "start" and "minutes" must be present; "from" may be missing or null.
    static std::optional<StudySlot> fromJson(const QJsonObject &object);
};
