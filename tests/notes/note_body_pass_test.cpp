/*
 * Exercises the background reading of note bodies for a link index and tag counts on one store,
 * with largeReads() showing how many bodies were fetched. The fixture fills a store and reopens
 * it, and each test then turns the event loop itself, since the reading advances only there or
 * when an index is queried. The digest tests build both indexes, change the store between two
 * openings and check how many bodies the second build has to read. The last test joins a handmade
 * reader to the pass and records through an SQLite trigger when its store-wide digest is written.
 */
#include "core/notes/store_link_index.h"
#include "core/notes/store_tag_counts.h"
#include "core/store/note_body_pass.h"
#include "fixtures/raw_sql.h"
#include "fixtures/store_fixture.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

// Divisible by 7, so the tags numbered 0 to 6 fall on exactly 100 notes each and a test may expect
// noteCount / 7.
constexpr int noteCount = 700; // more than one turn reads
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

} // namespace

// The link index and the tag counts of one store, made in the background as the window makes them.
class NoteBodyPassTest : public StoreFixture
{
protected:
    // The target goes in first because it is later found as the first note fetched. It carries a
    // tag of its own and neither the common tag nor a link, so counts of those two equal noteCount
    // and leave it out.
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

    // Stops after 10 * noteCount = 7000 turns, so a pass that never ends fails a test rather than
    // hanging it. Running out of turns is not reported here: callers check the condition again
    // afterwards.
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

    // Belongs to the context that is open now, so it has to be fetched again after each reopening.
    Note *m_target = nullptr;
};

TEST_F(NoteBodyPassTest, IndexesMadeTogetherReadEachBodyOnce)
{
    StoreLinkIndex links(m_context.get());
    StoreTagCounts tags(m_context.get());
    links.buildInBackground();
    tags.countInBackground();
    // Waits for the counts and for the pass itself, because the number of reads is final only when
    // the pass has ended.
    runUntil([&] { return tags.isCounted() && NoteBodyPass::of(m_context.get())->isDone(); });
    ASSERT_TRUE(tags.isCounted());
    // 700 linking notes and the target make 701. If the two indexes read separately, the count
    // would be 1402.
    EXPECT_EQ(m_context->largeReads(), noteCount + 1) << "each body is read from the store once";
    expectEveryNote(links, tags, noteCount);
}

TEST_F(NoteBodyPassTest, AnIndexBegunLaterTakesInWhatThePassReadBeforeAndWhatCameSince)
{
    StoreLinkIndex links(m_context.get());
    links.buildInBackground();
    // Two turns read some of the 701 bodies but not all. The two checks that follow hold the test
    // to that state, without which a late joiner would prove nothing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_FALSE(NoteBodyPass::of(m_context.get())->isDone());
    const qint64 readBefore = m_context->largeReads();
    EXPECT_GT(readBefore, 0);
    // Inserted while the pass reads, before the counts begin: the pass does not bring it.
    m_context->insert(std::make_unique<Note>(u"새 노트"_s, u"[[검토]] #공통"_s, madeAt, madeAt));
    // Joins a pass already under way, so it needs the notes read before it, those still to be
    // read, and the one just inserted.
    StoreTagCounts tags(m_context.get());
    tags.countInBackground();
    runUntil([&] { return tags.isCounted(); });
    ASSERT_TRUE(tags.isCounted());
    expectEveryNote(links, tags, noteCount + 1);
    // 700 linking notes, the target and the inserted note make 702. A higher number would mean
    // that a note reached the counts by two of the three ways.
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
    // No more turns are run here: the queries themselves have to bring the rest of the bodies in,
    // or the totals would fall short of 700.
    expectEveryNote(links, tags, noteCount);
    EXPECT_TRUE(tags.isCounted());
    // Finishing on demand goes on from where the turn stopped. Starting over would count the
    // bodies of the first turn twice.
    EXPECT_EQ(m_context->largeReads(), noteCount + 1);
}

// What the indexes make of the bodies is kept in the store, so that the next start reads no body
// but those written since, whoever wrote them.
class NoteDigestTest : public NoteBodyPassTest
{
protected:
    // Both indexes made to the end on the store as it is now; gives how many bodies they read.
    qint64 index()
    {
        // largeReads() keeps adding up while the context lives, so only the difference belongs to
        // this build.
        const qint64 before = m_context->largeReads();
        StoreLinkIndex links(m_context.get());
        StoreTagCounts tags(m_context.get());
        links.buildInBackground();
        tags.countInBackground();
        runUntil([&] { return tags.isCounted() && NoteBodyPass::of(m_context.get())->isDone(); });
        EXPECT_TRUE(tags.isCounted());
        // Copied into members because both indexes are gone when this returns. The tests read
        // these members only after calling index().
        m_backlinks = links.backlinks(*m_target).size();
        m_common = tags.counts().count(u"공통"_s);
        m_sevenths = tags.counts().count(u"태그3"_s);
        m_changed = tags.counts().count(u"바뀜"_s);
        return m_context->largeReads() - before;
    }
    // A fatal assertion leaves only the function it stands in, so callers wrap this in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void reopenAndFindTarget()
    {
        ASSERT_NO_FATAL_FAILURE(reopen());
        m_target = m_context->fetch<Note>().first();
    }
    // Skips the target at index 0, so note(3) is the fifth note fetched, the one titled "노트 3". It
    // relies on notes being fetched in the order of their making.
    Note *note(int n) const { return m_context->fetch<Note>()[n + 1]; }
    QString path() const { return m_context->path(); }

