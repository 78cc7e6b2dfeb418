/*
 * Checks the edits a study project can receive from the screens, and the small texts and field
 * rules that go with them. An edit changes the project, stamps it with the given moment and saves
 * the context; those that affect the timetable then call the regenerate callback, which must find
 * nothing unsaved. The fixture opens a store in a temporary folder, inserts one project and
 * supplies a callback that checks and counts its calls. Tests therefore pass the fixture's own
 * moment to every edit that regenerates.
 */
#include "core/store/dates.h"
#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/store/uuid_text.h"
#include "core/study/study_edits.h"
#include "transfer/qstring_printing.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// 5 March 2026 is a Thursday.
QDateTime day(int d, int hour = 0, int minute = 0)
{
    return Dates::make(2026, 3, d, hour, minute);
}

// The framework builds a new fixture for each test, so each one starts with a store of its own and
// a single saved project without an exam, slots or notes.
class StudyEditsTest : public ::testing::Test
{
protected:
    // The callback compares the moment it receives with this one, so an edit that regenerates with
    // another time fails there.
    const QDateTime now = day(5, 10, 0);

    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        // A fatal failure in SetUp keeps the test body from running, so no test meets a null
        // context.
        ASSERT_TRUE(m_context) << error.toStdString();
        m_project = m_context->insert(std::make_unique<TaskItem>(
            u"정보처리기사"_s, QDateTime(), TaskPriority::none, true, day(1).toUTC()));
        m_context->save();
        // Only observes: it checks which context and moment the edit hands over and that the save
        // came first, then counts the call. Saving after the callback would fail the hasChanges
        // check.
        m_regenerate = [this](ModelContext &context, const QDateTime &at) {
            EXPECT_EQ(&context, m_context.get());
            EXPECT_EQ(at, now);
            EXPECT_FALSE(context.hasChanges()) << "saved before regenerating";
            ++m_regenerated;
        };
    }
    Note *note(const QString &title, const QString &content = {})
    {
        // Leaves the note unsaved; the caller saves, or a later edit does it.
        return m_context->insert(std::make_unique<Note>(title, content, day(1), madeAt));
    }
    QString id(const Note *n) const { return UuidText::format(n->uid()); }

    // Declared before the context and so destroyed after it: the store is closed by the time its
    // folder is removed.
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    // The context owns the project, as insert took over the unique_ptr; this pointer only refers
    // to it.
    TaskItem *m_project = nullptr;
    int m_regenerated = 0;
    StudyEdits::Regenerate m_regenerate;
};

TEST_F(StudyEditsTest, EveryPanelEditStampsSavesAndRegeneratesByTheTable)
{
    // Days run from 1 for Sunday to 7 for Saturday, and the start counts minutes after midnight:
    // 480 for 30 minutes is Monday to Friday, 08:00 to 08:30.
    const StudySlot weekdays{{2, 3, 4, 5, 6}, 480, 30, std::nullopt};
    const StudySlot evening{{1, 7}, 1200, 60, std::nullopt};
    using Edit = std::function<void(TaskItem &)>;
    // The first row clears an exam that was never set, and the edit still stamps, saves and
    // regenerates.
    const struct
    {
        const char *name;
        Edit edit;
        // False for the two steps by one, which do not even take the callback; saving progress
        // through the editor does regenerate.
        bool regenerates;
    } rows[] = {
        {"exam cleared", [&](TaskItem &p) { StudyEdits::clearExam(p, m_regenerate, now); }, true},
        {"exam set", [&](TaskItem &p) { StudyEdits::setExam(p, day(20, 15, 0), m_regenerate, now); }, true},
        {"slot removed", [&](TaskItem &p) { StudyEdits::removeSlot(p, 0, m_regenerate, now); }, true},
        {"slot saved", [&](TaskItem &p) { StudyEdits::saveSlot(p, -1, evening, m_regenerate, now); }, true},
        {"minus one", [&](TaskItem &p) { StudyEdits::stepProgress(p, -1, now); }, false},
        {"plus one", [&](TaskItem &p) { StudyEdits::stepProgress(p, 1, now); }, false},
        {"progress saved",
            [&](TaskItem &p) { StudyEdits::saveProgress(p, 3, 10, u"강"_s, m_regenerate, now); }, true},
    };
    for (const auto &row : rows) {
        m_project->setStudySlots({weekdays});
        m_project->setProgressTotal(10);
        m_project->setProgressDone(5);
        // Goes back to 1 March for each row, or the stamp left by the row before would satisfy the
        // check even if this edit stamped nothing.
        m_project->setUpdatedAt(day(1).toUTC());
        m_context->save();
        m_regenerated = 0;
        row.edit(*m_project);
        EXPECT_EQ(m_project->updatedAt(), now.toUTC()) << row.name;
        EXPECT_FALSE(m_context->hasChanges()) << row.name;
        EXPECT_EQ(m_regenerated, row.regenerates ? 1 : 0) << row.name;
    }
}

