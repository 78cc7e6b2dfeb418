/*
 * Drives the notes list pane end to end: filter chips, new notes, picking, deletion, pinning, and
 * which rows get repainted. Tests insert notes through the fixture, then build a pane, which saves
 * the store first so that later changes stand out. From there they act either on the pane or on
 * the shared state and check that the other side followed. Dates come from a manual clock, so
 * titles and stamps can be compared exactly. The last test needs no pane and checks a row's
 * excerpt text.
 */
#include "core/store/fmt.h"
#include "core/store/touchable.h"
#include "fixtures/shell_fixture.h"
#include "ui/notes/note_buttons.h"
#include "ui/notes/note_deletion.h"
#include "ui/notes/note_list_delegate.h"
#include "ui/notes/note_list_model.h"
#include "ui/notes/note_list_pane.h"
#include "ui/notes/note_list_selection.h"

#include <QDir>
#include <QFile>
#include <QListView>
#include <QPaintEvent>
#include <QRegion>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One Markdown link per line, so calls can be joined into a note's text. The name goes in
// unescaped, which lets a test write paths such as ../x.m4a exactly as given.
QString memo(const QString &name)
{
    return u"[▶ 음성 메모 14:05 · 0:42](brindlewick://audio/"_s + name + u")\n"_s;
}

// Returns void because ASSERT_TRUE leaves the function with a bare return. A failure here is
// recorded, but the calling test still goes on.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("m4a");
}

} // namespace

class NoteListPaneTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the deletion below is handed the context and the
        // state as raw pointers taken at that moment.
        ShellFixture::SetUp();
        // The clock stands at 5 March 14:07 until a test advances it; the voice memo title is
        // checked against this.
        m_clock.setNow(QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
        m_deletion = std::make_unique<NoteDeletion>(m_context.get(), m_state.get(), m_voiceServices);
    }

    // Each day counts from 1 March 2026 and sets notes apart in the list. The second date is the
    // clock's present, the same for notes added before the clock moves.
    Note *add(const QString &title, const QString &content, int day = 0, bool pinned = false)
    {
        auto note = std::make_unique<Note>(
            title, content, QDateTime(QDate(2026, 3, 1), QTime(0, 0)).addDays(day), m_clock.now());
        note->setIsPinned(pinned);
        // The context takes ownership; the returned pointer is only borrowed, so ids must be read
        // before the note is deleted.
        return m_context->insert(std::move(note));
    }

    std::unique_ptr<NoteListPane> makePane()
    {
        // Saving here leaves the context without pending changes, which the tests asking
        // hasChanges() depend on.
        m_context->save();
        auto pane = std::make_unique<NoteListPane>(m_environment, m_deletion.get());
        pane->resize(280, 600);
        return pane;
    }

    // Marks a lit chip with a trailing star, so one list comparison covers order, text and
    // highlight: a lit #work reads as "#work*".
    QStringList chipTitles(const NoteListPane &pane) const
    {
        QStringList titles;
        for (const ChipButton *chip : pane.chips())
            titles.append(chip->text() + (chip->isActive() ? u"*"_s : QString()));
        return titles;
    }

    // Panes keep using this through a raw pointer. They are locals of the test body, so they are
    // gone before the fixture is.
    std::unique_ptr<NoteDeletion> m_deletion;
};

