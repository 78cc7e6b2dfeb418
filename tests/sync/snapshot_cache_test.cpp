/*
 * Compares a cached snapshot of the store with one built from scratch, and counts how many records
 * the cache had to encode again. The fixture fills a store in a temporary folder with three tasks,
 * a project and a note, all owned by the context, so the pointers it keeps are borrowed. take()
 * asks the cache and SyncMapper about the same store and expects equal results. encodedCount()
 * speaks of the latest snapshot, so it is read right after take().
 */
#include "core/store/model_context.h"
#include "core/store/uuid_text.h"
#include "core/sync/snapshot_cache.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

QDateTime ms(qint64 milliseconds)
{
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

class SnapshotCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
        for (int i = 0; i < 3; ++i)
            m_tasks.append(task(u"할 일 "_s + QString::number(i)));
        m_project = task(u"프로젝트"_s);
        m_project->setIsProject(true);
        m_note = m_context->insert(std::make_unique<Note>(u"메모"_s, u"본문"_s, ms(5000), madeAt));
        m_note->setUpdatedAt(ms(5000));
    }

    TaskItem *task(const QString &title)
    {
        TaskItem *item = m_context->insert(
            std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, ms(1000)));
        return item;
    }

    // The cache's snapshot, checked against an uncached one of the same store.
    LocalSnapshot take(SnapshotCache &cache)
    {
        const std::optional<LocalSnapshot> cached = cache.snapshot();
        const std::optional<LocalSnapshot> fresh = SyncMapper::snapshot(*m_context);
        EXPECT_TRUE(cached && fresh);
        EXPECT_EQ(cached, fresh);
        // An empty snapshot stands in for a missing one, so the test goes on after the failure is
        // recorded.
        return cached.value_or(LocalSnapshot());
    }

    static QString key(const TaskItem *task) { return u"task:"_s + UuidText::format(task->uid()); }

public:
    // Public, because the plain functions in the case table reach the members through a fixture
    // reference. The folder is declared before the context and therefore outlives it.
    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    QList<TaskItem *> m_tasks;
    TaskItem *m_project = nullptr;
    Note *m_note = nullptr;
};

} // namespace

TEST_F(SnapshotCacheTest, EncodesOnlyWhatChanged)
{
    SnapshotCache cache(m_context.get());
    const LocalSnapshot first = take(cache);
    // Three tasks, the project and the note make five records, and a new cache has none of them
    // yet.
    EXPECT_EQ(cache.encodedCount(), 5);
    EXPECT_EQ(take(cache), first);
    EXPECT_EQ(cache.encodedCount(), 0);

    const struct
    {
        const char *name;
        void (*change)(SnapshotCacheTest &);
        int encoded;
    } cases[] = {
        {"a stamped edit",
            [](SnapshotCacheTest &t) {
                t.m_tasks[0]->setTitle(u"새 제목"_s);
                t.m_tasks[0]->setUpdatedAt(ms(9000));
            },
            1},
        {"an edit that stamps nothing", [](SnapshotCacheTest &t) { t.m_tasks[1]->setNote(u"메모"_s); }, 1},
        {"a project link", [](SnapshotCacheTest &t) { t.m_tasks[2]->setProject(t.m_project); }, 1},
        {"the time alone", [](SnapshotCacheTest &t) { t.m_note->setUpdatedAt(ms(6000)); }, 1},
        {"a write of the same value", [](SnapshotCacheTest &t) { t.m_note->setTitle(u"메모"_s); }, 0},
    };
    // The cases share one cache, and each take() sets the state the next case is measured against.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.change(*this);
        take(cache);
        EXPECT_EQ(cache.encodedCount(), c.encoded);
    }
    // The test gives this task no new time; only its project link changed, so the hash has to
    // follow the content.
    EXPECT_NE(take(cache).value(key(m_tasks[2])).hash, first.value(key(m_tasks[2])).hash);
}

TEST_F(SnapshotCacheTest, DropsWhatIsGoneAndOutlivesNoContext)
{
    SnapshotCache cache(m_context.get());
    take(cache);
    m_context->remove(m_tasks[0]);
    const LocalSnapshot after = take(cache);
    EXPECT_FALSE(after.contains(key(m_tasks[0])));
    EXPECT_EQ(after.size(), 4);
    // Five records less one leaves four, and a removal gives the cache nothing to encode.
    EXPECT_EQ(cache.encodedCount(), 0);

    // The cache still exists when its context goes, and must answer with no snapshot instead of
    // reaching into the dead context.
    m_context.reset();
    EXPECT_FALSE(cache.snapshot().has_value());
}
