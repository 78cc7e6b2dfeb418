/*
 * Checks when a DayWatch announces a new day or a jump of the wall clock, using a ManualClock and
 * the TZ variable in place of real time and travel. Each case sets the zone first, then builds
 * clock, watch and Heard in that order, since the watch takes its first day from the clock and the
 * local zone. The test then moves time, the wall clock or the zone, and Heard turns the signals
 * into lines of text to compare. Changes by hand are noticed at the next check, midnights at their
 * exact millisecond.
 */
#include "core/store/dates.h"
#include "platform/api/day_watch.h"
#include "platform/api/manual_clock.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A moment in a named zone, held as an instant so that a change of TZ does not move it.
QDateTime at(const char *zone, int year, int month, int day, int hour, int minute = 0)
{
    // The fields are read in the given zone and kept as UTC: 23:55 on 27 February in Seoul, nine
    // hours ahead, becomes 14:55 UTC.
    return QDateTime(QDate(year, month, day), QTime(hour, minute), QTimeZone(zone)).toUTC();
}

// The process zone for one test, given back afterwards.
class ZoneScope
{
public:
    explicit ZoneScope(const char *zone)
        : m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
    }
    ~ZoneScope() { qputenv("TZ", m_saved); }
    // Changes the zone again without touching the saved value, so the destructor still restores
    // the one from before the test.
    void move(const char *zone) { qputenv("TZ", zone); }

private:
    QByteArray m_saved;
};

// What the watch announced: "day 2027-02-28 00:00 at 00:00" for a new day (its start, in the
// local zone, and the wall clock when it came), "jump" for a jump of the wall clock.
struct Heard
{
    explicit Heard(DayWatch &watch)
    {
        // The lambdas keep the address of this Heard, so it must not be copied or moved while the
        // watch lives.
        QObject::connect(&watch, &DayWatch::dayChanged, &watch, [this, &watch](const QDateTime &today) {
            const QDateTime now = watch.clock().now();
            const auto local = [](const QDateTime &date) {
                const Dates::Components c = Dates::components(date);
                return QString::asprintf(
                    "%04d-%02d-%02d %02d:%02d", c.year, c.month, c.day, c.hour, c.minute);
            };
            // The text is "2027-02-28 08:00"; dropping 11 characters, the date and the blank,
            // leaves the time.
            lines << QStringLiteral("day %1 at %2").arg(local(today), local(now).mid(11));
        });
        QObject::connect(
            &watch, &DayWatch::wallClockJumped, &watch, [this] { lines << QStringLiteral("jump"); });
    }
    // Empties the list as it returns it, so each comparison covers only what was heard since the
    // last one.
    QStringList take() { return std::exchange(lines, {}); }
    QStringList lines;
};

