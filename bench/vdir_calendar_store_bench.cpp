#include "bench_goal.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "linux/ics_item.h"
#include "linux/ics_time.h"
#include "linux/ics_zone_description.h"
#include "linux/vdir_calendar_store.h"
#include "platform/api/system_clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

constexpr int calendarCount = 5;
constexpr int eventsPerCalendar = 2'000;
constexpr int weeklyPerCalendar = 200;

const QByteArray seoulZone
    = "BEGIN:VTIMEZONE\r\nTZID:Asia/Seoul\r\nBEGIN:STANDARD\r\nDTSTART:19880509T030000\r\n"
      "TZNAME:KST\r\nTZOFFSETFROM:+1000\r\nTZOFFSETTO:+0900\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";

QByteArray stamp(const QDateTime &local)
{
    return local.toTimeZone(QTimeZone("Asia/Seoul")).toString(u"yyyyMMdd'T'HHmmss"_s).toLatin1();
}

// One event file as a calendar synchroniser leaves it: a VTIMEZONE and one VEVENT, weekly for the
// first `weeklyPerCalendar` of each calendar, the others spread over two years around the month.
QByteArray eventFile(int calendar, int index, const QDateTime &month)
{
    const bool weekly = index < weeklyPerCalendar;
    const int dayOffset
        = weekly ? -7 * (1 + index % 100) - index % 7 : (index * 37 + calendar * 11) % 730 - 365;
    const QDateTime start = Dates::at(Dates::addingDays(month, dayOffset), 8 + index % 10, (index % 4) * 15);
    const QDateTime end = start.addSecs(60 * (30 + 15 * (index % 4)));
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Calendar//EN\r\n" + seoulZone;
    text += "BEGIN:VEVENT\r\nUID:bench-" + QByteArray::number(calendar) + '-' + QByteArray::number(index)
        + "@example\r\nDTSTAMP:20250101T000000Z\r\nSEQUENCE:0\r\nSUMMARY:일정 " + QByteArray::number(index)
        + " 회의와 정리\r\nLOCATION:회의실 " + QByteArray::number(index % 12)
        + "\r\nDESCRIPTION:안건을 정리하고 결정 사항을 공유합니다.\r\nDTSTART;TZID=Asia/Seoul:" + stamp(start)
        + "\r\nDTEND;TZID=Asia/Seoul:" + stamp(end) + "\r\n";
    if (weekly)
        text += "RRULE:FREQ=WEEKLY\r\n";
    text += "END:VEVENT\r\nEND:VCALENDAR\r\n";
    return text;
}

struct Folders
{
    QTemporaryDir dir;
    QString root = dir.filePath(u"calendars"_s);
    QDateTime from = Dates::make(2025, 2, 23);
    QDateTime to = Dates::addingDays(from, 42);
    qint64 bytes = 0;

    Folders()
    {
        for (int c = 0; c < calendarCount; ++c) {
            const QString folder = root + u"/bench/calendar-"_s + QString::number(c);
            QDir().mkpath(folder);
            for (int i = 0; i < eventsPerCalendar; ++i) {
                QFile file(folder + u"/event-"_s + QString::number(i) + u".ics"_s);
                file.open(QIODevice::WriteOnly);
                bytes += file.write(eventFile(c, i, from));
            }
        }
    }
};

// The plain reading the first ask is measured against: every file's bytes, nothing parsed.
qint64 readEveryFile(const QString &root)
{
    qint64 read = 0;
    QDirIterator it(root, {u"*.ics"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            read += file.readAll().size();
    }
    return read;
}

// A month view's 42 days from 5 calendars of 2,000 event files (200 of them weekly), asked twice of
// a fresh store. Targets: the first ask at most 1.6 times the plain reading of the files' bytes,
// the second at most a thirtieth of the first (they take about 1.05 times and a fortieth; 5 times
// and a tenth passed them at several times their cost).
void BM_MonthOfFiveCalendars(benchmark::State &state)
{
    Folders folders;
    QTemporaryDir settings;
    Defaults defaults(settings.filePath(u"defaults.json"_s));
    const SystemClock clock;
    using Clock = std::chrono::steady_clock;
    Clock::duration readTime{}, firstTime{}, secondTime{};
    qint64 filesRead = 0;
    qint64 bytesRead = 0;
    qint64 eventsFound = 0;
    qint64 rounds = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bytesRead += readEveryFile(folders.root);
        const auto t1 = Clock::now();
        VdirCalendarStore store(folders.root, defaults, clock, VdirCalendarStore::Consent::given);
        const QList<CalendarInfo> calendars = store.calendars();
        const qsizetype first = store.events(folders.from, folders.to, calendars).size();
        const auto t2 = Clock::now();
        const qsizetype second = store.events(folders.from, folders.to, calendars).size();
        const auto t3 = Clock::now();
        benchmark::DoNotOptimize(second);
        readTime += t1 - t0;
        firstTime += t2 - t1;
        secondTime += t3 - t2;
        filesRead += store.filesRead();
        eventsFound += first;
        ++rounds;
        if (first != second) {
            state.SkipWithError("the second ask found other events");
            return;
        }
    }
    const double firstToReading = double(firstTime.count()) / double(readTime.count());
    const double secondToFirst = double(secondTime.count()) / double(firstTime.count());
    state.counters["files_read"] = double(filesRead) / double(rounds);
    state.counters["bytes_read"] = double(bytesRead) / double(rounds);
    state.counters["events_per_ask"] = double(eventsFound) / double(rounds);
    state.counters["first_ask_ms"]
        = std::chrono::duration<double, std::milli>(firstTime).count() / double(rounds);
    state.counters["second_ask_ms"]
        = std::chrono::duration<double, std::milli>(secondTime).count() / double(rounds);
    goals.did("every file read", filesRead == qint64(calendarCount) * eventsPerCalendar * rounds);
    goals.atMost("ratio_first_to_reading", firstToReading, 1.6);
    goals.atMost("ratio_second_to_first", secondToFirst, 1.0 / 30);
}
BENCHMARK(BM_MonthOfFiveCalendars)->Unit(benchmark::kMillisecond)->Iterations(3);

