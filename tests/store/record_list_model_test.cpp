/*
 * Tests RecordList, a Qt list model that shows a context's records under a query, and RowDiff,
 * which turns one list of rows into another by announced steps. The tests change records through
 * the context or their setters and never tell the list, which has to follow by itself. They
 * compare the rows with those expected, and often also the signals, written down by SignalLog,
 * that led there. Two tests make random edits and compare the rows after each with a plain fetch
 * and sort. In most tests QAbstractItemModelTester watches the model as well.
 */
#include "core/store/record_list_model.h"
#include "fixtures/signal_log.h"

#include <QAbstractItemModelTester>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

class RecordListModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Test.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
    }

    TaskItem *addTask(const QString &title, double sortOrder, bool isProject = false)
    {
        auto task = std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, isProject, madeAt);
        // Set before the insert, so that a list meets the record once, at its final place. Set
        // afterwards, it would cause a second change and further signals.
        task->setSortOrder(sortOrder);
        // The context takes ownership; the pointer returned is for use only while the record is in
        // the store.
        return m_context->insert(std::move(task));
    }

    template <class Model> static QStringList titles(const RecordList<Model> &list)
    {
        QStringList out;
        for (int row = 0; row < list.size(); ++row)
            out << list.at(row)->title();
        return out;
    }

    // Declared before m_context so that it is destroyed after it: the store is closed before its
    // folder is deleted.
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
};

// Open tasks by sortOrder; the filter and the order fail the test when they see a deleted record.
// The order is given as a comparison, or `byKey` as the number to sort by.
RecordList<TaskItem>::Query openBySortOrder(bool byKey = false)
{
    RecordList<TaskItem>::Query query;
    query.admits = [](const TaskItem &task) {
        EXPECT_FALSE(task.isDeleted()) << "a removed record was read: " << task.title().toStdString();
        // The tests set statusRaw to 2 to take a task out of the list and to 0 to bring it back.
        return !task.isProject() && task.statusRaw() != 2;
    };
    // Tasks with equal sort orders compare false both ways. The query says nothing about such
    // ties; the list is expected to keep them in store order.
    query.less = [](const TaskItem &a, const TaskItem &b) {
        EXPECT_FALSE(a.isDeleted() || b.isDeleted()) << "a removed record was compared";
        return a.sortOrder() < b.sortOrder();
    };
    // Either less or sortKey is set, not both, so each run tests one way of ordering.
    if (byKey) {
        query.less = nullptr;
        query.sortKey = [](const TaskItem &task) {
            EXPECT_FALSE(task.isDeleted()) << "a removed record was compared";
            return task.sortOrder();
        };
    }
    return query;
}

} // namespace

// The parameter is passed to openBySortOrder as byKey, so each test of this suite runs twice and
// must give the same rows and signals both times.
class RecordListOrderTest : public RecordListModelTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(RecordListOrderTest, FollowsTheStoreRowByRow)
{
    TaskItem *b = addTask(u"b"_s, 2);
    TaskItem *d = addTask(u"d"_s, 4);
    // Its sort order of 1 would put it first; only the filter keeps it out of the rows.
    addTask(u"project"_s, 1, true);
    RecordList<TaskItem> list(m_context.get());
    list.setQuery(openBySortOrder(GetParam()));
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // In the log +1 is a row inserted at 1, -1 a row removed there, ~2 a change of row 2 and 0>4 a
    // move. It is made after setQuery, so the first fill is not in it.
    SignalLog log(&list);
    EXPECT_EQ(titles(list), (QStringList{u"b"_s, u"d"_s}));

