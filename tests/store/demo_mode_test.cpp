/*
 * Builds demo stores at a fixed moment and compares their tasks, notes, focus sessions, diet
 * records, settings, PDF and ink with the expected contents. The fixture's make() runs the start
 * in its needed order: settings with launch arguments, then the store lock, then the container,
 * which takes the lock over. Expected dates are worked out from that fixed moment, so the results
 * do not hang on the day the tests run. Several tests match records by position, so they also pin
 * the order in which the demo data is created.
 */
#include "core/demo/demo_mode.h"
#include "core/diet/diet.h"
#include "core/diet/workout_task.h"
#include "core/ink/ink_drawing.h"
#include "core/notes/note_pages.h"
#include "core/notes/note_position.h"
#include "core/store/dates.h"
#include "core/store/defaults.h"
#include "core/store/model_context.h"
#include "core/store/sample_data.h"
#include "core/store/store_lock.h"
#include "core/store/uuid_text.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPdfDocument>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Holds what a demo start needs and keeps the settings reachable after it. Each make() replaces
// m_defaults, so a reference to the settings of an earlier call must not be used afterwards.
class DemoStore : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running without a folder for the settings
    // file.
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    // A fresh demo store made under the launch arguments.
    std::unique_ptr<ModelContext> make(const QStringList &arguments = {})
    {
        // The path is the same for each make() in a test, so later starts open the settings file
        // that earlier ones used.
        m_defaults = std::make_unique<Defaults>(m_dir.filePath(u"settings.json"_s), arguments);
        QString error;
        std::unique_ptr<StoreLock> lock = DemoMode::lockStore(&error);
        // If the lock is refused, the container is not attempted and error still holds the lock's
        // message. The result is then null, and since the check below does not stop the test,
        // callers assert on the returned pointer themselves.
        std::unique_ptr<ModelContext> context
            = lock ? DemoMode::makeContainer(*m_defaults, m_now, std::move(lock), &error) : nullptr;
        EXPECT_TRUE(context) << error.toStdString();
        return context;
    }

    // Gives the first record with exactly this title, or null when there is none. Duplicates go
    // unnoticed here, so counts are checked separately. The record belongs to the context, so the
    // pointer must not be used after the context is gone.
    template <class Model> static Model *titled(const ModelContext &context, const QString &title)
    {
        const QList<Model *> found
            = context.fetch<Model>([&title](const Model &record) { return record.title() == title; });
        return found.isEmpty() ? nullptr : found.first();
    }

    // Declared before m_defaults so that it is destroyed after it: the settings object is gone
    // before its folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<Defaults> m_defaults;
    // The start of every demo store made here: a holiday's small hours.
    const QDateTime m_now{QDate(2026, 12, 25), QTime(1, 30)};
};

} // namespace

// Counts the records by kind, once for a plain start and once with the PDF note. The 3 projects
// and 10 other tasks add up to the 13 rows of the task table further down.
TEST_F(DemoStore, HoldsTheDemoDataSet)
{
    const struct
    {
        const char *name;
        QStringList arguments;
        qsizetype notes;
    } cases[] = {
        {"plain", {}, 7},
        {"with the PDF note", {u"-BWPdfNote"_s, u"YES"_s}, 8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<ModelContext> context = make(c.arguments);
        ASSERT_TRUE(context);
        EXPECT_EQ(context->fetch<TaskItem>([](const TaskItem &t) { return t.isProject(); }).size(), 3);
        EXPECT_EQ(context->fetch<TaskItem>([](const TaskItem &t) { return !t.isProject(); }).size(), 10);
        EXPECT_EQ(context->fetch<Note>().size(), c.notes);
        EXPECT_EQ(context->fetch<PomodoroSession>().size(), 2);
        EXPECT_EQ(context->fetch<DietProfile>().size(), 1);
        const QList<DietLog *> logs = context->fetch<DietLog>();
        EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                      [](DietLog *l) { return l->kind() == DietLog::Kind::weight; }),
            5);
        EXPECT_EQ(std::count_if(
                      logs.begin(), logs.end(), [](DietLog *l) { return l->kind() == DietLog::Kind::meal; }),
            2);
        // The demo data must already be saved when the store is handed over, with nothing pending.
        EXPECT_FALSE(context->hasChanges());
        // Comparing two booleans covers both directions: the PDF note exists in the case with 8
        // notes and is missing in the one with 7.
        EXPECT_EQ(titled<Note>(*context, DemoMode::pdfNoteTitle) != nullptr, c.notes == 8);
    }
}

