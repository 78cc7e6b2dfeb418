/*
 * Composes Korean sentences out of small phrases. `time`, `duration` and `day` return their words
 * without outer blanks or end marks, and `reminder` and `confirmation` join them with the title
 * and add the spacing. The moment a day word is measured from comes in as an argument, so no
 * function here reads the clock itself.
 */
#include "core/text/spoken_text.h"

#include "core/store/dates.h"
#include "core/store/fmt.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace SpokenText {

QString time(const QDateTime &date)
{
    const Dates::Components c = Dates::components(date);
    const QString period = c.hour < 6 ? u"새벽"_s
        : c.hour < 12                 ? u"오전"_s
        : c.hour < 18                 ? u"오후"_s
                                      : u"저녁"_s;
    // Hours 0 and 12 both read as 12 and are told apart by the period word; 19 gives 7.
    const int hour12 = c.hour % 12 == 0 ? 12 : c.hour % 12;
    QString text = period + u' ' + QString::number(hour12) + u'시';
    if (c.minute != 0)
        text += u' ' + QString::number(c.minute) + u'분';
    return text;
}

QString duration(int minutes)
{
    constexpr int day = 24 * 60;
    if (minutes == day)
        return u"하루"_s;
    // Whole days go before whole hours, since 2880 minutes divide by 60 too and would read as 48
    // hours instead of "2일". 1500 is no whole number of days and gives "25시간".
    if (minutes % day == 0)
        return QString::number(minutes / day) + u'일';
    if (minutes < 60)
        return QString::number(minutes) + u'분';
    if (minutes % 60 == 0)
        return QString::number(minutes / 60) + u"시간"_s;
    return QString::number(minutes / 60) + u"시간 "_s + QString::number(minutes % 60) + u'분';
}

QString longDay(const QDateTime &date)
{
    // "M월 d일 EEEE" in ko_KR, built from the shared month and weekday forms.
    return Fmt::monthKo(date) + u' ' + QString::number(Dates::components(date).day) + u"일 "_s
        + Fmt::weekdayKo(date);
}

QString day(const QDateTime &date, const QDateTime &now)
{
    // Earlier days give a negative difference and so take the long form, like those three or more
    // days ahead.
    if (date.isValid() && now.isValid()) {
        switch (Dates::daysBetween(now, date)) {
        case 0:
            return u"오늘"_s;
        case 1:
            return u"내일"_s;
        case 2:
            return u"모레"_s;
        default:
            break;
        }
    }
    return longDay(date);
}

QString reminder(const QString &title, const QDateTime &due, bool hasTime, const QDateTime &alert)
{
    const QString spokenTitle = title.isEmpty() ? u"제목 없는 할 일"_s : title;
    if (!due.isValid())
        return u"할 일 알림입니다. "_s + spokenTitle + u'.';
    if (!hasTime)
        return day(due, alert) + u" 할 일 알림입니다. "_s + spokenTitle + u'.';
    // Rounding absorbs an alert that fires a little late: 9 minutes 40 seconds before the due time
    // still says 10. Under half a minute, or past the due time, the lead is below 1 and goes
    // unsaid.
    const auto lead = static_cast<long long>(std::round(alert.msecsTo(due) / 60000.0));
    const QString prefix = lead >= 1 ? duration(static_cast<int>(lead)) + u" 뒤, "_s : QString();
    return prefix + day(due, alert) + u' ' + time(due) + u"에 "_s + spokenTitle + u" 일정이 있습니다."_s;
}

QString confirmation(const QString &title, const QDateTime &due, bool hasTime,
    std::optional<int> remindMinutes, bool alertInPast, const QDateTime &now)
{
    QString when;
    if (due.isValid()) {
        when = day(due, now);
        if (hasTime)
            when += u' ' + time(due);
        // The blank belongs to `when`, so a task without a date leaves no double space before its
        // title.
        when += u' ';
    }
    const QString registered = u"네, "_s + when + title + u" 등록했습니다."_s;
    if (!remindMinutes)
        return registered;
    // Tested before the zero lead, so that a moment already gone is not promised.
    if (alertInPast)
        return registered + u" 알림 시각은 이미 지났습니다."_s;
    if (*remindMinutes == 0)
        return registered + u" 그 시각에 알려 드릴게요."_s;
    return registered + u' ' + duration(*remindMinutes) + u" 전에 알려 드릴게요."_s;
}

} // namespace SpokenText
