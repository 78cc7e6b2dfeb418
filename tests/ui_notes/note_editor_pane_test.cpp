/*
 * Drives the note editor pane, and the notes screen around it, with synthetic key, input method
 * and mouse events, then compares three places: the widgets, the Note in memory and the store file
 * read back through a second context. Settings go in before a pane is built, because the pane
 * takes its opening mode from them. Delayed work such as saving, exporting and hiding notices is
 * brought on by advancing the fixture's clock, while layout and painting need turns of the event
 * loop. The voice memo tests add scripted recognition and a fake recorder, so a test decides when
 * words arrive and when a recording closes. Several tests end a pane's life on purpose, by scope,
 * by picking another note or by quitting, since that is when unsaved text and memos have to reach
 * the store.
 */
#include "core/notes/in_app_link.h"
#include "core/notes/markdown_editor_controller.h"
#include "core/notes/note_side_panel_model.h"
#include "core/notes/table_format.h"
#include "core/store/settings_table.h"
#include "core/store/touchable.h"
#include "core/sync/sync_state.h"
#include "core/voice/note_voice_memo.h"
#include "core/voice/speech_input.h"
#include "fixtures/next_modal.h"
#include "fixtures/shell_fixture.h"
#include "transfer/qstring_printing.h"
#include "ui/design/icon_button.h"
#include "ui/design/mono_segmented.h"
#include "ui/design/tone_label.h"
#include "ui/design/wrapped_text.h"
#include "ui/ink/handwriting_surface.h"
#include "ui/notes/format_toolbar.h"
#include "ui/notes/link_suggestions_view.h"
#include "ui/notes/markdown_editor.h"
#include "ui/notes/markdown_view.h"
#include "ui/notes/note_buttons.h"
#include "ui/notes/note_deletion.h"
#include "ui/notes/note_editor_pane.h"
#include "ui/notes/note_list_pane.h"
#include "ui/notes/note_meta_row.h"
#include "ui/notes/note_outline.h"
#include "ui/notes/note_side_panel.h"
#include "ui/notes/notes_screen.h"
#include "ui/notes/preview_text.h"
#include "ui/notes/table_cell_editor.h"
#include "ui/notes/table_grid_view.h"
#include "ui/voice/mic_button.h"
#include "ui/voice/voice_capture_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Phase = SpeechInput::Phase;