// Looks records up by title and checks the dates and links between them. The start is 01:30 on 25
// December, so today is midnight of that date.
TEST_F(DemoStore, DatesFollowTheDayOfTheStart)
{
    const std::unique_ptr<ModelContext> context = make();
    ASSERT_TRUE(context);
    const QDateTime today = Dates::startOfDay(m_now);

    TaskItem *booking = titled<TaskItem>(*context, DemoMode::bookingTaskTitle);
    ASSERT_TRUE(booking);
    EXPECT_EQ(booking->dueDate(), Dates::at(today, 14, 0));
    EXPECT_TRUE(booking->hasDueTime());
    // The alert comes 30 minutes before the 14:00 due time.
    EXPECT_EQ(booking->alertDate(), Dates::at(today, 13, 30));
    EXPECT_EQ(booking->project(), titled<TaskItem>(*context, u"가족 여행"_s));
    EXPECT_EQ(booking->subtasks().size(), 2);

    TaskItem *shopping = titled<TaskItem>(*context, u"주말 장보기"_s);
    ASSERT_TRUE(shopping);
    // Due on 23 December, two days before the start, which makes the task overdue.
    EXPECT_EQ(Dates::daysBetween(m_now, shopping->dueDate()), -2);
    EXPECT_TRUE(shopping->isOverdue(m_now));

    TaskItem *walk = titled<TaskItem>(*context, u"아침 산책"_s);
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->status(), TaskStatus::done);
    EXPECT_TRUE(walk->completedAt().isValid());
    // Comparing the whole list, not just its size, proves that the walk is the one finished task.
    const QList<TaskItem *> done
        = context->fetch<TaskItem>([](const TaskItem &t) { return t.status() == TaskStatus::done; });
    EXPECT_EQ(done, QList<TaskItem *>{walk});

    TaskItem *yoga = titled<TaskItem>(*context, u"요가 수업"_s);
    ASSERT_TRUE(yoga);
    // The block is tomorrow at 10:00 and its length is in seconds: 90 * 60 = 5400, matching the 90
    // block minutes in the task table below.
    EXPECT_EQ(yoga->timeBlock(), (DateInterval{Dates::at(Dates::addingDays(today, 1), 10, 0), 90 * 60}));

    TaskItem *exam = titled<TaskItem>(*context, u"정보처리기사"_s);
    ASSERT_TRUE(exam);
    Note *summary = titled<Note>(*context, u"1과목 요구사항 확인 요약"_s);
    ASSERT_TRUE(summary);
    // A task refers to a note by the text form of the note's id, so both sides must use the same
    // formatting.
    EXPECT_EQ(exam->noteIDs(), QStringList{UuidText::format(summary->uid())});
    EXPECT_EQ(exam->studySlots().size(), 2);

    // Each session is tied to the booking task by id text and lasts 1500 seconds, 25 minutes, both
    // as stored focus time and as the gap between start and end.
    for (PomodoroSession *session : context->fetch<PomodoroSession>()) {
        EXPECT_EQ(session->taskID(), UuidText::format(booking->uid()));
        EXPECT_EQ(session->focusSeconds(), 1500);
        EXPECT_EQ(session->startDate().secsTo(session->endDate()), 1500);
    }

    const QList<DietProfile *> profiles = context->fetch<DietProfile>();
    ASSERT_EQ(profiles.size(), 1);
    EXPECT_EQ(profiles.first()->uid(), Diet::profileID);
    EXPECT_EQ(profiles.first()->dayWorkoutsJSON(), uR"({"7":7})"_s);
    // The goal and the diet entries are made at the demo's moment, not the machine's.
    EXPECT_EQ(profiles.first()->createdAt(), m_now);
    EXPECT_EQ(profiles.first()->updatedAt(), m_now);
    const QList<DietLog *> logs = context->fetch<DietLog>();
    ASSERT_FALSE(logs.isEmpty());
    for (const DietLog *log : logs) {
        EXPECT_EQ(log->createdAt(), m_now);
        EXPECT_EQ(log->updatedAt(), m_now);
    }

    Note *trip = titled<Note>(*context, DemoMode::tripNoteTitle);
    ASSERT_TRUE(trip);
    EXPECT_TRUE(trip->isPinned());
    // The size is in UTF-8 bytes, not characters; a Hangul syllable takes three. The table of
    // notes leaves this text out, so this is the check on its length.
    EXPECT_EQ(trip->content().toUtf8().size(), 633);
}

