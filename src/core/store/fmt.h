#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

// The shared date texts of the screens. Each pattern is made once for the process and shows the
// user's zone of the moment; all are safe to use from any thread. An invalid date gives the empty
// text.
namespace Fmt {

// The display locale ("ko_KR"), also handed to date pickers.
QLocale locale();

QString monthTitle(const QDateTime &date); // "yyyy년 M월"      2025년 3월
QString monthDay(const QDateTime &date); // "M월 d일 (E)"      3월 5일 (수)
QString shortDate(const QDateTime &date); // "M/d (E)"          3/5 (수)
QString time(const QDateTime &date); // "HH:mm"            14:07
QString dateTime(const QDateTime &date); // "M월 d일 HH:mm"     3월 5일 14:07
QString monthDayKo(const QDateTime &date); // "M월 d일 E"        3월 5일 수
QString monthKo(const QDateTime &date); // "M월"              3월
QString weekdayKo(const QDateTime &date); // "EEEE"             수요일
QString headerDate(const QDateTime &date); // "yyyy-MM-dd EEE"   2025-03-05 Wed
QString isoDate(const QDateTime &date); // "yyyy-MM-dd"       2025-03-05
QString isoDateTime(const QDateTime &date); // "yyyy-MM-dd HH:mm" 2025-03-05 14:07
QString mmdd(const QDateTime &date); // "MM-dd"            03-05
QString mmddTime(const QDateTime &date); // "MM-dd HH:mm"      03-05 14:07
QString dowEn(const QDateTime &date); // "EEE"              Wed
QString monthEn(const QDateTime &date); // "MMM"              Mar
QString stamp(const QDateTime &date); // "yyyyMMdd-HHmm"    20250305-1407

// "SUN" ... "SAT", index 0 being Sunday.
const QStringList &weekdaySymbolsEn();

// Countdown text "mm:ss" of a non-negative second count, rounded up; minutes are not capped.
QString clock(double seconds);
// "45m", "2h", "1h 30m".
QString minutes(int minutes);
// The span of a calendar event; a missing start is `now` (the program's clock), a missing end is
// the start.
QString eventRange(const QDateTime &start, const QDateTime &end, bool allDay, const QDateTime &now);

} // namespace Fmt
