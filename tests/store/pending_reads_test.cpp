/*
 * Tests how PendingReads hands a list of records to a callback in slices, spread over turns of the
 * event loop. Each test fills a temporary store, gives its readers the records with setRecords and
 * then start, and drives them by calling QCoreApplication::processEvents, one call being one turn.
 * The context's budget limits how far a turn gets, so the tests use only the extremes, zero and an
 * hour, and do not depend on the speed of the machine. Two tests put three readers on one context,
 * to check their order and what happens when one reader's callback ends the others.
 */
#include "core/store/model_context.h"
#include "core/store/pending_reads.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// A whole number of slices: 100 records in slices of 10 make ten slices for each reader.
constexpr int recordCount = 100;
constexpr qsizetype sliceSize = 10;

} // namespace

TEST(PendingReads, ATurnReadsSlicesUntilTheStoresBudgetIsSpent)
{
    // Zero reads one slice a turn; a budget no turn spends reads every record on the first turn.
    const struct
    {
        const char *name;
        std::chrono::milliseconds budget;
        qsizetype readOnFirstTurn;
    } cases[] = {{"no budget", std::chrono::milliseconds(0), sliceSize},
        {"an hour", std::chrono::hours(1), recordCount}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        QString error;
        std::unique_ptr<ModelContext> context = ModelContext::open(dir.filePath(u"Test.store"_s), &error);
        ASSERT_TRUE(context) << error.toStdString();
        context->setTurnBudget(c.budget);
        QList<PersistentModel *> records;
        for (int i = 0; i < recordCount; ++i)
            records.append(context->insert(std::make_unique<TaskItem>(
                u"할 일 %1"_s.arg(i), QDateTime(), TaskPriority::none, false, madeAt)));
        // Both are declared before pending, whose callback writes to them by reference.
        qsizetype read = 0;
        qsizetype largestSlice = 0;
        PendingReads pending(
            context.get(),
            [&](const QList<PersistentModel *> &slice) {
                read += slice.size();
                largestSlice = std::max(largestSlice, slice.size());
            },
            sliceSize);
        QSignalSpy done(&pending, &PendingReads::done);
        pending.setRecords(records);
        pending.start();
        // The first turn. With a zero budget it reads one slice and leaves 90 records; with an
        // hour it reads all ten slices, still 10 records at a time, so largestSlice is the same in
        // both cases.
        QCoreApplication::processEvents();
        EXPECT_EQ(read, c.readOnFirstTurn);
        EXPECT_EQ(largestSlice, sliceSize);
        // At one slice a turn the other 90 records need nine turns. The bound makes a reader that
        // never finishes fail the checks below instead of hanging the test.
        for (int turn = 0; turn < recordCount && !pending.isDone(); ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(read, recordCount);
        EXPECT_EQ(done.size(), 1);
    }
}

namespace {

// A store of `recordCount` tasks with the given turn budget.
struct TaskStore
{
    explicit TaskStore(std::chrono::milliseconds budget)
    {
        QString error;
        context = ModelContext::open(dir.filePath(u"Test.store"_s), &error);
        // ASSERT cannot be used in a constructor, so a failed open leaves context null and records
        // empty; the tests check context before they use the store.
        if (!context)
            return;
        context->setTurnBudget(budget);
        for (int i = 0; i < recordCount; ++i)
            records.append(context->insert(std::make_unique<TaskItem>(
                u"할 일 %1"_s.arg(i), QDateTime(), TaskPriority::none, false, madeAt)));
    }

    // Members are destroyed in reverse order, so the context is gone before dir deletes the folder
    // that holds its store.
    QTemporaryDir dir;
    std::unique_ptr<ModelContext> context;
    QList<PersistentModel *> records;
};

} // namespace

TEST(PendingReads, TheReadersOfAStoreShareItsTurnInTurn)
{
    // With no budget a turn reads one slice among all readers, the next reader's on the next turn;
    // a budget no turn spends reads everything on the first.
    const struct
    {
        const char *name;
        std::chrono::milliseconds budget;
        QList<QList<qsizetype>> readAfterTurn; // per turn, what each reader has read
    } cases[] = {
        {"no budget", std::chrono::milliseconds(0),
            {{sliceSize, 0, 0}, {sliceSize, sliceSize, 0}, {sliceSize, sliceSize, sliceSize},
                {2 * sliceSize, sliceSize, sliceSize}}},
        {"an hour", std::chrono::hours(1), {{recordCount, recordCount, recordCount}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TaskStore store(c.budget);
        ASSERT_TRUE(store.context);
        // Sized before the callbacks are made, since each adds to its own element through a
        // reference to the list.
        QList<qsizetype> read(3);
        std::vector<std::unique_ptr<PendingReads>> readers;
        for (qsizetype r = 0; r < 3; ++r) {
            readers.push_back(std::make_unique<PendingReads>(
                store.context.get(),
                [&read, r](const QList<PersistentModel *> &slice) { read[r] += slice.size(); }, sliceSize));
            readers.back()->setRecords(store.records);
            readers.back()->start();
        }
        // The fourth turn of the first case shows the order going round: reader 0 is served again
        // and has 20, the others 10 each.
        for (const QList<qsizetype> &expected : c.readAfterTurn) {
            QCoreApplication::processEvents();
            EXPECT_EQ(read, expected);
        }
        // Three readers of ten slices need 30 turns at one slice a turn. The loop makes 300, so it
        // also shows that turns after the end add nothing.
        for (int turn = 0; turn < 3 * recordCount; ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(read, QList<qsizetype>(3, recordCount));
    }
}

TEST(PendingReads, AReaderEndedDuringAnothersSliceLeavesTheTurn)
{
    // The first reader's first slice ends the second reader, and finishes the third at once; the
    // turn goes on with the first alone.
    TaskStore store(std::chrono::hours(1));
    ASSERT_TRUE(store.context);
    qsizetype firstRead = 0;
    qsizetype thirdRead = 0;
    // Declared before first, whose callback refers to both; they are still null when it is made.
    std::unique_ptr<PendingReads> second;
    std::unique_ptr<PendingReads> third;
    PendingReads first(
        store.context.get(),
        [&](const QList<PersistentModel *> &slice) {
            firstRead += slice.size();
            // The first slice destroys a reader that has been started and waits for its turn. On
            // later slices second is already null and reset does nothing.
            second.reset();
            if (third)
                third->finish();
        },
        sliceSize);
    second = std::make_unique<PendingReads>(
        store.context.get(), [](const QList<PersistentModel *> &) { FAIL() << "an ended reader read"; },
        sliceSize);
    third = std::make_unique<PendingReads>(
        store.context.get(), [&](const QList<PersistentModel *> &slice) { thirdRead += slice.size(); },
        sliceSize);
    QSignalSpy thirdDone(third.get(), &PendingReads::done);
    // The order of starting matters: first must get its slice before the other two have read
    // anything.
    for (PendingReads *reader : {&first, second.get(), third.get()}) {
        reader->setRecords(store.records);
        reader->start();
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(firstRead, recordCount);
    EXPECT_EQ(thirdRead, recordCount);
    // The callback calls finish again on each later slice of the first reader, yet done may be
    // emitted only once.
    EXPECT_EQ(thirdDone.size(), 1);
    EXPECT_TRUE(third->isDone());
}
