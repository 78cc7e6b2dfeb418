/*
 * Pins down the JSON in which tasks, notes, pomodoro sessions, diet profiles and diet logs are
 * exchanged. A payload is tried in both directions: of() takes the values from a record and
 * encode() turns them into bytes, while decode() parses bytes and writeInto() or create() carries
 * them into a record. The golden texts are compared character by character, so key order, number
 * format and the absence of optional keys matter as much as the values. encode() and decode()
 * answer a refusal with an empty optional, which has to be checked before use. The diet log tests
 * also go through the blob store, where photos lie under keys made from their bytes.
 */
#include "core/ink/ink_format.h"
#include "core/store/blob_store.h"
#include "core/store/diet_log.h"
#include "core/store/diet_profile.h"
#include "core/store/note.h"
#include "core/store/pomodoro_session.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "core/sync/sync_payloads.h"
#include "ink/ink_samples.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// Records hold milliseconds while the JSON holds seconds, so ms(1741000000125) appears in the
// texts as 1741000000.125.
QDateTime ms(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

// The parse result is dereferenced unchecked, so the text has to be a valid UUID. Its letter case
// plays no part: the same id given in lower and in upper case compares equal further down.
QUuid uuid(const char *text)
{
    return *UuidText::parse(QString::fromLatin1(text));
}

// A refusal becomes a text that no JSON equals, so a comparison fails with a readable message
// instead of dereferencing an empty optional.
std::string text(const std::optional<QByteArray> &bytes)
{
    return bytes ? bytes->toStdString() : "<refused>";
}

// A task with every field at its default and fixed times.
std::unique_ptr<TaskItem> plainTask(const QString &title)
{
    // The 125 ms here and the 12.5 below appear in the golden texts as .125 and 12.5, which shows
    // that fractions survive the writing.
    auto task = std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, ms(1741000000125));
    task->setSortOrder(12.5);
    return task;
}

// One pen stroke of one point: its ink text is short enough to spell out.
InkDrawing dot()
{
    // The point (1, 2) and the 0.5 come out as the triple 1,2,0.5 in the ink text below.
    return InkDrawing{{mouseStroke({{1, 2}}, 0.5)}};
}

// The ink text of dot(), character for character. The note test checks the conversion against it
// before using the drawing in a longer golden text.
const QByteArray dotStrokes = R"({"v":1,"strokes":[{"ink":"pen","color":"#000000FF","points":[1,2,0.5]}]})";

} // namespace

// Covers both extremes, a task with nothing optional set and one with the optional keys filled.
// The keys come out in ascending order, whatever the order of the setter calls.
TEST(TaskPayload, WritesGoldenTexts)
{
    auto bare = plainTask(u"우유 사기"_s);
    // Priority, status and repeatType are written even at 0, and so is the empty note: they are
    // required keys, which ReadsStrictly relies on when it leaves one out.
    EXPECT_EQ(text(TaskPayload::of(*bare).encode()),
        R"({"createdAt":1741000000.125,"isProject":false,"note":"","priority":0,"repeatInterval":1,)"
        R"("repeatType":0,"sortOrder":12.5,"status":0,"subtasks":[],"title":"우유 사기"})")
        << "every optional key at its default is left out, and there are always subtasks";

    // Only the uid of the project reaches the task's payload, as projectID. It is declared before
    // the task that points to it and is therefore destroyed after it.
    TaskItem project(u"집"_s, QDateTime(), TaskPriority::none, true, ms(1741000000000));
    project.setUid(uuid("11111111-2222-4333-8444-555555555555"));
    auto full = plainTask(u"장보기 \"주말\" a/b"_s);
    full->setNote(u"두 개\n"_s);
    full->setDueDate(ms(1741167000000));
    // Raw codes instead of enum values fix the numbers in the JSON itself: 2 for the priority, 2
    // for the status and 1 for the repeat type.
    full->setPriorityRaw(2);
    full->setStatusRaw(2);
    full->setRepeatRaw(1);
    full->setRepeatInterval(2);
    full->setAlertDate(ms(1741166400000));
    // A moment 62.5 seconds before the epoch: -62500 ms is written as -62.5, so dates before 1970
    // keep both sign and fraction.
    full->setCompletedAt(ms(-62500));
    full->setSubtasks({{uuid("aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee"), u"영수증"_s, true}});
    full->setProject(&project);
    full->setHasDueTime(true);
    full->setBlockMinutes(30);
    full->setColorHex(u"#FF8800"_s);
    // The days 6, 2, 4 are expected as 2, 4, 6, while the slots themselves keep their order. The
    // second slot ends in nullopt, so its object has no "from" key.
    full->setStudySlots({{{6, 2, 4}, 540, 60, u"2025-03-01"_s}, {{1}, 0, 15, std::nullopt}});
    full->setProgressDone(-1);
    full->setProgressTotal(10);
    full->setProgressUnit(u"쪽"_s);
    // N2 stays before N1 in the text: unlike the days of a slot, the note ids are not sorted.
    full->setNoteIDs({u"N2"_s, u"N1"_s});
    EXPECT_EQ(text(TaskPayload::of(*full).encode()),
        R"({"alertDate":1741166400,"blockMinutes":30,"colorHex":"#FF8800","completedAt":-62.5,)"
        R"("createdAt":1741000000.125,"dueDate":1741167000,"hasDueTime":true,"isProject":false,)"
        R"("note":"두 개\n","noteIDs":["N2","N1"],"priority":2,"progressDone":-1,"progressTotal":10,)"
        R"("progressUnit":"쪽","projectID":"11111111-2222-4333-8444-555555555555","repeatInterval":2,)"
        R"("repeatType":1,"sortOrder":12.5,"status":2,)"
        R"("studySlots":[{"days":[2,4,6],"from":"2025-03-01","minutes":60,"start":540},)"
        R"({"days":[1],"minutes":15,"start":0}],)"
        R"("subtasks":[{"done":true,"id":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE","title":"영수증"}],)"
        R"("title":"장보기 \"주말\" a/b"})")
        << "slot days sorted, ids upper-case, \"/\" unescaped, a negative progress kept";
}