TEST_F(StudyEditsTest, ExamSlotsAndProgressValues)
{
    // The 15:30 is dropped: an exam keeps its day only, so the due date becomes midnight of the
    // 20th without a due time.
    StudyEdits::setExam(*m_project, day(20, 15, 30), m_regenerate, now);
    EXPECT_EQ(m_project->dueDate(), day(20));
    EXPECT_FALSE(m_project->hasDueTime());
    EXPECT_EQ(StudyEdits::examText(*m_project, now), u"2026-03-20 · D-15"_s);
    // With the exam on the 20th, 15 days left is not urgent, seven (from the 13th) is and eight
    // (from the 12th) is not. Two days after the exam it still counts as urgent.
    EXPECT_FALSE(StudyEdits::examUrgent(*m_project, now));
    EXPECT_TRUE(StudyEdits::examUrgent(*m_project, day(13)));
    EXPECT_FALSE(StudyEdits::examUrgent(*m_project, day(12)));
    EXPECT_TRUE(StudyEdits::examUrgent(*m_project, day(22)));
    EXPECT_EQ(StudyEdits::examPickerDay(*m_project, now), day(20));
    StudyEdits::clearExam(*m_project, m_regenerate, now);
    EXPECT_EQ(StudyEdits::examText(*m_project, now), u"설정 안 함"_s);
    // Without an exam the picker proposes a day a month ahead and keeps the time of day: 5 March
    // 10:00 gives 5 April 10:00.
    EXPECT_EQ(StudyEdits::examPickerDay(*m_project, now), Dates::make(2026, 4, 5, 10, 0));

    // A new slot starts today; an edit keeps the start day; a stale index changes nothing.
    const StudySlot a{{2}, 480, 30, std::nullopt};
    const StudySlot b{{3}, 540, 60, std::nullopt};
    const StudySlot c{{4}, 600, 90, std::nullopt};
    // Index -1 appends, so the three slots end up at 0, 1 and 2 in this order.
    for (const StudySlot &slot : {a, b, c})
        StudyEdits::saveSlot(*m_project, -1, slot, m_regenerate, now);
    ASSERT_EQ(m_project->studySlots().size(), 3);
    EXPECT_EQ(m_project->studySlots()[1].from, u"2026-03-05"_s);
    // Brings a start day of its own, which the save must ignore in favour of the one the slot at
    // index 1 already has.
    const StudySlot edited{{1, 7}, 1410, 60, u"2030-01-01"_s};
    StudyEdits::saveSlot(*m_project, 1, edited, m_regenerate, now);
    EXPECT_EQ(m_project->studySlots()[1].days, (QList<int>{1, 7}));
    EXPECT_EQ(m_project->studySlots()[1].start, 1410);
    EXPECT_EQ(m_project->studySlots()[1].from, u"2026-03-05"_s);
    // Three slots end at index 2, so 3 is the first stale index; unlike -1 it must not append.
    StudyEdits::saveSlot(*m_project, 3, edited, m_regenerate, now);
    EXPECT_EQ(m_project->studySlots().size(), 3);
    StudyEdits::removeSlot(*m_project, 1, m_regenerate, now);
    ASSERT_EQ(m_project->studySlots().size(), 2);
    EXPECT_EQ(m_project->studySlots()[0].start, 480);
    EXPECT_EQ(m_project->studySlots()[1].start, 600);
    EXPECT_EQ(StudyEdits::slotRowText(StudyEdits::newSlot()), u"월~금 08:00–08:30  (30m)"_s);

    // The total is raised to at least 0 first and the done count then held between 0 and that
    // total: 5 of -5 becomes 0 of 0, and 200 of 120 becomes 120 of 120.
    const struct
    {
        int done;
        int total;
        int doneAfter;
        int totalAfter;
    } saves[] = {{200, 120, 120, 120}, {-3, 10, 0, 10}, {5, -5, 0, 0}, {0, 0, 0, 0}};
    for (const auto &s : saves) {
        StudyEdits::saveProgress(*m_project, s.done, s.total, u"강"_s, m_regenerate, now);
        EXPECT_EQ(m_project->progressDone(), s.doneAfter) << s.done << " of " << s.total;
        EXPECT_EQ(m_project->progressTotal(), s.totalAfter) << s.done << " of " << s.total;
    }
    StudyEdits::saveProgress(*m_project, 1, 3, u"강"_s, m_regenerate, now);
    EXPECT_EQ(StudyEdits::progressText(*m_project), u"1 / 3 강"_s);
    EXPECT_EQ(StudyEdits::percentText(*m_project), u"33%"_s);
    StudyEdits::stepProgress(*m_project, 1, now);
    EXPECT_EQ(StudyEdits::percentText(*m_project), u"66%"_s) << "truncated, not rounded";
    // Two are done by now; five more would make 7, but the step stops at the total of 3.
    StudyEdits::stepProgress(*m_project, 5, now);
    EXPECT_EQ(m_project->progressDone(), 3);
}

