#include "core/notes/store_tag_counts.h"
#include "fixtures/store_fixture.h"

#include <QCoreApplication>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

namespace {

// The tag counts of the store's notes, read from their bodies one by one.
TagCounts countedAtOnce(const ModelContext &context)
{
    TagCounts counts;
    for (const Note *note : context.fetch<Note>())
        counts.set(note->persistentID(), TagCounts::keysOf(note->content()));
    return counts;
}

} // namespace

class StoreTagCountsTest : public StoreFixture
{
protected:
    Note *addNote(const QString &content)
    {
        return m_context->insert(std::make_unique<Note>(u"노트"_s, content, madeAt, madeAt));
    }
};

TEST_F(StoreTagCountsTest, CountedInTheBackgroundItCountsAsAtOnce)
{
    constexpr int noteCount = 700; // more than one turn reads
    for (int n = 0; n < noteCount; ++n)
        addNote(u"# 제목\n#태그%1 본문 #공통 #Work\n- [ ] #할일%2\n"_s.arg(n % 13).arg(n % 5));
    ASSERT_NO_FATAL_FAILURE(reopen());

    StoreTagCounts tags(m_context.get());
    EXPECT_EQ(m_context->largeReads(), 0) << "made, it has read nothing";
    EXPECT_FALSE(tags.isCounted());
    QSignalSpy changed(&tags, &StoreTagCounts::countsChanged);
    tags.countInBackground();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tags.isCounted());
    const QList<Note *> notes = m_context->fetch<Note>();
    // Edits while it reads, of notes it has read and of notes it has still to read, saved or not.
    notes[0]->setContent(u"#새태그"_s);
    notes[650]->setContent(u"#새태그 #공통"_s);
    m_context->remove(notes[1]);
    m_context->remove(notes[690]);
    addNote(u"#공통 #막"_s);
    ASSERT_TRUE(m_context->save());
    notes[5]->setContent(notes[5]->content() + u" #저장후"_s);
    notes[6]->setContent(u"태그 없음"_s);
    for (int turn = 0; turn < 20 && !tags.isCounted(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(tags.isCounted());
    EXPECT_GE(changed.count(), 1) << "the end of the counting is announced";

    const TagCounts expected = countedAtOnce(*m_context);
    const QStringList every = expected.top(1000);
    EXPECT_EQ(tags.top(1000), every);
    for (const QString &key : every)
        EXPECT_EQ(tags.counts().count(key), expected.count(key)) << key.toStdString();
    EXPECT_EQ(expected.count(u"새태그"_s), 2);
    EXPECT_EQ(expected.count(u"저장후"_s), 1);
    EXPECT_EQ(expected.count(u"막"_s), 1);
}