TEST_F(NoteListPaneTest, ChipsShowTheFilter)
{
    add(u"a"_s, u"#work #회의"_s);
    add(u"b"_s, u"#Work"_s);
    auto pane = makePane();
    // The tags #work and #Work share one chip. The three fixed chips come first, so tags start at
    // index 3 and PINNED is index 1.
    EXPECT_EQ(chipTitles(*pane), (QStringList{u"ALL*"_s, u"PINNED"_s, u"DAILY"_s, u"#work"_s, u"#회의"_s}));
    EXPECT_EQ(pane->countText(), u"2 · 최신순"_s);

    pane->chips()[3]->click();
    EXPECT_EQ(m_state->noteFilter(), NoteFilter::byTag(u"work"_s));
    EXPECT_EQ(chipTitles(*pane), (QStringList{u"ALL"_s, u"PINNED"_s, u"DAILY"_s, u"#work*"_s, u"#회의"_s}));
    // A tag filter set elsewhere in another case lists the notes but lights no chip.
    m_state->setNoteFilter(NoteFilter::byTag(u"Work"_s));
    EXPECT_EQ(pane->model()->size(), 2);
    EXPECT_EQ(chipTitles(*pane), (QStringList{u"ALL"_s, u"PINNED"_s, u"DAILY"_s, u"#work"_s, u"#회의"_s}));

    // PINNED without pinned notes: nothing listed, and nothing to select.
    pane->chips()[1]->click();
    EXPECT_EQ(pane->countText(), u"0 · 최신순"_s);
    // findChild gives the first TextButton found below the pane, so this line depends on the
    // select button being that one.
    EXPECT_FALSE(pane->findChild<TextButton *>()->isEnabled());
}

TEST_F(NoteListPaneTest, NewNotesFromTheHeader)
{
    // Starting under another filter makes the switch back to ALL visible.
    m_state->setNoteFilter(NoteFilter::daily());
    auto pane = makePane();
    pane->newVoiceMemoNote();
    EXPECT_EQ(m_state->noteFilter(), NoteFilter::all());
    EXPECT_EQ(m_state->tab(), MainTab::notes);
    const QList<Note *> notes = m_context->fetch<Note>();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0]->title(), u"음성 메모 03-05 14:07"_s);
    EXPECT_EQ(m_state->selectedNoteID(), notes[0]->uid());
    // A voice memo note is not only opened but also named in the state as the one to record into,
    // by the same id.
    EXPECT_EQ(m_state->voiceMemoNoteID(), notes[0]->uid());
    pane->newNote();
    EXPECT_EQ(m_context->fetch<Note>().size(), 2);
    EXPECT_EQ(pane->model()->size(), 2);
}

TEST_F(NoteListPaneTest, PicksByClickCtrlShiftAndCtrlA)
{
    Note *a = add(u"a"_s, QString(), 4);
    Note *b = add(u"b"_s, QString(), 3);
    Note *c = add(u"c"_s, QString(), 2);
    Note *d = add(u"d"_s, QString(), 1);
    auto pane = makePane();
    NoteListSelection *selection = pane->selection();

    pane->activate(*b, Qt::NoModifier);
    EXPECT_EQ(m_state->selectedNoteID(), b->uid());
    EXPECT_FALSE(selection->isSelecting());
    // Shift+click spans from the open note.
    pane->activate(*d, Qt::ShiftModifier);
    // The span runs from row b to row d and takes in c between them; a lies above the anchor and
    // stays out.
    EXPECT_EQ(selection->picked(), (QSet<QUuid>{b->uid(), c->uid(), d->uid()}));
    pane->activate(*c, Qt::ControlModifier);
    EXPECT_EQ(selection->picked(), (QSet<QUuid>{b->uid(), d->uid()}));
    // A plain click in the mode ticks and never opens.
    pane->activate(*a, Qt::NoModifier);
    // Two picks were left after the Ctrl+click, and ticking a makes three, while b stays the open
    // note.
    EXPECT_EQ(m_state->selectedNoteID(), b->uid());
    EXPECT_EQ(selection->count(), 3);

    selection->finish();
    pane->show();
    pane->listView()->setFocus();
    QTest::keyClick(pane->listView(), Qt::Key_A, Qt::ControlModifier);
    // finish() had emptied the picks, so the four come from Ctrl+A alone.
    EXPECT_EQ(selection->count(), 4);
    QTest::keyClick(pane->listView(), Qt::Key_Escape);
    EXPECT_FALSE(selection->isSelecting());
    EXPECT_EQ(selection->count(), 0);
}