    // Assigned by the first two steps. The steps capture them by reference, so the later ones see
    // the records.
    TaskItem *a = nullptr;
    TaskItem *c = nullptr;
    // Each step starts from the rows the one before left, so their order matters. A move's
    // destination is counted before the row is taken out, as in Qt's rowsMoved: when a goes from
    // row 0 to just before d at row 4, the log has 0>4, but a then stands at row 3, hence ~3.
    const struct
    {
        const char *name;
        std::function<void()> step;
        QStringList rows;
        QStringList signals;
    } steps[] = {
        {"insert in the middle", [&] { c = addTask(u"c"_s, 3); }, {u"b"_s, u"c"_s, u"d"_s}, {u"+1"_s}},
        {"insert first", [&] { a = addTask(u"a"_s, 1); }, {u"a"_s, u"b"_s, u"c"_s, u"d"_s}, {u"+0"_s}},
        {"a tie goes after the records stored before it", [&] { addTask(u"c2"_s, 3); },
            {u"a"_s, u"b"_s, u"c"_s, u"c2"_s, u"d"_s}, {u"+3"_s}},
        {"a change in place", [&] { c->setTitle(u"c1"_s); }, {u"a"_s, u"b"_s, u"c1"_s, u"c2"_s, u"d"_s},
            {u"~2"_s}},
        {"a move down", [&] { a->setSortOrder(3.5); }, {u"b"_s, u"c1"_s, u"c2"_s, u"a"_s, u"d"_s},
            {u"0>4"_s, u"~3"_s}},
        {"a move up", [&] { d->setSortOrder(0); }, {u"d"_s, u"b"_s, u"c1"_s, u"c2"_s, u"a"_s},
            {u"4>0"_s, u"~0"_s}},
        {"a tie keeps store order", [&] { a->setSortOrder(3); }, {u"d"_s, u"b"_s, u"c1"_s, u"a"_s, u"c2"_s},
            {u"4>3"_s, u"~3"_s}},
        {"leaves the filter", [&] { b->setStatusRaw(2); }, {u"d"_s, u"c1"_s, u"a"_s, u"c2"_s}, {u"-1"_s}},
        {"comes back", [&] { b->setStatusRaw(0); }, {u"d"_s, u"b"_s, u"c1"_s, u"a"_s, u"c2"_s}, {u"+1"_s}},
        {"removed", [&] { m_context->remove(c); }, {u"d"_s, u"b"_s, u"a"_s, u"c2"_s}, {u"-2"_s}},
        {"another type",
            [&] { m_context->insert(std::make_unique<Note>(u"n"_s, QString(), madeAt, madeAt)); },
            {u"d"_s, u"b"_s, u"a"_s, u"c2"_s}, {}},
    };
    // Store order is the order of insertion, here c, a, c2. So when a gets the sort order 3 that
    // the other two have, it goes between them, from row 4 to row 3.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        s.step();
        EXPECT_EQ(titles(list), s.rows);
        EXPECT_EQ(log.take(), s.signals);
    }
    // Built afresh, ties among them, the rows are the ones followed.
    RecordList<TaskItem> fresh(m_context.get());
    fresh.setQuery(openBySortOrder(GetParam()));
    EXPECT_EQ(titles(fresh), titles(list));
}

INSTANTIATE_TEST_SUITE_P(ByComparisonOrKey, RecordListOrderTest, ::testing::Bool());

TEST_F(RecordListModelTest, ACascadeRemovesEachRowWithoutReadingIt)
{
    TaskItem *project = addTask(u"P"_s, 1, true);
    TaskItem *first = addTask(u"1"_s, 5);
    TaskItem *second = addTask(u"2"_s, 2);
    addTask(u"3"_s, 3);
    first->setProject(project);
    second->setProject(project);
    RecordList<TaskItem> list(m_context.get());
    RecordList<TaskItem>::Query query = openBySortOrder();
    // Replaces the filter with one that lets the project in too, so that all three records of the
    // cascade have rows when it begins.
    query.admits = [](const TaskItem &task) {
        EXPECT_FALSE(task.isDeleted()) << "a removed record was read";
        return true;
    };
    list.setQuery(query);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(titles(list), (QStringList{u"P"_s, u"2"_s, u"3"_s, u"1"_s}));

    // Whoever draws the list reads every row left after each removal.
    QStringList seen;
    // This runs inside each removal, while the cascade is still under way. At the first signal the
    // rows of tasks 1 and 2 are still listed, so their records must not be marked as deleted yet:
    // each has to leave the list before it is.
    QObject::connect(&list, &QAbstractItemModel::rowsRemoved, &list, [&] {
        QStringList rows;
        for (int row = 0; row < list.rowCount(); ++row) {
            const auto *record
                = list.data(list.index(row), RecordListModel::recordRole).value<PersistentModel *>();
            EXPECT_FALSE(record->isDeleted()) << "row " << row << " is a removed record";
            rows << list.data(list.index(row)).toString();
        }
        seen << rows.join(u',');
    });
    // Takes the tasks 1 and 2 along and leaves 3. They go in the order of the setProject calls, 1
    // before 2, although 2 stands higher in the list.
    m_context->remove(project);
    EXPECT_EQ(seen, (QStringList{u"2,3,1"_s, u"2,3"_s, u"3"_s}))
        << "the project, then its tasks in joining order";
}

namespace {

// Titles that share their first letter stand together at the place of the first of them.
QList<Note *> byFirstLetter(const QList<Note *> &notes)
{
    QList<Note *> out;
    QList<QChar> placed;
    for (Note *note : notes) {
        const QChar letter = note->title().isEmpty() ? QChar() : note->title().front();
        // The inner loop has already taken all notes of this letter.
        if (placed.contains(letter))
            continue;
        placed.append(letter);
        for (Note *other : notes) {
            if ((other->title().isEmpty() ? QChar() : other->title().front()) == letter)
                out.append(other);
        }
    }
    return out;
}

} // namespace

