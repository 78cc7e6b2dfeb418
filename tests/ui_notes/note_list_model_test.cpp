/*
 * Checks the order, filtering and top tags of a NoteListModel against notes in a store opened in a
 * temporary directory. The fixture opens the store and builds one RecordList over it. Each test
 * then adds notes, puts a StoreTagCounts and a NoteListModel on top, edits or removes notes
 * through the store's own pointers, and reads the model again. No test asks for a refresh: an edit
 * alone has to reach the list and the tag counts.
 */
#include "core/notes/store_tag_counts.h"
#include "core/store/model_context.h"
#include "core/store/store_lists.h"
#include "ui/notes/note_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

class NoteListModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString error;
        m_context = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        // A fatal failure leaves SetUp here, so no list is built on a null context, and GoogleTest
        // skips the test body.
        ASSERT_TRUE(m_context) << error.toStdString();
        m_rows = std::make_unique<RecordList<Note>>(m_context.get());
        m_tester = std::make_unique<QAbstractItemModelTester>(
            m_rows.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // The day is an offset from m_day, so 10 gives 11 March 2026 and -300 a day in 2025. The
    // context takes ownership; the returned pointer is for later edits and must not be used after
    // remove().
    Note *add(const QString &title, const QString &content, int day, bool pinned = false, bool daily = false)
    {
        auto note = std::make_unique<Note>(title, content, m_day.addDays(day), madeAt);
        note->setIsPinned(pinned);
        note->setIsDaily(daily);
        // Equal edit times keep this value from deciding the order until a test changes it.
        note->setUpdatedAt(m_day);
        return m_context->insert(std::move(note));
    }

    QStringList titles(const NoteListModel &model) const
    {
        QStringList list;
        for (int row = 0; row < model.size(); ++row)
            list.append(model.at(row)->title());
        return list;
    }

    QTemporaryDir m_dir;
    // Members are destroyed in reverse order, so the tester goes before the list it watches, and
    // the list before its context.
    std::unique_ptr<ModelContext> m_context;
    std::unique_ptr<RecordList<Note>> m_rows;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
    const QDateTime m_day = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
};

TEST_F(NoteListModelTest, FiltersInListOrder)
{
    add(u"오늘"_s, u"#Work 회의"_s, 10);
    add(u"작년 고정"_s, u"#work"_s, -300, true);
    add(u"데일리"_s, QString(), 9, false, true);
    // The two parts are expected together, part 1 first though its day is earlier. They stand
    // where day 8 belongs, ahead of day 7.
    add(u"여행 (2/2)"_s, u"#여행"_s, 8);
    add(u"중간"_s, QString(), 7);
    add(u"여행 (1/2)"_s, QString(), 6);
    StoreTagCounts tags(m_context.get());
    NoteListModel model(m_rows.get(), &tags);
    const struct
    {
        const char *name;
        NoteFilter filter;
        QStringList titles;
    } cases[] = {
        {"all", NoteFilter::all(),
            {u"작년 고정"_s, u"오늘"_s, u"데일리"_s, u"여행 (1/2)"_s, u"여행 (2/2)"_s, u"중간"_s}},
        {"pinned", NoteFilter::pinned(), {u"작년 고정"_s}},
        {"daily", NoteFilter::daily(), {u"데일리"_s}},
        {"a tag in another case", NoteFilter::byTag(u"WORK"_s), {u"작년 고정"_s, u"오늘"_s}},
        {"a tag nobody has", NoteFilter::byTag(u"없음"_s), {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One model serves all the cases, so each also checks the switch from the filter before
        // it.
        model.setFilter(c.filter);
        EXPECT_EQ(titles(model), c.titles);
    }
}

TEST_F(NoteListModelTest, FollowsEditsByRow)
{
    Note *a = add(u"a"_s, QString(), 5);
    Note *b = add(u"b"_s, QString(), 5);
    StoreTagCounts tags(m_context.get());
    NoteListModel model(m_rows.get(), &tags);
    EXPECT_EQ(titles(model), (QStringList{u"a"_s, u"b"_s}));
    QSignalSpy resets(m_rows.get(), &QAbstractItemModel::modelReset);

    // Two notes of one day: the one edited last comes first.
    b->setUpdatedAt(m_day.addSecs(60));
    EXPECT_EQ(titles(model), (QStringList{u"b"_s, u"a"_s}));
    a->setIsPinned(true);
    EXPECT_EQ(titles(model), (QStringList{u"a"_s, u"b"_s}));
    model.setFilter(NoteFilter::byTag(u"회의"_s));
    EXPECT_TRUE(titles(model).isEmpty());
    // Taken after setFilter, so only resets caused by the content edit and the removal would
    // count.
    const int resetsBefore = int(resets.count());
    b->setContent(u"#회의 준비"_s);
    EXPECT_EQ(titles(model), QStringList{u"b"_s});
    m_context->remove(b);
    EXPECT_TRUE(titles(model).isEmpty());
    EXPECT_EQ(resets.count(), resetsBefore);
}

TEST_F(NoteListModelTest, TopTagsFollowTheStore)
{
    add(u"1"_s, u"#work #work #work"_s, 1);
    add(u"2"_s, u"#Work"_s, 2);
    Note *third = add(u"3"_s, u"#회의"_s, 3);
    StoreTagCounts tags(m_context.get());
    NoteListModel model(m_rows.get(), &tags);
    EXPECT_EQ(model.topTags(), (QStringList{u"work"_s, u"회의"_s}));
    QSignalSpy changed(&model, &NoteListModel::topTagsChanged);

    // Typing that touches no tag reads no tags; a new tag recounts that note alone.
    const qsizetype reads = tags.tagReads();
    QString text = third->content();
    // The leading line break ends the tag, so the letters typed after it don't lengthen it.
    for (const QChar c : u"\n오늘의 안건"_s) {
        text += c;
        third->setContent(text);
    }
    EXPECT_EQ(tags.tagReads(), reads);
    EXPECT_EQ(changed.count(), 0);
    // The store now holds seven tags but six are expected: work leads, and of those found only in
    // this note, 회의 drops out.
    third->setContent(text + u" #a #b #c #d #e"_s);
    EXPECT_EQ(tags.tagReads(), reads + 1);
    EXPECT_EQ(model.topTags(), (QStringList{u"work"_s, u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s}));
    EXPECT_EQ(changed.count(), 1);
    m_context->remove(third);
    EXPECT_EQ(model.topTags(), QStringList{u"work"_s});
}