TEST(DayWatch, TurnsAtMidnightOnTheSteadyLine)
{
    // The first two cases enclose midnight: from 23:55, four minutes end at 23:59 and six at
    // 00:01. In the third, 25 hours end at 00:55 on 1 March, past two midnights. In the last, the
    // clock skips an hour, so the next midnight is 22.5 hours from 00:30, not 23.5.
    const struct
    {
        const char *name;
        const char *zone;
        QDateTime start;
        std::chrono::milliseconds run;
        QStringList heard;
    } cases[] = {
        {"before midnight", "Asia/Seoul", at("Asia/Seoul", 2027, 2, 27, 23, 55), 4min, {}},
        {"past midnight", "Asia/Seoul", at("Asia/Seoul", 2027, 2, 27, 23, 55), 6min,
            {u"day 2027-02-28 00:00 at 00:00"_s}},
        {"two midnights", "Asia/Seoul", at("Asia/Seoul", 2027, 2, 27, 23, 55), 25h,
            {u"day 2027-02-28 00:00 at 00:00"_s, u"day 2027-03-01 00:00 at 00:00"_s}},
        // A day of 23 hours: the midnight after it is still found on the steady line.
        {"over a change to summer time", "America/New_York", at("America/New_York", 2027, 3, 14, 0, 30), 24h,
            {u"day 2027-03-15 00:00 at 00:00"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the watch is built, as local midnight depends on it.
        ZoneScope zone(c.zone);
        ManualClock clock(c.start);
        DayWatch watch(clock);
        Heard heard(watch);
        // One step passes all the midnights in the run; the "at 00:00" in the lines shows that
        // each was announced at its own moment and not at the end.
        clock.advance(c.run);
        EXPECT_EQ(heard.take(), c.heard);
        EXPECT_EQ(watch.today(), Dates::startOfDay(clock.now()));
    }
}

TEST(DayWatch, FollowsTheWallClockAndTheZoneWithinACheck)
{
    ZoneScope zone("Asia/Seoul");
    const QDateTime evening = at("Asia/Seoul", 2027, 2, 27, 22, 0);
    // A jump comes before the day it leads to. Setting the clock on to 23:30 stays within the day,
    // so only the jump is heard. Moving the zone is not a jump: 22:00 in Seoul is 02:00 the next
    // day in Auckland, but still the same evening in Tokyo.
    const struct
    {
        const char *name;
        QDateTime wall; // set by hand, or after a sleep
        const char *zone; // the zone moved to, or null
        QStringList heard;
    } cases[] = {
        {"slept to the next morning", at("Asia/Seoul", 2027, 2, 28, 8, 0), nullptr,
            {u"jump"_s, u"day 2027-02-28 00:00 at 08:00"_s}},
        {"set back a day", at("Asia/Seoul", 2027, 2, 26, 22, 0), nullptr,
            {u"jump"_s, u"day 2027-02-26 00:00 at 22:00"_s}},
        {"set on within the day", at("Asia/Seoul", 2027, 2, 27, 23, 30), nullptr, {u"jump"_s}},
        {"moved to Auckland", evening, "Pacific/Auckland", {u"day 2027-02-28 00:00 at 02:00"_s}},
        {"moved to Tokyo, the same day", evening, "Asia/Tokyo", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case before may have moved the zone, and the watch must begin in Seoul.
        zone.move("Asia/Seoul");
        ManualClock clock(evening);
        DayWatch watch(clock);
        Heard heard(watch);
        // Moves the wall clock alone; no steady time passes, so no timer fires here.
        clock.setNow(c.wall);
        if (c.zone)
            zone.move(c.zone);
        // Stops one millisecond short of the check, and the next step lands on it exactly.
        clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs - 1));
        EXPECT_EQ(heard.take(), QStringList()) << "heard before the check";
        clock.advance(1ms);
        EXPECT_EQ(heard.take(), c.heard);
        EXPECT_EQ(watch.today(), Dates::startOfDay(clock.now()));

        // The midnight after the change is found from the new wall clock.
        const QDateTime midnight = Dates::addingDays(watch.today(), 1);
        // A timer still set for the old midnight would fire too early or too late, and one of the
        // two comparisons below would catch it.
        clock.advance(std::chrono::milliseconds(clock.now().msecsTo(midnight) - 1));
        EXPECT_EQ(heard.take(), QStringList()) << "heard before midnight";
        clock.advance(1ms);
        // Only the number of lines is compared, because the date differs from case to case.
        EXPECT_EQ(heard.take().size(), 1) << "heard at midnight";
    }
}

// In January Pago Pago is 11 hours behind UTC and Auckland 13 ahead, 24 hours apart. So 22:00 on
// the 10th becomes 22:00 on the 11th, and a watch that compared only the instants of midnight
// would hear nothing.
TEST(DayWatch, AnnouncesTheDateOfAMoveBetweenZonesADayApart)
{
    // Each pair keeps one midnight instant: only the date tells the days apart.
    const struct
    {
        const char *name;
        const char *from;
        const char *to;
        QStringList heard;
    } cases[] = {
        {"Pago Pago to Auckland", "Pacific/Pago_Pago", "Pacific/Auckland",
            {u"day 2027-01-11 00:00 at 22:00"_s}},
        {"Auckland to Pago Pago", "Pacific/Auckland", "Pacific/Pago_Pago",
            {u"day 2027-01-09 00:00 at 22:00"_s}},
        {"Kiritimati to Honolulu", "Pacific/Kiritimati", "Pacific/Honolulu",
            {u"day 2027-01-09 00:00 at 22:00"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZoneScope zone(c.from);
        ManualClock clock(at(c.from, 2027, 1, 10, 22, 0));
        DayWatch watch(clock);
        Heard heard(watch);
        zone.move(c.to);
        clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs));
        EXPECT_EQ(heard.take(), c.heard);
        // Compared as local dates, since the start of the day is the same instant in both zones.
        EXPECT_EQ(Dates::components(watch.today()).day, Dates::components(clock.now()).day);

        // The next midnight is the new zone's.
        const QDateTime midnight = Dates::addingDays(watch.today(), 1);
        // From 22:00 two hours remain, less the check interval that has already passed.
        EXPECT_EQ(
            clock.now().msecsTo(midnight), (2h - std::chrono::milliseconds(DayWatch::checkMsecs)).count());
        clock.advance(std::chrono::milliseconds(clock.now().msecsTo(midnight) - 1));
        EXPECT_EQ(heard.take(), QStringList()) << "heard before midnight";
        clock.advance(1ms);
        EXPECT_EQ(heard.take().size(), 1) << "heard at midnight";
    }
}

TEST(DayWatch, CheckTakesUpAChangeAtOnce)
{
    ZoneScope zone("Asia/Seoul");
    ManualClock clock(at("Asia/Seoul", 2027, 2, 27, 22, 0));
    DayWatch watch(clock);
    Heard heard(watch);
    // Without a change, a check by hand must stay silent.
    watch.check();
    EXPECT_EQ(heard.take(), QStringList()) << "nothing changed";
    clock.setNow(at("Asia/Seoul", 2027, 2, 28, 8, 0));
    // Called without advancing the clock, so the lines cannot come from the timed check.
    watch.check();
    EXPECT_EQ(heard.take(), (QStringList{u"jump"_s, u"day 2027-02-28 00:00 at 08:00"_s}));
    // The timed check that follows must find the change already taken up.
    clock.advance(std::chrono::milliseconds(DayWatch::checkMsecs));
    EXPECT_EQ(heard.take(), QStringList()) << "announced once";
}

} // namespace