TEST_F(NoteListPaneTest, HighlightFollowsTheTickInSelectionMode)
{
    Note *open = add(u"open"_s, QString(), 2);
    Note *other = add(u"other"_s, QString(), 1);
    auto pane = makePane();
    m_state->open(*open);
    NoteListDelegate delegate(m_state.get(), pane->selection());
    EXPECT_TRUE(delegate.isHighlighted(*open));
    // The state still has the first note open; only the selection mode changes what the delegate
    // highlights.
    pane->selection()->beginWith(other->uid());
    EXPECT_FALSE(delegate.isHighlighted(*open));
    EXPECT_TRUE(delegate.isHighlighted(*other));
}

TEST_F(NoteListPaneTest, SelectAndFinishChangesNothing)
{
    add(u"a"_s, u"본문"_s);
    auto pane = makePane();
    // makePane saved the added note, so a change seen at the end can come only from begin() or
    // finish().
    ASSERT_FALSE(m_context->hasChanges());
    pane->selection()->begin();
    pane->selection()->finish();
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_EQ(m_context->fetch<Note>().size(), 1);
}

TEST_F(NoteListPaneTest, DeletesPickedNotesWithTheirOwnMemos)
{
    const QString folder = m_memos.folder();
    ASSERT_TRUE(QDir().mkpath(folder));
    const QDir memos(folder);
    touch(memos.filePath(u"gone.m4a"_s));
    touch(memos.filePath(u"shared.m4a"_s));
    // Two files lie one level above the memo folder. One is reached by a relative path, the other
    // through a symbolic link inside the folder.
    touch(memos.filePath(u"../x.m4a"_s));
    touch(memos.filePath(u"../outside.m4a"_s));
    ASSERT_TRUE(QFile::link(memos.filePath(u"../outside.m4a"_s), memos.filePath(u"link.m4a"_s)));

    // The links cover a memo of this note alone, one shared with another note, a path leading out
    // of the folder both plainly and percent-encoded, a symbolic link, and a file that does not
    // exist.
    Note *open = add(u"열린 노트"_s,
        memo(u"gone.m4a"_s) + memo(u"shared.m4a"_s) + memo(u"../x.m4a"_s) + memo(u"%2e%2e/x.m4a"_s)
            + memo(u"link.m4a"_s) + memo(u"missing.m4a"_s),
        3, true);
    Note *daily = add(u"빈 노트"_s, QString(), 2);
    // This note stays and also links shared.m4a, which is why that file must outlive the deletion.
    Note *keeper = add(u"남는 노트"_s, u"복사한 줄\n"_s + memo(u"shared.m4a"_s), 1);
    auto pane = makePane();
    m_state->open(*open);
    m_state->setPhoneNoteDetail(open->uid());

    // Picked under PINNED, then deleted under DAILY, where neither is listed.
    m_state->setNoteFilter(NoteFilter::pinned());
    pane->selection()->beginWith(open->uid());
    pane->selection()->toggle(daily->uid());
    m_state->setNoteFilter(NoteFilter::daily());
    QStringList asked;
    // Answers yes and keeps the question's title, so the test can tell that it was asked exactly
    // once and counted both notes.
    pane->setConfirmation([&asked](QWidget *, const QString &title) {
        asked.append(title);
        return true;
    });
    pane->confirmDeletePicked();

    EXPECT_EQ(asked, QStringList{u"2개를 삭제할까요?"_s});
    EXPECT_EQ(m_context->fetch<Note>(), QList<Note *>{keeper});
    // The deletion is already saved, not left pending in the context.
    EXPECT_FALSE(m_context->hasChanges());
    EXPECT_TRUE(m_state->selectedNoteID().isNull());
    EXPECT_TRUE(m_state->phoneNoteDetail().isNull());
    EXPECT_FALSE(pane->selection()->isSelecting());
    EXPECT_FALSE(QFile::exists(memos.filePath(u"gone.m4a"_s)));
    EXPECT_TRUE(QFile::exists(memos.filePath(u"shared.m4a"_s)));
    EXPECT_TRUE(QFile::exists(memos.filePath(u"../x.m4a"_s)));
    // Asks about the link itself, because QFile::exists follows a link to its target and would not
    // tell whether the link was still there.
    EXPECT_TRUE(QFileInfo(memos.filePath(u"link.m4a"_s)).isSymLink());
    EXPECT_TRUE(QFile::exists(memos.filePath(u"../outside.m4a"_s)));
}