TEST_F(DemoStore, EveryTaskAndNoteHoldsItsFixedContents)
{
    const std::unique_ptr<ModelContext> context = make();
    ASSERT_TRUE(context);
    const QDateTime today = Dates::startOfDay(m_now);
    // Without an hour this gives midnight of the day n days from today, otherwise that clock time
    // on the day. So day(-2) is 23 December at 00:00 and day(0, 14) is today at 14:00.
    const auto day = [&today](int n, int hour = -1, int minute = 0) {
        const QDateTime date = Dates::addingDays(today, n);
        return hour < 0 ? date : Dates::at(date, hour, minute);
    };

    // One row per task, in stored order. A task added to the demo data needs its row at the same
    // position, or all rows after it mismatch.
    const struct
    {
        QString title;
        QDateTime due;
        TaskPriority priority;
        QString project;
        RepeatType repeat;
        int blockMinutes;
        QStringList subtasks;
        QString note;
    } tasks[] = {
        {u"가족 여행"_s, {}, TaskPriority::none, {}, RepeatType::none, 0, {}, {}},
        {u"Brindlewick 둘러보기"_s, {}, TaskPriority::none, {}, RepeatType::none, 0, {}, {}},
        {u"정보처리기사"_s, day(48), TaskPriority::none, {}, RepeatType::none, 0, {}, {}},
        {u"기출문제 1회 풀기"_s, today, TaskPriority::none, u"정보처리기사"_s, RepeatType::none, 0, {}, {}},
        {u"가족 여행 숙소 예약"_s, day(0, 14), TaskPriority::high, u"가족 여행"_s, RepeatType::none, 0,
            {u"후보 3곳 비교"_s, u"예약 확인 메일 저장"_s},
            u"바다가 보이는 곳 우선, 조식 포함\n[[제주 여행 계획]]"_s},
        {u"할 일에 하위 작업 추가하기"_s, today, TaskPriority::medium, u"Brindlewick 둘러보기"_s,
            RepeatType::none, 0, {u"할 일 선택"_s, u"인스펙터에서 입력"_s}, {}},
        {u"뽀모도로로 25분 집중해보기"_s, day(1), TaskPriority::none, u"Brindlewick 둘러보기"_s,
            RepeatType::none, 0, {}, {}},
        {u"일간·주간·월간 보기 전환"_s, day(3), TaskPriority::none, u"Brindlewick 둘러보기"_s,
            RepeatType::none, 0, {}, {}},
        {u"물 마시기"_s, day(2), TaskPriority::none, {}, RepeatType::daily, 0, {}, {}},
        {u"주말 장보기"_s, day(-2), TaskPriority::none, {}, RepeatType::none, 0, {}, {}},
        {u"렌터카 가격 비교"_s, {}, TaskPriority::none, u"가족 여행"_s, RepeatType::none, 0, {}, {}},
        {u"요가 수업"_s, day(1, 10), TaskPriority::low, {}, RepeatType::weekly, 90, {}, {}},
        {u"아침 산책"_s, today, TaskPriority::none, {}, RepeatType::none, 0, {}, {}},
    };
    const QList<TaskItem *> stored = context->fetch<TaskItem>();
    // Has to stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(stored.size(), std::size(tasks));
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const auto &want = tasks[i];
        const TaskItem &task = *stored[i];
        SCOPED_TRACE(want.title.toStdString());
        EXPECT_EQ(task.title(), want.title);
        EXPECT_EQ(task.dueDate(), want.due);
        // Whether a time is expected follows from the due date: midnight means a date only.
        // day(48) expects no time, day(1, 10) does, and an empty date never does.
        EXPECT_EQ(task.hasDueTime(), want.due.isValid() && want.due != Dates::startOfDay(want.due));
        EXPECT_EQ(task.priority(), want.priority);
        // A task without a project compares as an empty string, which is what the rows without a
        // project hold.
        EXPECT_EQ(task.project() ? task.project()->title() : QString(), want.project);
        EXPECT_EQ(task.repeatType(), want.repeat);
        EXPECT_EQ(task.blockMinutes(), want.blockMinutes);
        QStringList steps;
        for (const Subtask &step : task.subtasks()) {
            EXPECT_FALSE(step.done);
            steps.append(step.title);
        }
        EXPECT_EQ(steps, want.subtasks);
        EXPECT_EQ(task.note(), want.note);
        // The id must not be the one that SampleData derives from the title. Demo ids differ from
        // one start to the next, which a later test relies on.
        EXPECT_NE(task.uid(), SampleData::fixedID(task.title()));
        if (i > 0) {
            // Strictly greater, so two tasks may not share a sort position. The first task has no
            // predecessor and is skipped.
            EXPECT_GT(task.sortOrder(), stored[i - 1]->sortOrder()) << "creation order";
        }
    }
    // These indexes follow the table: 0 is the family trip project and 2 is the exam, the one with
    // study slots and progress.
    EXPECT_EQ(stored[0]->colorHex(), u"#111111"_s);
    EXPECT_EQ(stored[2]->colorHex(), u"#2F6FDE"_s);
    EXPECT_EQ(stored[2]->studySlots(),
        (QList<StudySlot>{{{2, 3, 4, 5, 6}, 480, 30, std::nullopt}, {{1, 7}, 840, 300, std::nullopt}}));
    EXPECT_EQ(stored[2]->progressDone(), 32);
    EXPECT_EQ(stored[2]->progressTotal(), 120);
    EXPECT_EQ(stored[2]->progressUnit(), u"강"_s);

    // One row per note in stored order, without the PDF note, as no argument asks for it. The last
    // row is the daily note, which has no title.
    const struct
    {
        QString title;
        QString content;
        QDateTime date;
        bool pinned;
        bool daily;
    } notes[] = {
        {u"1과목 요구사항 확인 요약"_s, u"## 요구사항 분석\n- 기능·비기능 요구사항"_s, today, false, false},
        {u"제주 여행 계획"_s, {}, today, true, false},
        {u"Brindlewick에 오신 것을 환영합니다"_s,
            u"일정은 기기의 캘린더(iCloud·Google·Outlook)와 함께 보이고, 할 일·노트는 계정으로 동기화됩니다."_s,
            day(-1), false, false},
        {u"숙소 후보 메모"_s, u"애월 오션뷰 펜션, 중문 리조트, 함덕 게스트하우스. [[제주 여행 계획]] #여행"_s,
            day(-1), false, false},
        {u"장보기 목록"_s, u"우유, 계란, 두부, 사과, 아이 간식 #생활"_s, day(-2), false, false},
        {u"10월 목표"_s, u"집중 세션 주 20회, 노트 매일 1개, 주 3회 운동"_s, day(-15), false, false},
        {{}, u"오전에 [[제주 여행 계획]] 정리.\n- [ ] 항공권 가격 확인\n- [x] 휴가 날짜 정하기\n"_s, today,
            false, true},
    };
    const QList<Note *> storedNotes = context->fetch<Note>();
    ASSERT_EQ(storedNotes.size(), std::size(notes));
    for (qsizetype i = 0; i < storedNotes.size(); ++i) {
        const auto &want = notes[i];
        const Note &note = *storedNotes[i];
        SCOPED_TRACE(want.title.toStdString());
        EXPECT_EQ(note.title(), want.title);
        // An empty content in the table means that it is not compared here, not that the note must
        // be empty. Only the trip note uses this.
        if (!want.content.isEmpty()) {
            EXPECT_EQ(note.content(), want.content);
        }
        EXPECT_EQ(note.date(), want.date);
        EXPECT_EQ(note.isPinned(), want.pinned);
        EXPECT_EQ(note.isDaily(), want.daily);
        EXPECT_FALSE(note.hasDrawing());
    }
}