// Tells two outcomes apart: a value that only costs its optional key while the rest is still sent,
// and a value for which encode() gives nothing.
TEST(TaskPayload, LeavesOutDefaultsAndRefusesWhatCannotBeSent)
{
    const struct
    {
        const char *name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(TaskItem &);
        const char *absentKey;
    } cases[] = {
        {"hasDueTime false", [](TaskItem &t) { t.setHasDueTime(false); }, "\"hasDueTime\""},
        {"blockMinutes 0", [](TaskItem &t) { t.setBlockMinutes(0); }, "\"blockMinutes\""},
        {"blockMinutes -5", [](TaskItem &t) { t.setBlockMinutes(-5); }, "\"blockMinutes\""},
        {"progress 0", [](TaskItem &t) { t.setProgressDone(0); }, "\"progressDone\""},
        {"undecodable slot text", [](TaskItem &t) { t.setStudySlotsJSON(u"[{]"_s); }, "\"studySlots\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto task = plainTask(u"t"_s);
        c.change(*task);
        const std::string written = text(TaskPayload::of(*task).encode());
        EXPECT_EQ(written.find(c.absentKey), std::string::npos) << written;
        // The text "<refused>" lacks the key as well, so the search above would also pass for a
        // refused task. This check makes sure that something was written.
        EXPECT_NE(written, "<refused>");
    }

    // JSON has no number for NaN or infinity, and createdAt is required, so a missing date cannot
    // simply be left out. The due date is optional but set: 9e15 ms lies beyond 8.64e15 ms, the
    // last moment PayloadText still takes, and that refuses the task rather than dropping the key.
    const struct
    {
        const char *name;
        void (*change)(TaskItem &);
    } refused[] = {
        {"sortOrder NaN", [](TaskItem &t) { t.setSortOrder(std::nan("")); }},
        {"sortOrder infinite", [](TaskItem &t) { t.setSortOrder(std::numeric_limits<double>::infinity()); }},
        {"no creation date", [](TaskItem &t) { t.setCreatedAt(QDateTime()); }},
        {"due date out of range", [](TaskItem &t) { t.setDueDate(ms(qint64(9e15))); }},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.name);
        auto task = plainTask(u"t"_s);
        c.change(*task);
        EXPECT_FALSE(TaskPayload::of(*task).encode().has_value());
    }
}

