#include "core/notes/store_link_index.h"
#include "core/notes/store_tag_counts.h"
#include "core/store/note_body_pass.h"
#include "fixtures/store_fixture.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

constexpr int noteCount = 700; // more than one turn reads
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

} // namespace

// The link index and the tag counts of one store, made in the background as the window makes them.
class NoteBodyPassTest : public StoreFixture
{
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        m_context->insert(std::make_unique<Note>(u"검토"_s, u"#표적"_s, madeAt, madeAt));
        for (int n = 0; n < noteCount; ++n)
            m_context->insert(std::make_unique<Note>(
                u"노트 %1"_s.arg(n), u"[[검토]] #공통 #태그%1"_s.arg(n % 7), madeAt, madeAt));
        ASSERT_NO_FATAL_FAILURE(reopen());
        m_target = m_context->fetch<Note>().first();
    }

    void runUntil(const std::function<bool()> &done)
    {
        for (int turn = 0; turn < 10 * noteCount && !done(); ++turn)
            QCoreApplication::processEvents();
    }

    // Both hold every note of the store, `total` of them linking to the target.
    void expectEveryNote(const StoreLinkIndex &links, const StoreTagCounts &tags, int total)
    {
        EXPECT_EQ(links.backlinks(*m_target).size(), total);
        EXPECT_EQ(tags.counts().count(u"공통"_s), total);
        EXPECT_EQ(tags.counts().count(u"표적"_s), 1);
    }

    Note *m_target = nullptr;
};

TEST_F(NoteBodyPassTest, IndexesMadeTogetherReadEachBodyOnce)
{
    StoreLinkIndex links(m_context.get());
    StoreTagCounts tags(m_context.get());
    links.buildInBackground();
    tags.countInBackground();
    runUntil([&] { return tags.isCounted() && NoteBodyPass::of(m_context.get())->isDone(); });
    ASSERT_TRUE(tags.isCounted());
    EXPECT_EQ(m_context->largeReads(), noteCount + 1) << "each body is read from the store once";
    expectEveryNote(links, tags, noteCount);
}

TEST_F(NoteBodyPassTest, AnIndexBegunLaterTakesInWhatThePassReadBeforeAndWhatCameSince)
{
    StoreLinkIndex links(m_context.get());
    links.buildInBackground();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_FALSE(NoteBodyPass::of(m_context.get())->isDone());
    const qint64 readBefore = m_context->largeReads();
    EXPECT_GT(readBefore, 0);
    // Inserted while the pass reads, before the counts begin: the pass does not bring it.
    m_context->insert(std::make_unique<Note>(u"새 노트"_s, u"[[검토]] #공통"_s, madeAt, madeAt));
    StoreTagCounts tags(m_context.get());
    tags.countInBackground();
    runUntil([&] { return tags.isCounted(); });
    ASSERT_TRUE(tags.isCounted());
    expectEveryNote(links, tags, noteCount + 1);
    EXPECT_EQ(tags.tagReads(), noteCount + 2) << "every note counted once";
}

TEST_F(NoteBodyPassTest, AQueryBeforeThePassEndsFinishesIt)
{
    StoreLinkIndex links(m_context.get());
    StoreTagCounts tags(m_context.get());
    links.buildInBackground();
    tags.countInBackground();
    QCoreApplication::processEvents();
    ASSERT_FALSE(tags.isCounted());
    expectEveryNote(links, tags, noteCount);
    EXPECT_TRUE(tags.isCounted());
    EXPECT_EQ(m_context->largeReads(), noteCount + 1);
}