TEST_F(DemoStore, FocusAndDietRecordsHoldTheirFixedContents)
{
    const std::unique_ptr<ModelContext> context = make();
    ASSERT_TRUE(context);
    const QDateTime today = Dates::startOfDay(m_now);
    TaskItem *booking = titled<TaskItem>(*context, DemoMode::bookingTaskTitle);
    ASSERT_TRUE(booking);

    const QList<PomodoroSession *> sessions = context->fetch<PomodoroSession>();
    ASSERT_EQ(sessions.size(), 2);
    // Sessions sit at fixed clock times of the day, not at an offset from the start. They end at
    // 08:25 and 09:05, so they do not overlap, and with a start at 01:30 both lie later than the
    // demo's own moment.
    const QDateTime starts[] = {Dates::at(today, 8, 0), Dates::at(today, 8, 40)};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(sessions[i]->title(), booking->title());
        EXPECT_EQ(sessions[i]->startDate(), starts[i]);
        EXPECT_EQ(sessions[i]->endDate(), starts[i].addSecs(1500));
        EXPECT_TRUE(sessions[i]->completed());
    }

    // The fetched list is a temporary, but the record stays with the context, so the reference
    // holds as long as the context lives.
    const DietProfile &profile = *context->fetch<DietProfile>().first();
    EXPECT_EQ(profile.sexRaw(), 0);
    EXPECT_EQ(profile.birthYear(), 1990);
    EXPECT_EQ(profile.heightCm(), 174);
    EXPECT_EQ(profile.startWeight(), 78);
    EXPECT_EQ(profile.goalWeight(), 70);
    // The plan runs 28 days back and 56 ahead, 84 days in all. Its first day is also the day of
    // the earliest weight entry.
    EXPECT_EQ(profile.startDate(), Dates::addingDays(today, -28));
    EXPECT_EQ(profile.endDate(), Dates::addingDays(today, 56));
    // The workout days are a fixed set plus the weekday of the start when it is not among them,
    // kept sorted. A start on weekday 3 would give 2, 3, 4, 6, 7; one on weekday 4 leaves the set
    // as it is.
    QList<int> days{2, 4, 6, 7};
    if (!days.contains(Dates::weekday(today))) {
        days.append(Dates::weekday(today));
        std::sort(days.begin(), days.end());
    }
    EXPECT_EQ(profile.workoutDays(), days);
    // Adding the weekday of the start is what lets the demo show a workout on whatever day it is
    // opened.
    EXPECT_TRUE(Diet::workout(profile, context->fetch<DietLog>(), m_now).has_value());
    EXPECT_EQ(profile.workoutStart(), 1140);
    EXPECT_EQ(profile.workoutRaw(), 4);

    const QList<DietLog *> logs = context->fetch<DietLog>();
    // The five weights come first and the two meals follow, so the loops below read indexes 0 to 4
    // and then 5 and 6. The exact count must hold before any of them is used.
    ASSERT_EQ(logs.size(), 7);
    const struct
    {
        int daysAgo;
        double kg;
    } weights[] = {{28, 78.0}, {21, 77.4}, {14, 76.9}, {7, 76.1}, {1, 75.6}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(logs[i]->kind(), DietLog::Kind::weight);
        EXPECT_EQ(logs[i]->date(), Dates::at(Dates::addingDays(today, -weights[i].daysAgo), 7, 30));
        EXPECT_DOUBLE_EQ(logs[i]->weight(), weights[i].kg);
    }
    // Breakfast expects the source that a newly made meal entry has, so the default is not spelled
    // out here, while lunch carries its own. Each total is the sum of its items: 170 + 90 = 260
    // and 450 + 300 = 750.
    const struct
    {
        QDateTime date;
        DietLog::Meal meal;
        QString title;
        int kcal;
        QString source;
        QList<std::tuple<QString, QString, int>> items;
        QString comment;
    } meals[] = {
        {Dates::at(today, 7, 50), DietLog::Meal::breakfast, u"그릭요거트, 바나나"_s, 260,
            DietLog(DietLog::Kind::meal, today, m_now).source(),
            {{u"그릭요거트"_s, u"1컵"_s, 170}, {u"바나나"_s, u"1개"_s, 90}}, {}},
        {Dates::at(today, 12, 20), DietLog::Meal::lunch, u"김치찌개, 공깃밥"_s, 750, u"ai"_s,
            {{u"김치찌개"_s, u"1인분"_s, 450}, {u"공깃밥"_s, u"1공기"_s, 300}},
            u"저녁은 채소와 단백질 위주로 가볍게 드시면 좋아요."_s},
    };
    for (int i = 0; i < 2; ++i) {
        const DietLog &log = *logs[5 + i];
        SCOPED_TRACE(meals[i].title.toStdString());
        EXPECT_EQ(log.kind(), DietLog::Kind::meal);
        EXPECT_EQ(log.date(), meals[i].date);
        EXPECT_EQ(log.meal(), meals[i].meal);
        EXPECT_EQ(log.title(), meals[i].title);
        EXPECT_EQ(log.kcal(), meals[i].kcal);
        EXPECT_EQ(log.source(), meals[i].source);
        // Items are turned into tuples so that one comparison covers name, amount, calories, order
        // and count.
        QList<std::tuple<QString, QString, int>> items;
        for (const MealItem &item : log.items())
            items.append({item.name, item.amount, item.kcal});
        EXPECT_EQ(items, meals[i].items);
        EXPECT_EQ(log.comment(), meals[i].comment);
    }
}

