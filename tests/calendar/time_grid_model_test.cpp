/*
 * Checks the path from stored calendar data to a day's time grid. Spans run through the column
 * layout on their own, pixel positions are turned into days and minutes and back, and a day's
 * entries are gathered from events, tasks, focus sessions and study slots. The layout and metrics
 * tests build plain values by hand; the tests on the fixture first fill m_calendar or m_context
 * and then ask for entries. Times are whole minutes of a day, from 0 up to 1440 for its end.
 */
#include "calendar/calendar_fixture.h"
#include "core/calendar/range_data.h"
#include "core/calendar/time_grid_model.h"
#include "core/store/uuid_text.h"
#include "fixtures/notes_by_date.h"

using namespace Qt::StringLiterals;

namespace {

// Input for one entry. The name also becomes the entry's id, so names within one case must differ.
struct Span
{
    const char *name;
    int from; // minutes after 00:00 of 11 March 2026
    int to;
};

// Expected place of one entry: its column, and how many columns its whole cluster is divided into.
struct Slot
{
    const char *name;
    int column;
    int count;
    bool operator==(const Slot &) const = default;
};

void PrintTo(const Slot &slot, std::ostream *os)
{
    *os << slot.name << " " << slot.column << "/" << slot.count;
}

// Runs spans through GridItemLayout::columns and reports the slots in the order the layout
// returned them, so a comparison checks sorting as well as columns.
QList<Slot> layout(const QList<Span> &spans)
{
    const QDateTime base = Dates::make(2026, 3, 11);
    QList<GridEntry> entries;
    for (const Span &span : spans) {
        GridEntry entry;
        entry.id = QString::fromLatin1(span.name);
        entry.start = base.addSecs(span.from * 60);
        entry.end = base.addSecs(span.to * 60);
        entries << entry;
    }
    QList<Slot> slots;
    for (const PlacedEntry &placed : GridItemLayout::columns(entries)) {
        // The layout may reorder entries, so each one is traced back to its span by id rather than
        // by position.
        const auto span = std::find_if(spans.cbegin(), spans.cend(),
            [&](const Span &s) { return placed.entry.id == QLatin1String(s.name); });
        slots << Slot{span->name, placed.column, placed.columnCount};
    }
    return slots;
}

constexpr int h(int hour, int minute = 0)
{
    // For example, h(9, 30) is 9 * 60 + 30 = 570.
    return hour * 60 + minute;
}

using TimeGridModelTest = CalendarFixture;

} // namespace