TEST_F(RecordListModelTest, AnArrangedListMatchesAFreshBuildAfterEveryChange)
{
    // Newest date first, not pinned ones out, grouped by first letter; a few hundred random edits.
    RecordList<Note>::Query query;
    query.admits = [](const Note &note) {
        EXPECT_FALSE(note.isDeleted());
        return !note.isPinned();
    };
    query.less = [](const Note &a, const Note &b) { return a.date() > b.date(); };
    query.arrange = byFirstLetter;
    // Names what the filter, the order and the arrangement look at. A change of a property left
    // out of the mask is only announced, without the rows being worked out again, so a forgotten
    // one would leave them stale. The content is not read by any of them, and case 5 below checks
    // that changing it is harmless to the order.
    query.reads
        = PersistentModel::mask(Note::Property::title, Note::Property::date, Note::Property::isPinned);
    // Works the rows out from nothing: filter, sort, then group. Only 20 different days are in
    // use, so equal dates are common; the stable sort leaves them in the order of the fetch, and
    // the list has to settle ties the same way.
    const auto expected = [&] {
        QList<Note *> notes = m_context->fetch<Note>([](const Note &n) { return !n.isPinned(); });
        std::stable_sort(
            notes.begin(), notes.end(), [](const Note *a, const Note *b) { return a->date() > b->date(); });
        QStringList out;
        for (const Note *note : byFirstLetter(notes))
            out << note->title();
        return out;
    };

    RecordList<Note> list(m_context.get());
    list.setQuery(query);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    SignalLog log(&list);
    // A fixed seed gives the same edits on every run, so a failing step can be repeated.
    QRandomGenerator random(17);
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    // Only five first letters, so that groups of several notes form and break up often.
    const auto someTitle
        = [&] { return QString(QChar(u'a' + random.bounded(5))) + QString::number(random.bounded(100)); };
    int notes = 0;
    for (int step = 0; step < 400; ++step) {
        // Fetched again at each step, since the step before may have removed a record.
        const QList<Note *> live = m_context->fetch<Note>();
        Note *some = live.isEmpty() ? nullptr : live.at(random.bounded(int(live.size())));
        // With fewer than four notes the step inserts. That fills the list at the start and
        // ensures that some is not null in the other cases.
        switch (live.size() < 4 ? 0 : random.bounded(6)) {
        case 0:
            m_context->insert(
                std::make_unique<Note>(someTitle(), QString(), base.addDays(random.bounded(20)), madeAt));
            ++notes;
            break;
        case 1:
            m_context->remove(some);
            break;
        case 2:
            some->setTitle(someTitle());
            break;
        case 3:
            some->setDate(base.addDays(random.bounded(20)));
            break;
        case 4:
            some->setIsPinned(!some->isPinned());
            break;
        case 5:
            some->setContent(someTitle());
            break;
        }
        // Checked after every edit and with ASSERT, so the step reported is the first that went
        // wrong.
        ASSERT_EQ(titles(list), expected()) << "step " << step;
    }
    // Counts the inserts, not the notes still there, to make sure that the run had enough records
    // to work on.
    EXPECT_GT(notes, 50);
    // The log is not emptied during the loop, so this covers all 400 steps.
    EXPECT_FALSE(log.take().contains(u"reset"_s)) << "rows are moved, never rebuilt";
}