// Starts the demo twice at the same path. Nothing from the first run may remain: not its edits,
// not its ids.
TEST_F(DemoStore, EveryStartBeginsAfresh)
{
    QSet<QUuid> firstIDs;
    {
        const std::unique_ptr<ModelContext> first = make();
        ASSERT_TRUE(first);
        for (TaskItem *task : first->fetch<TaskItem>())
            firstIDs.insert(task->uid());
        // Saved, not just inserted, so the extra note really is in the first store. If it were
        // carried over, the second start would hold 8 notes instead of 7.
        first->insert(std::make_unique<Note>(u"편집"_s, QString(), m_now, m_now));
        first->save();
    }
    // A companion file left behind on its own must not leak into the new store.
    const QString path = DemoMode::storePath();
    // SQLite keeps its write-ahead log in a file with this suffix next to the database, so a
    // leftover one would be taken as belonging to the new store.
    QFile stale(path + u"-wal"_s);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stale.write("stale");
    // Closing flushes the text, so the leftover is complete on disk before the second start.
    stale.close();

    const std::unique_ptr<ModelContext> second = make();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->fetch<Note>().size(), 7);
    for (TaskItem *task : second->fetch<TaskItem>())
        EXPECT_FALSE(firstIDs.contains(task->uid()));
}

