/*
 * Builds the texts the screens show for dates, countdowns and durations. Each date function names
 * a Form, and format() runs that form's ICU formatter under the shared lock, after bringing the
 * formatters to the user's present zone. eventRange() joins several of these texts, so it takes
 * the lock once per piece. The countdown and duration texts are plain arithmetic and touch neither
 * the lock nor the zone.
 */
#include "core/store/fmt.h"

#include "core/store/dates.h"
#include "core/store/local_zone.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unicode/smpdtfmt.h>

using namespace Qt::StringLiterals;

namespace {

// Each value indexes both kForms and Formatters::forms, so FormCount must stay last.
enum Form {
    MonthTitle,
    MonthDay,
    ShortDate,
    Time,
    DateTime,
    MonthDayKo,
    MonthKo,
    WeekdayKo,
    HeaderDate,
    IsoDate,
    IsoDateTime,
    Mmdd,
    MmddTime,
    DowEn,
    MonthEn,
    Stamp,
    FormCount
};

struct FormSpec
{
    const char *locale;
    const char16_t *pattern;
};

// Rows match Form by position alone: a swapped or missing row still compiles, so a new form needs
// its row at the same place.
constexpr FormSpec kForms[FormCount] = {
    {"ko_KR", u"yyyy년 M월"},
    {"ko_KR", u"M월 d일 (E)"},
    {"ko_KR", u"M/d (E)"},
    {"ko_KR", u"HH:mm"},
    {"ko_KR", u"M월 d일 HH:mm"},
    {"ko_KR", u"M월 d일 E"},
    {"ko_KR", u"M월"},
    {"ko_KR", u"EEEE"},
    {"en_US_POSIX", u"yyyy-MM-dd EEE"},
    {"en_US_POSIX", u"yyyy-MM-dd"},
    {"en_US_POSIX", u"yyyy-MM-dd HH:mm"},
    {"en_US_POSIX", u"MM-dd"},
    {"en_US_POSIX", u"MM-dd HH:mm"},
    {"en_US_POSIX", u"EEE"},
    {"en_US_POSIX", u"MMM"},
    {"en_US_POSIX", u"yyyyMMdd-HHmm"},
};

// ICU formatters are not safe to share between threads while formatting, so every use of the
// one shared instance holds the lock. They take the user's zone again whenever that changed.
struct Formatters
{
    std::mutex lock;
    std::unique_ptr<icu::SimpleDateFormat> forms[FormCount];
    // The key the formatters were last set to. It starts empty, which no key from LocalZone
    // equals, so the first use always sets the zone.
    std::string zone;

    Formatters()
    {
        for (int i = 0; i < FormCount; ++i) {
            UErrorCode status = U_ZERO_ERROR;
            forms[i] = std::make_unique<icu::SimpleDateFormat>(
                icu::UnicodeString(kForms[i].pattern), icu::Locale(kForms[i].locale), status);
            // A formatter that failed to build stays null, and format() then returns the empty
            // text for that form alone.
            if (U_FAILURE(status))
                forms[i].reset();
        }
    }

    // Under the lock.
    void followZone()
    {
        const std::string &now = LocalZone::key();
        if (now == zone)
            return;
        // Copied, because the reference belongs to the calling thread and its text may change at
        // the next key() call.
        zone = now;
        const std::unique_ptr<icu::TimeZone> local = LocalZone::make(zone);
        for (const std::unique_ptr<icu::SimpleDateFormat> &form : forms) {
            if (form)
                form->setTimeZone(*local);
        }
    }
};

Formatters &formatters()
{
    static Formatters shared;
    return shared;
}

QString format(Form form, const QDateTime &date)
{
    if (!date.isValid())
        return {};
    Formatters &f = formatters();
    const std::lock_guard guard(f.lock);
    // Inside the lock, since setting the zone changes the formatters other threads use.
    f.followZone();
    if (!f.forms[form])
        return {};
    icu::UnicodeString out;
    // Only the instant is passed on, so the date's own zone has no effect: 05:07 UTC prints as
    // 14:07 for a user in Seoul.
    f.forms[form]->format(static_cast<UDate>(date.toMSecsSinceEpoch()), out);
    return QString(reinterpret_cast<const QChar *>(out.getBuffer()), out.length());
}

} // namespace