TEST_F(RecordListModelTest, AnArrangementThatReadsOnlyTitlesFollowsOtherChangesByPlace)
{
    // As the notes list: the later day first, then the later update; grouped by first letter, which
    // reads only titles. Random edits, most of them update times, as typing makes them.
    const auto before = [](const Note &a, const Note &b) {
        return a.date() != b.date() ? a.date() > b.date() : a.updatedAt() > b.updatedAt();
    };
    RecordList<Note>::Query query;
    query.less = before;
    query.arrange = byFirstLetter;
    query.reads
        = PersistentModel::mask(Note::Property::title, Note::Property::date, Note::Property::updatedAt);
    // The part of reads that the arrangement itself looks at. A new date or update time leaves the
    // letter groups as they are but can still move more than one row: with a1, a2, b1 in the list,
    // b1 becoming the latest gives b1, a1, a2, and a2 becoming the latest gives a2, a1, b1.
    query.arrangeReads = PersistentModel::mask(Note::Property::title);
    const auto expected = [&] {
        QList<Note *> notes = m_context->fetch<Note>();
        std::stable_sort(
            notes.begin(), notes.end(), [&](const Note *a, const Note *b) { return before(*a, *b); });
        QStringList out;
        for (const Note *note : byFirstLetter(notes))
            out << note->title();
        return out;
    };

    RecordList<Note> list(m_context.get());
    list.setQuery(query);
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    SignalLog log(&list);
    QRandomGenerator random(23);
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1'750'000'000, Qt::UTC);
    const auto someTitle
        = [&] { return QString(QChar(u'a' + random.bounded(5))) + QString::number(random.bounded(100)); };
    for (int step = 0; step < 400; ++step) {
        const QList<Note *> live = m_context->fetch<Note>();
        Note *some = live.isEmpty() ? nullptr : live.at(random.bounded(int(live.size())));
        // Fewer than six notes always means an insert. Otherwise the draws 4 to 7, half of them,
        // fall to the default and change only the update time.
        switch (live.size() < 6 ? 0 : random.bounded(8)) {
        case 0:
            m_context->insert(
                std::make_unique<Note>(someTitle(), QString(), base.addDays(random.bounded(5)), madeAt));
            break;
        case 1:
            m_context->remove(some);
            break;
        case 2:
            some->setTitle(someTitle());
            break;
        case 3:
            // There are only five days to choose from, so of six notes at least two share one, and
            // the update time decides between them.
            some->setDate(base.addDays(random.bounded(5)));
            break;
        default:
            some->setUpdatedAt(base.addSecs(random.bounded(1000)));
            break;
        }
        ASSERT_EQ(titles(list), expected()) << "step " << step;
    }
    EXPECT_FALSE(log.take().contains(u"reset"_s));

    // Stamping the first row again keeps every row where it is and only repaints that one.
    Note *first = static_cast<Note *>(
        list.data(list.index(0), RecordListModel::recordRole).value<PersistentModel *>());
    // The loop uses days 0 to 4 only, so day 30 makes this the latest note of all, whatever its
    // update time.
    first->setDate(base.addDays(30));
    // Drops the signals of the new date, so that the check below sees only those of the new update
    // time.
    log.take();
    first->setUpdatedAt(base.addSecs(5000));
    EXPECT_EQ(log.take(), QStringList{u"~0"_s});
}

