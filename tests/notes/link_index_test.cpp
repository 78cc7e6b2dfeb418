/*
 * Checks how LinkIndex ties notes and tasks together through [[title]] links in their text. The
 * earlier tests build an index from whole lists, where answers are list positions; the later ones
 * fill an empty index with setNote and setTask, where answers are the caller's slots, ordered by
 * rank. Each set replaces what its slot held, and queries between edits check that earlier answers
 * do not linger. The last test repeats this with many links and far apart slots, comparing every
 * answer with a plain search over a list of the same notes.
 */
#include "core/notes/link_index.h"
#include "core/notes/note_text.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/text/plain_text.h"

#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

using NoteEntry = LinkIndex::NoteEntry;
using TaskEntry = LinkIndex::TaskEntry;

namespace {

// Each call creates a new uid, so two notes of one title stay distinct; a test that edits a note
// must pass on the uid it already has.
NoteEntry note(const QString &title, const QString &content = {})
{
    return {QUuid::createUuid(), title, content};
}

} // namespace

TEST(LinkIndex, ResolvesLinksByTitleIgnoringCase)
{
    // Titles that occur twice resolve to the first, here 0. A link is trimmed before the
    // comparison but a title is not, so the note with a leading space is reached by neither
    // spelling. The last title has a composed é and matches a link written with a combining
    // accent.
    const QList<NoteEntry> notes = {note(u"회의"_s), note(u"회의"_s), note(u"Weekly"_s), note(u" 공백"_s),
        note(u""_s), note(u"Caf\u00e9"_s)};
    const LinkIndex index(notes, {});
    const struct
    {
        QString link;
        std::optional<qsizetype> note;
    } cases[] = {
        {u"회의"_s, 0},
        {u"weekly"_s, 2},
        {u"WEEKLY"_s, 2},
        {u" Weekly "_s, 2},
        {u"공백"_s, std::nullopt},
        {u" 공백"_s, std::nullopt},
        {u""_s, std::nullopt},
        {u"CAFE\u0301"_s, 5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link.toStdString());
        EXPECT_EQ(index.noteNamed(c.link), c.note);
    }
}

TEST(LinkIndex, LinkedNotesAndTasks)
{
    // The links name the note itself, another note twice, a task, a note in other case, nothing,
    // and an empty title. The answer follows the links and drops self and repeats: 계획 gives 0 and
    // PLAN gives 2.
    const NoteEntry self = note(u"일지"_s, u"[[일지]] [[계획]] [[장보기]] [[PLAN]] [[계획]] [[없음]] [[]]"_s);
    const QList<NoteEntry> notes = {note(u"계획"_s), self, note(u"plan"_s)};
    // The third field marks a project, which a link passes over: 장보기 gives task 1, not 0. The
    // result {2, 1} is in the order of the links, not of the tasks.
    const QList<TaskEntry> tasks
        = {{u"장보기"_s, {}, true}, {u"장보기"_s, {}, false}, {u"계획"_s, {}, false}, {u""_s, {}, false}};
    const LinkIndex index(notes, tasks);
    EXPECT_EQ(index.linkedNotes(self), (QList<qsizetype>{0, 2}));
    EXPECT_EQ(index.linkedTasks(self.content), (QList<qsizetype>{2, 1}));
    EXPECT_EQ(index.taskNamed(u"[[ ]]"_s), std::nullopt);
    EXPECT_EQ(index.taskNamed(u" "_s), std::nullopt);
}

TEST(LinkIndex, Backlinks)
{
    // The target links to itself and is left out of its own backlinks. Note 0 links twice and
    // counts once, 회의록 is another title rather than a partial match, and a link inside a code
    // fence still counts.
    const NoteEntry target = note(u"회의"_s, u"[[회의]] 자기 자신"_s);
    const NoteEntry untitled = note(u""_s, u"[[회의]]"_s);
    const QList<NoteEntry> notes = {note(u"a"_s, u"[[ 회의 ]] [[회의]]"_s), target,
        note(u"b"_s, u"[[회의록]]"_s), untitled, note(u"c"_s, u"```\n[[회의]]\n```"_s)};
    const LinkIndex index(notes, {});
    EXPECT_EQ(index.backlinks(target), (QList<qsizetype>{0, 3, 4}));
    EXPECT_TRUE(index.backlinks(untitled).isEmpty());
    EXPECT_TRUE(index.backlinks(note(u"아무도"_s)).isEmpty());
}

