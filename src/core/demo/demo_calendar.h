#pragma once

#include <QDateTime>
#include <QString>

class CalendarStore;

// The demo run's calendars: a throw-away vdir folder in the demo's private folder, made anew at
// every demo start, with two calendars of one account and a read-only file of public holidays,
// and events dated from the day of the start.
namespace DemoCalendar {

inline const QString accountName = QStringLiteral("내 캘린더");
inline const QString personalCalendar = QStringLiteral("개인");
inline const QString workCalendar = QStringLiteral("업무");
inline const QString holidayFileName = QStringLiteral("holidays.ics");

// Deletes the old folder and makes "calendars" in the demo folder: the account folder with the
// two calendar folders (each with its "displayname" and "color") and the holiday file. Gives the
// folder, or empty and the reason in `error` when it cannot be made.
QString makeFolder(QString *error);

// Saves the demo events into the two calendars of `store` (a store over makeFolder()'s folder):
// a weekly meeting, lunch and a review on the day of `now`, a night job across midnight, a
// dentist's appointment, a three-day trip and a yearly anniversary. A calendar the store lacks gets
// none.
void insertEvents(CalendarStore &store, const QDateTime &now);

} // namespace DemoCalendar