    qsizetype m_backlinks = 0;
    int m_common = 0;
    int m_sevenths = 0;
    int m_changed = 0;
};

TEST_F(NoteDigestTest, TheNextStartTakesInTheDigestsAndReadsNoBody)
{
    // The first build finds no digests and reads all 701 bodies; it is also what leaves the
    // digests for the second.
    EXPECT_EQ(index(), noteCount + 1);
    ASSERT_NO_FATAL_FAILURE(reopenAndFindTarget());
    EXPECT_EQ(index(), 0);
    EXPECT_EQ(m_backlinks, noteCount);
    EXPECT_EQ(m_common, noteCount);
    EXPECT_EQ(m_sevenths, noteCount / 7);

    // A change after the start reads the body it had back from the store.
    StoreTagCounts tags(m_context.get());
    tags.countInBackground();
    runUntil([&] { return tags.isCounted(); });
    note(3)->setContent(u"#바뀜"_s);
    EXPECT_EQ(tags.counts().count(u"바뀜"_s), 1);
    // The old body counted towards this tag, so replacing it must take one away: 700 becomes 699.
    // That needs the old tags, although no body was read at this start.
    EXPECT_EQ(tags.counts().count(u"공통"_s), noteCount - 1);
}

TEST_F(NoteDigestTest, AQueryThatFinishesThePassKeepsTheDigestsOnALaterTurn)
{
    {
        // The inner scope destroys both indexes before the reopening, as they were made on the
        // context that it replaces.
        StoreLinkIndex links(m_context.get());
        StoreTagCounts tags(m_context.get());
        links.buildInBackground();
        tags.countInBackground();
        QCoreApplication::processEvents();
        EXPECT_EQ(tags.counts().count(u"공통"_s), noteCount);
        EXPECT_TRUE(tags.isCounted());
        // The query ended the pass inside a call, and the digests are written on a turn after it.
        // Without this turn the build below would read bodies again.
        QCoreApplication::processEvents();
    }
    ASSERT_NO_FATAL_FAILURE(reopenAndFindTarget());
    EXPECT_EQ(index(), 0);
    EXPECT_EQ(m_common, noteCount);
}

TEST_F(NoteDigestTest, ABodyWrittenSinceIsReadAgain)
{
    // Leaves a digest for every note, so that each case below has exactly one body to read again.
    index();
    // Taken now because path() goes through m_context, which is null once a case has reset it.
    const QString file = path();
    const struct
    {
        // The cases run in order on one store and build on each other, so `changed` is a running
        // total: 1, 2, 3, and still 3 after the last, which spoils a digest but no body.
        const char *name;
        std::function<void()> write;
        int changed; // notes tagged "바뀜" afterwards, the others tagged "공통"
    } cases[] = {
        {"saved by the program", [&] { note(3)->setContent(u"[[검토]] #바뀜"_s); }, 1},
        {"written by another program",
            [&] {
                m_context.reset();
                executeAsAnotherProgram(
                    file, "UPDATE Note SET content = '[[검토]] #바뀜' WHERE title = '노트 4'");
                open();
            },
            2},
        {"removed by another program, its row id given to a new note",
            [&] {
                // The id has to be read before the context is reset, as the note goes with it.
                // Giving it to a new row checks that a matching id alone does not make an old
                // digest valid.
                const qint64 id = note(5)->persistentID();
                m_context.reset();
                executeAsAnotherProgram(file,
                    qPrintable(u"DELETE FROM Note WHERE id = %1; INSERT INTO Note (id, title, content) "
                               "VALUES (%1, '새 노트', '[[검토]] #바뀜')"_s.arg(id)));
                open();
            },
            3},
        {"a digest another program spoiled",
            [&] {
                m_context.reset();
                executeAsAnotherProgram(file,
                    "UPDATE NoteDigest SET value = x'ff00' WHERE note = (SELECT max(note) FROM NoteDigest)");
                open();
            },
            3},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        each.write();
        ASSERT_NO_FATAL_FAILURE(reopenAndFindTarget());
        EXPECT_EQ(index(), 1) << "only that note's body is read";
        EXPECT_EQ(m_changed, each.changed);
        EXPECT_EQ(m_common, noteCount - each.changed);
        // Stays at 700 throughout, since each replaced body still links to the target.
        EXPECT_EQ(m_backlinks, noteCount);
    }
}