TEST_F(StudyEditsTest, SlotEditorSteps)
{
    // Lengthening adds 10 minutes below an hour and 30 from an hour on. Shortening mirrors this,
    // except that 60 itself goes down by 10, so that 60 to 90 and back passes the same values.
    QList<int> up{30};
    while (up.size() < 6)
        up.append(StudyEdits::longer(up.last()));
    EXPECT_EQ(up, (QList<int>{30, 40, 50, 60, 90, 120}));
    EXPECT_EQ(StudyEdits::shorter(90), 60);
    EXPECT_EQ(StudyEdits::shorter(60), 50);
    // The limits are 10 and 720 minutes: 700 plus 30 would be 730 and is cut to 720, just as 15
    // less 10 stops at 10 below.
    EXPECT_EQ(StudyEdits::longer(700), 720);
    // Steps add to the value as it is and do not snap to round numbers: 45 gives 55, and 75 goes
    // down to 45 without halting at 60.
    EXPECT_EQ(StudyEdits::longer(45), 55);
    EXPECT_EQ(StudyEdits::shorter(45), 35);
    EXPECT_EQ(StudyEdits::longer(75), 105);
    EXPECT_EQ(StudyEdits::shorter(75), 45);
    EXPECT_EQ(StudyEdits::shorter(15), 10);
    EXPECT_FALSE(StudyEdits::canShorten(10));
    EXPECT_TRUE(StudyEdits::canShorten(20));
    EXPECT_FALSE(StudyEdits::canLengthen(720));
    EXPECT_TRUE(StudyEdits::canLengthen(700));

    QStringList labels;
    for (const StudyEdits::Preset &preset : StudyEdits::presets())
        labels.append(preset.label);
    EXPECT_EQ(labels, (QStringList{u"평일"_s, u"주말"_s, u"매일"_s}));
    // Preset days are a set without an order; editedSlot has to sort them, as the comparison with
    // a list depends on the order.
    EXPECT_EQ(StudyEdits::editedSlot(StudyEdits::presets()[1].days, 480, 30).days, (QList<int>{1, 7}));
    QSet<int> days = StudyEdits::presets()[2].days;
    days.remove(2);
    days.remove(3);
    const StudySlot saved = StudyEdits::editedSlot(days, 1410, 60);
    EXPECT_EQ(saved.days, (QList<int>{1, 4, 5, 6, 7}));
    EXPECT_EQ(saved.start, 1410);
    // The editor leaves the start day open; saveSlot fills it in when the slot is added.
    EXPECT_FALSE(saved.from.has_value());
    // The end wraps at midnight: 1410 plus 60 is 1470, which is 30 minutes into the next day.
    EXPECT_EQ(StudyEdits::slotPreview(1410, 60), u"23:30 – 00:30"_s);
    EXPECT_EQ(StudyEdits::slotPreview(480, 30), u"08:00 – 08:30"_s);
}