TEST(GridItemLayout, PlacesOverlapsSideBySide)
{
    // A cluster is a run of entries linked by overlaps, and its members share one column count. In
    // the chain case A overlaps B and B overlaps C, so all three get two columns although A and C
    // never meet. C starts at 10:15, after A ended at 10:00, and goes back to column 0. D starts
    // exactly when C ends, which is no overlap, so it opens a new cluster with a single column.
    const struct
    {
        const char *name;
        QList<Span> in;
        QList<Slot> out;
    } cases[] = {
        {"nothing", {}, {}},
        {"touching ends start a new cluster", {{"a", h(9), h(10)}, {"b", h(10), h(11)}},
            {{"a", 0, 1}, {"b", 0, 1}}},
        {"longer first at equal starts", {{"short", h(9), h(10)}, {"long", h(9), h(12)}},
            {{"long", 0, 2}, {"short", 1, 2}}},
        {"a freed column is taken again",
            {{"A", h(9), h(11)}, {"B", h(9, 30), h(10)}, {"C", h(10), h(10, 30)}},
            {{"A", 0, 2}, {"B", 1, 2}, {"C", 1, 2}}},
        {"a chain is one cluster",
            {{"A", h(9), h(10)}, {"B", h(9, 30), h(10, 30)}, {"C", h(10, 15), h(11)}, {"D", h(11), h(12)}},
            {{"A", 0, 2}, {"B", 1, 2}, {"C", 0, 2}, {"D", 0, 1}}},
        {"equal spans keep their order", {{"event", h(9), h(10)}, {"task", h(9), h(10)}},
            {{"event", 0, 2}, {"task", 1, 2}}},
        {"short entries do not overlap by their drawn height",
            {{"a", h(9), h(9, 5)}, {"b", h(9, 5), h(9, 10)}}, {{"a", 0, 1}, {"b", 0, 1}}},
        {"three at once", {{"a", h(9), h(10)}, {"b", h(9), h(10)}, {"c", h(9), h(10)}},
            {{"a", 0, 3}, {"b", 1, 3}, {"c", 2, 3}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout(c.in), c.out);
    }
}

TEST(GridMetrics, TurnsPointsIntoQuarterHours)
{
    // Seven columns of 100 pixels follow a gutter of 56, so the days cover x from 56 up to, but
    // not including, 756.
    GridMetrics metrics;
    metrics.hourHeight = 44;
    metrics.gutter = 56;
    metrics.columnWidth = 100;
    for (int i = 0; i < 7; ++i)
        metrics.days << Dates::make(2026, 3, 8 + i);
    const double minute = 44.0 / 60;
    // Finding a spot rounds down to the quarter hour that holds the point: 14.9 minutes below
    // 10:00 is still 10:00. The column comes from the distance past the gutter, so x = 160 gives
    // 104 / 100, column 1. Heights outside the grid are held to the first or last quarter, while x
    // outside the columns gives no spot.
    const struct
    {
        const char *name;
        QPointF point;
        std::optional<GridMetrics::Spot> spot;
    } located[] = {
        {"on the gutter line", {56, 0}, GridMetrics::Spot{0, 0}},
        {"left of the gutter line", {55.9, 100}, std::nullopt},
        {"7 minutes below 10:00", {160, 10 * 44 + 7 * minute}, GridMetrics::Spot{1, h(10)}},
        {"14.9 minutes below 10:00", {160, 10 * 44 + 14.9 * minute}, GridMetrics::Spot{1, h(10)}},
        {"below the last hour", {700, 24 * 44 + 30}, GridMetrics::Spot{6, h(23, 45)}},
        {"above the grid", {300, -20}, GridMetrics::Spot{2, 0}},
        {"right of the last column", {756, 100}, std::nullopt},
    };
    for (const auto &c : located) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(metrics.locate(c.point), c.spot);
    }
    // A height read as a minute rounds to the nearest quarter instead, so 7.5 minutes become 15
    // and 22.4 stay at 15. The result may reach 1440, which a spot cannot, because an entry may
    // end at midnight but not start there.
    const struct
    {
        const char *name;
        double y;
        int minute;
    } heights[] = {
        {"7 minutes", 7 * minute, 0},
        {"7.5 minutes round up", 7.5 * minute, 15},
        {"22.4 minutes", 22.4 * minute, 15},
        {"above the grid", -40, 0},
        {"beyond the grid", 25 * 44, 1440},
        {"the end of the day", 24 * 44, 1440},
    };
    for (const auto &c : heights) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(metrics.minute(c.y), c.minute);
    }
    // The point lies right of the gutter and within the day's height, so only the missing column
    // width can leave it without a spot.
    metrics.columnWidth = 0;
    EXPECT_FALSE(metrics.locate({100, 100})) << "a grid without room has no day columns";
}

TEST(GridMetrics, MapsTimesAndHeightsBothWaysBelowATopStrip)
{
    // The height of 49.7 makes most lines fall on fractions of a pixel, which would expose a
    // conversion that only works for whole numbers.
    const struct
    {
        const char *name;
        double top;
        double hourHeight;
    } cases[] = {{"no strip", 0, 44}, {"a strip of 7", 7, 44}, {"a strip of 7, taller rows", 7, 49.7}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GridMetrics metrics;
        metrics.top = c.top;
        metrics.hourHeight = c.hourHeight;
        metrics.gutter = 56;
        metrics.columnWidth = 100;
        metrics.days << Dates::make(2026, 3, 8);
        EXPECT_DOUBLE_EQ(metrics.y(0), c.top) << "the first line lies below the strip";
        EXPECT_DOUBLE_EQ(metrics.y(h(10)), c.top + 10 * c.hourHeight);
        // Goes through each quarter-hour line, including 1440, the line that closes the day.
        for (int minute = 0; minute <= 1440; minute += 15) {
            SCOPED_TRACE(minute);
            const double y = metrics.y(minute);
            EXPECT_EQ(metrics.minute(y), minute);
            // Within a third of a quarter hour of its line, either side, a height still reads as it.
            EXPECT_EQ(metrics.minute(y - c.hourHeight / 12), minute);
            EXPECT_EQ(metrics.minute(y + c.hourHeight / 12), minute);
            // The closing line starts no quarter hour, so it is left out of the spot checks.
            if (minute < 1440) {
                // Half a pixel to either side avoids depending on rounding errors exactly on the
                // line. Because spots round down, the point just above a line belongs to the
                // quarter before it, except at 00:00, where there is none.
                EXPECT_EQ(metrics.locate({60, y + 0.5}), (GridMetrics::Spot{0, minute}));
                EXPECT_EQ(metrics.locate({60, y - 0.5}), (GridMetrics::Spot{0, std::max(0, minute - 15)}));
            }
        }
        EXPECT_EQ(metrics.locate({60, c.top / 2}), (GridMetrics::Spot{0, 0})) << "the strip belongs to 00:00";
    }
}

