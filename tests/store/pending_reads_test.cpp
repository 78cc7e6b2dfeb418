#include "core/store/model_context.h"
#include "core/store/pending_reads.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <chrono>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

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
            records.append(context->insert(
                std::make_unique<TaskItem>(u"할 일 %1"_s.arg(i), QDateTime(), TaskPriority::none, false)));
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
        QCoreApplication::processEvents();
        EXPECT_EQ(read, c.readOnFirstTurn);
        EXPECT_EQ(largestSlice, sliceSize);
        for (int turn = 0; turn < recordCount && !pending.isDone(); ++turn)
            QCoreApplication::processEvents();
        EXPECT_EQ(read, recordCount);
        EXPECT_EQ(done.size(), 1);
    }
}
