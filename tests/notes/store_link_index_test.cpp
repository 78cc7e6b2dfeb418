/*
 * Checks that an index of the [[links]] between notes and tasks stays in step with the store it is
 * made on. Each test fills the context of the fixture, makes a StoreLinkIndex over it, then edits
 * the records themselves and asks the index again, without telling it what changed. The background
 * test lets the index read a few turns at a time while notes and tasks change under it, then holds
 * it against a second index made at once from the final store.
 */
#include "core/notes/note_text.h"
#include "core/notes/store_link_index.h"
#include "fixtures/store_fixture.h"

#include <QCoreApplication>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

// When the records of these tests were made, where that plays no part.
const QDateTime madeAt(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC);

class StoreLinkIndexTest : public StoreFixture
{
protected:
    // The context takes the note over and hands back a plain pointer to it. A higher day makes a
    // newer note, and as the other date is the same for all, the day alone sets their order.
    Note *addNote(const QString &title, const QString &content, int day)
    {
        return m_context->insert(std::make_unique<Note>(title, content, m_day.addDays(day), madeAt));
    }

    const QDateTime m_day = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
};

TEST_F(StoreLinkIndexTest, FollowsTheStore)
{
    Note *meeting = addNote(u"회의"_s, u"[[계획]]"_s, 1);
    Note *plan = addNote(u"계획"_s, u"[[회의]]"_s, 2);
    auto *errand = m_context->insert(
        std::make_unique<TaskItem>(u"장보기"_s, QDateTime(), TaskPriority::none, false, madeAt));
    StoreLinkIndex links(m_context.get());
    EXPECT_EQ(links.noteNamed(u"회의"_s), meeting);
    EXPECT_EQ(links.taskNamed(u"장보기"_s), errand);
    EXPECT_EQ(links.backlinks(*plan), QList<Note *>{meeting});

    // A newer note of the same title is the one a link names.
    Note *later = addNote(u"회의"_s, u"[[계획]]"_s, 5);
    EXPECT_EQ(links.noteNamed(u"회의"_s), later);
    EXPECT_EQ(links.backlinks(*plan), (QList<Note *>{later, meeting}));
    // Day 0 lies before the day 1 of meeting, so the title goes back to meeting although later was
    // inserted last: the date decides, not the order of insertion.
    later->setDate(m_day);
    EXPECT_EQ(links.noteNamed(u"회의"_s), meeting);

    // Renaming meeting leaves later alone with the title, and removing later leaves it to nobody.
    // The body of meeting still holds its link, so it stays a backlink of plan under its new
    // title.
    meeting->setTitle(u"회의록"_s);
    EXPECT_EQ(links.noteNamed(u"회의"_s), later);
    m_context->remove(later);
    EXPECT_EQ(links.noteNamed(u"회의"_s), nullptr);
    EXPECT_EQ(links.backlinks(*plan), QList<Note *>{meeting});
    // A project is not found as a task by its title.
    errand->setIsProject(true);
    EXPECT_EQ(links.taskNamed(u"장보기"_s), nullptr);
}

TEST_F(StoreLinkIndexTest, TypingWithoutLinksReadsNoLinks)
{
    Note *plan = addNote(u"계획"_s, QString(), 1);
    Note *journal = addNote(u"일지"_s, u"첫 줄\n둘째 줄"_s, 2);
    StoreLinkIndex links(m_context.get());
    QSignalSpy changed(&links, &StoreLinkIndex::changed);
    // Taken once the index is made, so reads needed to make it do not count below.
    const qsizetype reads = links.linkReads();

    QString text = journal->content();
    // Each character is a change of its own. The text has single brackets only, which make no
    // link, so no step may cost a read or a signal.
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
    // This leaves "[[계획]" with one closing bracket, which is a link no more.
    text.chop(1);
    journal->setContent(text);
    EXPECT_EQ(links.linkReads(), reads + 2);
    EXPECT_TRUE(links.backlinks(*plan).isEmpty());
}