// A calendar file of the zones `partsOf` describes (zone i's STANDARD and DAYLIGHT parts), each
// used by one event at 09:00 of 1 July 2026. `round` names the zones afresh, so no description is
// one an earlier round worked out.
QByteArray fileOfZones(int zones, int round, const std::function<QByteArray(int)> &partsOf)
{
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Example//Calendar//EN\r\n";
    const auto tzid
        = [round](int zone) { return "Zone " + QByteArray::number(round) + '-' + QByteArray::number(zone); };
    for (int i = 0; i < zones; ++i)
        text += "BEGIN:VTIMEZONE\r\nTZID:" + tzid(i) + "\r\n" + partsOf(i) + "END:VTIMEZONE\r\n";
    for (int i = 0; i < zones; ++i) {
        text += "BEGIN:VEVENT\r\nUID:zone-" + QByteArray::number(i)
            + "@example.org\r\nDTSTAMP:20260101T000000Z\r\nSUMMARY:회의\r\nDTSTART;TZID=" + tzid(i)
            + ":20260701T090000\r\nDTEND;TZID=" + tzid(i) + ":20260701T100000\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// The files of each round of `zones` zones of the parts `partsOf` gives (see `fileOfZones`).
std::function<QByteArray(int)> zonesOf(int zones, std::function<QByteArray(int)> partsOf)
{
    return [zones, partsOf = std::move(partsOf)](int round) { return fileOfZones(zones, round, partsOf); };
}

// Reading a file as a calendar folder's read does, each round one of zones new to the process
// (`fileOf` gives the round's), then again as a refresh of the unchanged file does. Targets: at
// most `limitMs` a file, some 1.7 times what a file of these takes on a quiet machine, so that a
// read twice as slow misses (the costliest file the bounds admit, a few tenths of a second at
// most); no zones worked out past the steps a file may spend (a zone may pass its bound by what
// its last day tried); nothing worked out again.
void readZoneFile(
    benchmark::State &state, int events, double limitMs, const std::function<QByteArray(int)> &fileOf)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration readTime{}, againTime{};
    qint64 eventsRead = 0;
    qint64 bytes = 0;
    qint64 mostSteps = 0;
    qint64 stepsAgain = 0;
    qint64 placesMapped = 0;
    int round = 0;
    BenchGoals goals(state);
    for (auto _ : state) {
        state.PauseTiming();
        const QByteArray file = fileOf(round++);
        bytes += file.size();
        const qint64 worked = IcsZoneDescription::stepsWorked();
        const qint64 mapped = IcsTime::placesMapped();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        const std::optional<IcsItem> item = IcsItem::read(file);
        const auto t1 = Clock::now();
        const qint64 workedFirst = IcsZoneDescription::stepsWorked();
        const std::optional<IcsItem> again = IcsItem::read(file);
        const auto t2 = Clock::now();
        readTime += t1 - t0;
        againTime += t2 - t1;
        mostSteps = std::max(mostSteps, workedFirst - worked);
        stepsAgain += IcsZoneDescription::stepsWorked() - workedFirst;
        placesMapped += IcsTime::placesMapped() - mapped;
        eventsRead += (item ? item->series.size() : 0) + (again ? again->series.size() : 0);
    }
    const double readMs = std::chrono::duration<double, std::milli>(readTime).count() / double(round);
    state.counters["events_read"] = double(eventsRead) / double(round);
    state.counters["file_bytes"] = double(bytes) / double(round);
    state.counters["zone_steps"] = double(mostSteps);
    state.counters["places_mapped"] = double(placesMapped);
    state.counters["read_again_ms"]
        = std::chrono::duration<double, std::milli>(againTime).count() / double(round);
    goals.did("every event read twice", eventsRead == 2 * qint64(events) * round);
    goals.did("zones within the file's steps", mostSteps <= IcsZones::maxFileSteps + 40 * 1'000);
    goals.did("nothing worked out again", stepsAgain == 0);
    goals.atMost("read_ms", readMs, limitMs);
}

// 50 zones as Outlook writes them: summer time by a yearly rule from 1601, each its own offset.
void BM_FileOfFiftyOutlookZones(benchmark::State &state)
{
    readZoneFile(state, 50, 160, zonesOf(50, [](int zone) {
        const auto offset = [](int minutes) {
            return (minutes < 0 ? "-" : "+")
                + QByteArray::number(qAbs(minutes) / 60 * 100 + qAbs(minutes) % 60).rightJustified(4, '0');
        };
        const int standard = (zone % 24 - 11) * 60 + (zone % 2) * 30;
        return "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:" + offset(standard + 60)
            + "\r\nTZOFFSETTO:" + offset(standard)
            + "\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\nEND:STANDARD\r\n"
              "BEGIN:DAYLIGHT\r\nDTSTART:16010101T020000\r\nTZOFFSETFROM:"
            + offset(standard) + "\r\nTZOFFSETTO:" + offset(standard + 60)
            + "\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nEND:DAYLIGHT\r\n";
    }));
}
BENCHMARK(BM_FileOfFiftyOutlookZones)->Unit(benchmark::kMillisecond)->MinTime(1);

// One zone of 235 rules that never yield a start ("30 February", the 37th Sunday of a month...),
// a file of some 10 KB.
void BM_ZoneOfRulesThatNeverStart(benchmark::State &state)
{
    readZoneFile(state, 1, 25, zonesOf(1, [](int) {
        const QByteArrayList barren{"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30",
            "FREQ=MONTHLY;BYSETPOS=37;BYDAY=SU", "FREQ=MONTHLY;BYDAY=30SA",
            "FREQ=MONTHLY;BYMONTHDAY=31;BYMONTH=4"};
        QByteArray parts = "BEGIN:STANDARD\r\nDTSTART:16010101T030000\r\nTZOFFSETFROM:+0200\r\n"
                           "TZOFFSETTO:+0100\r\n";
        for (int rule = 0; rule < 235; ++rule)
            parts += "RRULE:" + barren.at(rule % barren.size()) + "\r\n";
        return parts + "END:STANDARD\r\n";
    }));
}
BENCHMARK(BM_ZoneOfRulesThatNeverStart)->Unit(benchmark::kMillisecond)->MinTime(1);

// As many zones as it takes to spend all the steps a file may, each of rules that look at every
// day of the years shown and find no start: the most any file's zones can cost. Of all steps, the
// days of a monthly rule by weekday cost the most.
void BM_ZonesAsCostlyAsAFileMayHold(benchmark::State &state)
{
    constexpr int zones = IcsZones::maxFileSteps / (IcsZones::maxZoneSteps / 2) + 2;
    readZoneFile(state, zones, 240, zonesOf(zones, [](int) {
        return QByteArray("BEGIN:STANDARD\r\nDTSTART:19000101T030000\r\nTZOFFSETFROM:+0200\r\n"
                          "TZOFFSETTO:+0100\r\nRRULE:FREQ=MONTHLY;BYDAY=6SU\r\n"
                          "END:STANDARD\r\n");
    }));
}
BENCHMARK(BM_ZonesAsCostlyAsAFileMayHold)->Unit(benchmark::kMillisecond)->MinTime(1);

// The files the zones of which once cost seconds to read, each round with its zones named afresh
// (in the text as libical reads it, its lines unfolded), so that no description is one an earlier
// round worked out.
QByteArray zoneCostFile(const char *name, int round)
{
    QFile file(
        QStringLiteral(BW_SOURCE_DIR "/tests/fixtures/calendar-files/zone-cost/") + QLatin1StringView(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = 'R' + QByteArray::number(round);
    return file.readAll()
        .replace("\r\n ", "")
        .replace("TZID:Z", "TZID:" + prefix + 'Z')
        .replace("TZID=Z", "TZID=" + prefix + 'Z')
        .replace(", Z", ", " + prefix + 'Z');
}

void BM_ZoneCostFixture(benchmark::State &state, const char *name, int events, double limitMs)
{
    readZoneFile(state, events, limitMs, [name](int round) { return zoneCostFile(name, round); });
}
BENCHMARK_CAPTURE(BM_ZoneCostFixture, daily_byday, "daily-byday-364-mondays-40-zones.ics", 40, 55)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK_CAPTURE(BM_ZoneCostFixture, daily_byyearday, "daily-byyearday-385-40-zones.ics", 40, 4)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);
BENCHMARK_CAPTURE(
    BM_ZoneCostFixture, display_names, "display-names-400-berlin-wrong-offset-60-events.ics", 60, 15)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1);

} // namespace