TEST_F(StudyEditsTest, ProgressEditorFields)
{
    // Decimal digits of other scripts turn into ASCII ones, while ½ and ① are numeric without
    // being decimal digits and drop out. At most the first five digits stay.
    const struct
    {
        QString typed;
        QString kept;
    } filters[] = {
        {u"12a3"_s, u"123"_s},
        {u"1234567"_s, u"12345"_s},
        {u"-5"_s, u"5"_s},
        {u"３７"_s, u"37"_s},
        {u"١٢"_s, u"12"_s},
        {u"½①3"_s, u"3"_s},
        {u" 4 0 "_s, u"40"_s},
    };
    for (const auto &f : filters)
        EXPECT_EQ(StudyEdits::numberFieldText(f.typed), f.kept) << f.typed.toStdString();

    EXPECT_FALSE(StudyEdits::canSaveProgress(QString()));
    EXPECT_FALSE(StudyEdits::canSaveProgress(u"0"_s));
    EXPECT_FALSE(StudyEdits::canSaveProgress(u"00"_s));
    EXPECT_TRUE(StudyEdits::canSaveProgress(u"120"_s));
    // Expects text that numberFieldText has already filtered: the full-width 3 is not converted
    // here, so it does not count as a number.
    EXPECT_FALSE(StudyEdits::canSaveProgress(u"３"_s));
    EXPECT_EQ(StudyEdits::parseCount(u"99999999999"_s), std::nullopt);
    EXPECT_EQ(StudyEdits::parseCount(u"+-3"_s), std::nullopt);
    // Negative counts do parse; it is saveProgress that turns -3 into 0.
    EXPECT_EQ(StudyEdits::parseCount(u"-3"_s), -3);

    EXPECT_EQ(StudyEdits::unitWord(u"  페이지  "_s), u"페이지"_s);
    EXPECT_EQ(StudyEdits::unitWord(u"가나다라마바사"_s), u"가나다라마바"_s);
    EXPECT_EQ(StudyEdits::unitWord(u"   "_s), QString());
    // Decomposed syllables and an emoji with a modifier each count once.
    const QString decomposed = u"가나다라마바사"_s.normalized(QString::NormalizationForm_D);
    EXPECT_EQ(StudyEdits::unitWord(decomposed), u"가나다라마바"_s.normalized(QString::NormalizationForm_D));
    EXPECT_EQ(StudyEdits::unitWord(u"👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽"_s),
        u"👍🏽👍🏽👍🏽👍🏽👍🏽👍🏽"_s);
    EXPECT_EQ(StudyEdits::unitSuggestions(), (QStringList{u"강"_s, u"쪽"_s, u"장"_s, u"문제"_s, u"회"_s}));
}

