/*
 * Checks the study timetable of a project against fixed dates in March 2025: the day keys and
 * labels made from it, which slots and timed blocks fall on a day, whether a day counts for study,
 * and which notes go with it. Slots hold weekday numbers with 1 for Sunday to 7 for Saturday, a
 * start in minutes after midnight, a length in minutes and an optional first day. Most tests walk
 * a table of cases and name the failing row through a trace. The schedule tests build projects
 * through a shared fixture that owns them. The tests of slots kept between passes carry state from
 * row to row, so their rows must stay in order.
 */
#include "core/store/dates.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "core/study/kept_day_slots.h"
#include "core/study/study.h"
#include "core/study/study_day.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// Days of March 2025; the 5th is a Wednesday.
QDateTime march(int d, int hour = 0, int minute = 0)
{
    return Dates::make(2025, 3, d, hour, minute);
}

// Reduces slots to their start minutes in the order given, so that one comparison checks both
// which slots came back and how they were ordered.
QList<int> starts(const QList<StudySlot> &slots)
{
    QList<int> list;
    for (const StudySlot &slot : slots)
        list.append(slot.start);
    return list;
}

// Does the same for blocks, using the slot's own start minute and not the clock time of the
// interval. The two can differ on a day when the clocks change.
QList<int> starts(const QList<Study::Block> &blocks)
{
    QList<int> list;
    for (const Study::Block &block : blocks)
        list.append(block.start);
    return list;
}

// Owns the records a test makes and fixes "now", which is passed to the study functions as an
// argument, so the results don't depend on the day the tests run.
class StudyScheduleTest : public ::testing::Test
{
protected:
    // "Now" is Wednesday 5 March 2025, 14:00.
    const QDateTime now = march(5, 14);

    // The defaults put the creation on Monday 3 March, two days before "now", and leave the exam
    // date null, which means no exam. The fixture keeps ownership, so the pointer must not be
    // deleted or used after the test.
    TaskItem *project(
        const QList<StudySlot> &slots, const QDateTime &created = march(3, 10), const QDateTime &exam = {})
    {
        auto item = std::make_unique<TaskItem>(u"정보처리기사"_s, exam, TaskPriority::none, true, created);
        item->setStudySlots(slots);
        m_items.push_back(std::move(item));
        return m_items.back().get();
    }
    Note *note(const QString &title)
    {
        m_notes.push_back(std::make_unique<Note>(title, QString(), now, madeAt));
        return m_notes.back().get();
    }

    // The vectors hold pointers to the records, so growing them doesn't move a record, and
    // pointers handed out earlier in a test stay valid.
    std::vector<std::unique_ptr<TaskItem>> m_items;
    std::vector<std::unique_ptr<Note>> m_notes;
};

} // namespace

// The key must follow the local day whatever time spec the date carries. In New York, for example,
// 23:59 on the 5th is 04:59 UTC on the 6th, and the key still has to read 2025-03-05. A null date
// gives a key of zeros instead of an empty string.
TEST(StudyLabels, DayKeyIsTheLocalCalendarDay)
{
    const struct
    {
        const char *name;
        QDateTime date;
        const char *key;
    } cases[] = {
        {"midnight", march(5), "2025-03-05"},
        {"a minute before the next day, given in UTC", march(5, 23, 59).toUTC(), "2025-03-05"},
        {"the next midnight", march(6), "2025-03-06"},
        {"a year below 1000 keeps four digits", Dates::make(987, 1, 2, 12), "0987-01-02"},
        {"no date", QDateTime(), "0000-00-00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Study::dayKey(c.date), QString::fromLatin1(c.key));
    }
}

// Days are read as a set in Monday-first order: duplicates count once, order doesn't matter, and
// numbers outside 1 to 7 are dropped, so {2, 9, 3, 0} is Monday and Tuesday. Three or more days in
// a row become a range, and two are listed. Sunday comes last, which is why {6, 7, 1} is a range
// from Friday to Sunday, while {1, 2, 3} doesn't wrap round and lists Sunday at the end.
TEST(StudyLabels, DaysLabelNamesRunsAndLists)
{
    const struct
    {
        QList<int> days;
        QString label;
    } cases[] = {
        {{}, u"요일 없음"_s},
        {{1, 2, 3, 4, 5, 6, 7}, u"매일"_s},
        {{7, 3, 1, 5, 2, 4, 6, 3, 3}, u"매일"_s},
        {{2, 3, 4, 5, 6}, u"월~금"_s},
        {{4, 2, 3}, u"월~수"_s},
        {{6, 7, 1}, u"금~일"_s},
        {{6, 7}, u"금·토"_s},
        {{7, 1}, u"토·일"_s},
        {{1, 2}, u"월·일"_s},
        {{1, 2, 3}, u"월·화·일"_s},
        {{2, 4, 6}, u"월·수·금"_s},
        {{4}, u"수"_s},
        {{2, 2, 3, 3, 4}, u"월~수"_s},
        {{2, 9, 3, 0}, u"월·화"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<int>(c.days.begin(), c.days.end())));
        EXPECT_EQ(Study::daysLabel(c.days), c.label);
    }
}

