#include "core/text/plain_text.h"
#include "fixtures/store_fixture.h"
#include "ui/state/palette_search_index.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

using PaletteSearchIndexTest = StoreFixture;

TEST_F(PaletteSearchIndexTest, FoldedInTheBackgroundItHoldsWhatFoldingOnDemandGives)
{
    constexpr int noteCount = 600; // more than one turn folds
    const QDateTime day(QDate(2026, 3, 1), QTime(9, 0));
    for (int n = 0; n < noteCount; ++n)
        m_context->insert(std::make_unique<Note>(u"Ｎote %1 (%2/3)"_s.arg(n % 200).arg(n % 3 + 1),
            u"본문 ÉCOLE 회의 %1\n- [ ] Straße"_s.arg(n), day.addDays(n % 50), madeAt));
    for (int n = 0; n < 20; ++n)
        m_context->insert(std::make_unique<TaskItem>(
            u"TASK %1"_s.arg(n), QDateTime(), TaskPriority::none, n % 5 == 0, madeAt));
    ASSERT_NO_FATAL_FAILURE(reopen());

    PaletteSearchIndex background(m_context.get());
    EXPECT_EQ(m_context->largeReads(), 0) << "made, it has read nothing";
    background.foldInBackground();
    QCoreApplication::processEvents();
    // A note edited while the folding goes on is folded anew when next searched.
    const QList<Note *> notes = m_context->fetch<Note>();
    notes[500]->setContent(u"고친 본문"_s);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    const qint64 reads = m_context->largeReads();
    EXPECT_EQ(reads, noteCount) << "each body read once";

    PaletteSearchIndex onDemand(m_context.get());
    for (const Note *note : notes) {
        SCOPED_TRACE(note->title().toStdString());
        EXPECT_EQ(background.texts(note).first, onDemand.texts(note).first);
        EXPECT_EQ(background.texts(note).second, onDemand.texts(note).second);
    }
    for (const TaskItem *task : m_context->fetch<TaskItem>())
        EXPECT_EQ(background.texts(task).first, onDemand.texts(task).first);
    EXPECT_EQ(background.texts(notes[500]).second, onDemand.texts(notes[500]).second);
    QList<Note *> ordered, orderedOnDemand;
    for (int row = 0; row < background.orderedNotes().size(); ++row)
        ordered.append(background.orderedNotes().at(row));
    for (int row = 0; row < onDemand.orderedNotes().size(); ++row)
        orderedOnDemand.append(onDemand.orderedNotes().at(row));
    EXPECT_EQ(ordered, orderedOnDemand);
    EXPECT_EQ(background.projects().size(), 4);
    EXPECT_EQ(background.projects().size(), onDemand.projects().size());
}

namespace {

// Lets the index take in every record in the background.
void takeInAll(PaletteSearchIndex &index)
{
    index.foldInBackground();
    for (int turn = 0; turn < 100; ++turn)
        QCoreApplication::processEvents();
}

// Whether the index finds `line` in the note.
bool found(PaletteSearchIndex &index, Note *note, const QString &line)
{
    qsizetype examined = 0;
    return !index.firstHolding({note}, PaletteSearchIndex::Line(PlainText::searchKey(line)), 6, &examined)
                .isEmpty();
}

} // namespace