TEST_F(NoteDigestTest, NoDigestOutlivesTheBodyItWasMadeOf)
{
    const struct
    {
        const char *name;
        bool saved;
    } cases[] = {
        {"a body changed and never saved", false},
        {"a body saved while the pass reads", true},
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.name);
        ASSERT_NO_FATAL_FAILURE(reopenAndFindTarget());
        // Without digests the pass has to read the bodies again, which leaves it unfinished after
        // two turns.
        executeAsAnotherProgram(path(), "DELETE FROM NoteDigest");
        {
            StoreLinkIndex links(m_context.get());
            StoreTagCounts tags(m_context.get());
            links.buildInBackground();
            tags.countInBackground();
            QCoreApplication::processEvents();
            QCoreApplication::processEvents();
            ASSERT_FALSE(tags.isCounted());
            // A note the pass read already, whose digest is not kept yet, or one it reads later.
            note(each.saved ? 0 : noteCount - 1)->setContent(u"#바뀜"_s);
            if (each.saved) {
                ASSERT_TRUE(m_context->save());
            }
            runUntil([&] { return tags.isCounted() && NoteBodyPass::of(m_context.get())->isDone(); });
            // The running counts show the edit in both cases, saved or not; only the next opening
            // tells them apart.
            EXPECT_EQ(tags.counts().count(u"바뀜"_s), 1);
        }
        // The change not saved is gone; the next start finds the bodies the store holds.
        m_context.reset();
        ASSERT_NO_FATAL_FAILURE(open());
        m_target = m_context->fetch<Note>().first();
        index();
        // The unsaved case leaves the stored bodies as they were, so the second case starts again
        // from 700 common tags and ends with 699.
        EXPECT_EQ(m_changed, each.saved ? 1 : 0);
        EXPECT_EQ(m_common, noteCount - m_changed);
    }
}

// What a reader keeps of the whole store is written again only when it changed, and always
// covers every note whose digest is kept.
TEST_F(StoreFixture, TheWholeStoresDigestIsKeptWhenItChanges)
{
    // Three keeps of digests; the whole changes within the first and the last.
    const int notes = 3 * int(NoteBodyPass::digestsPerKeep) + 10;
    for (int n = 0; n < notes; ++n)
        m_context->insert(std::make_unique<Note>(
            u"노트 %1"_s.arg(n), n < 5 || n == notes - 1 ? u"#새것 %1"_s.arg(n) : u"본문"_s, madeAt, madeAt));
    ASSERT_NO_FATAL_FAILURE(reopen());
    // Logs each insert into StoreDigest in order, so that the test sees how often the whole was
    // written and not just its last value.
    executeAsAnotherProgram(m_context->path(),
        "CREATE TABLE WholeWrites (value BLOB);"
        "CREATE TRIGGER CountWholeWrites AFTER INSERT ON StoreDigest BEGIN "
        "INSERT INTO WholeWrites VALUES (NEW.value); END;");
    // The reader's functions hold this list by reference, so it has to outlive the pass. It grows
    // for the first five notes and the last one only.
    QStringList seen;
    NoteBodyPass::Reader reader;
    reader.kind = u"test.whole"_s;
    reader.take = [&seen](Note &note) {
        if (note.content().startsWith(u'#'))
            seen.append(note.content());
        return QByteArray("d");
    };
    reader.recall = [](Note &, QByteArrayView) {};
    reader.whole = [&seen] { return seen.join(u',').toUtf8(); };
    reader.recallWhole = [](QByteArrayView) { return true; };
    QObject joined;
    NoteBodyPass *pass = NoteBodyPass::of(m_context.get());
    pass->join(&joined, reader);
    for (int turn = 0; turn < 10 * notes && !pass->isDone(); ++turn)
        QCoreApplication::processEvents();
    ASSERT_TRUE(pass->isDone());
    // One more turn after the pass is done and before the store closes, as digests may be written
    // on a later turn.
    QCoreApplication::processEvents();
    m_context.reset();

    QList<QByteArray> written;
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(m_dir.filePath(u"Brindlewick.store"_s).toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt *select = nullptr;
    sqlite3_prepare_v2(db, "SELECT value FROM WholeWrites ORDER BY rowid", -1, &select, nullptr);
    // SQLite's blob pointer holds only until the next step, so each value is copied into a
    // QByteArray at once.
    while (sqlite3_step(select) == SQLITE_ROW)
        written.append(QByteArray(
            static_cast<const char *>(sqlite3_column_blob(select, 0)), sqlite3_column_bytes(select, 0)));
    sqlite3_finalize(select);
    sqlite3_close(db);
    const QByteArray final = seen.join(u',').toUtf8();
    ASSERT_EQ(written.size(), 2) << "written at the first keep and the last, not at those between";
    EXPECT_TRUE(written.front() == seen.mid(0, 5).join(u',').toUtf8());
    EXPECT_TRUE(written.back() == final);
    ASSERT_NO_FATAL_FAILURE(open());
    // The key ends in Qt's Unicode version, so a digest made under other character tables would
    // not be found by this name.
    const QString kind = u"test.whole/"_s + QString::number(int(QChar::currentUnicodeVersion()));
    EXPECT_EQ(m_context->storeDigest(kind), final);
}