TEST_F(NoteListPaneTest, CancelledConfirmationAndRowDelete)
{
    Note *open = add(u"open"_s, QString(), 2);
    Note *other = add(u"other"_s, QString(), 1);
    auto pane = makePane();
    m_state->open(*open);
    pane->selection()->beginWith(other->uid());
    pane->setConfirmation([](QWidget *, const QString &) { return false; });
    pane->confirmDeletePicked();
    EXPECT_EQ(m_context->fetch<Note>().size(), 2);
    // A refusal keeps the picks' mode as well as the notes, so the user can go on from where they
    // were.
    EXPECT_TRUE(pane->selection()->isSelecting());

    // The row menu's delete acts at once and leaves another open note on screen.
    pane->deleteNow(*other);
    // The confirmation set above still answers no, so the note being gone shows that this path
    // does not heed it.
    EXPECT_EQ(m_context->fetch<Note>(), QList<Note *>{open});
    EXPECT_EQ(m_state->selectedNoteID(), open->uid());
    pane->deleteNow(*open);
    EXPECT_TRUE(m_state->selectedNoteID().isNull());
}

TEST_F(NoteListPaneTest, PinningFromTheRow)
{
    Note *note = add(u"a"_s, QString());
    auto pane = makePane();
    const QDateTime stamped = m_clock.now();
    pane->togglePinned(*note);
    EXPECT_TRUE(note->isPinned());
    // The clock has not moved since it was read, so equality is exact. Unpinning a minute later
    // must stamp again, 60 seconds on.
    EXPECT_EQ(note->updatedAt(), stamped);
    m_clock.advance(std::chrono::minutes(1));
    pane->togglePinned(*note);
    EXPECT_FALSE(note->isPinned());
    EXPECT_EQ(note->updatedAt(), stamped.addSecs(60));
}

// What reaches the shown list view while typing goes on in one of its notes.
class ListEvents : public QObject
{
public:
    int timers = 0; // a delayed layout of the rows is a timer of the view
    int paints = 0; // of the viewport
    QRegion painted; // of the viewport

    // Both objects are watched because a scroll area's paint events go to its viewport, while the
    // layout timer belongs to the view itself.
    explicit ListEvents(QListView *view)
        : m_view(view)
    {
        view->installEventFilter(this);
        view->viewport()->installEventFilter(this);
    }

protected:
    // Counts and lets every event through: returning true would swallow it, and the view would no
    // longer lay out or paint.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        timers += watched == m_view && event->type() == QEvent::Timer;
        if (watched == m_view->viewport() && event->type() == QEvent::Paint) {
            ++paints;
            // Regions are joined over several paint events, so it does not matter into how many
            // paints Qt splits the work.
            painted += static_cast<QPaintEvent *>(event)->region();
        }
        return false;
    }

private:
    QListView *m_view;
};