TEST_F(DemoStore, LivesInAPrivateFolderOfTheUser)
{
    const std::unique_ptr<ModelContext> context = make();
    ASSERT_TRUE(context);
    const QString path = DemoMode::storePath();
    // In Qt's permission flags, 0x0070 covers read, write and execute for the group and 0x0007 the
    // same for others. A zero result means that only the owner has access.
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // The added slash makes this a test for being inside the folder. Without it, a sibling whose
    // name merely begins with the cache folder's name would pass too.
    EXPECT_TRUE(path.startsWith(cache + u'/')) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).fileName(), u"Demo.store"_s);
    // The folder must be closed to others as well, not only the store file in it.
    EXPECT_EQ(QFileInfo(QFileInfo(path).path()).permissions() & 0x0077, 0);
}

// Follows one setting through three demo starts: first with no user file, then with a user value
// of 2 that the demo overrides with 1, and last with the user's 2 back again.
TEST_F(DemoStore, SettingsStartAsACopyOfTheUsersAtEveryStart)
{
    const QString userPath = m_dir.filePath(u"user/Brindlewick.json"_s);
    QString error;
    // Without a settings file of the user's, the demo starts on empty settings.
    const QString path = DemoMode::makeSettingsFile(userPath, &error);
    ASSERT_FALSE(path.isEmpty()) << error.toStdString();
    EXPECT_EQ(QFileInfo(path).path(), DemoMode::directory());
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0);
    EXPECT_FALSE(Defaults(path).stored(Settings::appearance));

    {
        // The inner scope ends the user's object, so its value is in the file before the demo
        // start copies it.
        Defaults user(userPath);
        user.set(Settings::appearance, 2);
    }
    {
        Defaults demo(DemoMode::makeSettingsFile(userPath, &error));
        EXPECT_EQ(demo.value(Settings::appearance), 2);
        demo.set(Settings::studyMadeTasks, {u"2025-03-05|X|480"_s});
        // Overrides a copied setting, while the line above adds a new one. Both kinds of write
        // must stay out of the user's file.
        demo.set(Settings::appearance, 1);
    }
    // The demo's writes stayed in its own file, and the next start forgets them.
    const Defaults user(userPath);
    EXPECT_FALSE(user.stored(Settings::studyMadeTasks));
    EXPECT_EQ(user.value(Settings::appearance), 2);
    // Calling makeSettingsFile() again copies the user's file anew, which is why the added key is
    // gone and the override is undone.
    const Defaults again(DemoMode::makeSettingsFile(userPath, &error));
    EXPECT_FALSE(again.stored(Settings::studyMadeTasks));
    EXPECT_EQ(again.value(Settings::appearance), 2);
}

