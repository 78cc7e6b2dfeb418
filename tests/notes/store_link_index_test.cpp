#include "core/notes/store_link_index.h"
#include "core/store/model_context.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class StoreLinkIndexTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        ASSERT_TRUE(m_context) << error.toStdString();
    }

    Note *addNote(const QString &title, const QString &content, int day)
    {
        return m_context->insert(std::make_unique<Note>(title, content, m_day.addDays(day)));
    }

    QTemporaryDir m_dir;
    std::unique_ptr<ModelContext> m_context;
    const QDateTime m_day = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
};

TEST_F(StoreLinkIndexTest, FollowsTheStore)
{
    Note *meeting = addNote(u"회의"_s, u"[[계획]]"_s, 1);
    Note *plan = addNote(u"계획"_s, u"[[회의]]"_s, 2);
    auto *errand
        = m_context->insert(std::make_unique<TaskItem>(u"장보기"_s, QDateTime(), TaskPriority::none, false));
    StoreLinkIndex links(m_context.get());
    EXPECT_EQ(links.noteNamed(u"회의"_s), meeting);
    EXPECT_EQ(links.taskNamed(u"장보기"_s), errand);
    EXPECT_EQ(links.backlinks(*plan), QList<Note *>{meeting});

    // A newer note of the same title is the one a link names.
    Note *later = addNote(u"회의"_s, u"[[계획]]"_s, 5);
    EXPECT_EQ(links.noteNamed(u"회의"_s), later);
    EXPECT_EQ(links.backlinks(*plan), (QList<Note *>{later, meeting}));
    later->setDate(m_day);
    EXPECT_EQ(links.noteNamed(u"회의"_s), meeting);

    meeting->setTitle(u"회의록"_s);
    EXPECT_EQ(links.noteNamed(u"회의"_s), later);
    m_context->remove(later);
    EXPECT_EQ(links.noteNamed(u"회의"_s), nullptr);
    EXPECT_EQ(links.backlinks(*plan), QList<Note *>{meeting});
    errand->setIsProject(true);
    EXPECT_EQ(links.taskNamed(u"장보기"_s), nullptr);
}

TEST_F(StoreLinkIndexTest, TypingWithoutLinksReadsNoLinks)
{
    Note *plan = addNote(u"계획"_s, QString(), 1);
    Note *journal = addNote(u"일지"_s, u"첫 줄\n둘째 줄"_s, 2);
    StoreLinkIndex links(m_context.get());
    QSignalSpy changed(&links, &StoreLinkIndex::changed);
    const qsizetype reads = links.linkReads();

    QString text = journal->content();
    for (const QChar c : u"\n오늘은 [계획 없이] 쉼"_s) {
        text += c;
        journal->setContent(text);
    }
    EXPECT_EQ(links.linkReads(), reads);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(links.backlinks(*plan).isEmpty());

    // Closing a link is one read and one announcement; deleting into it another.
    text += u" [[계획]]"_s;
    journal->setContent(text);
    EXPECT_EQ(links.linkReads(), reads + 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(links.backlinks(*plan), QList<Note *>{journal});
    text.chop(1);
    journal->setContent(text);
    EXPECT_EQ(links.linkReads(), reads + 2);
    EXPECT_TRUE(links.backlinks(*plan).isEmpty());
}
