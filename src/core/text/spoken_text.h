#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The short Korean sentences the program speaks, as plain text for the Korean voice. Numbers are
// decimal digits without leading zeros. Every calendar value is read in the user's current zone.
// Pure; an invalid date stands for "no date".
namespace SpokenText {

// "새벽 12시 5분", "오전 7시", "오후 12시 30분", "저녁 7시 15분".
QString time(const QDateTime &date);
// A length of 1 or more minutes: "하루", "2일", "59분", "1시간", "1시간 30분".
QString duration(int minutes);
// "12월 16일 수요일".
QString longDay(const QDateTime &date);
// "오늘", "내일" or "모레" for a date 0, 1 or 2 calendar days after the day of `now`, else the
// long form.
QString day(const QDateTime &date, const QDateTime &now);
// The sentence a task reminder speaks when it fires at `alert`. The day word is seen from the
// alert, so it is right for the moment the reminder sounds.
QString reminder(const QString &title, const QDateTime &due, bool hasTime, const QDateTime &alert);
// The sentence that confirms a task registered by voice, the day word seen from `now`. With a lead
// time of `remindMinutes` (0 or more) it also says when the reminder comes, or that its moment has
// passed. The title is spoken as given, even when empty.
QString confirmation(const QString &title, const QDateTime &due, bool hasTime,
    std::optional<int> remindMinutes, bool alertInPast, const QDateTime &now);

} // namespace SpokenText