// Both times are reduced to a time of day, modulo 1440 minutes. 1410 plus 60 is 1470, shown as
// 00:30; -30 becomes 23:30; 2000 becomes 560, or 09:20, and a length of two whole days ends at the
// same time. The largest int leaves 127, or 02:07, and twice that is 254, or 04:14, so start and
// length can't simply be added as ints.
TEST(StudyLabels, SlotLabelShowsDaysAndClockTimes)
{
    const struct
    {
        StudySlot slot;
        QString label;
    } cases[] = {
        {{{2, 3, 4, 5, 6}, 480, 90, std::nullopt}, u"월~금 08:00–09:30"_s},
        {{{1, 2, 3, 4, 5, 6, 7}, 1410, 60, std::nullopt}, u"매일 23:30–00:30"_s},
        {{{7, 1}, -30, 30, std::nullopt}, u"토·일 23:30–00:00"_s},
        {{{4}, 2000, 2880, std::nullopt}, u"수 09:20–09:20"_s},
        {{{}, 0, 0, std::nullopt}, u"요일 없음 00:00–00:00"_s},
        {{{2}, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::nullopt},
            u"월 02:07–04:14"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label.toStdString());
        EXPECT_EQ(Study::slotLabel(c.slot), c.label);
    }
}

// The word is added after a space unless the title already holds it somewhere, even in the middle.
// An empty title therefore gives the word with a leading space.
TEST_F(StudyScheduleTest, TaskTitleAddsTheWordOnce)
{
    const struct
    {
        QString title;
        QString taskTitle;
    } cases[] = {
        {u"정보처리기사"_s, u"정보처리기사 공부"_s},
        {u"영어 공부 계획"_s, u"영어 공부 계획"_s},
        {u"공부"_s, u"공부"_s},
        {QString(), u" 공부"_s},
    };
    for (const auto &c : cases) {
        TaskItem *p = project({});
        p->setTitle(c.title);
        EXPECT_EQ(Study::taskTitle(*p), c.taskTitle) << c.title.toStdString();
    }
}