TEST_F(NoteListPaneTest, TypingInANoteRepaintsItsRowAlone)
{
    for (int i = 0; i < 50; ++i)
        add(u"노트 %1"_s.arg(i), u"본문"_s, i % 5);
    // The other notes fall on days 0 to 4, so day 9 puts this one on top, where its row is on
    // screen.
    Note *typed = add(u"맨 위"_s, u"본문"_s, 9);
    auto pane = makePane();
    pane->show();
    // Lets the first layout and paint pass before counting starts; their timers would otherwise be
    // counted as caused by typing.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ListEvents events(pane->listView());
    for (const QString &text : {u"본문 한"_s, u"본문 한 줄"_s}) {
        m_clock.advance(std::chrono::seconds(1));
        Touchable::edit(*typed, &Note::setContent, text, m_clock.now());
        // Run after each edit, so the two edits are handled apart and not merged into one update.
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(pane->model()->at(0), typed);
    // No timer means the rows were not laid out again, and a paint shows that the new text still
    // reached the screen.
    EXPECT_EQ(events.timers, 0);
    EXPECT_GT(events.paints, 0);
}

// Opening another note draws again the rows that take and lose its mark, and no other.
TEST_F(NoteListPaneTest, OpeningANoteRepaintsTheRowsItsMarkMovesBetween)
{
    for (int i = 0; i < 30; ++i)
        add(u"노트 %1"_s.arg(i), u"본문"_s, 30 - i);
    auto pane = makePane();
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    QListView *view = pane->listView();
    const auto rowRect = [&](int row) { return view->visualRect(view->model()->index(row, 0)); };
    // The cases count on rows 0 to 5 being visible; in a shorter viewport their expected regions
    // would be cut away.
    ASSERT_LT(rowRect(5).bottom(), view->viewport()->height()) << "the rows up to 5 are shown";
    const struct
    {
        int from; // -1: no note open
        int to;
        // Only rows on screen can be painted. Going from 5 to 29 repaints row 5 alone, which also
        // shows that the view did not scroll; going from 29 to 0 repaints only row 0.
        QList<int> painted;
    } cases[] = {
        {-1, 2, {2}},
        {2, 5, {2, 5}},
        {5, 29, {5}}, // the row now marked is below the shown ones
        {29, 0, {0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.to);
        m_state->setSelectedNoteID(c.from < 0 ? QUuid() : pane->model()->at(c.from)->uid());
        // The repaint for the starting note must be over before the recorder is installed, or it
        // would be counted with the move.
        QCoreApplication::processEvents();
        ListEvents events(view);
        m_state->setSelectedNoteID(pane->model()->at(c.to)->uid());
        QCoreApplication::processEvents();
        QRegion expected;
        for (const int row : c.painted)
            expected += rowRect(row);
        // Compares whole regions, so a row painted needlessly fails as surely as one left out.
        EXPECT_EQ(events.painted, expected & view->viewport()->rect());
    }
}

// Text wins over pages, pages over a drawing, and a fixed text stands in when there is nothing. In
// the first case blank lines, heading marks and bold marks are dropped, and the PDF label is not
// used although pages are set.
TEST(NoteListRow, Excerpt)
{
    const struct
    {
        const char *name;
        QString content;
        bool pages;
        bool drawing;
        QString excerpt;
    } cases[] = {
        {"text", u"\n\n## 첫 줄 **굵게**"_s, true, false, u"첫 줄 굵게"_s},
        {"pages", u"\n \n"_s, true, false, u"PDF"_s},
        {"drawing", u""_s, false, true, u"손글씨"_s},
        {"both", u""_s, true, true, u"PDF"_s},
        {"nothing", u""_s, false, false, u"내용 없음"_s},
    };
    const QDateTime written(QDate(2026, 3, 1), QTime(9, 0));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Note note(QString(), c.content, written, written);
        // An empty JSON array is enough to count as pages, and a single byte as a drawing: the
        // excerpt looks for data, not for what is in it.
        if (c.pages)
            note.setPagesData(QByteArray("[]"));
        if (c.drawing)
            note.setDrawingData(QByteArray("\x01", 1));
        EXPECT_EQ(NoteListDelegate::excerpt(note), c.excerpt);
    }
}