// Needs no store, so it runs without the fixture. It renders the sample PDF and measures the bar
// on each page.
TEST(DemoPDF, HasThreeA4PagesWithAGrowingBar)
{
    QByteArray bytes = DemoMode::samplePDF();
    // QBuffer works on the byte array it is given rather than a copy, so bytes has to outlive it,
    // and the document is declared last because it reads from the buffer.
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QPdfDocument document;
    document.load(&buffer);
    ASSERT_EQ(document.status(), QPdfDocument::Status::Ready);
    ASSERT_EQ(document.pageCount(), 3);
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(document.pagePointSize(page).toSize(), QSize(595, 842));
        // One pixel per point; the bar spans PDF y 760 to 788, so image row 842 - 774 crosses it.
        const QImage image = document.render(page, QSize(595, 842));
        // Counts the bar's pixels along one image row. The expected widths are 260, 320 and 380
        // for the three pages, with 2 pixels of slack for softened edges.
        int blue = 0;
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, 842 - 774);
            // Each comparison adds 0 or 1. The limit on red matters: white also has a high blue
            // value, but its red is high too, so the paper is not counted.
            blue += c.blue() > 180 && c.red() < 80;
        }
        EXPECT_NEAR(blue, 260 + 60 * page, 2);
    }
}

TEST_F(DemoStore, PdfNoteHoldsThePagesOfTheSamplePDF)
{
    const std::unique_ptr<ModelContext> context = make({u"-BWPdfNote"_s, u"YES"_s});
    ASSERT_TRUE(context);
    Note *note = titled<Note>(*context, DemoMode::pdfNoteTitle);
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->content().isEmpty());
    const QList<NotePage> pages = NotePages::parse(note->pagesData().value_or(QByteArray()));
    ASSERT_EQ(pages.size(), 3);
    for (const NotePage &page : pages) {
        EXPECT_EQ(page.w, 600);
        // Pages are scaled to a width of 600 with the A4 proportions kept: 600 * 842 / 595 is
        // about 849.08. The tolerance of 1 allows for a rounded height.
        EXPECT_NEAR(page.h, 600 * 842 / 595.0, 1);
    }
    EXPECT_FALSE(note->drawingData());
}