TEST(LinkIndex, NotesTiedToATask)
{
    // Unlike noteNamed, a title linked from the task brings in each note that has it, so 자료 gives
    // 0 and 2. Note 1 comes in because it links to the task's title, and note 3 qualifies both
    // ways but is listed once.
    const QList<NoteEntry> notes = {note(u"자료"_s), note(u"회의록"_s, u"[[보고서]]"_s), note(u"자료"_s),
        note(u"보고서"_s, u"[[보고서]]"_s), note(u"기타"_s, u"[[다른 일]]"_s)};
    const LinkIndex index(notes, {});
    const struct
    {
        const char *name;
        TaskEntry task;
        QList<qsizetype> notes;
    } cases[] = {
        {"linked both ways, once each", {u"보고서"_s, u"[[자료]] [[보고서]]"_s}, {0, 1, 2, 3}},
        {"untitled task keeps its own links", {u""_s, u"[[회의록]]"_s}, {1}},
        {"nothing tied", {u"새 일"_s, u""_s}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(index.notesLinkedTo(c.task), c.notes);
    }
}

TEST(LinkIndex, OverLiveRecords)
{
    // The same rules over records instead of entries. The project and the errand share a title, so
    // the link in plan must reach the errand at 1. The errand is tied to plan, which links to it,
    // and to journal, which its own note links to.
    Note plan(u"계획"_s, u"[[장보기]] [[일지]]"_s, madeAt, madeAt);
    Note journal(u"일지"_s, u"[[계획]]"_s, madeAt, madeAt);
    TaskItem project(u"장보기"_s, QDateTime(), TaskPriority::none, true, madeAt);
    TaskItem errand(u"장보기"_s, QDateTime(), TaskPriority::none, false, madeAt);
    errand.setNote(u"[[일지]]"_s);
    const LinkIndex index(QList<Note *>{&plan, &journal}, QList<TaskItem *>{&project, &errand});
    EXPECT_EQ(index.linkedNotes(LinkIndex::entry(plan)), QList<qsizetype>{1});
    EXPECT_EQ(index.linkedTasks(plan.content()), QList<qsizetype>{1});
    EXPECT_EQ(index.backlinks(LinkIndex::entry(plan)), QList<qsizetype>{1});
    EXPECT_EQ(index.notesLinkedTo(LinkIndex::entry(errand)), (QList<qsizetype>{0, 1}));
}

TEST(LinkIndex, KeptLiveByRank)
{
    // Slots are row ids; ranks put slot 7 before slot 3 before slot 5.
    LinkIndex index;
    const NoteEntry older = note(u"회의"_s, u"[[계획]]"_s);
    const NoteEntry newer = note(u"회의"_s, u"[[계획]] [[장보기]]"_s);
    const NoteEntry plan = note(u"계획"_s);
    // The last argument is the rank, and a lower one comes first: the first numbers 2, 3 and 1 put
    // slot 7 ahead of 3 ahead of 5.
    index.setNote(3, older, {2, 3});
    index.setNote(5, plan, {3, 5});
    index.setNote(7, newer, {1, 7});
    EXPECT_EQ(index.noteNamed(u"회의"_s), 7);
    EXPECT_EQ(index.backlinks(plan), (QList<qsizetype>{7, 3}));

    // The newer one takes a later day: the older is named now, and lists go by the new ranks.
    index.setNote(7, newer, {4, 7});
    // Rank 4 now puts slot 7 behind slot 3, so both the named note and the order of backlinks turn
    // round though no text changed.
    EXPECT_EQ(index.noteNamed(u"회의"_s), 3);
    EXPECT_EQ(index.backlinks(plan), (QList<qsizetype>{3, 7}));

    // An edit that drops a link, a rename and a removal each touch only their note.
    index.setNote(3, {older.uid, u"일지"_s, u"없음"_s}, {2, 3});
    // Slot 3 was set again with its old uid, a new title and no link to 계획, so its former title
    // falls to slot 7 and its backlink goes.
    EXPECT_EQ(index.noteNamed(u"회의"_s), 7);
    EXPECT_EQ(index.noteNamed(u"일지"_s), 3);
    EXPECT_EQ(index.backlinks(plan), QList<qsizetype>{7});
    index.removeNote(7);
    EXPECT_EQ(index.noteNamed(u"회의"_s), std::nullopt);
    EXPECT_TRUE(index.backlinks(plan).isEmpty());
    EXPECT_FALSE(index.holdsNote(7));

    // Tasks: the lowest rank of a title wins; a task that becomes a project leaves the titles.
    index.setTask(10, {u"장보기"_s, {}, false}, {5, 10});
    index.setTask(11, {u"장보기"_s, {}, false}, {1, 11});
    EXPECT_EQ(index.taskNamed(u"장보기"_s), 11);
    // Setting slot 11 again as a project must uncover slot 10, which has the same title at rank 5
    // and was hidden until now.
    index.setTask(11, {u"장보기"_s, {}, true}, {1, 11});
    EXPECT_EQ(index.taskNamed(u"장보기"_s), 10);
    index.removeTask(10);
    EXPECT_EQ(index.taskNamed(u"장보기"_s), std::nullopt);
}

TEST(LinkIndex, SharedLinksInRankOrderWhateverOrderTheyCameIn)
{
    // Slot i is the note of day i, ranked as a store ranks its notes: the newest day first.
    constexpr qsizetype count = 6;
    QList<QUuid> uids;
    for (qsizetype i = 0; i < count; ++i)
        uids.append(QUuid::createUuid());
    // Never put into the index: backlinks only needs its title, and its uid belongs to none of the
    // slots.
    const NoteEntry meeting = note(u"회의"_s);
    const QString content = u"[[회의]]"_s;
    const auto take = [&](LinkIndex &index, qsizetype slot) {
        // The negated slot makes a later day rank lower, so slot 5 at -5 comes before slot 0. That
        // is why the expected lists below are slots sorted with std::greater.
        index.setNote(slot, uids[slot], u"회의록"_s, content, {-double(slot), slot});
    };
    const struct
    {
        const char *name;
        QList<qsizetype> order;
    } cases[] = {
        {"oldest first", {0, 1, 2, 3, 4, 5}},
        {"newest first", {5, 4, 3, 2, 1, 0}},
        {"mixed", {2, 5, 0, 3, 1, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LinkIndex index;
        // Half the notes, a read, then the rest and a removal before the next read.
        for (qsizetype i = 0; i < count / 2; ++i)
            take(index, c.order[i]);
        QList<qsizetype> firstHalf = c.order.first(count / 2);
        std::sort(firstHalf.begin(), firstHalf.end(), std::greater());
        EXPECT_EQ(index.backlinks(meeting), firstHalf);
        EXPECT_EQ(index.noteNamed(u"회의록"_s), firstHalf.first());
        for (qsizetype i = count / 2; i < count; ++i)
            take(index, c.order[i]);
        // The removed slot differs by case: 5, 0 or 4. When oldest come first, it is the very note
        // that would otherwise head the list, so what is left is 4, 3, 2, 1, 0.
        index.removeNote(c.order.last());
        QList<qsizetype> expected = c.order.first(count - 1);
        std::sort(expected.begin(), expected.end(), std::greater());
        EXPECT_EQ(index.backlinks(meeting), expected);
        EXPECT_EQ(index.noteNamed(u"회의록"_s), expected.first());

        // The newest note moves to a day before all others: it goes last, read again or not.
        take(index, c.order.last());
        // Rank 1 lies above the ranks of the others, which run from -4 to 0, so slot 5 moves from
        // the front to the end and slot 4 becomes the named note.
        index.setNote(5, uids[5], u"회의록"_s, content, {1, 5});
        EXPECT_EQ(index.backlinks(meeting), (QList<qsizetype>{4, 3, 2, 1, 0, 5}));
        EXPECT_EQ(index.noteNamed(u"회의록"_s), 4);
    }
}

namespace {

// What the index answers, worked out from the notes it holds with nothing but NoteText::links.
struct HeldNote
{
    qsizetype slot;
    NoteEntry entry;
    LinkIndex::Rank rank;
};

// Takes the list by value because it sorts it. The slot decides between equal ranks, so the order
// is fully determined.
QList<qsizetype> byRank(QList<HeldNote> notes)
{
    std::sort(notes.begin(), notes.end(), [](const HeldNote &a, const HeldNote &b) {
        return std::pair(a.rank, a.slot) < std::pair(b.rank, b.slot);
    });
    QList<qsizetype> slots;
    for (const HeldNote &held : notes)
        slots.append(held.slot);
    return slots;
}

// Compares by match key, so case and composed or decomposed spelling make no difference, and adds
// a note once however often it links. It leaves out no note for linking to its own title.
QList<qsizetype> expectedBacklinks(const QList<HeldNote> &notes, const QString &title)
{
    QList<HeldNote> linking;
    for (const HeldNote &held : notes) {
        const QStringList links = NoteText::links(held.entry.content);
        if (std::any_of(links.cbegin(), links.cend(),
                [&](const QString &link) { return PlainText::matchKey(link) == PlainText::matchKey(title); }))
            linking.append(held);
    }
    return byRank(linking);
}

// Trims the text asked for but not the titles, and skips untitled notes. Of several notes with the
// title, the first by rank is the answer.
std::optional<qsizetype> expectedNamed(const QList<HeldNote> &notes, const QString &text)
{
    QList<HeldNote> named;
    for (const HeldNote &held : notes) {
        if (!held.entry.title.isEmpty()
            && PlainText::matchKey(held.entry.title) == PlainText::matchKey(PlainText::trimmed(text)))
            named.append(held);
    }
    const QList<qsizetype> slots = byRank(named);
    return slots.isEmpty() ? std::nullopt : std::optional(slots.first());
}

// QString::arg fills every %1 in the pattern, so one round can make two links: for 7, [[A%1]] [[
// a%1 ]] becomes [[A7]] [[ a7 ]].
QString manyLinks(int count, const QString &pattern)
{
    QString content;
    for (int i = 0; i < count; ++i)
        content += pattern.arg(i);
    return content;
}

} // namespace

TEST(LinkIndex, AnswersAsItsNotesSayThroughEveryEdit)
{
    const QString nfd = u"검토"_s.normalized(QString::NormalizationForm_D);
    // Titles the notes take and link to; every query below asks after each of them.
    const QStringList titles{
        u"검토"_s, u"a0"_s, u"a7"_s, u"a299"_s, u"회의"_s, u"😀노트"_s, u"Weekly"_s, u"b3"_s};
    // Links a0 to a299, so of the titles asked after, a0, a7 and a299 occur here.
    const QString hundreds = manyLinks(300, u"[[a%1]] "_s);
    const QString repeated = manyLinks(300, u"[[A%1]] [[ a%1 ]]\r\n"_s) + hundreds;
    // Each step sets (or removes) a note; slots are row ids, one far beyond the others, one that the
    // table only reaches once it has grown.
    const struct
    {
        const char *name;
        qsizetype slot;
        std::optional<HeldNote> note; // none: removed
    } steps[] = {
        {"one link on every line", 1,
            HeldNote{1, note(u"노트 1"_s, u"[[검토]] 첫 줄\r\n[[검토]] #개인금융부\n"_s), {-5, 1}}},
        {"the same link, decomposed", 2,
            HeldNote{2, note(u"검토"_s, u"[["_s + nfd + u"]] [[ 검토 ]]"_s), {-4, 2}}},
        {"hundreds of distinct links", 3, HeldNote{3, note(u"a7"_s, hundreds), {-3, 3}}},
        {"far beyond the others", 1'000'000'000'000,
            HeldNote{1'000'000'000'000, note(u"회의"_s, u"[[a7]] [[😀노트]]"_s), {-1, 0}}},
        {"beyond the table until it grows", 3000,
            HeldNote{3000, note(u"😀노트"_s, u"[[회의]][[Weekly]]"_s), {-2, 3000}}},
        {"each of them again in other spellings", 4, HeldNote{4, note(u"A0"_s, repeated), {-6, 4}}},
        {"links dropped", 3, HeldNote{3, note(u"a7"_s, u"[[ ]] [[]] 없음"_s), {-3, 3}}},
        {"removed", 4, std::nullopt},
        {"added again with the links back", 4, HeldNote{4, note(u"A0"_s, hundreds + u"[[검토]]"_s), {-7, 4}}},
        {"moved to another day", 1,
            HeldNote{1, note(u"노트 1"_s, u"[[검토]] 첫 줄\r\n[[검토]] #개인금융부\n"_s), {-9, 1}}},
        {"empty", 5, HeldNote{5, note(QString(), QString()), {0, 5}}},
        {"removed far beyond", 1'000'000'000'000, std::nullopt},
    };
    // The index and held take the same steps side by side. For 검토 the backlinks are {1, 2} after
    // the second step, {4, 1, 2} once slot 4 returns at rank -7, and {1, 4, 2} when slot 1 moves
    // to rank -9.
    LinkIndex index;
    QList<HeldNote> held;
    for (const auto &step : steps) {
        SCOPED_TRACE(step.name);
        // Setting a slot replaces its note, so the old one leaves the list whether the step sets
        // or removes.
        held.removeIf([&](const HeldNote &h) { return h.slot == step.slot; });
        if (step.note) {
            index.setNote(step.slot, step.note->entry, step.note->rank);
            held.append(*step.note);
        } else {
            index.removeNote(step.slot);
        }
        // The slot 3000 only fits the table once it holds enough slots, and is reached as it grows.
        if (step.slot == 4) {
            // Runs at each of the three steps on slot 4. These notes have no links and a title
            // that is never asked after, so they cannot change an answer and are not added to
            // held. Slot 3000 is skipped to keep the note it already has.
            for (qsizetype slot = 100; slot < 3100; ++slot) {
                if (slot != 3000)
                    index.setNote(slot, note(u"채움"_s), {1, slot});
            }
        }
        for (const QString &title : titles) {
            SCOPED_TRACE(title.toStdString());
            // The null uid is that of no held note, so none is left out. Slot 2 is titled 검토 and
            // links to 검토, and has to appear here just as expectedBacklinks lists it.
            EXPECT_EQ(index.backlinks(title, QUuid()), expectedBacklinks(held, title));
            EXPECT_EQ(index.noteNamed(title), expectedNamed(held, title));
        }
        EXPECT_EQ(index.holdsNote(step.slot), step.note.has_value());
    }
}