TEST_F(RecordListModelTest, AChangeOfAnUnreadPropertyOnlyAnnouncesTheRow)
{
    TaskItem *a = addTask(u"a"_s, 1);
    addTask(u"b"_s, 2);
    RecordList<TaskItem> list(m_context.get());
    RecordList<TaskItem>::Query query = openBySortOrder();
    // Leaves out statusRaw, which the filter does look at, to show that the list goes by the mask:
    // a status of 2 would take a out if the filter were applied.
    query.reads = PersistentModel::mask(TaskItem::Property::sortOrder);
    list.setQuery(query);
    SignalLog log(&list);
    a->setStatusRaw(2);
    EXPECT_EQ(titles(list), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(log.take(), QStringList{u"~0"_s});
    // The sort order is in the mask, so the filter now runs and meets the status set earlier: a
    // leaves the list instead of moving behind b.
    a->setSortOrder(3);
    EXPECT_EQ(titles(list), QStringList{u"b"_s}) << "a change it reads applies the filter again";
}

TEST_F(RecordListModelTest, AQueryOfTheKeyInForceKeepsTheRows)
{
    addTask(u"a"_s, 1);
    RecordList<TaskItem> list(m_context.get());
    EXPECT_EQ(titles(list), QStringList{u"a"_s}) << "every record without a query";
    SignalLog log(&list);
    RecordList<TaskItem>::Query query = openBySortOrder();
    // Giving a query with the key already in force keeps the rows, so queries that choose or order
    // differently need different keys.
    query.key = u"open"_s;
    list.setQuery(query);
    list.setQuery(query);
    // Two calls but one reset: the second found its key in force.
    EXPECT_EQ(log.take(), QStringList{u"reset"_s});
    query.key.clear();
    list.setQuery(query);
    EXPECT_EQ(log.take(), QStringList{u"reset"_s}) << "an empty key always rebuilds";
    EXPECT_EQ(list.queryKey(), QString());
}

TEST_F(RecordListModelTest, TheRowsGoWithTheirContext)
{
    addTask(u"a"_s, 1);
    RecordList<TaskItem> list(m_context.get());
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(list.rowCount(), 1);
    // The list outlives the context here. The records go with the context, so the list must let go
    // of its pointers to them and be empty.
    m_context.reset();
    EXPECT_EQ(list.rowCount(), 0);
    // With no rows the index is invalid, and data has to answer with an empty QVariant instead of
    // looking up a record.
    EXPECT_EQ(list.data(list.index(0)), QVariant());
}

// RowDiff turns rows into the target through its announced steps alone: replaying the steps on a
// copy of the rows gives the target, and new rows that follow one another go in as one insertion.
TEST(RowDiffTest, TheAnnouncedStepsLeadToTheTarget)
{
    // The last number counts runs of new rows, not the rows: in 3, 7, 8, 1, 2, 9 the new 7 and 8
    // go in together and 9 alone, which makes two.
    const struct
    {
        const char *name;
        QList<int> rows;
        QList<int> target;
        int insertions;
    } cases[] = {
        {"first fill", {}, {1, 2, 3, 4, 5}, 1},
        {"emptied", {1, 2, 3}, {}, 0},
        {"a run in the middle", {1, 5}, {1, 2, 3, 4, 5}, 1},
        {"runs around a kept row", {3}, {1, 2, 3, 4, 5}, 2},
        {"new rows between moved ones", {1, 2, 3}, {3, 7, 8, 1, 2, 9}, 2},
        {"reversed with new rows", {1, 2, 3, 4}, {4, 10, 3, 2, 11, 12, 1}, 2},
        {"same rows", {1, 2, 3}, {1, 2, 3}, 0},
        {"a row replaced", {1, 2, 3}, {1, 4, 3}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<int> rows = c.rows;
        QList<int> replayed = c.rows;
        int insertions = 0;
        // These carry the row numbers from the callback that announces a step to the one that
        // follows it.
        int pendingFirst = -1;
        int pendingLast = -1;
        int moveFrom = -1;
        int moveTo = -1;
        // The callbacks come in pairs, before and after a removal, a move and an insertion. A
        // removal needs only row numbers and is replayed at once; an insertion waits for its
        // second callback, when rows holds the new values. A move's destination is counted before
        // the row is taken out, while QList::move wants the final index, so a move down from 0 to
        // 4 becomes move(0, 3).
        RowDiff::apply(rows, c.target,
            {[&](int first, int last) { replayed.remove(first, last - first + 1); }, [] {},
                [&](int from, int destination) {
                    moveFrom = from;
                    moveTo = destination;
                },
                [&] { replayed.move(moveFrom, moveFrom < moveTo ? moveTo - 1 : moveTo); },
                [&](int first, int last) {
                    pendingFirst = first;
                    pendingLast = last;
                    ++insertions;
                },
                [&] {
                    // The inserted rows are read back from the list the steps are applied to.
                    for (int row = pendingFirst; row <= pendingLast; ++row)
                        replayed.insert(row, rows.at(row));
                }});
        EXPECT_EQ(rows, c.target);
        EXPECT_EQ(replayed, c.target);
        EXPECT_EQ(insertions, c.insertions);
    }
}

TEST_F(RecordListModelTest, AListOfEveryRecordReadsTheStoreWhenFirstAskedFor)
{
    for (int i = 0; i < 3; ++i)
        m_context->insert(std::make_unique<Note>(u"노트 %1"_s.arg(i), u"본문"_s, madeAt, madeAt));
    ASSERT_TRUE(m_context->save());
    QString error;
    // The notes now have to come from the file. The new context is opened before the assignment
    // destroys the old one.
    m_context = ModelContext::open(m_dir.filePath(u"Test.store"_s), &error);
    ASSERT_TRUE(m_context) << error.toStdString();

    RecordList<Note> notes(m_context.get());
    // Making the list without a query must not read the notes yet; isLoading stays true until rows
    // are asked for.
    EXPECT_TRUE(m_context->isLoading());
    // Changes before the first look are in the rows the list reads then.
    m_context->insert(std::make_unique<Note>(u"새 노트"_s, u""_s, madeAt, madeAt));
    EXPECT_TRUE(m_context->isLoading());
    // Made only after the isLoading checks, since the tester calls the model as soon as it is
    // constructed.
    QAbstractItemModelTester tester(&notes, QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(titles(notes), (QStringList{u"노트 0"_s, u"노트 1"_s, u"노트 2"_s, u"새 노트"_s}));
    EXPECT_FALSE(m_context->isLoading());
    // From then on it follows the store row by row.
    QSignalSpy removed(&notes, &QAbstractItemModel::rowsRemoved);
    // Row 1 holds the second saved note; one removal signal must be enough to take it out.
    m_context->remove(notes.at(1));
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(titles(notes), (QStringList{u"노트 0"_s, u"노트 2"_s, u"새 노트"_s}));
}