namespace Fmt {

QLocale locale()
{
    return QLocale(QLocale::Korean, QLocale::SouthKorea);
}

QString monthTitle(const QDateTime &date)
{
    return format(MonthTitle, date);
}
QString monthDay(const QDateTime &date)
{
    return format(MonthDay, date);
}
QString shortDate(const QDateTime &date)
{
    return format(ShortDate, date);
}
QString time(const QDateTime &date)
{
    return format(Time, date);
}
QString dateTime(const QDateTime &date)
{
    return format(DateTime, date);
}
QString monthDayKo(const QDateTime &date)
{
    return format(MonthDayKo, date);
}
QString monthKo(const QDateTime &date)
{
    return format(MonthKo, date);
}
QString weekdayKo(const QDateTime &date)
{
    return format(WeekdayKo, date);
}
QString headerDate(const QDateTime &date)
{
    return format(HeaderDate, date);
}
QString isoDate(const QDateTime &date)
{
    return format(IsoDate, date);
}
QString isoDateTime(const QDateTime &date)
{
    return format(IsoDateTime, date);
}
QString mmdd(const QDateTime &date)
{
    return format(Mmdd, date);
}
QString mmddTime(const QDateTime &date)
{
    return format(MmddTime, date);
}
QString dowEn(const QDateTime &date)
{
    return format(DowEn, date);
}
QString monthEn(const QDateTime &date)
{
    return format(MonthEn, date);
}
QString stamp(const QDateTime &date)
{
    return format(Stamp, date);
}

const QStringList &weekdaySymbolsEn()
{
    static const QStringList symbols = {u"SUN"_s, u"MON"_s, u"TUE"_s, u"WED"_s, u"THU"_s, u"FRI"_s, u"SAT"_s};
    return symbols;
}

QString clock(double seconds)
{
    // Rounding up keeps "00:00" for when no time is left: 0.2 gives "00:01", 89.2 gives "01:30",
    // and 3600 gives "60:00".
    const long long whole = static_cast<long long>(std::ceil(seconds));
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    return QString::fromLatin1(text);
}

QString minutes(int minutes)
{
    // Zero lands here as "0m"; above, 90 splits into 1 and 30 for "1h 30m", and 120 leaves no
    // rest, so "2h".
    if (minutes < 60)
        return QString::number(minutes) + u'm';
    const int hours = minutes / 60;
    const int rest = minutes - 60 * hours;
    if (rest == 0)
        return QString::number(hours) + u'h';
    return QString::number(hours) + u"h "_s + QString::number(rest) + u'm';
}

QString eventRange(
    const QDateTime &startOrNone, const QDateTime &endOrNone, bool allDay, const QDateTime &now)
{
    const QDateTime start = startOrNone.isValid() ? startOrNone : now;
    const QDateTime end = endOrNone.isValid() ? endOrNone : start;
    const QString dash = u" – "_s;
    if (allDay) {
        // An all-day end is exclusive: from 5 March 00:00 to 7 March 00:00, one second less falls
        // on 6 March, the last day shown.
        const QDateTime last = end.addSecs(-1);
        if (Dates::isSameDay(last, start))
            return monthDay(start) + u" 하루 종일"_s;
        return monthDay(start) + dash + monthDay(last);
    }
    // Within one day the date is written once; otherwise both ends carry theirs.
    if (Dates::isSameDay(start, end))
        return monthDay(start) + u' ' + time(start) + dash + time(end);
    return dateTime(start) + dash + dateTime(end);
}

} // namespace Fmt