// The contents are read from the store, and only where the grams leave the line possible.
TEST_F(PaletteSearchIndexTest, FindsALineInTheContentsThatHoldIt)
{
    const struct
    {
        const char *name;
        QString content;
        QString line;
        bool found;
    } cases[] = {
        {"in the content alone", u"다음 주 출시 일정"_s, u"출시"_s, true},
        {"every pair of the line, not the line", u"출시 가자 일정"_s, u"출시 일정"_s, false},
        {"one character", u"q"_s, u"Q"_s, true},
        {"one character it lacks", u"출시 일정"_s, u"q"_s, false},
        {"Hangul and another case", u"ÉCOLE 회의록"_s, u"école 회의"_s, true},
        {"decomposed Hangul", u"회의 메모"_s.normalized(QString::NormalizationForm_D), u"회의"_s, true},
        {"beyond ASCII and Hangul", u"𐐀𐐁 σοφίας 日本語"_s, u"𐐨𐐩 ΣΟΦΊΑΣ"_s, true},
        {"beyond ASCII and Hangul, another order", u"𐐀𐐁 σοφίας 日本語"_s, u"本日"_s, false},
    };
    for (const auto &c : cases)
        m_context->insert(std::make_unique<Note>(u"노트"_s, c.content, madeAt, madeAt));
    // The next start takes the contents in from what the first one kept of them in the store.
    for (const bool next : {false, true}) {
        SCOPED_TRACE(next ? "the next start" : "the first start");
        ASSERT_NO_FATAL_FAILURE(reopen());
        PaletteSearchIndex index(m_context.get());
        takeInAll(index);
        EXPECT_EQ(m_context->largeReads(), next ? 0 : std::size(cases));
        const QList<Note *> notes = m_context->fetch<Note>();
        for (qsizetype i = 0; i < notes.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            EXPECT_EQ(found(index, notes[i], cases[i].line), cases[i].found);
            const std::optional<QSet<const Note *>> mayHold
                = index.notesThatMayHold(PaletteSearchIndex::Line(PlainText::searchKey(cases[i].line)));
            ASSERT_TRUE(mayHold);
            EXPECT_TRUE(!cases[i].found || mayHold->contains(notes[i]));
        }

        const qint64 reads = m_context->largeReads();
        const PaletteSearchIndex::Line none(u"ж"_s);
        qsizetype examined = 0;
        EXPECT_TRUE(index.firstHolding(notes, none, 6, &examined).isEmpty());
        EXPECT_EQ(examined, notes.size());
        EXPECT_EQ(index.notesThatMayHold(none), QSet<const Note *>());
        EXPECT_EQ(m_context->largeReads(), reads) << "no content holds the character: none is read";
    }
}

TEST_F(PaletteSearchIndexTest, AnEditedContentIsSearchedAsItNowReads)
{
    m_context->insert(std::make_unique<Note>(u"장보기"_s, u"우유 사기"_s, madeAt, madeAt));
    ASSERT_NO_FATAL_FAILURE(reopen());
    PaletteSearchIndex index(m_context.get());
    takeInAll(index);
    Note *note = m_context->fetch<Note>().first();
    ASSERT_TRUE(found(index, note, u"우유"_s));
    note->setContent(u"빵 사기"_s);
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "saved" : "not saved yet");
        if (saved) {
            ASSERT_TRUE(m_context->save());
        }
        EXPECT_FALSE(found(index, note, u"우유"_s));
        EXPECT_TRUE(found(index, note, u"빵"_s));
        EXPECT_EQ(index.notesThatMayHold(PaletteSearchIndex::Line(u"빵"_s)), QSet<const Note *>{note});
    }
}