// Only a readable slot or a total above zero counts. The slots are set as JSON text here so that
// text which can't be decoded can be tried too; it behaves like no slots.
TEST_F(StudyScheduleTest, HasStudyNeedsSlotsOrAProgressTotal)
{
    const struct
    {
        const char *name;
        QString slotsJSON;
        int total;
        QDateTime exam;
        bool hasStudy;
    } cases[] = {
        {"a slot", uR"([{"days":[2],"minutes":30,"start":480}])"_s, 0, {}, true},
        {"a progress total", QString(), 120, {}, true},
        {"an exam date alone", QString(), 0, march(20), false},
        {"a negative total", QString(), -1, {}, false},
        {"slot text that does not read", u"[{\"days\":"_s, 0, {}, false},
        {"nothing", QString(), 0, {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskItem *p = project({}, march(3), c.exam);
        p->setStudySlotsJSON(c.slotsJSON);
        p->setProgressTotal(c.total);
        EXPECT_EQ(Study::hasStudy(*p), c.hasStudy);
    }
}

// One project shows where the three functions part. All of them start no earlier than the creation
// day, taken as a whole day, but only slotsOn and isStudyDay stop after the exam day. On Thursday
// the 13th blocks still gives 540 while the other two give nothing.
TEST_F(StudyScheduleTest, SlotsStudyDaysAndBlocksOverAFortnight)
{
    // Created Monday 3 March, exam Wednesday 12 March.
    TaskItem *p = project(
        {
            {{2, 4, 6}, 480, 60, std::nullopt}, // from the creation day
            {{4}, 1200, 30, u"2025-03-05"_s},
            {{4}, 600, 0, std::nullopt}, // no length: counts for the day, gives no time
            {{5}, 540, 30, u"2025-03-06"_s},
        },
        march(3, 10), march(12));
    const struct
    {
        const char *name;
        QDateTime date;
        QList<int> slotsOn;
        bool studyDay;
        QList<int> blocks;
    } cases[] = {
        {"a Wednesday before the creation day", Dates::make(2025, 2, 26, 9), {}, false, {}},
        {"the creation day itself", march(3, 23, 59), {480}, true, {480}},
        {"a day without study", march(4, 12), {}, false, {}},
        {"a start day equal to the day", march(5), {480, 1200}, true, {480, 1200}},
        {"a Thursday slot from its own start day", march(6, 8), {540}, true, {540}},
        {"the exam day keeps its slots", march(12, 18), {480, 1200}, true, {480, 1200}},
        {"the day after the exam", march(13), {}, false, {540}},
        {"a Friday after the exam", march(14), {}, false, {480}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(starts(Study::slotsOn(*p, c.date)), c.slotsOn);
        EXPECT_EQ(Study::isStudyDay(*p, c.date, now), c.studyDay);
        EXPECT_EQ(starts(Study::blocks(*p, c.date)), c.blocks);
    }
}

// Slots without a length are left out of both lists, so a caller can't decide whether a day is a
// study day by testing either list for emptiness.
TEST_F(StudyScheduleTest, ASlotWithoutLengthStillMakesAStudyDay)
{
    TaskItem *p = project({{{3}, 600, 0, std::nullopt}});
    EXPECT_TRUE(Study::isStudyDay(*p, march(4), now));
    EXPECT_TRUE(Study::slotsOn(*p, march(4)).isEmpty());
    EXPECT_TRUE(Study::blocks(*p, march(4)).isEmpty());
}

// The status of the project matters to slotsOn alone: blocks and isStudyDay go on answering from
// the timetable after the project is done.
TEST_F(StudyScheduleTest, ADoneProjectHasNoSlotsButStillBlocksAndStudyDays)
{
    TaskItem *p = project({{{4}, 480, 30, std::nullopt}});
    p->setStatus(TaskStatus::done, now);
    EXPECT_TRUE(Study::slotsOn(*p, march(5)).isEmpty());
    EXPECT_TRUE(Study::isStudyDay(*p, march(5), now));
    EXPECT_EQ(starts(Study::blocks(*p, march(5))), QList<int>{480});

    TaskItem *task = project({{{4}, 480, 30, std::nullopt}});
    task->setIsProject(false);
    EXPECT_TRUE(Study::slotsOn(*task, march(5)).isEmpty()) << "only a project has study slots";
}

// The day's slots kept from pass to pass are always what slotsOn gives now: each thing it reads
// that changes is worked out again.
TEST_F(StudyScheduleTest, KeptDaySlotsFollowEverythingSlotsOnReads)
{
    // Wednesdays at 08:00, and at 20:00 from the 5th; created Monday 3 March, exam on the 12th.
    TaskItem *exam
        = project({{{4}, 480, 30, std::nullopt}, {{4}, 1200, 30, u"2025-03-05"_s}}, march(3, 10), march(12));
    // Shares the uid of the first project but has another timetable, so slots kept under the uid
    // alone would be handed to the wrong record.
    TaskItem *sameUid = project({{{4}, 600, 30, std::nullopt}}, march(3, 10));
    sameUid->setUid(exam->uid());
    Study::KeptDaySlots kept;
    const auto noStep = [] {};
    // Each step changes the same project and the change stays for the rows below. The Thursday
    // row, for example, gives 540 only because the edit above it added day 5. Rows without a step
    // check that a new day or record is noticed as well.
    const struct
    {
        const char *name;
        std::function<void()> step;
        TaskItem *read;
        QDateTime date;
        QList<int> starts;
    } cases[] = {
        {"the first pass", noStep, exam, march(5), {480, 1200}},
        {"nothing changed", noStep, exam, march(5, 14), {480, 1200}},
        {"the timetable edited",
            [&] {
                exam->setStudySlots({{{4, 5}, 540, 30, std::nullopt}});
            },
            exam, march(5), {540}},
        {"another day", noStep, exam, march(6), {540}},
        {"a day without study", noStep, exam, march(7), {}},
        {"the project done", [&] { exam->setStatus(TaskStatus::done, march(5, 9)); }, exam, march(5), {}},
        {"the project open again", [&] { exam->setStatus(TaskStatus::open, march(5, 9)); }, exam, march(5),
            {540}},
        {"the exam moved before the day", [&] { exam->setDueDate(march(4, 9)); }, exam, march(5), {}},
        {"the exam moved to the day", [&] { exam->setDueDate(march(5, 23)); }, exam, march(5), {540}},
        {"created after the day", [&] { exam->setCreatedAt(march(6, 9)); }, exam, march(5), {}},
        {"created that day", [&] { exam->setCreatedAt(march(5, 23)); }, exam, march(5), {540}},
        {"another record with the same uid", noStep, sameUid, march(5), {600}},
        {"the first record after it", noStep, exam, march(5), {540}},
        {"text that does not decode", [&] { exam->setStudySlotsJSON(u"[{\"days\":"_s); }, exam, march(5), {}},
        {"a timetable again",
            [&] {
                exam->setStudySlots({{{4}, 480, 30, std::nullopt}});
            },
            exam, march(5), {480}},
        {"no longer a project", [&] { exam->setIsProject(false); }, exam, march(5), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.step();
        kept.beginPass();
        // The slots are held in a list of their own, so they can still be compared after the pass
        // has ended.
        const QList<StudySlot> slots = kept.on(*c.read, Study::StudyDay::of(c.date));
        kept.endPass();
        EXPECT_EQ(starts(slots), c.starts);
        // The direct answer is the reference: the row's own starts show that the case does what
        // its name says, and this shows that nothing stale was kept.
        EXPECT_EQ(slots, Study::slotsOn(*c.read, c.date));
    }
}

// A zone with the same midnight as the last one still puts the project's own dates on other days:
// on 10 May 1987 Seoul went from +9 to +10 at 02:00 and Tokyo stayed at +9, so a project made at
// 23:30 that day in Tokyo was made on the 11th in Seoul. A pass the zone changed during keeps
// nothing for the next.
TEST_F(StudyScheduleTest, KeptDaySlotsAreWorkedOutAgainInAnotherZone)
{
    // TZ belongs to the whole process, so the value found on entry is saved before the loop
    // overwrites it.
    const QByteArray savedZone = qgetenv("TZ");
    const QDateTime created = QDateTime::fromSecsSinceEpoch(547655400, Qt::UTC); // 14:30 UTC on 10 May 1987
    // Nine hours earlier is 05:30 UTC, which is 14:30 in Tokyo and 15:30 in Seoul, so both zones
    // agree that the day asked for is the 10th.
    const QDateTime afternoon = created.addSecs(-9 * 3600);
    TaskItem *daily = project({{{1, 2, 3, 4, 5, 6, 7}, 480, 30, std::nullopt}}, created);
    Study::KeptDaySlots kept;
    const struct
    {
        const char *name;
        const char *zoneAtStart;
        const char *zone;
        QList<int> starts;
    } cases[] = {
        {"Tokyo", "Asia/Tokyo", "Asia/Tokyo", {480}},
        {"Seoul", "Asia/Seoul", "Asia/Seoul", {}},
        {"Seoul from the middle of a pass begun in Tokyo", "Asia/Tokyo", "Asia/Seoul", {}},
        {"Tokyo after it", "Asia/Tokyo", "Asia/Tokyo", {480}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        qputenv("TZ", c.zoneAtStart);
        kept.beginPass();
        // In the third row the zone changes between the start of the pass and the lookup. The
        // empty answer worked out for Seoul must not be kept as Tokyo's, or the last row would get
        // it instead of 480.
        qputenv("TZ", c.zone);
        const Study::StudyDay day = Study::StudyDay::of(afternoon);
        EXPECT_EQ(day.key, u"1987-05-10"_s);
        EXPECT_EQ(day.start, QDateTime::fromSecsSinceEpoch(547570800, Qt::UTC)) << "the same midnight";
        EXPECT_EQ(starts(kept.on(*daily, day)), c.starts);
        kept.endPass();
    }
    qputenv("TZ", savedZone);
}

// Starts outside 0 to 1439 make no block, although slotsOn still returns them. The blocks are
// ordered by start and cover the whole day, so asking at 16:00 also gives those that are already
// over.
TEST_F(StudyScheduleTest, BlocksAreSortedWallClockIntervals)
{
    TaskItem *p = project({
        {{4}, 900, 45, std::nullopt},
        {{4}, 480, 30, std::nullopt},
        {{4}, 480, 60, std::nullopt},
        {{4}, 1440, 30, std::nullopt}, // not a time of day
        {{4}, -10, 30, std::nullopt},
    });
    EXPECT_EQ(starts(Study::slotsOn(*p, march(5))), (QList<int>{900, 480, 480, 1440, -10}))
        << "slotsOn keeps the slot order";
    const QList<Study::Block> blocks = Study::blocks(*p, march(5, 16));
    const QList<Study::Block> expected{
        {{march(5, 8), 30 * 60}, 480},
        {{march(5, 8), 60 * 60}, 480},
        {{march(5, 15), 45 * 60}, 900},
    };
    EXPECT_EQ(blocks, expected);
}

TEST_F(StudyScheduleTest, ABlockAtATimeTheClocksSkipStartsAtTheNextTime)
{
    // Sunday 9 March 2025: in New York the clocks go from 02:00 to 03:00.
    TaskItem *p = project({{{1}, 150, 60, std::nullopt}});
    const QList<Study::Block> blocks = Study::blocks(*p, Dates::make(2025, 3, 9, 12));
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks.first().start, 150) << "the task id is made of the slot's own start";
    EXPECT_EQ(blocks.first().interval.seconds, 3600);
    const Dates::Components c = Dates::components(blocks.first().interval.start);
    // Only a run with TZ set to New York meets the gap. There 02:30 doesn't exist and the block
    // moves to 03:00, with its length and its slot start of 150 unchanged.
    if (qgetenv("TZ") == "America/New_York")
        EXPECT_EQ(QTime(c.hour, c.minute), QTime(3, 0));
    else
        EXPECT_EQ(QTime(c.hour, c.minute), QTime(2, 30));
}

// Without slots the exam date alone opens the days, compared as whole days: 01:00 today counts
// although "now" is 14:00, and so does 22:00 on an exam day whose exam is at 09:00. With neither
// slots nor exam no day counts.
TEST_F(StudyScheduleTest, WithoutSlotsEveryDayFromTodayToTheExamIsAStudyDay)
{
    TaskItem *exam = project({}, march(1), march(12, 9));
    TaskItem *none = project({}, march(1));
    const struct
    {
        const char *name;
        QDateTime date;
        bool studyDay;
    } cases[] = {
        {"yesterday", march(4, 23), false},
        {"today before now", march(5, 1), true},
        {"the exam day", march(12, 22), true},
        {"after the exam", march(13), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Study::isStudyDay(*exam, c.date, now), c.studyDay);
        EXPECT_FALSE(Study::isStudyDay(*none, c.date, now));
    }
}

// Pairs come in project order, then in the order of each project's note ids, so b precedes a. The
// same note may appear under several projects. An id that matches no note is skipped, and of two
// notes sharing a uid the first in the list is taken.
TEST_F(StudyScheduleTest, NotesOnListsTheLinkedNotesOfTheDaysStudy)
{
    Note *a = note(u"요약"_s);
    Note *b = note(u"기출"_s);
    Note *c = note(u"단어장"_s);
    Note *aCopy = note(u"요약 사본"_s);
    aCopy->setUid(a->uid());
    const QString deleted = UuidText::format(QUuid::createUuid());
    const auto id = [](const Note *n) { return UuidText::format(n->uid()); };

    TaskItem *wednesdays = project({{{4}, 480, 30, std::nullopt}});
    wednesdays->setNoteIDs({id(b), deleted, id(a)});
    TaskItem *tuesdays = project({{{3}, 480, 30, std::nullopt}});
    tuesdays->setNoteIDs({id(c)});
    TaskItem *withoutNotes = project({{{4}, 480, 30, std::nullopt}});
    TaskItem *alsoWednesdays = project({{{4}, 600, 30, std::nullopt}});
    alsoWednesdays->setNoteIDs({id(a)});
    // Has a slot on the day and a linked note, so being no project is the one thing that keeps it
    // out of the result.
    TaskItem *plainTask = project({{{4}, 480, 30, std::nullopt}});
    plainTask->setIsProject(false);
    plainTask->setNoteIDs({id(c)});

    const QList<TaskItem *> projects{wednesdays, tuesdays, withoutNotes, alsoWednesdays, plainTask};
    const QList<Note *> notes{a, b, c, aCopy};
    const QList<Study::ProjectNote> expected{{wednesdays, b}, {wednesdays, a}, {alsoWednesdays, a}};
    EXPECT_EQ(Study::notesOn(march(5, 9), projects, notes, now), expected);
    EXPECT_EQ(Study::notesOn(march(4), projects, notes, now), (QList<Study::ProjectNote>{{tuesdays, c}}));
    EXPECT_TRUE(Study::notesOn(march(6), projects, notes, now).isEmpty());
}