// Apart from the last two cases, each one varies a single object that lacks nothing but its title,
// so one difference decides whether decode() accepts it.
TEST(TaskPayload, ReadsStrictly)
{
    const char *const base = R"("createdAt":5,"isProject":false,"note":"","priority":0,"repeatInterval":1,)"
                             R"("repeatType":0,"sortOrder":1,"status":0,"subtasks":[])";
    // The extra text has to begin with a comma because base ends in a member. with("") therefore
    // gives the object without a title.
    const auto with = [&](const char *extra) { return QByteArray("{") + base + extra + "}"; };
    const struct
    {
        const char *name;
        QByteArray json;
        // Unknown keys are passed over, a null optional key counts as absent, and 30.0 passes as a
        // whole number. A missing or null required key, a wrong type, 1.5 for a code and
        // 4294967296, which is 2^32 and does not fit an int, are refused. A date of 1e13 s is 1e16
        // ms and so past the limit of 8.64e15 ms.
        bool readable;
    } cases[] = {
        {"all required", with(R"(,"title":"t")"), true},
        {"unknown key", with(R"(,"title":"t","future":{"x":[1]})"), true},
        {"optional keys null", with(R"(,"title":"t","colorHex":null,"dueDate":null,"studySlots":null)"),
            true},
        {"whole number written with a fraction", with(R"(,"title":"t","blockMinutes":30.0)"), true},
        {"no title", with(""), false},
        {"title null", with(R"(,"title":null)"), false},
        {"title a number", with(R"(,"title":5)"), false},
        {"priority a fraction",
            QByteArray(with(R"(,"title":"t")")).replace("\"priority\":0", "\"priority\":1.5"), false},
        {"priority beyond int",
            QByteArray(with(R"(,"title":"t")")).replace("\"priority\":0", "\"priority\":4294967296"), false},
        {"colorHex a number", with(R"(,"title":"t","colorHex":1)"), false},
        {"date a text", with(R"(,"title":"t","dueDate":"2025-03-05")"), false},
        {"date out of range", with(R"(,"title":"t","dueDate":1e13)"), false},
        {"subtask without id",
            with(R"(,"title":"t")").replace(R"("subtasks":[])", R"("subtasks":[{"title":"a","done":true}])"),
            false},
        {"subtask id not a UUID",
            with(R"(,"title":"t")")
                .replace(R"("subtasks":[])", R"("subtasks":[{"id":"x","title":"a","done":true}])"),
            false},
        {"slot without start", with(R"(,"title":"t","studySlots":[{"days":[1],"minutes":5}])"), false},
        {"noteIDs with a number", with(R"(,"title":"t","noteIDs":["a",1])"), false},
        {"not JSON", "{\"title\":", false},
        {"an array", "[]", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // If a replace() above no longer found its text, the JSON would stay readable and the case
        // would fail here, so a change to base cannot silently empty the test.
        EXPECT_EQ(TaskPayload::decode(c.json).has_value(), c.readable);
    }
}

TEST(TaskPayload, WritesEveryFieldAndResetsAbsentOnes)
{
    // The task begins with its optional fields filled, so a field the payload does not name can be
    // seen going back to its default. The 2 ms given last also become updatedAt, which the write
    // must leave alone.
    TaskItem task(u"old"_s, ms(1), TaskPriority::high, false, ms(2));
    task.setHasDueTime(true);
    task.setBlockMinutes(45);
    task.setColorHex(u"#000000"_s);
    task.setProgressDone(3);
    task.setProgressTotal(9);
    task.setProgressUnit(u"문제"_s);
    task.setStudySlots({{{1}, 60, 30, std::nullopt}});
    // The keys stand in no particular order here, so reading cannot depend on the sorting that
    // encode() applies.
    const std::optional<TaskPayload> payload = TaskPayload::decode(
        R"({"createdAt":1741000000.125,"isProject":true,"note":"n","priority":7,"repeatInterval":3,)"
        R"("repeatType":9,"sortOrder":-2.25,"status":1,"title":"new","dueDate":1741167000.5,)"
        R"("subtasks":[{"done":false,"id":"aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee","title":"s"}],)"
        R"("studySlots":[{"days":[9,3,3,1],"minutes":50,"start":600,"from":"2025-01-02"},{"days":[0],"minutes":1,"start":2}],)"
        R"("noteIDs":["a","b","a"],"projectID":"whatever"})");
    // ASSERT ends the test here on a refusal, before the next line dereferences the payload.
    ASSERT_TRUE(payload);
    payload->writeInto(task);
    EXPECT_EQ(task.title(), u"new"_s);
    EXPECT_EQ(task.note(), u"n"_s);
    // The half second is kept: 1741167000.5 s become 1741167000500 ms.
    EXPECT_EQ(task.dueDate(), ms(1741167000500));
    EXPECT_EQ(task.priorityRaw(), 7) << "codes are stored as received";
    EXPECT_EQ(task.repeatRaw(), 9);
    EXPECT_EQ(task.repeatInterval(), 3);
    EXPECT_EQ(task.statusRaw(), 1);
    EXPECT_TRUE(task.isProject());
    EXPECT_EQ(task.sortOrder(), -2.25);
    EXPECT_EQ(task.createdAt(), ms(1741000000125));
    // A date the payload does not name ends as an invalid QDateTime, the same value plainTask()
    // passes for a task without a due date.
    EXPECT_FALSE(task.alertDate().isValid());
    EXPECT_FALSE(task.completedAt().isValid());
    EXPECT_EQ(
        task.subtasks(), (QList<Subtask>{{uuid("AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"), u"s"_s, false}}));
    // From [9,3,3,1] the 9 and one of the 3s go and the rest is sorted to 1, 3. From [0] no day is
    // left, yet the slot keeps its start of 2 and its length of 1.
    const QList<StudySlot> slots{{{1, 3}, 600, 50, u"2025-01-02"_s}, {{}, 2, 1, std::nullopt}};
    EXPECT_EQ(task.studySlots(), slots) << "days 1 to 7 once each, ascending; an emptied slot stays";
    // The list a, b, a loses its repeated a.
    EXPECT_EQ(task.noteIDs(), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_FALSE(task.hasDueTime());
    EXPECT_EQ(task.blockMinutes(), 0);
    EXPECT_EQ(task.colorHex(), QString());
    EXPECT_EQ(task.progressDone(), 0);
    EXPECT_EQ(task.progressTotal(), 0);
    EXPECT_EQ(task.progressUnit(), QString());
    EXPECT_EQ(task.project(), nullptr) << "the project is linked by the batch, not here";
    EXPECT_EQ(task.updatedAt(), ms(2)) << "the record's time is written by the caller";

    // The task now holds slots and note ids, so a payload without these keys shows that they are
    // cleared too. The stored slot text becomes empty, not "[]".
    const std::optional<TaskPayload> noSlots = TaskPayload::decode(
        R"({"createdAt":1,"isProject":false,"note":"","priority":0,"repeatInterval":1,"repeatType":0,)"
        R"("sortOrder":0,"status":0,"subtasks":[],"title":"t"})");
    ASSERT_TRUE(noSlots);
    noSlots->writeInto(task);
    EXPECT_EQ(task.studySlotsJSON(), QString());
    EXPECT_EQ(task.noteIDs(), QStringList());
}

TEST(NotePayload, WritesGoldenTexts)
{
    Note note(u"회의 \\ 메모"_s, u"# 제목\n- [ ] 할 일"_s, ms(1741132800000), madeAt);
    // The creation time differs from the note's date, so swapped keys would show. Its 250 ms are
    // written as .25.
    note.setCreatedAt(ms(1741140000250));
    EXPECT_EQ(text(NotePayload::of(note).encode()),
        R"({"content":"# 제목\n- [ ] 할 일","createdAt":1741140000.25,"date":1741132800,"isPinned":false,)"
        R"("title":"회의 \\ 메모"})");

    const QByteArray drawing = dot().encode();
    // Stops the test if the conversion to ink text is off, since the golden text below repeats
    // that text in escaped form.
    ASSERT_EQ(InkFormat::jsonFromDrawingData(drawing), QString::fromUtf8(dotStrokes));
    note.setDrawingData(drawing);
    // Pages travel as one JSON string with escaped quotes, not as a nested array. The blob name
    // "ab" comes out unchanged.
    note.setPagesData(QByteArray(R"([{"blob":"ab","h":842,"w":595}])"));
    note.setIsDaily(true);
    note.setIsPinned(true);
    EXPECT_EQ(text(NotePayload::of(note).encode()),
        R"({"content":"# 제목\n- [ ] 할 일","createdAt":1741140000.25,"date":1741132800,"drawing":")"
            + drawing.toBase64().toStdString()
            + R"(","isDaily":true,"isPinned":true,"pages":"[{\"blob\":\"ab\",\"h\":842,\"w\":595}]",)"
              R"("strokes":"{\"v\":1,\"strokes\":[{\"ink\":\"pen\",\"color\":\"#000000FF\",\"points\":[1,2,0.5]}]}",)"
              R"("title":"회의 \\ 메모"})")
        << "the drawing twice, as its bytes and as ink text; the pages as a text";

    const struct
    {
        const char *name;
        std::optional<QByteArray> drawing;
        // Bytes are sent whenever there is at least one, whether or not they can be read. A
        // drawing without strokes still encodes to some bytes, so it has the key, while a
        // zero-byte drawing has none.
        bool hasDrawingKey;
    } drawings[] = {
        {"no drawing", std::nullopt, false},
        {"zero bytes", QByteArray(), false},
        {"a drawing without strokes", InkDrawing{}.encode(), true},
        {"bytes of another program", QByteArray("bplist00 foreign drawing"), true},
    };
    for (const auto &c : drawings) {
        SCOPED_TRACE(c.name);
        note.setDrawingData(c.drawing);
        const NotePayload payload = NotePayload::of(note);
        EXPECT_EQ(payload.drawing.has_value(), c.hasDrawingKey);
        EXPECT_FALSE(payload.strokes.has_value()) << "no ink text without a readable stroke";
    }
    // The byte 0xFF occurs nowhere in valid UTF-8. It is replaced and the brackets around it are
    // kept, so such pages do not stop the note from being sent.
    note.setPagesData(QByteArray("[\xff]"));
    EXPECT_EQ(NotePayload::of(note).pages, u"[\uFFFD]"_s) << "invalid UTF-8 becomes U+FFFD";
}

// Fixes the order in which the two forms of a drawing are considered: bytes in this program's own
// format first, then readable ink text, then bytes in a foreign format, and otherwise no drawing.
TEST(NotePayload, ChoosesTheDrawingAndWritesThePages)
{
    const QByteArray ours = dot().encode();
    const QByteArray foreign("bplist00 foreign drawing");
    // Tool, colour and points all differ from dot(), so the result tells which source was used.
    const QByteArray otherStrokes
        = R"({"v":1,"strokes":[{"ink":"marker","color":"#FF0000FF","points":[5,6,8]}]})";
    // Rebuilt bytes also carry stroke dates, so drawings made from ink text are compared by their
    // ink text. A missing drawing and an unreadable one both give "<no drawing>".
    const auto strokesOf = [](const std::optional<QByteArray> &data) {
        const std::optional<QString> json = data ? InkFormat::jsonFromDrawingData(*data) : std::nullopt;
        return json ? json->toStdString() : "<no drawing>";
    };
    const struct
    {
        const char *name;
        std::optional<QByteArray> drawing;
        std::optional<QByteArray> strokes;
        std::optional<QByteArray> bytes; // exactly these bytes
        std::optional<QByteArray> inkText; // else bytes whose ink text is this; none: no drawing
    } cases[] = {
        {"our drawing, the ink text unread", ours, otherStrokes, ours, {}},
        {"only ink text", std::nullopt, otherStrokes, {}, otherStrokes},
        {"neither", std::nullopt, std::nullopt, {}, {}},
        {"another program's drawing gives way to its ink text", foreign, otherStrokes, {}, otherStrokes},
        {"another program's drawing alone is kept", foreign, std::nullopt, foreign, {}},
        {"unreadable ink text alone", std::nullopt, QByteArray("{\"v\":1}"), {}, {}},
        {"unreadable ink text keeps the foreign bytes", foreign, QByteArray("[]"), foreign, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray json = R"({"content":"","createdAt":1,"date":2,"isPinned":false,"title":"t")";
        if (c.drawing)
            json += ",\"drawing\":\"" + c.drawing->toBase64() + '"';
        // The ink text is JSON inside a JSON string, so its quotes need escaping. The base64 text
        // above contains no character that does.
        if (c.strokes)
            json += ",\"strokes\":\"" + QByteArray(*c.strokes).replace("\"", "\\\"") + '"';
        const std::optional<NotePayload> payload = NotePayload::decode(json + '}');
        // Unreadable ink text is no reason to refuse the note: decode() succeeds in every case of
        // the table, and the choice of drawing shows only after writeInto().
        ASSERT_TRUE(payload);
        Note note(u"old"_s, u"old"_s, ms(0), madeAt);
        // The note already has a readable drawing, so the cases that expect none prove a removal
        // and those with foreign bytes prove a replacement.
        note.setDrawingData(ours);
        payload->writeInto(note);
        if (c.bytes) {
            EXPECT_EQ(note.drawingData(), c.bytes);
        } else if (c.inkText) {
            EXPECT_EQ(strokesOf(note.drawingData()), c.inkText->toStdString());
            const std::optional<InkDrawing> rebuilt
                = InkDrawing::decode(note.drawingData().value_or(QByteArray()));
            ASSERT_TRUE(rebuilt);
            // createdAt is 1 s in the JSON, hence 1000 ms. The earlier times of the note, 0 and
            // madeAt, must not end up in the strokes.
            for (const InkStroke &stroke : rebuilt->strokes)
                EXPECT_EQ(stroke.creationDate, 1000) << "drawn when the note was made (createdAt 1 s)";
        } else {
            EXPECT_EQ(note.drawingData(), std::nullopt) << "the stored drawing is removed";
        }
    }

    const struct
    {
        const char *name;
        const char *pagesKey;
        std::optional<QByteArray> pages;
    } pages[] = {
        {"pages text", R"(,"pages":"[{\"h\":1,\"w\":1}]")", QByteArray(R"([{"h":1,"w":1}])")},
        {"empty text removes them", R"(,"pages":"")", std::nullopt},
        {"absent removes them", "", std::nullopt},
    };
    for (const auto &c : pages) {
        SCOPED_TRACE(c.name);
        const std::optional<NotePayload> payload = NotePayload::decode(
            QByteArray(R"({"content":"c","createdAt":1,"date":2,"isPinned":true,"isDaily":true,"title":"t")")
            + c.pagesKey + '}');
        ASSERT_TRUE(payload);
        Note note(u"old"_s, u"old"_s, ms(0), madeAt);
        // Old pages that each case has to replace or remove; an absent key does not mean that they
        // stay.
        note.setPagesData(QByteArray("[old]"));
        payload->writeInto(note);
        EXPECT_EQ(note.pagesData(), c.pages);
        EXPECT_EQ(note.content(), u"c"_s);
        EXPECT_EQ(note.date(), ms(2000));
        EXPECT_TRUE(note.isDaily());
        EXPECT_EQ(note.createdAt(), ms(1000));
    }
    // Bad base64 refuses the whole note, whereas unreadable ink text was merely passed over above.
    EXPECT_FALSE(NotePayload::decode(
        R"({"content":"","createdAt":1,"date":2,"isPinned":false,"title":"t","drawing":"@@"})"))
        << "a drawing that is not base64";
    EXPECT_FALSE(NotePayload::decode(R"({"content":"","createdAt":1,"date":2,"isPinned":"no","title":"t"})"));
}

TEST(PomodoroPayload, WritesGoldenTextsAndReadsThemBack)
{
    // Start and end lie 1500.25 s apart while focusSeconds is 1500, so the seconds are a value of
    // their own and not worked out from the dates. The empty task id leaves "taskID" out of the
    // first text.
    PomodoroSession session(u"집중"_s, ms(1741167000000), ms(1741168500250), 1500, true, QString(), madeAt);
    EXPECT_EQ(text(PomodoroPayload::of(session).encode()),
        R"({"completed":true,"endDate":1741168500.25,"focusSeconds":1500,"startDate":1741167000,"title":"집중"})");
    session.setTaskID(u"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE"_s);
    const std::optional<QByteArray> linked = PomodoroPayload::of(session).encode();
    EXPECT_EQ(text(linked),
        R"({"completed":true,"endDate":1741168500.25,"focusSeconds":1500,"startDate":1741167000,)"
        R"("taskID":"AAAAAAAA-BBBB-4CCC-8DDD-EEEEEEEEEEEE","title":"집중"})");
    ASSERT_TRUE(linked);
    // Compares payloads by value: what decode() reads from the written bytes has to equal what
    // of() takes from the session.
    EXPECT_EQ(PomodoroPayload::decode(*linked), PomodoroPayload::of(session));

    const std::optional<PomodoroPayload> noTask = PomodoroPayload::decode(
        R"({"completed":false,"endDate":2,"focusSeconds":60,"startDate":1,"title":"t"})");
    ASSERT_TRUE(noTask);
    // The session still has its task id from above, so this write shows that an absent "taskID"
    // clears it.
    noTask->writeInto(session);
    EXPECT_EQ(session.taskID(), QString());
    EXPECT_FALSE(session.completed());
    EXPECT_EQ(session.endDate(), ms(2000));
    EXPECT_FALSE(
        PomodoroPayload::decode(R"({"completed":0,"endDate":2,"focusSeconds":60,"startDate":1,"title":"t"})"))
        << "a number is no boolean";
}

TEST(DietPayload, WritesGoldenTexts)
{
    DietProfile profile(ms(1740787200000));
    profile.setStartDate(ms(1740787200000));
    profile.setEndDate(ms(1748736000000));
    profile.setCreatedAt(ms(1740787200500));
    profile.setWorkoutDays({7, 2, 4});
    profile.setHeightCm(172.5);
    // Stored as a text but sent as a nested object with sorted keys: 5 before 1 here becomes 1
    // before 5 in the JSON.
    profile.setDayWorkoutsJSON(u"{\"5\":2,\"1\":0}"_s);
    const char *const rest = R"("activity":1,"birthYear":1990,"createdAt":1740787200.5,)";
    // Only the dayWorkouts member changes between the comparisons. In key order it stands between
    // createdAt and endDate, so it is spliced in there and has to bring its own trailing comma.
    const auto golden = [&](const char *dayWorkouts) {
        return std::string("{") + rest + dayWorkouts
            + R"("endDate":1748736000,"goalWeight":65,"heightCm":172.5,"intensity":1,"makesTasks":true,)"
              R"("sex":0,"startDate":1740787200,"startWeight":70,"workout":0,"workoutDays":[2,4,7],)"
              R"("workoutStart":1140})";
    };
    EXPECT_EQ(text(DietPayload::of(profile).encode()), golden(R"("dayWorkouts":{"1":0,"5":2},)"));
    profile.setDayWorkoutsJSON(u"{}"_s);
    EXPECT_EQ(text(DietPayload::of(profile).encode()), golden(R"("dayWorkouts":{},)"))
        << "an empty object is still sent";
    // A stored text that is not an object of numbers costs only its key: a word as value, an
    // array, broken JSON and an empty text all leave the rest of the profile as before.
    for (const QString &unreadable : {u"{\"1\":\"run\"}"_s, u"[1]"_s, u"{"_s, QString()}) {
        SCOPED_TRACE(unreadable.toStdString());
        profile.setDayWorkoutsJSON(unreadable);
        EXPECT_EQ(text(DietPayload::of(profile).encode()), golden(""));
    }
    // An infinite weight has no JSON form and belongs to a required key, so it refuses the
    // profile, unlike the unreadable workouts above.
    profile.setGoalWeight(std::numeric_limits<double>::infinity());
    EXPECT_FALSE(DietPayload::of(profile).encode());
}

TEST(DietPayload, WritesNormalisedDaysAndWorkouts)
{
    // workoutDays is missing here because it is required and each case brings its own. The empty
    // text at the end of the bad ones below shows that leaving it out is refused.
    const char *const base = R"("activity":2,"birthYear":1985,"createdAt":1,"endDate":3,"goalWeight":60.5,)"
                             R"("heightCm":160,"makesTasks":false,"sex":1,"startDate":2,"startWeight":66,)"
                             R"("workout":3,"workoutStart":420)";
    const struct
    {
        const char *name;
        const char *extra;
        QList<int> days;
        int intensity;
        // The text expected in the profile afterwards. A missing key, a null and an empty object
        // all end as an empty text, although encode() tells "{}" from nothing.
        QString dayWorkouts;
    } cases[] = {
        {"days normalised, no intensity", R"(,"workoutDays":[7,0,2,2,8])", {2, 7}, 1, {}},
        {"keys sorted", R"(,"workoutDays":[],"intensity":2,"dayWorkouts":{"5":1,"1":4})", {}, 2,
            u"{\"1\":4,\"5\":1}"_s},
        {"empty object", R"(,"workoutDays":[1],"dayWorkouts":{})", {1}, 1, {}},
        {"null object", R"(,"workoutDays":[1],"dayWorkouts":null)", {1}, 1, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<DietPayload> payload
            = DietPayload::decode(QByteArray("{") + base + c.extra + "}");
        ASSERT_TRUE(payload);
        DietProfile profile(ms(1740787200000));
        // Old workouts, so that the three cases expecting an empty text prove that writing clears
        // them.
        profile.setDayWorkoutsJSON(u"{\"2\":2}"_s);
        payload->writeInto(profile);
        EXPECT_EQ(profile.workoutDays(), c.days);
        EXPECT_EQ(profile.intensityRaw(), c.intensity);
        EXPECT_EQ(profile.dayWorkoutsJSON(), c.dayWorkouts);
        EXPECT_EQ(profile.sexRaw(), 1);
        EXPECT_EQ(profile.goalWeight(), 60.5);
        EXPECT_EQ(profile.startDate(), ms(2000));
        EXPECT_FALSE(profile.makesTasks());
    }
    // A whole number outside 1 to 7 is only dropped from the days, as the first case above shows,
    // but a fraction or a text among them refuses the payload. Workouts that are no object of
    // numbers do so as well.
    for (const char *bad :
        {R"(,"workoutDays":[1.5])", R"(,"workoutDays":["1"])",
            R"(,"workoutDays":[1],"dayWorkouts":{"1":"a"})", R"(,"workoutDays":[1],"dayWorkouts":[1])", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DietPayload::decode(QByteArray("{") + base + bad + "}"));
    }
}

TEST(DietLogPayload, WritesGoldenTexts)
{
    DietLog weight(DietLog::Kind::weight, ms(1741132800000), madeAt);
    weight.setCreatedAt(ms(1741132800001));
    // The code decides which keys are sent, not which fields are filled: kcal and meal are set
    // below and still stay out of the text.
    weight.setKindRaw(2);
    weight.setKcal(500);
    weight.setMealRaw(1);
    EXPECT_EQ(text(DietLogPayload::of(weight).encode()),
        R"({"createdAt":1741132800.001,"date":1741132800,"kind":2,"weight":0})")
        << "a code other than meal is sent as a weight, also at 0, without kcal or meal";

    const QByteArray photo("\xff\xd8 meal photo");
    DietLog meal(DietLog::Kind::meal, ms(1741150800000), madeAt);
    meal.setCreatedAt(ms(1741150800000));
    meal.setTitle(u"점심"_s);
    // The items get random ids on each run. These are not part of the JSON, so the golden text
    // stays the same.
    meal.setItems(
        {{QUuid::createUuid(), u"비빔밥"_s, u"1그릇"_s, 550}, {QUuid::createUuid(), u"물"_s, QString(), 0}});
    meal.setMealRaw(1);
    meal.setCarbsG(80);
    // A protein of 0 and a fat of -3 are below 1 and left out, while the 80 g of carbohydrates are
    // sent.
    meal.setProteinG(0);
    meal.setFatG(-3);
    meal.setSource(u"ai"_s);
    meal.setComment(u"맛있음"_s);
    meal.setPhoto(photo);
    meal.setPhotoID(u"ignored while the photo is inline"_s);
    // id() computes the key without storing anything. Nothing else in this test stores the photo,
    // so the read below depends on the payload having put it into the blob store.
    const QString key = BlobStore::id(photo);
    EXPECT_EQ(text(DietLogPayload::of(meal).encode()),
        R"({"carbsG":80,"comment":"맛있음","createdAt":1741150800,"date":1741150800,)"
        R"("items":[{"amount":"1그릇","kcal":550,"name":"비빔밥"},{"amount":"","kcal":0,"name":"물"}],)"
        R"("kcal":0,"kind":1,"meal":1,"photo":")"
            + key.toStdString() + R"(","source":"ai","title":"점심"})")
        << "a meal sends kcal even at 0, grams only from 1";
    EXPECT_EQ(BlobStore::read(key), photo) << "the inline photo is in the blob store";
    EXPECT_EQ(meal.photo(), photo) << "and the log still holds it";
    EXPECT_EQ(meal.photoID(), u"ignored while the photo is inline"_s);

    // Without inline bytes the photo id is sent as it stands; that this text is no blob key is not
    // checked on writing.
    meal.setPhoto(std::nullopt);
    EXPECT_NE(text(DietLogPayload::of(meal).encode()).find(R"("photo":"ignored while the photo is inline")"),
        std::string::npos);
    meal.setPhotoID(QString());
    EXPECT_EQ(text(DietLogPayload::of(meal).encode()).find("photo"), std::string::npos);
}

TEST(DietLogPayload, ReadsItemsLenientlyAndPhotosByTheirKey)
{
    // Only the name of an item is strict. A missing amount becomes an empty text and a kcal of the
    // wrong type becomes 0.
    const std::optional<DietLogPayload> items = DietLogPayload::decode(
        R"({"createdAt":1,"date":2,"kind":1,"items":[{"name":"김밥"},{"name":"국","amount":3,"kcal":"x"}]})");
    ASSERT_TRUE(items);
    ASSERT_EQ(items->items.size(), 2);
    EXPECT_EQ(items->items[0].amount, QString());
    EXPECT_EQ(items->items[1].kcal, 0);
    EXPECT_FALSE(DietLogPayload::decode(R"({"createdAt":1,"date":2,"kind":1,"items":[{"amount":"1"}]})"))
        << "an item needs its name";

    const QByteArray stored("stored photo");
    const QByteArray downloaded("downloaded photo");
    // id() only names a photo while put() also stores it, so of the three keys just the downloaded
    // one is put into the blob store here.
    const QString storedKey = BlobStore::id(stored);
    const QString downloadedKey = BlobStore::put(downloaded);
    const QString missingKey = BlobStore::id("never downloaded");
    const struct
    {
        const char *name;
        QString photoText; // empty: no "photo" key
        QString photoID;
        std::optional<QByteArray> photo;
    } cases[] = {
        {"no photo", {}, {}, std::nullopt},
        {"upper-case key", storedKey.toUpper(), {}, std::nullopt},
        {"short key", storedKey.left(63), {}, std::nullopt},
        {"key of the stored photo", storedKey, u"kept"_s, stored},
        {"key of a downloaded blob", downloadedKey, downloadedKey, downloaded},
        {"blob not downloaded yet", missingKey, missingKey, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DietLog log(DietLog::Kind::meal, ms(0), madeAt);
        // Each case begins with inline bytes and an id, so that keeping, replacing and removing
        // can be told apart.
        log.setPhoto(stored);
        log.setPhotoID(u"kept"_s);
        QByteArray json = R"({"createdAt":1,"date":2,"kind":1)";
        if (!c.photoText.isEmpty())
            json += ",\"photo\":\"" + c.photoText.toUtf8() + '"';
        const std::optional<DietLogPayload> payload = DietLogPayload::decode(json + '}');
        ASSERT_TRUE(payload);
        payload->writeInto(log);
        // The key of the photo already held changes neither id nor bytes. Another valid key
        // becomes the id and its bytes come from the blob store, or stay absent until the blob is
        // there. A key in upper case or cut to 63 characters counts as no photo.
        EXPECT_EQ(log.photoID(), c.photoID);
        EXPECT_EQ(log.photo(), c.photo);
    }

    const std::optional<DietLogPayload> kindTwo
        = DietLogPayload::decode(R"({"createdAt":1,"date":2,"kind":2})");
    ASSERT_TRUE(kindTwo);
    EXPECT_EQ(kindTwo->create()->kind(), DietLog::Kind::weight);
    const std::optional<DietLogPayload> kindOne
        = DietLogPayload::decode(R"({"createdAt":1,"date":2,"kind":1})");
    ASSERT_TRUE(kindOne);
    EXPECT_EQ(kindOne->create()->kind(), DietLog::Kind::meal);
    EXPECT_EQ(kindOne->create()->date(), ms(2000));
}

// A record pulled for the first time is made at the moments the payload holds, never at the
// moment of the pull: pulled twice, it is the same record.
TEST(SyncPayloads, RecordsMadeFromAPayloadCarryItsOwnDates)
{
    TaskPayload task;
    task.title = u"장보기"_s;
    task.createdAt = ms(5000);
    EXPECT_EQ(task.create()->createdAt(), ms(5000));
    EXPECT_EQ(task.create()->updatedAt(), ms(5000));

    PomodoroPayload session;
    session.startDate = ms(1000);
    session.endDate = ms(1'501'000);
    // A pomodoro payload has no creation date, so the end of the session serves as the record's
    // time instead.
    EXPECT_EQ(session.create()->updatedAt(), ms(1'501'000)) << "recorded when it ended";

    DietLogPayload log;
    log.kind = int(DietLog::Kind::meal);
    log.date = ms(9000);
    // The creation time differs from the date, 7000 against 9000 ms, so the checks show that both
    // times of the record come from createdAt.
    log.createdAt = ms(7000);
    const std::unique_ptr<DietLog> made = log.create();
    EXPECT_EQ(made->createdAt(), ms(7000));
    EXPECT_EQ(made->updatedAt(), ms(7000));
}

TEST(PayloadText, RoundsMillisecondsHalvesAwayFromZero)
{
    const struct
    {
        double milliseconds;
        // Halves move away from zero: 62.5 gives 63 and -62.5 gives -63, where rounding to even
        // would give 62 and -62. The last moment taken is 8.64e15 ms; one more is still exact in a
        // double, being below 2^53, so the limit is tested to the millisecond.
        std::optional<qint64> date;
    } cases[] = {
        {62.5, 63},
        {-62.5, -63},
        {1250, 1250},
        {1000.4, 1000},
        {8.64e15, qint64(8.64e15)},
        {8.64e15 + 1, std::nullopt},
        {-1e300, std::nullopt},
        {std::nan(""), std::nullopt},
        {std::numeric_limits<double>::infinity(), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.milliseconds);
        const std::optional<QDateTime> date = PayloadText::dateFromMilliseconds(c.milliseconds);
        // Past this line both optionals hold a value or neither does, which makes the dereference
        // of c.date below valid.
        ASSERT_EQ(date.has_value(), c.date.has_value());
        if (date) {
            EXPECT_EQ(date->toMSecsSinceEpoch(), *c.date);
        }
    }
}