// Past a thousand changed notes the texts of those left are moved together; each note is found by
// what it holds now.
TEST_F(PaletteSearchIndexTest, NotesChangedByTheThousandAreFoundByWhatTheyNowHold)
{
    constexpr int count = 1100;
    for (int n = 0; n < count; ++n)
        m_context->insert(
            std::make_unique<Note>(u"노트 %1"_s.arg(n), u"옛 본문 %1"_s.arg(n), madeAt, madeAt));
    PaletteSearchIndex index(m_context.get());
    takeInAll(index);
    const QList<Note *> notes = m_context->fetch<Note>();
    for (int n = 0; n < 1050; ++n)
        notes[n]->setContent(u"새 본문 %1"_s.arg(n));
    notes[1060]->setTitle(u"바뀐 제목"_s);
    const struct
    {
        QString line;
        QList<qsizetype> found;
    } cases[] = {
        {u"옛 본문 106"_s, {1060, 1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069}},
        {u"새 본문 1049"_s, {1049}},
        {u"바뀐"_s, {1060}},
        {u"노트 1060"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const PaletteSearchIndex::Line line(c.line);
        const std::optional<QSet<const Note *>> mayHold = index.notesThatMayHold(line);
        ASSERT_TRUE(mayHold);
        for (const qsizetype at : c.found)
            EXPECT_TRUE(mayHold->contains(notes[at])) << at;
        qsizetype examined = 0;
        EXPECT_EQ(index.firstHolding(notes, line, count, &examined), c.found);
    }
}

// A line with a unit or a pair of units that no record's texts hold is told held by none at once; a line any
// text holds, a title, a task's note or a note's content, never is, nor one an edit brings in.
TEST_F(PaletteSearchIndexTest, TellsALineNoRecordHoldsAtOnce)
{
    auto *task = m_context->insert(
        std::make_unique<TaskItem>(u"출시 일정"_s, QDateTime(), TaskPriority::none, false, madeAt));
    task->setNote(u"예산 검토"_s);
    m_context->insert(std::make_unique<Note>(u"회의록"_s, u"다음 주 발표 준비"_s, madeAt, madeAt));
    std::unique_ptr<PaletteSearchIndex> index;
    const auto none = [&index](const QString &line) {
        const PaletteSearchIndex::Line folded(PlainText::searchKey(line));
        return QList<bool>{index->noTaskHolds(folded), index->noNoteHolds(folded)};
    };
    const struct
    {
        QString line;
        QList<bool> none; // no task holds it, no note holds it
    } cases[] = {
        {u"출시q"_s, {true, true}},
        {u"출시"_s, {false, true}},
        {u"검토"_s, {false, true}},
        {u"회의록"_s, {true, false}},
        {u"발표 준비"_s, {true, false}},
        {u"시 일"_s, {false, true}},
        // Every character stands in a text, but two of them side by side in none.
        {u"출시일"_s, {true, true}},
        {u"발표준"_s, {true, true}},
    };
    // The next start takes the contents in from what the first one kept of them in the store.
    for (const bool next : {false, true}) {
        SCOPED_TRACE(next ? "the next start" : "the first start");
        index.reset();
        ASSERT_NO_FATAL_FAILURE(reopen());
        index = std::make_unique<PaletteSearchIndex>(m_context.get());
        EXPECT_EQ(none(u"출시q"_s), (QList<bool>{false, false})) << "not all taken in yet";
        takeInAll(*index);
        EXPECT_EQ(m_context->largeReads(), next ? 0 : 1);
        for (const auto &c : cases) {
            SCOPED_TRACE(c.line.toStdString());
            EXPECT_EQ(none(c.line), c.none);
        }
    }
    m_context->fetch<Note>().first()->setContent(u"출시q 확인"_s);
    m_context->fetch<TaskItem>().first()->setTitle(u"출시q 배포"_s);
    EXPECT_EQ(none(u"출시q"_s), (QList<bool>{false, false})) << "edited to hold it";
}

// In the background the tasks are read in one turn and put in order in the next; a task announced
// in between leaves the list as ordering it at once gives.
TEST_F(PaletteSearchIndexTest, TasksOrderedInTheBackgroundAreTheTasksOrderedOnDemand)
{
    const QDateTime day(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);
    for (int n = 0; n < 40; ++n)
        m_context->insert(std::make_unique<TaskItem>(u"할 일 %1"_s.arg(n),
            n % 3 ? day.addDays(n % 7) : QDateTime(), TaskPriority(n % 4), n % 10 == 0, madeAt));
    ASSERT_NO_FATAL_FAILURE(reopen());
    const struct
    {
        const char *name;
        std::function<void(ModelContext &, const QList<TaskItem *> &)> between;
    } cases[] = {
        {"nothing announced", [](ModelContext &, const QList<TaskItem *> &) {}},
        {"a task added",
            [](ModelContext &context, const QList<TaskItem *> &) {
                context.insert(std::make_unique<TaskItem>(
                    u"새 할 일"_s, QDateTime(), TaskPriority::high, false, madeAt));
            }},
        {"a task made a project",
            [](ModelContext &, const QList<TaskItem *> &tasks) { tasks[1]->setIsProject(true); }},
        {"a project made a task",
            [](ModelContext &, const QList<TaskItem *> &tasks) { tasks[10]->setIsProject(false); }},
        {"a task of another priority",
            [](ModelContext &, const QList<TaskItem *> &tasks) {
                tasks[2]->setPriority(TaskPriority::high);
            }},
        {"a task removed",
            [](ModelContext &context, const QList<TaskItem *> &tasks) { context.remove(tasks[3]); }},
    };
    const auto rowsOf = [](const RecordList<TaskItem> &list) {
        QList<TaskItem *> rows;
        for (int row = 0; row < list.size(); ++row)
            rows.append(list.at(row));
        return rows;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PaletteSearchIndex background(m_context.get());
        background.foldInBackground();
        // The turn that reads the tasks.
        QCoreApplication::processEvents();
        c.between(*m_context, m_context->fetch<TaskItem>());
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        PaletteSearchIndex onDemand(m_context.get());
        const QList<TaskItem *> ordered = rowsOf(onDemand.orderedTasks());
        EXPECT_EQ(rowsOf(background.orderedTasks()), ordered);
        EXPECT_FALSE(ordered.isEmpty());
    }
}