TEST_F(StoreLinkIndexTest, MadeInTheBackgroundItAnswersAsOneMadeAtOnce)
{
    // More notes than one turn reads, titles shared by several of them, links to notes and tasks.
    constexpr int noteCount = 700;
    // Titles 0 to 99 are held by two notes each, and the newer is not always the later one: note
    // 600 has day 60 against day 0 of note 0, but note 650 has day 20 against day 50 of note 50.
    // Links to notes 600 to 699 and to tasks 30 to 39 name nothing.
    for (int n = 0; n < noteCount; ++n)
        addNote(u"노트 %1"_s.arg(n % 600),
            u"첫 줄 [[노트 %1]]\n- [ ] [[ 노트 %2 ]] 과 [[할 일 %3]]\n"_s.arg(n * 7 % noteCount)
                .arg((n + 1) % noteCount)
                .arg(n % 40),
            n % 90);
    for (int n = 0; n < 30; ++n)
        m_context->insert(
            std::make_unique<TaskItem>(u"할 일 %1"_s.arg(n), QDateTime(), TaskPriority::none, false, madeAt));
    ASSERT_NO_FATAL_FAILURE(reopen());

    StoreLinkIndex background(m_context.get());
    EXPECT_EQ(m_context->largeReads(), 0) << "made, it has read nothing";
    background.buildInBackground();
    // One turn only, so that the reading is under way but not finished when the edits come.
    QCoreApplication::processEvents();
    const QList<Note *> notes = m_context->fetch<Note>();
    // Edits while it reads, of notes it has read and of notes it has still to read, saved or not.
    notes[0]->setContent(u"[[노트 599]]"_s);
    notes[650]->setContent(u"[[노트 3]] [[할 일 1]]"_s);
    notes[1]->setTitle(u"새 제목"_s);
    m_context->remove(notes[2]);
    m_context->remove(notes[680]);
    // Day 200 is past the highest day given above, 89, so this note takes over the title.
    addNote(u"노트 3"_s, u"[[노트 0]]"_s, 200);
    ASSERT_TRUE(m_context->save());
    notes[5]->setContent(notes[5]->content() + u" [[새 제목]]"_s);
    notes[10]->setContent(u"링크 없음"_s);
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    tasks[3]->setTitle(u"할 일 새"_s);
    tasks[4]->setIsProject(true);
    m_context->remove(tasks[5]);
    for (int turn = 0; turn < 20; ++turn)
        QCoreApplication::processEvents();
    // And of tasks it has read, a new one among them.
    tasks[6]->setTitle(u"할 일 1"_s);
    // With this sort order tasks[7] is the one named once it shares its title with tasks[8].
    tasks[7]->setSortOrder(-1);
    tasks[7]->setTitle(u"할 일 8"_s);
    m_context->remove(tasks[9]);
    m_context->insert(
        std::make_unique<TaskItem>(u"할 일 9"_s, QDateTime(), TaskPriority::none, false, madeAt));
    // It kept none of the bodies it read.
    const qint64 reads = m_context->largeReads();
    // For n = 300 the links are 300 * 7 % 700 = 0, then 301, then 300 % 40 = 20. Asking for the
    // body costs exactly one more read, which shows it was not in memory.
    EXPECT_EQ(notes[300]->content(), u"첫 줄 [[노트 0]]\n- [ ] [[ 노트 301 ]] 과 [[할 일 20]]\n"_s);
    EXPECT_EQ(m_context->largeReads(), reads + 1);

    // Made after the last edit on the same context, so both indexes answer with the same objects
    // and their pointers can be compared.
    StoreLinkIndex atOnce(m_context.get());
    for (Note *note : m_context->fetch<Note>()) {
        SCOPED_TRACE(note->title().toStdString());
        EXPECT_EQ(background.backlinks(*note), atOnce.backlinks(*note));
        EXPECT_EQ(background.noteNamed(note->title()), atOnce.noteNamed(note->title()));
        const QStringList links = NoteText::links(note->content());
        EXPECT_EQ(background.notes(background.index().linkedNotes(links, note->uid())),
            atOnce.notes(atOnce.index().linkedNotes(links, note->uid())));
        EXPECT_EQ(background.tasks(background.index().linkedTasks(links)),
            atOnce.tasks(atOnce.index().linkedTasks(links)));
    }
    EXPECT_EQ(background.backlinks(*notes[1]), QList<Note *>{notes[5]});
    for (int n = 0; n < 30; ++n)
        EXPECT_EQ(background.taskNamed(u"할 일 %1"_s.arg(n)), atOnce.taskNamed(u"할 일 %1"_s.arg(n)));
    EXPECT_EQ(background.taskNamed(u"할 일 새"_s), tasks[3]);
    EXPECT_EQ(background.taskNamed(u"할 일 4"_s), nullptr);
    EXPECT_EQ(background.taskNamed(u"할 일 8"_s), tasks[7]);
    EXPECT_NE(background.taskNamed(u"할 일 9"_s), nullptr);
}

TEST_F(StoreLinkIndexTest, BacklinksComeNewestFirstWhateverOrderTheNotesAreStoredIn)
{
    // The notes linking to one title are stored oldest first, those linking to the other newest first.
    Note *meeting = addNote(u"회의"_s, {}, 0);
    Note *plan = addNote(u"계획"_s, {}, 0);
    QList<Note *> toMeeting;
    QList<Note *> toPlan;
    // Days 1 to 4 are stored rising for meeting and falling for plan. Prepending the first and
    // appending the second gives both lists as day 4, 3, 2, 1.
    for (int day = 1; day <= 4; ++day) {
        toMeeting.prepend(addNote(u"회의록"_s, u"[[회의]]"_s, day));
        toPlan.append(addNote(u"계획표"_s, u"[[계획]]"_s, 5 - day));
    }
    StoreLinkIndex links(m_context.get());
    EXPECT_EQ(links.backlinks(*meeting), toMeeting);
    EXPECT_EQ(links.backlinks(*plan), toPlan);
    EXPECT_EQ(links.noteNamed(u"회의록"_s), toMeeting.first());
    EXPECT_EQ(links.noteNamed(u"계획표"_s), toPlan.first());
}