namespace {

// Types text as key presses that carry it, Hangul included.
void type(QWidget *widget, const QString &text)
{
    // One event goes out per UTF-16 unit, so a character outside the basic plane would arrive as
    // two presses. The key code stays Key_unknown, which means the widget can take the character
    // from the event's text alone. sendEvent delivers before it returns, so callers may check the
    // note straight after, and the event can live on the stack.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

// Sends text as an input method commits it, a syllable at a time; with `composing`, each syllable
// is first shown as a composition, as ibus and fcitx show Hangul while it is typed.
void commit(QWidget *widget, const QString &text, bool composing)
{
    // With `composing`, "우유" becomes four events: compose 우, commit 우, compose 유, commit 유.
    // Without it only the two commits are sent, which covers input methods that deliver finished
    // syllables with no composition before them.
    for (const QChar ch : text) {
        if (composing) {
            QInputMethodEvent composition(QString(ch), {});
            QApplication::sendEvent(widget, &composition);
        }
        // A default event has an empty composition, so sending it with a commit string both clears
        // the syllable shown as being composed and inserts the finished one. If the composition
        // were left in place, the syllable would be shown twice.
        QInputMethodEvent committed;
        committed.setCommitString(QString(ch));
        QApplication::sendEvent(widget, &committed);
    }
}

// A file that can't be opened and an empty file both give an empty array. A caller that compares
// two files therefore has to check first that one of them isn't empty, or two missing files would
// count as equal.
QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Adds notes, panes and a look into the store to the shell fixture, whose context, state,
// defaults, clock and environment are shared by everything a test builds. Panes and screens are
// locals of the tests, so they are destroyed before the members here that they point to.
class NoteEditorPaneTest : public ShellFixture
{
protected:
    // The base set-up runs first because the deletion helper takes the context and the state it
    // creates. The clock then stands at 5 March 2026, 14:07, and later expectations are written
    // against that: memo lines say 14:07, a new memo note is titled 03-05 14:07, and a note made
    // from a link is dated 5 March.
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_clock.setNow(QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
        m_deletion = std::make_unique<NoteDeletion>(m_context.get(), m_state.get(), m_voiceServices);
    }

    // The note is dated 1 March 2026 at 09:00, moved by `day`, which may be negative: -1 gives 28
    // February. The context takes ownership and the returned pointer stays usable until the note
    // is deleted. Saving here also writes whatever else a test has put into the context before the
    // call.
    Note *add(const QString &title, const QString &content, int day = 0)
    {
        auto *note = m_context->insert(std::make_unique<Note>(
            title, content, QDateTime(QDate(2026, 3, 1), QTime(9, 0)).addDays(day), m_clock.now()));
        m_context->save();
        return note;
    }

    // Gives a pane without a parent, not yet shown, that the caller owns; letting it go out of
    // scope is how tests close a pane. Settings that decide the opening mode must be in m_defaults
    // before this call. Tests that need visibility or focus have to show the pane and wait for the
    // window themselves.
    std::unique_ptr<NoteEditorPane> makePane(Note *note, LayoutClass layout = LayoutClass::wide)
    {
        auto pane = std::make_unique<NoteEditorPane>(note, m_environment, m_deletion.get(), layout, false);
        pane->resize(900, 700);
        return pane;
    }

    // The note's text as the store holds it after a reload.
    QString storedContent(const QUuid &uid)
    {
        // A separate context on the same file sees only what has been saved, so an edit that lives
        // just in m_context doesn't show up here. An empty note gives an empty string, while a
        // note that isn't in the file gives "<missing>", which keeps a deleted note apart from an
        // emptied one.
        QString error;
        std::unique_ptr<ModelContext> reread
            = ModelContext::open(m_dir.filePath(u"Brindlewick.store"_s), &error);
        for (const Note *note : reread->fetch<Note>()) {
            if (note->uid() == uid)
                return note->content();
        }
        return u"<missing>"_s;
    }

    // Panes get this as a bare pointer, so it has to outlive them. As a fixture member it does:
    // the locals of a test body are destroyed before the fixture is.
    std::unique_ptr<NoteDeletion> m_deletion;
};

TEST_F(NoteEditorPaneTest, OpeningModes)
{
    Note *text = add(u"글"_s, u"내용"_s);
    Note *drawingOnly = add(u"그림"_s, QString());
    drawingOnly->setPagesData(QByteArray("[{}]"));
    Note *drawingAndText = add(u"둘 다"_s, u"x"_s);
    drawingAndText->setPagesData(QByteArray("[{}]"));
    struct Case
    {
        // No value means the setting is removed, which is a different state from a stored 0. The
        // failure message prints it as -1.
        std::optional<qint64> stored;
        Note *note;
        LayoutClass layout;
        bool demoDraw;
        EditorMode mode;
    };
    // The cases show an order of decisions. The demo flags win over the stored 0 and give draw. A
    // stored view gives way to draw when the note has a drawing and no text, but holds when it has
    // both. Split needs a wide window and turns into edit on a phone, and a value such as 7, or
    // none at all, ends in edit.
    const QList<Case> cases{
        {std::nullopt, text, LayoutClass::wide, false, EditorMode::edit},
        {1, text, LayoutClass::wide, false, EditorMode::view},
        {3, text, LayoutClass::wide, false, EditorMode::edit},
        {7, text, LayoutClass::wide, false, EditorMode::edit},
        {2, text, LayoutClass::wide, false, EditorMode::split},
        {2, text, LayoutClass::phone, false, EditorMode::edit},
        {1, drawingOnly, LayoutClass::wide, false, EditorMode::draw},
        {1, drawingAndText, LayoutClass::wide, false, EditorMode::view},
        {0, text, LayoutClass::wide, true, EditorMode::draw},
    };
    for (const Case &c : cases) {
        if (c.stored)
            m_defaults.set(Settings::noteEditorMode, *c.stored);
        else
            m_defaults.remove(Settings::noteEditorMode);
        // Both flags are written on every turn, false included, so no case inherits the demo state
        // of the one before it.
        m_defaults.set(Settings::bwDemo, c.demoDraw);
        m_defaults.set(Settings::bwDraw, c.demoDraw);
        EXPECT_EQ(NoteEditorPane::openingMode(*c.note, m_defaults, c.layout), c.mode)
            << c.note->title().toStdString() << " stored " << c.stored.value_or(-1);
    }
}

TEST_F(NoteEditorPaneTest, TheEditorAndPreviewFollowTheThemeAndNoteFonts)
{
    Note *note = add(u"글"_s, u"내용 #태그"_s);
    m_defaults.set(Settings::noteEditorMode, qint64(2)); // split: editor and preview
    m_defaults.set(Settings::appearance, qint64(2));
    QWidget window;
    m_themes.install(&window);
    // The pane is declared after the window that becomes its parent, so its unique_ptr deletes it
    // first and it leaves the window's children. In the other order the window would delete the
    // child and the pointer would then delete it a second time.
    auto pane = makePane(note);
    pane->setParent(&window);
    ASSERT_TRUE(pane->editor() && pane->preview());
    // Reads the colour from the editor at each call instead of keeping a copy, so the same open
    // pane is asked again after the appearance changes. Nothing rebuilds the pane in between: it
    // has to follow the change by itself.
    const auto text = [&] { return pane->editor()->markdownStyle().color(MarkdownStyle::Color::Text); };
    EXPECT_TRUE(m_themes.isDark());
    EXPECT_EQ(text(), m_themes.theme().text);

    m_defaults.set(Settings::appearance, qint64(1));
    EXPECT_FALSE(m_themes.isDark());
    EXPECT_EQ(text(), m_themes.theme().text);

    // Step 4 of the font size setting means a base size of 21. The editor and the preview are both
    // checked, because in split mode they stand side by side and must change together.
    m_defaults.set(Settings::noteFontSize, qint64(4));
    EXPECT_EQ(pane->editor()->markdownStyle().baseSize(), 21);
    EXPECT_EQ(pane->preview()->baseSize(), 21);
}

TEST_F(NoteEditorPaneTest, TheSwitchRemembersAllButDraw)
{
    Note *first = add(u"첫째"_s, u"내용"_s);
    Note *second = add(u"둘째"_s, u"내용"_s);
    {
        auto pane = makePane(first);
        EXPECT_EQ(pane->mode(), EditorMode::edit);
        ASSERT_TRUE(pane->editor());
        EXPECT_TRUE(pane->toolbar());
        // Split goes into the settings as 2. The later switch to draw changes this pane's mode but
        // leaves that 2 alone, and this is what lets the next note open in split.
        pane->chooseMode(EditorMode::split);
        EXPECT_EQ(m_defaults.stored(Settings::noteEditorMode), 2);
        EXPECT_TRUE(pane->preview());
        pane->chooseMode(EditorMode::draw);
        EXPECT_EQ(pane->mode(), EditorMode::draw);
        EXPECT_EQ(m_defaults.stored(Settings::noteEditorMode), 2);
        EXPECT_TRUE(pane->surface());
        EXPECT_FALSE(pane->titleField()->isVisibleTo(pane.get()));
    }
    // Another note opens in the stored mode, never in draw.
    auto pane = makePane(second);
    EXPECT_EQ(pane->mode(), EditorMode::split);
    EXPECT_TRUE(pane->titleField()->isVisibleTo(pane.get()));
    // The mode switch offers four modes, three in a phone-width window.
    EXPECT_EQ(pane->metaRow()->modeSwitch()->items().size(), 4);
    // Split isn't offered at phone width, so a pane that is in it when the window narrows has to
    // move to a mode that is. It falls back to edit, the same answer openingMode gives for a
    // stored split on a phone.
    pane->setLayoutClass(LayoutClass::phone);
    EXPECT_EQ(pane->metaRow()->modeSwitch()->items().size(), 3);
    EXPECT_EQ(pane->mode(), EditorMode::edit);
}

TEST_F(NoteEditorPaneTest, TypingThenSwitchingNotesKeepsBothTexts)
{
    Note *first = add(u"첫째"_s, QString());
    Note *second = add(u"둘째"_s, u"원래"_s);
    const QDateTime before = second->updatedAt();
    {
        auto pane = makePane(first);
        pane->show();
        // isVisible is true only for a widget whose window is shown, so the hint can't be judged
        // before the pane is on screen. The hint belongs to an empty note and goes with the first
        // text typed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        EXPECT_TRUE(pane->hint()->isVisible());
        pane->editor()->setFocus();
        type(pane->editor(), u"회의 메모"_s);
        EXPECT_EQ(first->content(), u"회의 메모"_s);
        EXPECT_FALSE(pane->hint()->isVisible());
    }
    // The first pane went away with its text saved.
    EXPECT_EQ(storedContent(first->uid()), u"회의 메모"_s);
    {
        auto pane = makePane(second);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        EXPECT_EQ(second->updatedAt(), before); // showing a note writes nothing
        pane->editor()->setFocus();
        pane->editor()->moveCursor(QTextCursor::End);
        type(pane->editor(), u" 추가"_s);
        // A pause in typing saves without the pane going away.
        m_clock.advance(std::chrono::milliseconds(NoteEditorPane::savePauseMsecs));
        EXPECT_EQ(storedContent(second->uid()), u"원래 추가"_s);
    }
    EXPECT_EQ(storedContent(first->uid()), u"회의 메모"_s);
    EXPECT_EQ(storedContent(second->uid()), u"원래 추가"_s);
}

TEST_F(NoteEditorPaneTest, EverySyllableAnInputMethodCommitsIsStored)
{
    const QString typed = u"우유와 달걀 사기"_s;
    // The ways of leaving the editor after the last syllable. Each is a function so that the same
    // typing can be followed by any of them, and each must save without another keystroke or a
    // pause in typing.
    const struct
    {
        const char *name;
        std::function<void(NotesScreen &, Note *other)> leave;
    } leaving[] = {
        {"quitting",
            [](NotesScreen &, Note *) {
                // The quit is queued because a quit called before the loop runs would have no
                // effect, and exec would then never return. Queued with a zero timer, it arrives
                // once exec is running.
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                QCoreApplication::exec();
            }},
        {"the preview",
            [](NotesScreen &screen, Note *) { screen.editorPane()->chooseMode(EditorMode::view); }},
        {"another note", [this](NotesScreen &, Note *other) { m_state->setSelectedNoteID(other->uid()); }},
    };
    for (const bool composing : {true, false}) {
        for (const auto &c : leaving) {
            SCOPED_TRACE(std::string(composing ? "composed" : "committed alone") + ", then " + c.name);
            // Set again on each of the six turns, since leaving by way of the preview stores view
            // as the mode, and the next screen would then open without an editor to type into.
            m_defaults.set(Settings::noteEditorMode, qint64(EditorMode::edit));
            Note *note = add(u"장보기"_s, QString());
            Note *other = add(u"다른 노트"_s, QString());
            m_state->setSelectedNoteID(note->uid());
            NotesScreen screen(m_environment);
            screen.resize(1200, 800);
            screen.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
            ASSERT_TRUE(screen.editorPane() && screen.editorPane()->editor());
            MarkdownEditor *editor = screen.editorPane()->editor();
            editor->setFocus();
            commit(editor, typed, composing);
            // The note itself must already hold the text before the pane is left. Together with
            // the store check after leaving, this tells apart a syllable lost on its way into the
            // note and one lost on its way into the file.
            EXPECT_EQ(note->content(), typed);
            c.leave(screen, other);
            EXPECT_EQ(storedContent(note->uid()), typed);
        }
    }
}

TEST_F(NoteEditorPaneTest, TitleStampsOnlyRealChanges)
{
    Note *note = add(u"제목"_s, u"x"_s);
    const QDateTime before = note->updatedAt();
    auto pane = makePane(note);
    pane->titleField()->setPlainText(u"제목"_s);
    EXPECT_EQ(note->updatedAt(), before);
    // A minute passes so that the stamp of the changed title can't equal the one the note was
    // created with.
    m_clock.advance(std::chrono::minutes(1));
    pane->titleField()->setPlainText(u"새 제목"_s);
    EXPECT_EQ(note->title(), u"새 제목"_s);
    EXPECT_EQ(note->updatedAt(), m_clock.now());
}

// A title changed elsewhere (a sync) while the user types one leaves the typed title in the field,
// its composition too, and the typed title is the note's once the user leaves the field. A field
// not typed in shows the change at once.
TEST_F(NoteEditorPaneTest, ATitleBeingTypedOutlivesAChangeFromElsewhere)
{
    Note *note = add(u"회의"_s, u"x"_s);
    auto pane = makePane(note);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    // An exposed window isn't yet an active one, and Qt gives keyboard focus only within the
    // active window. The end of this test depends on the title field really having focus and
    // really losing it.
    pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    QTextEdit *title = pane->titleField();
    title->setFocus();
    title->moveCursor(QTextCursor::End);
    type(title, u" 메"_s);
    // Leaves 모 as a composition: it is drawn in the field but isn't part of its document. That is
    // why both the note and toPlainText stop at "회의 메" until the commit further down turns it into
    // "회의 메모".
    QInputMethodEvent composing(u"모"_s, {});
    QApplication::sendEvent(title, &composing);
    EXPECT_EQ(note->title(), u"회의 메"_s);

    // The change comes in the middle of a composition. Writing the new title into the field now
    // would throw away both the typed text and the open syllable, so the field keeps its own text
    // and the commit that follows writes that over the foreign title.
    note->setTitle(u"다른 곳의 제목"_s);
    EXPECT_EQ(title->toPlainText(), u"회의 메"_s);
    QInputMethodEvent committed;
    committed.setCommitString(u"모"_s);
    QApplication::sendEvent(title, &committed);
    EXPECT_EQ(note->title(), u"회의 메모"_s);

    note->setTitle(u"또 다른 제목"_s);
    EXPECT_EQ(title->toPlainText(), u"회의 메모"_s);
    // Moving the focus to the editor is what settles the matter. The note held the other title up
    // to here although nothing more was typed, so it is the loss of focus that writes the field's
    // text back. From then on the field is free to follow outside changes, as the last step shows.
    pane->editor()->setFocus();
    EXPECT_EQ(note->title(), u"회의 메모"_s);

    note->setTitle(u"나중 제목"_s);
    EXPECT_EQ(title->toPlainText(), u"나중 제목"_s);
}

// A table cell typed in the preview goes into the note when the pane goes without the focus
// leaving the cell first (a new note made from the keyboard, another note opened by a command).
TEST_F(NoteEditorPaneTest, ACellBeingTypedIsSavedWhenThePaneGoes)
{
    m_defaults.set(Settings::noteEditorMode, qint64(EditorMode::view));
    Note *note = add(u"표"_s, u"|a|b|\n|-|-|\n|1|2|"_s);
    {
        auto pane = makePane(note);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        pane->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
        auto *grid = pane->preview()->findChild<TableGridView *>();
        ASSERT_NE(grid, nullptr);
        // Rows are counted with the header as row 0 and the separator line left out, so {1, 1} is
        // the cell holding 2. The turn of the event loop after this gives the cell's editor its
        // focus, which the next check needs.
        grid->startEditing({1, 1});
        QApplication::processEvents();
        ASSERT_TRUE(grid->editor()->hasFocus());
        grid->editor()->setPlainText(u"둘"_s);
    }
    // The expectation is built with TableFormat::render and not from the original string, because
    // storing a cell writes the whole table out in that form. The compact "|a|b|" of the input
    // doesn't come back as it was.
    EXPECT_EQ(storedContent(note->uid()), TableFormat::render({{u"a"_s, u"b"_s}, {u"1"_s, u"둘"_s}}));
}

TEST_F(NoteEditorPaneTest, FormatToolbar)
{
    using Action = MarkdownEditorController::FormatAction;
    // An action with a shortcut shows it in brackets after its name; one without shows the name
    // alone, with no empty brackets.
    EXPECT_EQ(FormatToolbar::help(Action::bold), u"굵게 (Ctrl+B)"_s);
    EXPECT_EQ(FormatToolbar::help(Action::link), u"링크 (Ctrl+Shift+K)"_s);
    EXPECT_EQ(FormatToolbar::help(Action::table), u"표 넣기"_s);
    EXPECT_EQ(FormatToolbar::help(Action::code), u"코드"_s);
    EXPECT_EQ(FormatToolbar::help(Action::heading), u"제목"_s);

    Note *note = add(u"서식"_s, u"단어"_s);
    auto pane = makePane(note);
    pane->resize(760, 600);
    pane->show();
    pane->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane.get()));
    ASSERT_EQ(pane->toolbar()->buttons().size(), 14);
    for (const IconButton *button : pane->toolbar()->buttons())
        EXPECT_EQ(button->size(), QSize(28, 24));
    // A row a little short of its room (415 beside the note list of the smallest window) narrows
    // its gaps, and every button shows whole.
    pane->resize(pane->width() + 410 - pane->toolbar()->width(), 600);
    QApplication::processEvents();
    ASSERT_GE(pane->toolbar()->width(), 14 * 28 + 13);
    ASSERT_LT(pane->toolbar()->width(), 14 * 28 + 13 * 2);
    const IconButton *last = pane->toolbar()->buttons().constLast();
    // The right edge of the last button, in the toolbar's coordinates, must not pass the visible
    // viewport. A row that had to scroll would fail here, and would also show its fade on the
    // right.
    EXPECT_LE(
        last->mapTo(pane->toolbar(), QPoint(last->width(), 0)).x(), pane->toolbar()->viewport()->width());
    EXPECT_FALSE(pane->toolbar()->fadesRight());
    pane->resize(760, 600);
    pane->editor()->setFocus();
    pane->editor()->selectAll();
    // Ctrl+Shift+X strikes through; plain Ctrl+X is not the toolbar's.
    QTest::keyClick(pane->editor(), Qt::Key_X, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(note->content(), u"~~단어~~"_s);
}

TEST_F(NoteEditorPaneTest, LinkSuggestionsFollowTheQuery)
{
    Note *note = add(u"보고"_s, QString());
    add(u"회의록"_s, QString(), -1);
    auto pane = makePane(note);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    pane->editor()->setFocus();
    // The two brackets open the suggestions and 회 becomes the query. One existing title begins
    // with it, which gives one row for that note and one for making a new link. Clicking the first
    // row replaces the typed "[[회" as a whole, so the brackets aren't doubled in the result.
    type(pane->editor(), u"[[회"_s);
    ASSERT_TRUE(pane->suggestions()->isVisible());
    EXPECT_EQ(pane->suggestions()->headerText(), u"Link · 회"_s);
    ASSERT_EQ(pane->suggestions()->rows().size(), 2); // the note and the new link
    pane->suggestions()->rows().first()->click();
    EXPECT_EQ(note->content(), u"[[회의록]]"_s);
    EXPECT_FALSE(pane->suggestions()->isVisible());
}

TEST_F(NoteEditorPaneTest, CtrlEndAndCtrlHomeTakeThePreviewToTheEndAndTheTop)
{
    QStringList lines;
    // Far more lines than a pane 700 pixels high can show, so the first and the last paragraph
    // can't be in view together. The number in each line lets a paragraph be found again by its
    // text.
    for (int i = 0; i < 400; ++i)
        lines << u"문단 %1 본문이 한 줄 이어진다"_s.arg(i);
    Note *note = add(u"긴 노트"_s, lines.join(u'\n'));
    m_defaults.set(Settings::noteEditorMode, qint64(EditorMode::view));
    auto pane = makePane(note);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    QApplication::processEvents();
    ASSERT_TRUE(pane->preview());
    QScrollArea *scroll = nullptr;
    // The preview doesn't scroll itself: an ancestor does. The loop climbs until it meets the
    // first scroll area and leaves null if there is none, which the assertion after it catches.
    for (QWidget *parent = pane->preview()->parentWidget(); parent && !scroll;
         parent = parent->parentWidget())
        scroll = qobject_cast<QScrollArea *>(parent);
    ASSERT_NE(scroll, nullptr);
    // The paragraph shown whole in the preview's viewport, if it is.
    const auto inSight = [&](int i) {
        for (PreviewText *text : pane->preview()->findChildren<PreviewText *>()) {
            const QRect frame(text->mapTo(scroll->viewport(), QPoint()), text->size());
            if (text->isVisible() && text->plainText().startsWith(u"문단 %1 "_s.arg(i)))
                return scroll->viewport()->rect().contains(frame);
        }
        return false;
    };
    ASSERT_TRUE(inSight(0));
    QTest::keyClick(scroll, Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(inSight(399));
    EXPECT_FALSE(inSight(0));
    EXPECT_EQ(scroll->verticalScrollBar()->value(), scroll->verticalScrollBar()->maximum());
    QTest::keyClick(scroll, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_TRUE(inSight(0));
    QTest::keyClick(scroll, Qt::Key_End);
    EXPECT_TRUE(inSight(399));
}

TEST_F(NoteEditorPaneTest, TheSidePanelDrawsAgainOnlyWhatAnEditChanged)
{
    Note *note = add(u"회의"_s, u"## 안건\n예산 #업무 #회의"_s);
    NoteSidePanel panel(note, NoteTextFacts(), m_environment);
    panel.resize(240, 600);
    panel.show();
    QApplication::processEvents();
    QApplication::processEvents();
    // Guarded pointers are used because an edit may delete the chips between two calls. A deleted
    // chip turns to null in the older list, so the lists differ even if a new button happens to be
    // allocated at the old address; with bare pointers that would look like nothing was remade.
    const auto chips = [&panel] {
        QList<QPointer<TextButton>> shown;
        for (TextButton *button : panel.findChildren<TextButton *>()) {
            if (button->isVisible() && button->text().startsWith(u'#'))
                shown.append(button);
        }
        return shown;
    };
    // Gives the outline on show, or null when none is visible. Hidden ones are passed over, so a
    // leftover from before a redraw isn't taken for the present outline.
    const auto outline = [&panel]() -> NoteOutline * {
        for (NoteOutline *shown : panel.findChildren<NoteOutline *>()) {
            if (shown->isVisible())
                return shown;
        }
        return nullptr;
    };
    // Each edit starts from the text the one before it left, and the rows change one part at a
    // time: the heading, then a tag, then a plain word. The two flags say which section may be
    // replaced, so a panel that redraws everything fails even though its contents are right. The
    // order of the rows can't be changed without rewriting their texts.
    const struct
    {
        const char *what;
        QString content;
        QString heading;
        QStringList tags;
        bool chipsRemade;
        bool outlineRemade;
    } edits[] = {
        {"a heading typed into", u"## 안건 정리\n예산 #업무 #회의"_s, u"안건 정리"_s,
            {u"#업무"_s, u"#회의"_s}, false, true},
        {"a tag typed into", u"## 안건 정리\n예산 #업무 #회의록"_s, u"안건 정리"_s,
            {u"#업무"_s, u"#회의록"_s}, true, false},
        {"a word typed", u"## 안건 정리\n예산안 #업무 #회의록"_s, u"안건 정리"_s, {u"#업무"_s, u"#회의록"_s},
            false, false},
    };
    for (const auto &c : edits) {
        SCOPED_TRACE(c.what);
        const QList<QPointer<TextButton>> chipsBefore = chips();
        const QPointer<NoteOutline> outlineBefore = outline();
        ASSERT_FALSE(outlineBefore.isNull());
        Touchable::edit(*note, &Note::setContent, c.content, m_clock.now());
        // The panel draws in the next turn, and a section drawn anew shows in the turn after.
        QApplication::processEvents();
        QApplication::processEvents();
        QStringList tags;
        for (const QPointer<TextButton> &chip : chips())
            tags.append(chip->text());
        EXPECT_EQ(tags, c.tags);
        ASSERT_NE(outline(), nullptr);
        EXPECT_EQ(outline()->shownLines(), QList<QStringList>{{c.heading}});
        EXPECT_EQ(chips() != chipsBefore, c.chipsRemade);
        EXPECT_EQ(outline() != outlineBefore.data(), c.outlineRemade);
    }
}

TEST_F(NoteEditorPaneTest, FooterAndMetaRow)
{
    Note *note = add(u"장보기"_s, u"- [ ] 우유\n- [x] 빵\n- 그냥 #Home #b #a"_s);
    auto pane = makePane(note);
    // The lines hold 8, 7 and 16 characters, and the two line breaks between them bring the sum to
    // 33. Ticked and unticked boxes both count as tasks, the plain bullet doesn't, hence 2.
    EXPECT_EQ(pane->sizeText(), u"33 CHARS · 2 TASKS"_s);
    EXPECT_TRUE(pane->changeText().endsWith(u" · 로컬"_s));
    NoteMetaRow *meta = pane->metaRow();
    EXPECT_EQ(meta->dateText(), u"2026-03-01 ▾"_s);
    // Tags are shown in lower case and in the order they stand in the text, here two of the three;
    // #a has no place in the row.
    EXPECT_EQ(meta->shownTags(), (QStringList{u"home"_s, u"b"_s}));

    const QDateTime before = note->updatedAt();
    meta->pickDay(QDate(2026, 3, 1));
    EXPECT_EQ(note->updatedAt(), before);
    m_clock.advance(std::chrono::minutes(2));
    // Picking a day replaces the date and keeps the time: the note goes from 1 March 09:00 to 4
    // March 09:00. The clock was moved just before so that the new stamp can be told from the old
    // one.
    meta->pickDay(QDate(2026, 3, 4));
    EXPECT_EQ(note->date().toLocalTime(), QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    EXPECT_EQ(note->updatedAt(), m_clock.now());

    meta->togglePin();
    EXPECT_EQ(meta->pinText(), u"● PINNED"_s);
    m_clock.advance(std::chrono::minutes(1));
    meta->togglePin();
    EXPECT_EQ(meta->pinText(), u"○ PIN"_s);
    EXPECT_EQ(note->updatedAt(), m_clock.now());

    // The first tag is the one written #Home, and the filter it sets uses the lower-case form that
    // the row shows.
    meta->tagButtons().first()->click();
    EXPECT_EQ(m_state->noteFilter(), NoteFilter::byTag(u"home"_s));
}

TEST_F(NoteEditorPaneTest, MenuExportsAndDeletes)
{
    Note *note = add(u"내보낼 노트"_s, u"본문"_s);
    m_state->setSelectedNoteID(note->uid());
    auto pane = makePane(note);
    NoteMetaRow *meta = pane->metaRow();
    // The menu is made without a parent, so the unique_ptr is its sole owner. The handwriting
    // entry is missing because this note has no drawing pages, while the entries for text are
    // there.
    std::unique_ptr<QMenu> menu(meta->makeMenu(nullptr));
    QStringList titles;
    for (const QAction *action : menu->actions())
        titles.append(action->text());
    EXPECT_TRUE(titles.contains(u"PDF로 내보내기"_s));
    EXPECT_TRUE(titles.contains(u"마크다운(.md) 내보내기"_s));
    EXPECT_FALSE(titles.contains(u"손글씨 PDF"_s));
    EXPECT_TRUE(titles.contains(u"이 날짜 캘린더 보기"_s));

    QStringList saved;
    // Takes the place of the file dialog, which would stop the test in a modal loop. It just
    // records the file it was offered.
    meta->setSavePanel([&saved](QWidget *, const QString &file) { saved.append(file); });
    meta->exportNote(NoteExportMenu::Export::markdown);
    // The first export is still waiting for its delay, so this one is dropped rather than queued.
    // Once the delay has passed there is a single file and it is the markdown one, which shows
    // that the earlier request won.
    meta->exportNote(NoteExportMenu::Export::pdf); // one export at a time
    EXPECT_TRUE(saved.isEmpty());
    m_clock.advance(std::chrono::milliseconds(NoteMetaRow::exportDelayMsecs));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first().endsWith(u"내보낼 노트.md"_s)) << saved.first().toStdString();

    meta->share();
    EXPECT_EQ(QApplication::clipboard()->text(), u"# 내보낼 노트\n\n본문"_s);

    // Says yes only to the exact question expected. Any other wording would be answered with no,
    // the note would stay, and the checks below would fail.
    meta->setConfirmation(
        [](QWidget *, const QString &title) { return title == u"이 노트를 삭제할까요?"_s; });
    // Copied before the deletion, since the note object must not be touched afterwards.
    const QUuid uid = note->uid();
    meta->confirmDelete();
    EXPECT_TRUE(m_state->selectedNoteID().isNull());
    EXPECT_EQ(storedContent(uid), u"<missing>"_s);
}

TEST_F(NoteEditorPaneTest, AnExportIsSavedWhereTheUserChoosesInTheSavePanel)
{
    Note *note = add(u"내보낼 노트"_s, u"본문"_s);
    auto pane = makePane(note);
    NoteMetaRow *meta = pane->metaRow();
    QString exported;
    // Records the path of the exported file each time one is finished, so that it can be compared
    // with the copy that lands where the user chose.
    QObject::connect(
        meta, &NoteMetaRow::exported, meta, [&exported](const QString &file) { exported = file; });
    QTemporaryDir chosen;
    const struct
    {
        const char *name;
        NoteExportMenu::Export kind;
        QString fileName;
    } cases[] = {
        {"markdown", NoteExportMenu::Export::markdown, u"내보낼 노트.md"_s},
        {"PDF", NoteExportMenu::Export::pdf, u"내보낼 노트.pdf"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The chosen name differs from the one the dialog proposes, so an export that ignored the
        // choice and used the proposal would leave nothing at this path.
        const QString destination = chosen.filePath(u"장보기 "_s + c.fileName);
        QString proposed;
        QObject looking;
        // Has to be in place before the clock is advanced: the dialog is modal, so the advance
        // doesn't come back until something inside its loop closes it. The handler notes the
        // proposed name, picks the destination and accepts. Its owner lives for one turn, so each
        // case gets a fresh one.
        onNextModal(&looking, [&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            ASSERT_TRUE(dialog);
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->selectFile(destination);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog::accept is protected
        });
        meta->exportNote(c.kind);
        m_clock.advance(std::chrono::milliseconds(NoteMetaRow::exportDelayMsecs));
        EXPECT_EQ(proposed, c.fileName);
        ASSERT_FALSE(exported.isEmpty());
        // Rules out a missing file first, because the helper gives an empty array for that too.
        // The chosen file must then equal the exported one byte for byte.
        EXPECT_FALSE(read(destination).isEmpty());
        EXPECT_EQ(read(destination), read(exported));
    }
}

TEST_F(NoteEditorPaneTest, ScreenColumnsAndSidePanel)
{
    Note *note = add(u"주간"_s, u"## 목표\n[[회의]]"_s);
    add(u"회의"_s, u"[[주간]]"_s, -1);
    m_state->setSelectedNoteID(note->uid());
    NotesScreen screen(m_environment);
    screen.resize(1200, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    ASSERT_TRUE(screen.editorPane());
    ASSERT_TRUE(screen.sidePanel());
    EXPECT_FALSE(screen.overlay());
    // The other note links here by title, and that is the one backlink. This note's own link to it
    // runs the other way and doesn't count.
    EXPECT_EQ(screen.sidePanel()->model()->backlinks().size(), 1);

    // At 900 there is no room for a third column, so the panel goes and only comes back on
    // request, laid over the text. Widening to 1200 again turns the overlay back into a column
    // without a further request.
    screen.resize(900, 800);
    EXPECT_FALSE(screen.sidePanel());
    screen.setShowSide(true);
    ASSERT_TRUE(screen.overlay());
    // Another note keeps the overlay open.
    Note *other = add(u"다른"_s, QString());
    m_state->setSelectedNoteID(other->uid());
    ASSERT_TRUE(screen.overlay());
    EXPECT_EQ(screen.sidePanel()->model()->note(), other);
    screen.resize(1200, 800);
    EXPECT_FALSE(screen.overlay());
    EXPECT_TRUE(screen.sidePanel());
}

TEST_F(NoteEditorPaneTest, TheOutlineWrapsEachTitleInsideTheRoomItsLevelLeaves)
{
    const QString longTitle = u"제주 여행 렌터카 가격 비교와 보험 조건 확인하기"_s;
    const QString oneWord = u"가나다라마바사아자차카타파하가나다라마바사아자차"_s;
    const struct
    {
        const char *what;
        NoteText::Heading heading;
        int width;
        bool wraps;
    } cases[] = {
        {"a short title", {1, u"목표"_s, 0}, 200, false},
        {"a long title at the first level", {1, longTitle, 0}, 120, true},
        {"a long title at the third level", {3, longTitle, 0}, 120, true},
        {"a long title that fits a wide outline", {2, longTitle, 0}, 600, false},
        {"one word wider than the line", {2, oneWord, 0}, 100, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        NoteOutline outline({c.heading});
        // The outline has no layout around it here, so its height is asked for and set by hand, as
        // a layout honouring height-for-width would do.
        outline.resize(c.width, outline.heightForWidth(c.width));
        const QList<QStringList> shown = outline.shownLines();
        ASSERT_EQ(shown.size(), 1);
        const QStringList &lines = shown.front();
        EXPECT_EQ(lines.size() > 1, c.wraps) << lines.join(u'|').toStdString();
        // A deeper level has a larger indent and so less room. The same long title at the same
        // width of 120 is tried at levels one and three, and each line must fit the room of its
        // own level.
        const int room = c.width - NoteSidePanelModel::headingIndent(c.heading.level);
        for (const QString &line : lines)
            EXPECT_LE(QFontMetricsF(outline.font()).horizontalAdvance(line), room) << line.toStdString();
        // Wrapping may drop the blanks at line ends but nothing else. Joining the lines and
        // removing blanks on both sides compares just the letters, and this also holds for the
        // single long word that has to be broken inside.
        EXPECT_EQ(lines.join(QString()).remove(u' '), QString(c.heading.title).remove(u' '));
        const QFontMetricsF metrics(outline.font());
        // Leading lies between lines, not after the last: two lines need two heights and one
        // leading. The sum is rounded up, because rounding down could cut the last line by part of
        // a pixel.
        EXPECT_EQ(outline.heightForWidth(c.width),
            int(std::ceil(metrics.height() * lines.size() + metrics.leading() * (lines.size() - 1))));
    }
}

TEST_F(NoteEditorPaneTest, TheOutlinePaintsEachHeadingAtItsIndentBelowTheOneBefore)
{
    const QList<NoteText::Heading> headings
        = {{1, u"첫째 목표"_s, 0}, {2, u"둘째 안건"_s, 2}, {3, u"셋째 세부"_s, 4}};
    NoteOutline outline(headings);
    const int width = 200;
    outline.resize(width, outline.heightForWidth(width));
    QImage drawn(outline.size(), QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    // Only the children flag is passed, which leaves out the window background. What isn't text
    // therefore stays transparent, and the alpha of a pixel is enough to tell ink from empty
    // space.
    outline.render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
    const int row = int(std::ceil(QFontMetricsF(outline.font()).height()));
    // Three headings of one row each have two gaps between them. Rows start at multiples of row
    // plus gap, which the search below uses to look at one heading at a time.
    EXPECT_EQ(outline.height(), 3 * row + 2 * NoteOutline::rowGap);
    for (qsizetype i = 0; i < headings.size(); ++i) {
        SCOPED_TRACE(headings[i].title.toStdString());
        // The leftmost and topmost inked pixels of the heading's row.
        const int top = int(i) * (row + NoteOutline::rowGap);
        // Starts at the full width, so a row without any ink keeps 200 and fails the upper bound
        // below rather than passing unnoticed.
        int left = width;
        for (int y = top; y < top + row; ++y) {
            for (int x = 0; x < width; ++x) {
                // Takes pixels that are more than half opaque and leaves out the faint edge of
                // smoothed glyphs, which may reach a little to the left of the letter. The
                // tolerance of four pixels further down allows for the blank a glyph carries on
                // its left side.
                if (qAlpha(drawn.pixel(x, y)) > 128)
                    left = std::min(left, x);
            }
        }
        const int indent = NoteSidePanelModel::headingIndent(headings[i].level);
        EXPECT_GE(left, indent);
        EXPECT_LT(left, indent + 4);
    }
}

TEST_F(NoteEditorPaneTest, TheSidePanelEndsALongLinkedTitleWithAnEllipsis)
{
    const QString title = u"제주 여행 렌터카 가격 비교와 보험 조건 확인하기"_s;
    // A task can be the target of a note's link too, found by its title. It isn't saved at this
    // point, but the add that follows saves the context and the task with it.
    m_context->insert(
        std::make_unique<TaskItem>(title, QDateTime(), TaskPriority::none, false, m_clock.now()));
    Note *note = add(u"주간"_s, u"[["_s + title + u"]]"_s);
    m_state->setSelectedNoteID(note->uid());
    NotesScreen screen(m_environment);
    screen.resize(1440, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    ASSERT_TRUE(screen.sidePanel());
    QApplication::processEvents();
    TextButton *entry = nullptr;
    for (TextButton *button : screen.sidePanel()->findChildren<TextButton *>()) {
        // text() still gives the whole title even when the button draws a shortened one, so the
        // entry can be found by it. The shortened form is read separately through shownText.
        if (button->text() == title)
            entry = button;
    }
    ASSERT_NE(entry, nullptr);
    // Inside the panel's column, cut with "…", the whole title as its tooltip.
    const QWidget *content = screen.sidePanel()->widget();
    EXPECT_LE(content->width(), screen.sidePanel()->viewport()->width());
    // The button itself must end inside the content, in addition to the content fitting the
    // viewport: either one alone would let a long title push the panel wider or run out of it.
    EXPECT_LE(entry->mapTo(content, QPoint(entry->width(), 0)).x(), content->width());
    EXPECT_TRUE(entry->shownText().endsWith(u'…')) << entry->shownText().toStdString();
    EXPECT_EQ(entry->toolTip(), title);
}

// A text edit lays its whole text out again at every new width: a note opened beside the side
// panel takes one width, the one it keeps, from the start.
TEST_F(NoteEditorPaneTest, AnOpenedNoteIsLaidOutAtOneWidth)
{
    // The widths the text area of every note editor is given.
    class Widths : public QObject
    {
    public:
        // A filter on the application sees the events of its widgets before they do, so an editor
        // created later is covered without being known here. Destroying the object takes the
        // filter off again, which keeps one turn's record apart from the next.
        Widths() { qApp->installEventFilter(this); }
        QList<int> seen;

    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            // A text edit's viewport is its child, so the watched object's parent tells whether it
            // belongs to a note editor. The comparison with viewport() then leaves out other
            // children, such as scroll bars.
            const auto *editor = qobject_cast<MarkdownEditor *>(watched->parent());
            if (event->type() == QEvent::Resize && editor && watched == editor->viewport()) {
                const int width = static_cast<QResizeEvent *>(event)->size().width();
                // Repeats of the same width are merged, since a change of height alone doesn't
                // wrap the text anew. A width that changes and then returns still leaves three
                // entries, so a brief detour can't hide.
                if (seen.isEmpty() || seen.last() != width)
                    seen.append(width);
            }
            return false;
        }
    };
    Note *first = add(u"첫 메모"_s, u"본문"_s);
    Note *second = add(u"둘째 메모"_s, u"## 제목\n긴 본문 줄이 이어진다."_s);
    // Wide with the side panel beside the text, whose column is narrower than the text's widest;
    // medium without one.
    for (const int width : {1280, 1000}) {
        SCOPED_TRACE(width);
        m_state->setSelectedNoteID(first->uid());
        NotesScreen screen(m_environment);
        screen.resize(width, 800);
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        QApplication::processEvents();
        ASSERT_EQ(screen.sidePanel() != nullptr, width == 1280);
        // Installed only after the first note has settled, so the record begins with the opening
        // of the second. The list must then hold a single width, equal to the one the viewport
        // ends with.
        Widths widths;
        m_state->setSelectedNoteID(second->uid());
        QApplication::processEvents();
        ASSERT_EQ(screen.shownNote(), second);
        EXPECT_EQ(widths.seen, QList<int>{screen.editorPane()->editor()->viewport()->width()});
    }
}

TEST_F(NoteEditorPaneTest, TheMetaRowTurnsShortRatherThanCutOff)
{
    Note *note = add(u"좁은 창"_s, u"본문 #가족 #여행"_s);
    m_state->setSelectedNoteID(note->uid());
    NotesScreen screen(m_environment);
    screen.resize(1200, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    // Every control whole, in order, inside the row.
    const auto fits = [](NoteMetaRow *meta) {
        QList<QWidget *> shown;
        for (QWidget *child : meta->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden())
                shown.append(child);
        }
        std::sort(shown.begin(), shown.end(), [](QWidget *a, QWidget *b) { return a->x() < b->x(); });
        for (qsizetype i = 0; i < shown.size(); ++i) {
            // Lying inside the row isn't enough: a control squeezed below its size hint would have
            // its label cut while its frame still fits.
            if (!meta->rect().contains(shown[i]->geometry())
                || shown[i]->width() < shown[i]->sizeHint().width())
                return false;
            // QRect::right() is the last pixel inside, so a control of width 10 at 0 ends at 9 and
            // a neighbour may begin at 10. Touching is allowed, and overlapping by a single pixel
            // is not.
            if (i > 0 && shown[i]->x() <= shown[i - 1]->geometry().right())
                return false;
        }
        return true;
    };
    // The row gives up its words and tags before its controls: at 760 the labels shrink to symbols
    // and the tags go, at 720 it is tighter still. The last case repeats the first, to show that
    // the full form comes back when the window grows again.
    const struct
    {
        int width;
        NoteMetaRow::Form form;
        QString pin;
        QString menu;
        int tags;
    } cases[] = {
        {1200, NoteMetaRow::Form::full, u"○ PIN"_s, u"↑ 공유"_s, 2},
        {760, NoteMetaRow::Form::shortened, u"○"_s, u"↑"_s, 0},
        {720, NoteMetaRow::Form::tight, u"○"_s, u"↑"_s, 0},
        {1200, NoteMetaRow::Form::full, u"○ PIN"_s, u"↑ 공유"_s, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // As a drag does, in steps: the columns change on the way.
        for (int step = 0; step < 2; ++step) {
            screen.resize(c.width, 800);
            QApplication::processEvents();
        }
        // If the row's minimum width were too large, the layout would refuse the narrow size and
        // the window would stay wider than asked. The form would then have been chosen for some
        // other width than the one named in the case.
        EXPECT_EQ(screen.width(), c.width) << "the row never holds the window wider";
        NoteMetaRow *meta = screen.editorPane()->metaRow();
        EXPECT_EQ(meta->form(), c.form);
        EXPECT_EQ(meta->dateText(), u"2026-03-01 ▾"_s) << "the day always shows whole";
        EXPECT_EQ(meta->pinText(), c.pin);
        EXPECT_EQ(meta->menuButton()->text(), c.menu);
        EXPECT_EQ(meta->tagButtons().size(), c.tags);
        EXPECT_TRUE(fits(meta));
    }
}

TEST_F(NoteEditorPaneTest, TheMetaRowIsLaidOutAlikeWhetherResizedOrStartedNarrow)
{
    Note *note = add(u"좁은 창"_s, u"본문 #가족 #여행"_s);
    m_state->setSelectedNoteID(note->uid());
    // The screen in a window with a smallest size of its own, as the main window has.
    struct Window
    {
        // Declared before the screen pointer because members are initialised in that order, and
        // the screen is built with the frame as its parent. The frame owns the screen and deletes
        // it, so the plain pointer needs no clean-up.
        QWidget frame;
        NotesScreen *screen;
        explicit Window(const ShellEnvironment &environment)
            : screen(new NotesScreen(environment, &frame))
        {
            frame.setMinimumSize(720, 540);
            (new QVBoxLayout(&frame))->addWidget(screen);
            frame.layout()->setContentsMargins(0, 0, 0, 0);
        }
    };
    // Reduces a window to the row's form and the rectangles of its fixed controls, which can be
    // compared as one value. Tags are left out of the list.
    const auto layoutOf = [](const Window &window) {
        NoteMetaRow *meta = window.screen->editorPane()->metaRow();
        QList<QRect> places;
        for (QWidget *part : std::initializer_list<QWidget *>{meta->dateButton(), meta->pinButton(),
                 meta->modeSwitch(), meta->sideToggle(), meta->menuButton()})
            places.append(part->geometry());
        return std::pair{meta->form(), places};
    };
    for (const int width : {760, 720}) {
        SCOPED_TRACE(width);
        Window resized(m_environment);
        resized.frame.resize(1440, 800);
        resized.frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&resized.frame));
        // Dragged narrower through the medium columns, and at once.
        for (const int step : {1000, 900, width}) {
            resized.frame.resize(step, 800);
            QApplication::processEvents();
        }
        Window started(m_environment);
        started.frame.resize(width, 800);
        started.frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&started.frame));
        QApplication::processEvents();
        // Both windows must really have reached the width, or the comparison below would be
        // between two different sizes and prove nothing.
        ASSERT_EQ(started.screen->width(), width);
        ASSERT_EQ(resized.screen->width(), width);
        EXPECT_EQ(layoutOf(started), layoutOf(resized));
    }
}

// A click on the mode switch never lands on another mode than the one under the pointer: the switch
// stands in one place whatever mode the note is in.
TEST_F(NoteEditorPaneTest, TheModeSwitchStaysInPlaceInEveryMode)
{
    Note *note = add(u"모드"_s, u"본문 #가족"_s);
    m_state->setSelectedNoteID(note->uid());
    NotesScreen screen(m_environment);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    for (const int width : {760, 1000, 1440}) {
        SCOPED_TRACE(width);
        screen.resize(width, 800);
        QApplication::processEvents();
        // Holds the switch's rectangle by mode, measured in the screen's coordinates. Its position
        // in the row alone wouldn't show a shift of the row itself, and a click lands by where the
        // switch is on screen.
        QMap<int, QRect> places;
        for (const EditorMode mode :
            {EditorMode::edit, EditorMode::view, EditorMode::split, EditorMode::draw}) {
            screen.editorPane()->chooseMode(mode);
            QApplication::processEvents();
            const QWidget *modes = screen.editorPane()->metaRow()->modeSwitch();
            places.insert(int(mode), QRect(modes->mapTo(&screen, QPoint()), modes->size()));
        }
        // Edit serves as the reference, so each width has its own expected place: the switch may
        // stand elsewhere in a wider window, but not in another mode.
        for (auto it = places.cbegin(); it != places.cend(); ++it)
            EXPECT_EQ(it.value(), places.value(int(EditorMode::edit))) << "mode " << it.key();
    }
}

// Adds helpers for recordings on disk to the pane fixture. The memo folder is the check on
// leftovers: its file count shows whether a recording was kept, cancelled or deleted with its
// note.
class NoteVoiceMemoPaneTest : public NoteEditorPaneTest
{
protected:
    // Asks for the newest recognition at each call, so after a second press of the mic it may be
    // another object than before. A test that has to answer an older recording must keep the
    // pointer itself.
    ScriptedRecognition *recognition() const { return m_recognizer.latest(); }
    QStringList memoFiles() const { return QDir(m_memos.folder()).entryList(QDir::Files, QDir::Name); }
    // Returns nothing because the fatal assertions inside leave the function with a plain return.
    // They end only this helper and not the test that called it. The three bytes written aren't
    // real audio; the tests care that the file exists.
    void makeMemoFile(const QString &name)
    {
        ASSERT_TRUE(QDir().mkpath(m_memos.folder()));
        QFile file(QDir(m_memos.folder()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("m4a");
    }
    // Builds the line a memo has in a note's text, with a fixed time and length. The link's last
    // part is the file name, and this is what ties the note to the file in the memo folder.
    static QString memoLine(const QString &name)
    {
        return u"[▶ 음성 메모 10:00 · 0:05](brindlewick://audio/"_s + name + u')';
    }
    // Saves what the pane looks like into the build's picture folder.
    static void picture(NoteEditorPane &pane, const QString &name)
    {
        pane.show();
        QApplication::processEvents();
        const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/pictures"_s;
        // Makes the folder if it isn't there, since saving an image doesn't create missing
        // folders. A picture that can't be written is reported without stopping the test.
        QDir().mkpath(folder);
        EXPECT_TRUE(pane.grab().save(folder + u"/note_editor_"_s + name + u".png"_s));
    }
};

TEST_F(NoteVoiceMemoPaneTest, TheMicRecordsIntoTheNoteOnceAndTheNoteIsSaved)
{
    Note *note = add(u"회의"_s, u"첫 줄\n\n\n"_s);
    auto pane = makePane(note);
    MicButton *mic = pane->metaRow()->micButton();
    EXPECT_FALSE(mic->isActive());
    // The bar may not exist yet or may exist and be hidden. Either is right before the first
    // recording, so a pane is free to build it late.
    EXPECT_TRUE(pane->captureBar() == nullptr || pane->captureBar()->isHidden());

    mic->click();
    ASSERT_EQ(pane->speech()->phase(), Phase::listening) << pane->speech()->failure().toStdString();
    EXPECT_TRUE(mic->isActive());
    ASSERT_TRUE(pane->captureBar());
    EXPECT_FALSE(pane->captureBar()->isHidden());
    EXPECT_TRUE(pane->voiceFailure()->isHidden());
    EXPECT_EQ(pane->captureBar()->shownText(), NoteEditorPane::memoHint);
    recognition()->answer(u"장보기 목록"_s);
    EXPECT_EQ(pane->captureBar()->shownText(), u"장보기 목록"_s) << "the live transcript";

    // 65 seconds on the fixture's clock are what the memo line later gives as 1:05. Real time
    // plays no part in the length.
    m_clock.advance(65s);
    pane->captureBar()->doneButton()->click();
    EXPECT_EQ(pane->captureBar()->stateText(), u"정리하는 중…"_s);
    EXPECT_FALSE(mic->isActive());
    // Finishing twice must not add the memo twice. The content check below would show a second
    // line, and the folder must hold a single file.
    pane->voiceMemo()->finishMemo(); // the done button and leaving the pane in quick succession
    // The second argument marks the answer as the last one. Until it comes the bar stays in its
    // finishing state; after it the text goes into the note in place of the earlier live
    // transcript.
    recognition()->answer(u"장보기 목록 정리"_s, true);
    EXPECT_EQ(pane->speech()->phase(), Phase::idle);
    EXPECT_TRUE(pane->captureBar()->isHidden());
    ASSERT_EQ(memoFiles().size(), 1);
    // The note ended in three line breaks but the memo follows after one blank line, so trailing
    // blank lines are trimmed before it is added. The time is when the recording began, 14:07,
    // even though the clock has since moved to 14:08.
    const QString expected = u"첫 줄\n\n[▶ 음성 메모 14:07 · 1:05](brindlewick://audio/"_s
        + memoFiles().first() + u")\n장보기 목록 정리"_s;
    EXPECT_EQ(note->content(), expected);
    EXPECT_EQ(storedContent(note->uid()), expected) << "saved";

    // Pressed again, the mic starts a new memo into a new file.
    mic->click();
    EXPECT_EQ(pane->speech()->phase(), Phase::listening);
    EXPECT_EQ(QDir(m_memos.folder()).entryList(QDir::Files).size(), 2);
    // Cancelling has to undo just this recording: its new file goes, while the first memo's file
    // and line stay as they were.
    pane->captureBar()->cancelButton()->click();
    EXPECT_EQ(memoFiles().size(), 1) << "cancelling deletes the new file";
    EXPECT_EQ(note->content(), expected);
    EXPECT_EQ(pane->speech()->phase(), Phase::idle);
}

TEST_F(NoteVoiceMemoPaneTest, QuittingPutsTheMemoUnderWayIntoTheNoteAndSavesIt)
{
    // The cases differ in what is still to come when the application quits. When the last answer
    // arrives, its longer text is used; when it doesn't, the words heard so far are kept. In no
    // case is the memo dropped, even if the recorder never reports its file closed.
    const struct
    {
        const char *name;
        bool windowClosedFirst; // the memo is already being finished
        bool fileCloses;
        bool lastAnswer; // the recogniser answers once more
        QString heard;
    } cases[] = {
        {"recording; the last words and the file come", false, true, true, u"분기 계획 검토 완료"_s},
        {"recording; the recogniser never answers", false, true, false, u"분기 계획 검토"_s},
        {"finishing after the window closed; the file never closes", true, false, false, u"분기 계획 검토"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Note *note = add(u"회의"_s, u"본문"_s);
        auto pane = makePane(note);
        pane->show();
        pane->metaRow()->micButton()->click();
        ASSERT_EQ(pane->speech()->phase(), Phase::listening);
        auto *recorder = pane->speech()->findChild<FakeMemoRecorder *>();
        ASSERT_TRUE(recorder);
        // Holding the recorder keeps it from reporting that its file is closed, which is how the
        // case of a file that never closes is made.
        recorder->setHeld(!c.fileCloses);
        const QString path = pane->voiceMemo()->recordingPath();
        ScriptedRecognition *heard = recognition();
        heard->answer(u"분기 계획 검토"_s);
        m_clock.advance(5s);
        // Hiding the pane starts the finishing by itself. The quit then meets a memo that is
        // already on its way and must complete that one, not begin a second finish.
        if (c.windowClosedFirst) {
            pane->hide();
            ASSERT_TRUE(pane->voiceMemo()->isFinishing());
        }
        // No event loop runs once the application quits: the quit waits in one of its own, where
        // the last answer comes, or time passes as far as the quit lets it.
        QObject wait;
        QTimer::singleShot(0, &wait, [&] {
            if (c.lastAnswer)
                heard->answer(u"분기 계획 검토 완료"_s, true);
            else
                m_clock.advance(std::chrono::milliseconds(NoteVoiceMemo::quitWaitMsecs));
        });
        // Doesn't return until the memo is settled, so the lambda queued above has to be queued
        // before this call. When no answer comes, the lambda moves the clock by the whole quit
        // wait, and reaching that limit is what ends the waiting.
        pane->voiceMemo()->finishBeforeQuit();
        const QString expected = u"본문\n\n[▶ 음성 메모 14:07 · 0:05](brindlewick://audio/"_s
            + QFileInfo(path).fileName() + u")\n"_s + c.heard;
        EXPECT_EQ(note->content(), expected);
        EXPECT_EQ(storedContent(note->uid()), expected) << "saved";
        EXPECT_TRUE(QFileInfo::exists(path));
        EXPECT_EQ(pane->speech()->phase(), Phase::idle);
        EXPECT_FALSE(pane->voiceMemo()->isFinishing());
    }
}

TEST_F(NoteVoiceMemoPaneTest, TheApplicationsQuitWaitsForTheMemo)
{
    // Time passes once the quit has begun, as the real clock's would.
    QObject wait;
    // The timer is started from aboutToQuit, so it can only fire in a loop that runs after the
    // quit has begun. Advancing the clock there lets the wait for the recogniser run out.
    // Advancing it before the quit would finish nothing, and without any advance the wait would go
    // on.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &wait,
        [&] { QTimer::singleShot(0, &wait, [&] { m_clock.advance(SpeechInput::stopWaitMsecs * 1ms); }); });
    Note *note = add(u"회의"_s, u"본문"_s);
    auto pane = makePane(note);
    pane->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
    pane->metaRow()->micButton()->click();
    ASSERT_EQ(pane->speech()->phase(), Phase::listening);
    const QString path = pane->voiceMemo()->recordingPath();
    recognition()->answer(u"끝나기 전에 한 말"_s);
    m_clock.advance(4s);
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    // The recogniser never sends a last answer here, so the note gets the words heard up to the
    // quit. The length is 0:04 from the advance before quitting; the time spent waiting isn't
    // added to it.
    const QString expected = u"본문\n\n[▶ 음성 메모 14:07 · 0:04](brindlewick://audio/"_s
        + QFileInfo(path).fileName() + u")\n끝나기 전에 한 말"_s;
    EXPECT_EQ(note->content(), expected);
    EXPECT_EQ(storedContent(note->uid()), expected);
    EXPECT_EQ(pane->speech()->phase(), Phase::idle);
}

TEST_F(NoteVoiceMemoPaneTest, AFailedStartShowsItsTextInPlace)
{
    Note *note = add(u"회의"_s, u"본문"_s);
    auto pane = makePane(note);
    // Permission is asked for at the press of the mic, so it can be taken away after the pane has
    // been built. The start then fails before a recording exists: no file is left and the mic
    // doesn't look active.
    m_recognizer.setAuthorized(false);
    pane->metaRow()->micButton()->click();
    EXPECT_EQ(pane->speech()->phase(), Phase::failed);
    EXPECT_FALSE(pane->voiceFailure()->isHidden());
    EXPECT_EQ(pane->voiceFailure()->text(), SpeechInput::permissionText());
    EXPECT_TRUE(pane->captureBar() == nullptr || pane->captureBar()->isHidden());
    EXPECT_FALSE(pane->metaRow()->micButton()->isActive());
    EXPECT_TRUE(memoFiles().isEmpty());
    picture(*pane, u"memo_failed"_s);
    pane->hide();

    // A failure isn't final. With permission given, the same pane and the same button start a
    // recording, and the failure text makes way for it.
    m_recognizer.setAuthorized(true);
    pane->metaRow()->micButton()->click();
    EXPECT_EQ(pane->speech()->phase(), Phase::listening);
    EXPECT_TRUE(pane->voiceFailure()->isHidden());
}

TEST_F(NoteVoiceMemoPaneTest, TheListsRequestRecordsOnceAndLeavingKeepsTheMemo)
{
    Note *other = add(u"다른 노트"_s, u"그대로"_s);
    NotesScreen screen(m_environment);
    screen.resize(1200, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    ASSERT_TRUE(screen.listPane());
    screen.listPane()->newVoiceMemoNote();
    ASSERT_TRUE(screen.editorPane());
    Note *memoNote = screen.editorPane()->note();
    EXPECT_EQ(memoNote->title(), u"음성 메모 03-05 14:07"_s);
    // The request is used up as soon as the pane for that note has acted on it. If it stayed,
    // opening the note again would start another recording.
    EXPECT_TRUE(m_state->voiceMemoNoteID().isNull());
    ASSERT_EQ(screen.editorPane()->speech()->phase(), Phase::listening);
    EXPECT_TRUE(screen.editorPane()->captureBar()->isVisible());

    // Picking another note finishes the memo into the note it was recorded for.
    recognition()->answer(u"떠나도 남는 말"_s);
    // What the screen looks like while a memo records.
    const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/pictures"_s;
    QDir().mkpath(folder);
    for (const int width : {1200, 760}) {
        for (int step = 0; step < 2; ++step) {
            screen.resize(width, 800);
            QApplication::processEvents();
        }
        EXPECT_TRUE(
            screen.grab().save(folder + u"/notes_capture_bar_"_s + QString::number(width) + u".png"_s));
    }
    // Both are guarded pointers because the pane is about to be deleted. One must turn null and
    // the other must not, so the recognition has to live on without the pane that started it.
    const QPointer<ScriptedRecognition> first = recognition();
    const QPointer<NoteEditorPane> recording = screen.editorPane();
    m_clock.advance(3s);
    m_state->open(*other);
    EXPECT_EQ(screen.editorPane()->note(), other);
    EXPECT_EQ(screen.editorPane()->speech()->phase(), Phase::idle) << "the new note does not record";
    // Objects given to deleteLater go when their deferred deletion is delivered, and outside a
    // running event loop this call is needed to force that. It makes sure the pane is really gone
    // before the last words arrive.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(recording) << "the old pane is gone before the memo is done";
    ASSERT_TRUE(first);
    // The answer comes when another note is on screen. It must go into the note the memo was
    // recorded for, and the other note's text is checked to be unchanged.
    first->answer(u"떠나도 남는 말"_s, true);
    EXPECT_TRUE(memoNote->content().endsWith(
        u" · 0:03](brindlewick://audio/"_s + memoFiles().value(0) + u")\n떠나도 남는 말"_s))
        << memoNote->content().toStdString();
    EXPECT_EQ(storedContent(memoNote->uid()), memoNote->content());
    EXPECT_EQ(other->content(), u"그대로"_s);

    // Reopened later, the note does not record again; a request for another note waits for it.
    m_state->open(*memoNote);
    EXPECT_EQ(screen.editorPane()->speech()->phase(), Phase::idle);
    // The request names a note that isn't open, so the pane on show leaves it alone and it stays
    // in the state. Opening the named note makes it count and clears it.
    m_state->setVoiceMemoNoteID(other->uid());
    EXPECT_EQ(screen.editorPane()->speech()->phase(), Phase::idle);
    EXPECT_EQ(m_state->voiceMemoNoteID(), other->uid());
    m_state->open(*other);
    EXPECT_EQ(screen.editorPane()->speech()->phase(), Phase::listening);
    EXPECT_TRUE(m_state->voiceMemoNoteID().isNull());
    // Ends the recording that the request started, so none is still running when the screen is
    // destroyed.
    screen.editorPane()->voiceMemo()->cancelMemo();
}

TEST_F(NoteVoiceMemoPaneTest, DeletingTheNoteTakesItsOwnMemosAndTheOneRecording)
{
    // One file is linked from the doomed note alone, the other from both notes. Deleting the note
    // may take the first and must leave the second, as the copied line in the other note still
    // plays it.
    makeMemoFile(u"OWN-1.m4a"_s);
    makeMemoFile(u"SHARED-2.m4a"_s);
    Note *note = add(u"지울 노트"_s, memoLine(u"OWN-1.m4a"_s) + u'\n' + memoLine(u"SHARED-2.m4a"_s));
    Note *keeper = add(u"남는 노트"_s, u"복사한 줄 "_s + memoLine(u"SHARED-2.m4a"_s));
    m_state->setSelectedNoteID(note->uid());
    NotesScreen screen(m_environment);
    screen.resize(1200, 800);
    screen.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
    NoteEditorPane *pane = screen.editorPane();
    ASSERT_TRUE(pane);
    pane->metaRow()->micButton()->click();
    ASSERT_EQ(pane->speech()->phase(), Phase::listening);
    // The two prepared files and the one being recorded. The last isn't linked from any text yet,
    // so deleting it can't depend on searching the note's content.
    ASSERT_EQ(memoFiles().size(), 3);

    pane->metaRow()->setConfirmation([](QWidget *, const QString &) { return true; });
    pane->metaRow()->confirmDelete();
    EXPECT_EQ(m_context->fetch<Note>(), QList<Note *>{keeper});
    EXPECT_EQ(memoFiles(), QStringList{u"SHARED-2.m4a"_s}) << "the recording and the note's own memo go";
    EXPECT_FALSE(screen.editorPane());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Lets time pass after the pane is gone, so that a late end of the recording would have its
    // chance to write a file or a line. Nothing may come back.
    m_clock.advance(3s);
    EXPECT_EQ(memoFiles(), QStringList{u"SHARED-2.m4a"_s});
    EXPECT_EQ(keeper->content(), u"복사한 줄 "_s + memoLine(u"SHARED-2.m4a"_s));
}

TEST_F(NoteVoiceMemoPaneTest, APreviewLinkPlaysOneMemoAndTheFooterStopsIt)
{
    makeMemoFile(u"A-1.m4a"_s);
    makeMemoFile(u"B-2.m4a"_s);
    Note *note = add(u"메모"_s, memoLine(u"A-1.m4a"_s) + u'\n' + memoLine(u"B-2.m4a"_s));
    m_defaults.set(Settings::noteEditorMode, qint64(EditorMode::view));
    auto pane = makePane(note);
    ASSERT_TRUE(pane->preview());
    EXPECT_TRUE(pane->stopPlaybackButton()->isHidden());
    EXPECT_TRUE(pane->missingNotice()->isHidden());

    pane->preview()->openLink(u"brindlewick://audio/A-1.m4a"_s);
    EXPECT_EQ(m_memoPlayer.playingName(), u"A-1.m4a"_s);
    EXPECT_FALSE(pane->stopPlaybackButton()->isHidden());
    EXPECT_EQ(pane->stopPlaybackButton()->text(), u"■ 재생 정지"_s);
    picture(*pane, u"memo_playing"_s);
    pane->preview()->openLink(u"brindlewick://audio/B-2.m4a"_s);
    EXPECT_EQ(m_memoPlayer.playingName(), u"B-2.m4a"_s) << "one memo at a time";
    // The sound keeps the paths in the order they were started: A, then B. The count of two is
    // used again below to show that nothing further was played.
    EXPECT_EQ(m_memoSound.played(), (QStringList{*m_memos.path(u"A-1.m4a"_s), *m_memos.path(u"B-2.m4a"_s)}));
    pane->stopPlaybackButton()->click();
    EXPECT_EQ(m_memoPlayer.playingName(), u""_s);
    EXPECT_TRUE(pane->stopPlaybackButton()->isHidden());

    // A memo recorded on another machine: the notice, for four seconds.
    pane->preview()->openLink(u"brindlewick://audio/C-3.m4a"_s);
    EXPECT_EQ(m_memoPlayer.missingName(), u"C-3.m4a"_s);
    EXPECT_FALSE(pane->missingNotice()->isHidden());
    EXPECT_EQ(pane->missingNotice()->text(), u"녹음 파일은 녹음한 기기에만 있습니다"_s);
    // Checks both sides of the limit: one millisecond before it the notice still stands, and the
    // next millisecond takes it away along with the missing name.
    m_clock.advance(std::chrono::milliseconds(NoteEditorPane::missingNoticeMsecs - 1));
    EXPECT_FALSE(pane->missingNotice()->isHidden());
    m_clock.advance(1ms);
    EXPECT_TRUE(pane->missingNotice()->isHidden());
    EXPECT_EQ(m_memoPlayer.missingName(), u""_s);

    // A link with a path in it plays nothing, and says so as for a memo not on this machine.
    pane->preview()->openLink(u"brindlewick://audio/..%2F..%2Fa.m4a"_s);
    // The percent signs are decoded first, so ..%2F becomes ../ and the name is judged in its
    // decoded form. It is then treated as missing, not looked up outside the memo folder.
    EXPECT_EQ(m_memoPlayer.missingName(), u"../../a.m4a"_s);
    EXPECT_FALSE(pane->missingNotice()->isHidden());
    EXPECT_EQ(m_memoSound.played().size(), 2) << "no file was opened";
    m_clock.advance(std::chrono::milliseconds(NoteEditorPane::missingNoticeMsecs));

    // Recording stops playback; leaving the pane stops it and takes the notice away at once.
    pane->preview()->openLink(u"brindlewick://audio/A-1.m4a"_s);
    // Starting a recording must silence the player, or the memo would record the one being played.
    pane->metaRow()->micButton()->click();
    EXPECT_EQ(m_memoPlayer.playingName(), u""_s);
    pane->voiceMemo()->cancelMemo();
    pane->preview()->openLink(u"brindlewick://audio/C-3.m4a"_s);
    // Hiding a pane that was never shown would bring no hide event, so it is shown first. The
    // clock isn't advanced here, which proves that leaving removes the notice before its time is
    // up.
    pane->show();
    pane->hide();
    EXPECT_EQ(m_memoPlayer.missingName(), u""_s);
}

// Whatever a note holds, the pane opens it in every mode, types into it, deletes, undoes and
// switches to the next mode, and the text stays as it was stored wherever the typing was taken
// back. Deleting all of it and undoing that retypes its line breaks as line feeds.
TEST_F(NoteEditorPaneTest, EveryModeTakesAnyText)
{
    QStringList rows{u"| 번호 | 내용 |"_s, u"| --- | --- |"_s};
    for (int i = 0; i < 2000; ++i)
        rows << u"| %1 | 줄 %1 |"_s.arg(i);
    // A long working note: sections of a heading, items and text, a small table in every tenth.
    QString large;
    // Grows until the text reaches 200 KB in UTF-8. The size is measured in bytes because a Hangul
    // syllable takes three of them while it counts as one character in a QString.
    for (int i = 0; large.toUtf8().size() < 200 * 1024; ++i) {
        large += u"## 절 %1\n- [ ] [[검토]] 항목 #태그\n오늘은 **굵게** 쓴다.\n\n"_s.arg(i);
        if (i % 10 == 0)
            large += u"| a | b |\n| - | - |\n| %1 | 값 |\n\n"_s.arg(i);
    }
    const struct
    {
        const char *name;
        QString text;
        // Empty for texts that come back exactly as given. A value is needed where deleting and
        // undoing changes a line break: a paragraph separator between a and b returns as a line
        // feed.
        std::optional<QString> retyped; // after everything was deleted and the deletion undone
    } notes[] = {
        {"begins with a table", u"| a | b |\n| --- | --- |\n| 1 | 2 |\n\n끝"_s, std::nullopt},
        {"ends with a table", u"앞 글\n\n| a | b |\n| --- | --- |\n| 1 | 2 |"_s, std::nullopt},
        {"a code fence", u"```sql\nselect 1;\n```"_s, std::nullopt},
        {"a checklist", u"- [ ] 우유\n- [x] 빵"_s, std::nullopt},
        {"a heading", u"# 제목"_s, std::nullopt},
        {"a wiki link", u"[[회의록]]"_s, std::nullopt},
        {"a memo link", u"[▶ 음성 메모 10:00 · 0:05](brindlewick://audio/A-1.m4a)"_s, std::nullopt},
        {"an image link", u"![그림](file:///etc/passwd)"_s, std::nullopt},
        {"empty", QString(), std::nullopt},
        {"a lone separator row", u"| --- |"_s, std::nullopt},
        {"a table of 2,000 rows", rows.join(u'\n'), std::nullopt},
        {"an unclosed fence", u"```\n열린 코드\n| a |"_s, std::nullopt},
        {"unclosed brackets", u"[[열린 링크\n**굵게 [글](http://\n==형광"_s, std::nullopt},
        {"a lone carriage return", u"a\rb"_s, u"a\nb"_s},
        {"a paragraph separator", u"a\u2029b"_s, u"a\nb"_s},
        {"a NUL", QString::fromUtf16(u"a\0b", 3), std::nullopt},
        {"combining marks", u"e\u0301\u0301 \u1112\u119e\u11ab"_s, std::nullopt},
        {"emoji", u"👩‍👩‍👧 🇰🇷 ❤️"_s, std::nullopt},
        {"right-to-left text", u"שלום עולם مرحبا"_s, std::nullopt},
        {"200 KB", large, std::nullopt},
    };
    const EditorMode modes[] = {EditorMode::edit, EditorMode::view, EditorMode::split, EditorMode::draw};
    for (const auto &n : notes) {
        SCOPED_TRACE(n.name);
        Note *note = add(QString::fromUtf8(n.name), n.text);
        // Read back from the note rather than taken from the table, and updated further down once
        // an undo has changed the line breaks. From then on the remaining modes of the same note
        // are held against the new text.
        QString stored = note->content(); // a carriage return is stored as a line feed
        for (size_t m = 0; m < std::size(modes); ++m) {
            SCOPED_TRACE(int(modes[m]));
            // A note opens in the mode last chosen, never in DRAW: that one is chosen on screen.
            m_defaults.set(
                Settings::noteEditorMode, qint64(modes[m] == EditorMode::draw ? EditorMode::edit : modes[m]));
            auto pane = makePane(note);
            pane->show();
            pane->chooseMode(modes[m]);
            QApplication::processEvents();
            ASSERT_EQ(pane->mode(), modes[m]);
            EXPECT_EQ(note->content(), stored) << "opening writes nothing";
            // Depending on the mode there may be no editor or a hidden one, and then only the
            // opening and the switch are tested.
            if (MarkdownEditor *editor = pane->editor(); editor && editor->isVisible()) {
                editor->setFocus();
                editor->moveCursor(QTextCursor::End);
                type(editor, u"x"_s);
                QTest::keyClick(editor, Qt::Key_Backspace);
                EXPECT_EQ(note->content(), stored);
                // Typing at the start and undoing it is a different path from the Backspace above:
                // it goes through the undo history, and it touches the first block, which may be a
                // table, a fence or a heading.
                editor->moveCursor(QTextCursor::Start);
                type(editor, u"가"_s);
                QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
                EXPECT_EQ(note->content(), stored);
                // In an empty text there is nothing to delete, and so no step to undo.
                if (!stored.isEmpty()) {
                    editor->selectAll();
                    QTest::keyClick(editor, Qt::Key_Delete);
                    EXPECT_EQ(note->content(), QString());
                    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
                    // An undo has to put the whole text back in one step, however long it is. From
                    // here `stored` is the text as the editor gives it back, which can differ from
                    // the original in its line breaks.
                    stored = n.retyped.value_or(n.text);
                    EXPECT_EQ(note->content(), stored);
                }
            }
            // The index wraps round, so draw is followed by edit and each mode is left for the
            // next one while the same pane stays open.
            pane->chooseMode(modes[(m + 1) % std::size(modes)]);
            QApplication::processEvents();
            EXPECT_EQ(note->content(), stored);
        }
        // Read after the last pane has been destroyed, so a save made on closing is covered as
        // well.
        EXPECT_EQ(storedContent(note->uid()), stored);
    }
}

// Undo and redo leave the caret where the step they took back or brought back was, so the next
// keystroke lands there and not at the top of the note.
TEST_F(NoteEditorPaneTest, UndoAndRedoLeaveTheCaretAtTheirEdit)
{
    const QString table = u"# 표\n| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500 |\n| 차 | 3000 |\n끝 줄"_s;
    const struct
    {
        const char *name;
        QString text;
        qsizetype caret; // where the typing goes; -1 for the end (Ctrl+End)
        bool composed; // typed through the input method rather than as keys
        QString undone; // " 끝" typed (or Return pressed), undone, then "XY" typed
        // " 끝" typed (or Return pressed), undone, redone, then "XY" typed: the caret stands at the
        // end of what the step put in again.
        QString redone;
    } cases[] = {
        {"the end of a note", u"# 제목\n첫 줄\n둘째 줄"_s, -1, false, u"# 제목\n첫 줄\n둘째 줄XY"_s,
            u"# 제목\n첫 줄\n둘째 줄 끝XY"_s},
        {"the end, through the input method", u"# 제목\n첫 줄\n둘째 줄"_s, -1, true,
            u"# 제목\n첫 줄\n둘째 줄XY"_s, u"# 제목\n첫 줄\n둘째 줄 끝XY"_s},
        {"the middle of a note", u"# 제목\n첫 줄\n둘째 줄"_s, 8, true, u"# 제목\n첫 줄XY\n둘째 줄"_s,
            u"# 제목\n첫 줄 끝XY\n둘째 줄"_s},
        {"a table cell, typed as keys", table, table.indexOf(u"4500"_s) + 4, false,
            u"# 표\n| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500XY |\n| 차 | 3000 |\n끝 줄"_s,
            u"# 표\n| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500 끝XY |\n| 차 | 3000 |\n끝 줄"_s},
        {"a table cell", table, table.indexOf(u"4500"_s) + 4, true,
            u"# 표\n| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500XY |\n| 차 | 3000 |\n끝 줄"_s,
            u"# 표\n| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500 끝XY |\n| 차 | 3000 |\n끝 줄"_s},
        {"a Return in a table", table, table.indexOf(u"4500"_s) + 4, false,
            u"# 표\n| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500XY |\n| 차 | 3000 |\n끝 줄"_s,
            u"# 표\n| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500 |\n|   |   |\n| XY차 | 3000 |\n끝 줄"_s},
        {"a Return in a list", u"# 목록\n- 하나\n- 둘\n끝"_s, 9, false, u"# 목록\n- 하나XY\n- 둘\n끝"_s,
            u"# 목록\n- 하나\n- \n- XY둘\n끝"_s},
    };
    // Split is run as well as edit because there the preview is redrawn from the same text while
    // the caret has to stay. Two modes, seven cases and undo with or without redo make 28 runs,
    // each with a new note and a new pane so that no undo history carries over.
    for (const EditorMode mode : {EditorMode::edit, EditorMode::split}) {
        for (const auto &c : cases) {
            for (const bool redo : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << " mode " << int(mode) << " redo " << redo);
                m_defaults.set(Settings::noteEditorMode, qint64(mode));
                Note *note = add(u"되돌리기"_s, c.text);
                auto pane = makePane(note);
                pane->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
                MarkdownEditor *editor = pane->editor();
                ASSERT_TRUE(editor);
                editor->setFocus();
                if (c.caret < 0)
                    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
                else
                    editor->selectRange({c.caret, 0});
                // The case's name decides that Return is pressed instead of typing, so renaming
                // such a case changes what it tests.
                if (QString(c.name).startsWith(u"a Return"_s))
                    QTest::keyClick(editor, Qt::Key_Return);
                else if (c.composed)
                    commit(editor, u" 끝"_s, true);
                else
                    type(editor, u" 끝"_s);
                // A turn of the event loop after each step lets queued work run, so that an update
                // arriving late can move the caret before the next key rather than go unnoticed.
                QApplication::processEvents();
                QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
                QApplication::processEvents();
                EXPECT_EQ(note->content(), c.text);
                if (redo) {
                    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
                    QApplication::processEvents();
                }
                // The letters show where the caret is. After a redone Return in the table, for
                // instance, they stand at the start of the row below the new empty one, which is
                // where the text that was put in again ends.
                type(editor, u"XY"_s);
                EXPECT_EQ(note->content(), redo ? c.redone : c.undone);
            }
        }
    }
}

TEST_F(NoteEditorPaneTest, SplitGivesTheEditorAndThePreviewEvenHalvesFromTheStart)
{
    m_defaults.set(Settings::noteEditorMode, qint64(EditorMode::split));
    // The empty note and the table with a wide header are the two extremes: one asks for no width
    // and the other for a lot. Neither may shift the line between the halves.
    for (const QString &content : {QString(), u"| 아주 긴 머리 칸 | 값 |\n| --- | --- |"_s}) {
        SCOPED_TRACE(content.toStdString());
        Note *note = add(u"반반"_s, content);
        auto pane = makePane(note);
        pane->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(pane.get()));
        QApplication::processEvents();
        const int preview = pane->preview()->width();
        // The pane is 900 wide, so the preview must be wider than 370, which leaves room for
        // margins and the divider. The editor may differ from it by two pixels at most.
        EXPECT_GT(preview, pane->width() / 2 - 80);
        EXPECT_NEAR(pane->editor()->width(), preview, 2);
        pane->editor()->setFocus();
        type(pane->editor(), u"가"_s);
        QApplication::processEvents();
        EXPECT_EQ(pane->preview()->width(), preview) << "the first keystroke moves nothing";
    }
}

TEST_F(NoteEditorPaneTest, APreviewLinkToNoNoteMakesOneDatedToday)
{
    Note *note = add(u"주간"_s, u"[[새 회의록]]"_s);
    m_defaults.set(Settings::noteEditorMode, qint64(EditorMode::view));
    auto pane = makePane(note);
    ASSERT_TRUE(pane->preview());
    // No note has this title yet, and the link is built the way the preview would pass it on.
    // Opening it has to create the note, save it, select it and bring the notes tab up.
    pane->preview()->openLink(InAppLink::linkURL(u"새 회의록"));
    Note *made = nullptr;
    for (Note *candidate : m_context->fetch<Note>()) {
        if (candidate->title() == u"새 회의록"_s)
            made = candidate;
    }
    ASSERT_TRUE(made);
    EXPECT_EQ(made->date(), QDateTime(QDate(2026, 3, 5), QTime(0, 0))) << "the start of today, not now";
    EXPECT_TRUE(made->content().isEmpty());
    EXPECT_EQ(storedContent(made->uid()), QString()) << "saved";
    EXPECT_EQ(m_state->selectedNoteID(), made->uid());
    EXPECT_EQ(m_state->tab(), MainTab::notes);
}

TEST_F(NoteEditorPaneTest, TheSyncLabelFollowsTheEngine)
{
    Note *note = add(u"동기화"_s, u"본문"_s);
    // The note's change and the end of the last sync get the same moment, the boundary at which a
    // note still counts as synced. A minute later an edit falls after the sync and the label turns
    // to waiting.
    note->setUpdatedAt(m_clock.now());
    m_context->save();
    const QString server = u"http://127.0.0.1:9"_s;
    MemoryTokenStore tokens;
    // The account and the state file have to agree on the user and the server for the engine to
    // start signed in. Both are written before it is built, as the state is read from the file
    // named in its constructor.
    tokens.save(StoredAccount{u"t"_s, u"mina"_s, 1, server, std::nullopt});
    SyncState state = SyncState::fresh(m_context->storeID());
    state.userID = 1;
    state.server = server;
    state.lastSyncDate = note->updatedAt();
    const QString stateFile = m_dir.filePath(u"signed-in.json"_s);
    state.write(stateFile);
    SyncEngine sync(m_context.get(), tokens, stateFile, m_reminders, m_clock, {.serverOverride = server});
    ASSERT_TRUE(sync.isSignedIn());
    // The pane takes its engine from the environment, so the replacement has to happen before the
    // pane is made.
    m_environment.sync = &sync;
    auto pane = makePane(note);
    EXPECT_TRUE(pane->changeText().endsWith(u" · 동기화됨"_s)) << "the last sync ended at the change";

    m_clock.advance(1min);
    pane->titleField()->setPlainText(u"고친 제목"_s);
    EXPECT_TRUE(pane->changeText().endsWith(u" · 동기화 대기"_s)) << pane->changeText().toStdString();

    sync.syncNow();
    EXPECT_TRUE(pane->changeText().endsWith(u" · 동기화 중"_s)) << pane->changeText().toStdString();
    // The request runs over a real connection to a local port, so the failure comes in real time
    // and not by the fixture's clock. The wait keeps the event loop turning for up to ten seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sync.phase().kind == SyncEngine::Phase::Kind::failed; }, 10000));
    EXPECT_TRUE(pane->changeText().endsWith(u" · 동기화 실패"_s)) << pane->changeText().toStdString();
    // The pane is destroyed while its engine is still alive, and then the environment gets the
    // fixture's engine back. Otherwise it would go on pointing to a local object that ends with
    // this test.
    pane.reset();
    m_environment.sync = m_sync.get();
}

TEST_F(NoteEditorPaneTest, NotesThatBeginWithATableOpenAgainInEveryMode)
{
    const struct
    {
        const char *name;
        QString content;
    } notes[] = {
        {"a table, a blank line, text", u"| a | b |\n| --- | --- |\n| 1 | 2 |\n\n끝"_s},
        {"a table row and a line", u"| a | b |\nX"_s},
        {"a table alone", u"| a | b |\n| --- | --- |"_s},
    };
    Note *other = add(u"다른 노트"_s, u"본문"_s);
    for (const EditorMode mode : {EditorMode::edit, EditorMode::split, EditorMode::view}) {
        m_defaults.set(Settings::noteEditorMode, qint64(mode));
        for (const auto &n : notes) {
            SCOPED_TRACE(n.name);
            Note *note = add(u"표"_s, n.content);
            m_state->setSelectedNoteID(note->uid());
            NotesScreen screen(m_environment);
            screen.resize(1200, 800);
            screen.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
            // The screen starts on the table note, so each of these four is a real change of note.
            // The table note is opened afresh twice, after the other note has been on screen in
            // between.
            for (Note *picked : {other, note, other, note}) {
                m_state->open(*picked);
                QApplication::processEvents();
                ASSERT_TRUE(screen.editorPane());
                EXPECT_EQ(screen.editorPane()->mode(), mode);
            }
            // In view there may be no editor, and then the note's own content is what is checked.
            // Where there is one, its text must match exactly, so a table at the very start gains
            // no extra line on being opened again.
            if (MarkdownEditor *editor = screen.editorPane()->editor()) {
                EXPECT_EQ(editor->text(), n.content);
            }
            EXPECT_EQ(note->content(), n.content);
        }
    }
}