TEST_F(StudyEditsTest, NoteLinksAndPicker)
{
    // Part 2 is made and linked before part 1, so the order expected from linkedNotes cannot come
    // from either sequence.
    Note *part2 = note(u"일차 (2/3)"_s);
    Note *other = note(u"기타"_s, u"영어 단어장"_s);
    Note *part1 = note(u"일차 (1/3)"_s);
    Note *gone = note(u"지운 노트"_s);
    m_context->save();
    StudyEdits::link(*m_project, {id(part2), id(other), id(gone)}, now);
    // Linking adds only what is not there yet, at the end: the note already linked keeps its place
    // and just part 1 is appended.
    StudyEdits::link(*m_project, {id(part1), id(other)}, now);
    EXPECT_EQ(m_project->noteIDs(), (QStringList{id(part2), id(other), id(gone), id(part1)}));
    EXPECT_FALSE(m_context->hasChanges());
    m_context->remove(gone);
    const QList<Note *> live = m_context->fetch<Note>();
    // The removed note is left out since it is not among the live ones, although its ID stays in
    // the project's list. The parts of one title stand together in part order, ahead of the other
    // note.
    EXPECT_EQ(StudyEdits::linkedNotes(*m_project, live), (QList<Note *>{part1, part2, other}));

    StudyEdits::unlink(*m_project, *other, now);
    EXPECT_EQ(m_project->noteIDs(), (QStringList{id(part2), id(gone), id(part1)}));
    EXPECT_FALSE(other->isDeleted());

    // The new note takes the project's title and the midnight of the given day, and is linked and
    // saved in the same call.
    Note *made = StudyEdits::newNote(*m_project, now);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->title(), u"정보처리기사"_s);
    EXPECT_TRUE(made->content().isEmpty());
    EXPECT_EQ(made->date(), day(5));
    EXPECT_EQ(m_project->noteIDs().last(), id(made));
    EXPECT_FALSE(m_context->hasChanges());

    // The picker: excluded notes never offered; trimmed, case-blind search in title and text.
    Note *english = note(u"English Words"_s);
    const QList<Note *> all{english, other, part2, part1};
    // The offer keeps the order of the notes passed in.
    EXPECT_EQ(StudyEdits::offered(all, {id(part2)}, QString()), (QList<Note *>{english, other, part1}));
    EXPECT_EQ(StudyEdits::offered(all, {}, u"  english "_s), QList<Note *>{english});
    // Found through the note's text, as its title does not contain the word.
    EXPECT_EQ(StudyEdits::offered(all, {}, u"단어"_s), QList<Note *>{other});
    EXPECT_TRUE(
        StudyEdits::offered(all, {id(english), id(other), id(part1), id(part2)}, QString()).isEmpty());

    QStringList picked;
    // Each call returns a new list, with the ID appended if absent and taken out if present, so
    // the picks keep the order in which they were made.
    for (const QString &pick : {id(english), id(part1), id(other)})
        picked = StudyEdits::toggled(picked, pick);
    EXPECT_EQ(picked, (QStringList{id(english), id(part1), id(other)}));
    picked = StudyEdits::toggled(picked, id(part1));
    EXPECT_EQ(picked, (QStringList{id(english), id(other)}));

    EXPECT_EQ(StudyEdits::noteIcon(*english), QString());
}

TEST_F(StudyEditsTest, LinksOnlyNotesThatStillExist)
{
    Note *kept = note(u"오답 노트"_s);
    Note *deleted = note(u"지운 노트"_s);
    m_context->save();
    m_context->remove(deleted);
    m_context->save();
    // A well-formed ID that belongs to no note, as opposed to one whose note was removed.
    const QString unknown = UuidText::format(QUuid::createUuid());
    const QDateTime before = m_project->updatedAt();
    const struct
    {
        const char *name;
        QStringList picked;
        QStringList linked;
    } cases[] = {
        {"only gone notes link nothing", {id(deleted), unknown}, {}},
        {"a removed note among live ones", {id(deleted), id(kept), unknown}, {id(kept)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Both rows use the same project, so its links and stamp are put back and saved before the
        // next edit.
        m_project->setNoteIDs({});
        m_project->setUpdatedAt(before);
        m_context->save();
        StudyEdits::link(*m_project, c.picked, now);
        EXPECT_EQ(m_project->noteIDs(), c.linked);
        EXPECT_EQ(m_project->updatedAt(), c.linked.isEmpty() ? before : now.toUTC())
            << "nothing linked, nothing stamped";
        EXPECT_FALSE(m_context->hasChanges());
    }
}

} // namespace