// The count is held between 0 and 1440 for moments outside the day, and seconds are dropped:
// 14:05:59 counts as 845.
TEST(TimeGridItems, CountsMinutesWithinTheDay)
{
    const QDateTime day = Dates::make(2026, 3, 11);
    EXPECT_EQ(TimeGridItems::minutes(Dates::make(2026, 3, 10, 22), day), 0);
    EXPECT_EQ(TimeGridItems::minutes(Dates::make(2026, 3, 11, 14, 5).addSecs(59), day), h(14, 5));
    EXPECT_EQ(TimeGridItems::minutes(Dates::make(2026, 3, 12), day), 1440);
    EXPECT_EQ(TimeGridItems::minutes(Dates::make(2026, 3, 12, 2), Dates::make(2026, 3, 11, 15)), 1440)
        << "any time of the day names the day";
}

TEST_F(TimeGridModelTest, GathersTheDaysEntriesInTheirOrder)
{
    const QDateTime wed = at(3, 11);
    const QDateTime thu = at(3, 12);
    // Crosses midnight, so it has to turn up on both Wednesday and Thursday.
    CalendarEvent night = timedEvent(u"night"_s, at(3, 11, 22), at(3, 12, 2));
    night.eventIdentifier = u"night-id"_s;
    CalendarEvent allDay = timedEvent(u"all day"_s, wed, thu);
    allDay.isAllDay = true;
    CalendarEvent weekly = timedEvent(u"weekly"_s, at(3, 11, 9), at(3, 11, 10));
    weekly.eventIdentifier = u"series"_s;
    // Shares its identifier with the first occurrence; only the start date can tell the two ids
    // apart.
    CalendarEvent weeklyNext = weekly;
    weeklyNext.startDate = at(3, 18, 9);
    weeklyNext.endDate = at(3, 18, 10);
    m_calendar.setEvents({night, allDay, weekly, weeklyNext});
    TaskItem *blocked = addTask(u"blocked"_s, at(3, 11, 14), true, 45);
    // Starts a day before the day asked for, so on the 11th it can only appear as a repeat copy.
    TaskItem *daily = addTask(u"daily"_s, at(3, 10, 14), true, 30, RepeatType::daily);
    addTask(u"no block"_s, at(3, 11, 15), true, 0);
    addTask(u"no time"_s, at(3, 11), false, 30);
    TaskItem *doneDaily = addTask(u"done daily"_s, at(3, 10, 16), true, 30, RepeatType::daily);
    doneDaily->setStatusRaw(2);
    PomodoroSession *instant = addSession(u"instant"_s, at(3, 11, 11), 0);
    TaskItem *project = addProject(u"과목"_s);
    project->setCreatedAt(at(1, 1));
    // Both slots name day 4, which lands on Wednesday 11 March: the count takes Sunday as 1.
    project->setStudySlots({StudySlot{{4}, h(7), 30, {}}, StudySlot{{4}, h(19), 60, {}}});

    // Two weeks are covered so that both weekly occurrences, on the 11th and the 18th, fall
    // inside.
    const RangeData data(m_calendar, at(3, 8), at(3, 22), m_context->fetch<TaskItem>(),
        notesByDate(*m_context), m_context->fetch<PomodoroSession>());
    const QList<GridEntry> entries = TimeGridItems::gridItems(data, wed);
    QStringList ids;
    for (const GridEntry &entry : entries)
        ids << entry.id;
    const QString uid = UuidText::format(daily->uid());
    const QString projectUid = UuidText::format(project->uid());
    // The all-day event, the task of zero length, the task without a time and the finished daily
    // task are absent. Within the events the start decides, so weekly at 9:00 precedes night at
    // 22:00 although it was set later. The ids of repeat copies and study blocks add their start
    // in seconds, since one task can yield several of them.
    EXPECT_EQ(ids,
        (QStringList{u"e-series-"_s + Dates::secondsText(weekly.startDate),
            u"e-night-id-"_s + Dates::secondsText(night.startDate),
            u"t-"_s + uid + u'-' + Dates::secondsText(at(3, 11, 14)),
            u"t-"_s + UuidText::format(blocked->uid()), u"f-"_s + UuidText::format(instant->uid()),
            u"s-"_s + projectUid + u'-' + Dates::secondsText(at(3, 11, 7)),
            u"s-"_s + projectUid + u'-' + Dates::secondsText(at(3, 11, 19))}))
        << "events, tasks (in the day's task order), focus sessions, study blocks";
    EXPECT_TRUE(entries[2].repeatCopy);
    EXPECT_EQ(entries[2].start, at(3, 11, 14));
    EXPECT_EQ(entries[2].end, at(3, 11, 14, 30));
    EXPECT_FALSE(entries[3].repeatCopy);
    EXPECT_EQ(entries[3].end, at(3, 11, 14, 45));
    EXPECT_EQ(entries[4].end, at(3, 11, 11, 1)) << "a focus session lasts at least a minute";

    const QList<GridEntry> next = TimeGridItems::gridItems(data, thu);
    ASSERT_FALSE(next.isEmpty());
    EXPECT_EQ(next[0].id, entries[1].id) << "the night keeps one id on both days";
    // The entry keeps the event's full times rather than a part cut to the day.
    // TimeGridItems::minutes does the cutting: on Thursday this night runs from 0 to 120.
    EXPECT_EQ(next[0].start, night.startDate);
    EXPECT_EQ(next[0].end, night.endDate);
    EXPECT_EQ(TimeGridItems::gridItems(data, at(3, 18))[0].id,
        u"e-series-"_s + Dates::secondsText(weeklyNext.startDate))
        << "each occurrence its own id";
}