// Runs the seed argument with a positive, a zero and a negative value. Only 350 leaves a position
// behind, as the middle one of three numbers; the others store nothing at all, not a position of
// zero.
TEST_F(DemoStore, SeedPositionIsSavedOnlyWhenPositive)
{
    const struct
    {
        const char *value;
        std::optional<QList<double>> stored;
    } cases[] = {
        {"350", QList<double>{0, 350, 1.0}},
        {"0", std::nullopt},
        {"-5", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        const std::unique_ptr<ModelContext> context
            = make({u"-BWPdfNote"_s, u"YES"_s, u"-BWSeedPosition"_s, QString::fromLatin1(c.value)});
        ASSERT_TRUE(context);
        Note *note = titled<Note>(*context, DemoMode::pdfNoteTitle);
        ASSERT_TRUE(note);
        // Positions live in the settings, not in the note, under a key made of the ink. prefix and
        // the note's id. m_defaults is the object that the make() call above was given.
        EXPECT_EQ(NotePosition::load(*m_defaults, u"ink."_s + UuidText::format(note->uid())), c.stored);
    }
}

// The chart has 4 rows of pens by 5 columns of scales, 20 strokes stored row by row. Stroke 5
// therefore begins the second row, 10 the third, and 19 is the last column of the fourth.
TEST_F(DemoStore, InkSizesDrawFourPenRowsAtFiveScales)
{
    const std::unique_ptr<ModelContext> context
        = make({u"-BWPdfNote"_s, u"YES"_s, u"-BWInkSizes"_s, u"YES"_s});
    ASSERT_TRUE(context);
    Note *note = titled<Note>(*context, DemoMode::pdfNoteTitle);
    ASSERT_TRUE(note);
    const std::optional<InkDrawing> drawing = InkDrawing::decode(note->drawingData().value_or(QByteArray()));
    ASSERT_TRUE(drawing);
    ASSERT_EQ(drawing->strokes.size(), 20);
    for (const InkStroke &stroke : drawing->strokes) {
        EXPECT_EQ(stroke.points.size(), 31);
        EXPECT_EQ(stroke.color, QColor(Qt::black));
    }
    const InkStroke &first = drawing->strokes.first();
    EXPECT_EQ(first.ink, InkType::fountainPen);
    EXPECT_EQ(first.transform, QTransform());
    EXPECT_EQ(first.points.first().x, 40);
    EXPECT_EQ(first.points.first().y, 120);
    EXPECT_EQ(first.points.first().width, 3);
    // The angles are in radians: a quarter of pi is 45 degrees and, on the next line, a third of
    // pi is 60 degrees.
    EXPECT_NEAR(first.points.first().azimuth, 0.7853981633974483, 1e-6);
    EXPECT_NEAR(first.points.first().altitude, 1.0471975511965976, 1e-6);
    EXPECT_NEAR(first.points.last().timeOffset, 0.3, 1e-6);
    // On the chart the stroke runs from x 40 to 130, so its length is 90.
    EXPECT_FLOAT_EQ(first.points.last().x - first.points.first().x, 90);
    EXPECT_EQ(drawing->strokes[5].ink, InkType::monoline);
    EXPECT_EQ(drawing->strokes[10].ink, InkType::pen);
    // The pencil at a tenth: written ten times as large and shrunk back onto the chart.
    const InkStroke &last = drawing->strokes.last();
    EXPECT_EQ(last.ink, InkType::pencil);
    EXPECT_EQ(last.transform, QTransform::fromScale(0.1, 0.1));
    // The points are stored before scaling, so they need the stroke's transform to become chart
    // positions. A raw start near (4600, 3000) lands at (460, 300).
    const QPointF start = last.transform.map(QPointF(last.points.first().x, last.points.first().y));
    // Columns are 105 apart and rows 60 apart, counted from (40, 120). The fifth column adds 4
    // steps and the fourth row 3, giving 460 and 300.
    EXPECT_NEAR(start.x(), 40 + 105 * 4, 1e-3);
    EXPECT_NEAR(start.y(), 120 + 60 * 3, 1e-3);
    // The length is still 90 after shrinking, and the 0.3 on top is a tenth of the width 3 seen on
    // the first stroke, so the line gets thinner without getting shorter.
    EXPECT_NEAR(last.renderBounds().width(), 90 + 0.3, 1e-3);
}

// The position and ink arguments act on the PDF note alone. Without the argument that creates it,
// they must neither make the note nor fall back to another one.
TEST_F(DemoStore, PdfNoteKeysDoNothingWithoutThePdfNote)
{
    const std::unique_ptr<ModelContext> context
        = make({u"-BWSeedPosition"_s, u"350"_s, u"-BWInkSizes"_s, u"YES"_s});
    ASSERT_TRUE(context);
    EXPECT_FALSE(titled<Note>(*context, DemoMode::pdfNoteTitle));
    // The whole positions setting must be absent, so not even an empty entry may be written.
    EXPECT_FALSE(m_defaults->contains(Settings::notePositions.key));
    for (Note *note : context->fetch<Note>())
        EXPECT_FALSE(note->hasDrawing());
}
