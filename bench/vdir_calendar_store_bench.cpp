#include "bench_goal.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "linux/vdir_calendar_store.h"
#include "platform/api/system_clock.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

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
// a fresh store. Targets: the first ask at most 5 times the plain reading of the files' bytes, the
// second at most a tenth of the first.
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
    goals.atMost("ratio_first_to_reading", firstToReading, 5);
    goals.atMost("ratio_second_to_first", secondToFirst, 0.1);
}
BENCHMARK(BM_MonthOfFiveCalendars)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