TEST_F(TimeGridModelTest, LetsOnlyWhatTakesChangesBeMoved)
{
    CalendarInfo readOnly = m_calendar.calendars().first();
    readOnly.allowsContentModifications = false;
    GridEntry event = GridEntry::ofEvent(timedEvent(u"e"_s, at(3, 11, 9), at(3, 11, 10)));
    // Carries nothing but its source, so the answers below rest on the source and the repeat flag
    // alone.
    GridEntry task;
    task.source = GridEntry::Source::task;
    GridEntry copy = task;
    copy.repeatCopy = true;
    GridEntry focus;
    focus.source = GridEntry::Source::focus;
    GridEntry study;
    study.source = GridEntry::Source::study;
    EXPECT_FALSE(event.isEditable()) << "an event without a calendar";
    event.event.calendar = m_calendar.calendars().first();
    EXPECT_TRUE(event.isEditable());
    event.event.calendar = readOnly;
    EXPECT_FALSE(event.isEditable());
    EXPECT_TRUE(task.isEditable());
    EXPECT_FALSE(copy.isEditable());
    EXPECT_FALSE(focus.isEditable());
    EXPECT_FALSE(study.isEditable());
}

// Without an identifier the id has to come from the event's contents: equal contents give the same
// id, and a changed title gives another.
TEST_F(TimeGridModelTest, GivesAnEventWithoutIdentifierAStableOne)
{
    CalendarEvent event = timedEvent(u"no id"_s, at(3, 11, 9), at(3, 11, 10));
    const QString first = GridEntry::ofEvent(event).id;
    EXPECT_EQ(GridEntry::ofEvent(event).id, first);
    event.title = u"another"_s;
    EXPECT_NE(GridEntry::ofEvent(event).id, first);
}
