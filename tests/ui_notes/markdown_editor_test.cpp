/*
 * Drives a live, shown Markdown editor with key events, pastes, resizes and bound notes, and
 * checks the text, caret state, scroll offsets and layout that result. The fixture owns the editor
 * together with the settings, controller and clock it is built on. Text goes in through `open` and
 * keystrokes through `type`; results are read back from the editor, the controller, the note or
 * the stored settings. Delayed saves are reached by advancing the manual clock instead of waiting.
 * Work the editor defers, such as restoring a scroll offset, runs once events are processed, so
 * checks on it must come after that.
 */
#include "core/notes/note_position.h"
#include "core/notes/table_format.h"
#include "core/store/defaults.h"
#include "core/store/note.h"
#include "core/store/settings_table.h"
#include "core/store/uuid_text.h"
#include "platform/api/manual_clock.h"
#include "ui/design/accent_choice.h"
#include "ui/design/surface_theme.h"
#include "ui/design/theme.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/markdown_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << u"줄 %1 메모 #태그"_s.arg(i);
    return lines.join(u'\n');
}

// The order of the members matters: `m_defaults` needs the path of `m_dir`, and `m_editor` is
// given the controller, settings and clock, so it is built last and destroyed before them.
class MarkdownEditorTest : public ::testing::Test
{
protected:
    QTemporaryDir m_dir;
    Defaults m_defaults{m_dir.filePath(u"settings.json"_s)};
    MarkdownEditorController m_controller;
    ManualClock m_clock{QDateTime(QDate(2025, 3, 5), QTime(9, 0))};
    MarkdownEditor m_editor{
        &m_controller, &m_defaults, m_clock, MarkdownEditor::styleFor(Theme::standard(), NoteFontSettings{})};

    void SetUp() override
    {
        // Several tests depend on this size: at 27 pixels a body line, a height of 300 shows about
        // eleven lines, and the resizing test returns to the width of 420.
        m_editor.resize(420, 300);
        m_editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_editor));
    }

    // Replaces the text, puts an empty selection at its end and lets deferred work run. The caret
    // position comes from `text`, so the editor must hold as many characters as were passed; a
    // text whose line breaks shrink on loading needs `m_editor.text().size()` instead.
    void open(const QString &text, const std::optional<QString> &key = std::nullopt)
    {
        m_editor.setDocumentText(text, key);
        m_editor.selectRange({text.size(), 0});
        QApplication::processEvents(); // the deferred restore
    }

    // Types `text` key by key, as a keyboard with an input method would.
    void type(const QString &text)
    {
        // The events carry a text but key code 0, so a line feed typed this way would not arrive
        // as the Return key; tests use `QTest::keyClick` for that. They are sent synchronously, so
        // the edit is done when the loop ends.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&m_editor, &press);
        }
    }

    int scroll() const { return m_editor.verticalScrollBar()->value(); }

    // Lines count from 0. The position is looked up anew on each call, so steps that change the
    // text above still find the right line.
    qsizetype lineStart(int line) const { return m_editor.document()->findBlockByNumber(line).position(); }

    // One edit, then the table the caret must stand in.
    struct TableStep
    {
        const char *name;
        std::function<void()> edit;
        // Index of the table counted from 0 over the whole text, or nullopt when the caret stands
        // in none. Tables inside a code fence are not counted.
        std::optional<qsizetype> table;
    };

    // After each step the caret's table is the step's and the one the whole text gives.
    void followTableSteps(const QList<TableStep> &steps)
    {
        // The steps share one text, so each starts from what the last one left. The written index
        // pins the expected number, and the second check compares the controller with a fresh
        // count over the whole text, which shows up an index kept from before the edit.
        for (const TableStep &step : steps) {
            SCOPED_TRACE(step.name);
            step.edit();
            const QString text = m_editor.text();
            const qsizetype caret = m_editor.textCursor().position();
            const QTextBlock line = m_editor.document()->findBlock(int(caret));
            EXPECT_EQ(m_controller.tableAtCursor(), step.table) << text.toStdString();
            EXPECT_EQ(m_controller.tableAtCursor(),
                TableFormat::isTableLine(line.text()) ? TableFormat::tableIndex(caret, text) : std::nullopt);
        }
    }

    // Gives nullopt while nothing is stored for the key, which is how tests tell that a save is
    // still pending.
    std::optional<QList<double>> saved(const QString &key) const
    {
        return NotePosition::load(m_defaults, MarkdownEditor::savedPositionKey(key));
    }
};

} // namespace

TEST_F(MarkdownEditorTest, ReturnContinuesAListUnlessALinkIsBeingTyped)
{
    // The spy is in place before `open`, so the count of 1 after Return shows two things: loading
    // a text emits no `textEdited`, and the line break and the new item's marker arrive as one
    // edit.
    QSignalSpy edits(&m_editor, &MarkdownEditor::textEdited);
    open(u"- [x] 우유"_s);
    QTest::keyClick(&m_editor, Qt::Key_Return);
    EXPECT_EQ(m_editor.text(), u"- [x] 우유\n- [ ] "_s);
    ASSERT_EQ(edits.size(), 1);
    EXPECT_EQ(edits.first().first().toString(), u"- [x] 우유\n- [ ] "_s);

    QTest::keyClick(&m_editor, Qt::Key_Return); // an empty item ends the list
    EXPECT_EQ(m_editor.text(), u"- [x] 우유\n"_s);

    // With a link query open, Return adds a bare line break: no "- " follows it, although the line
    // is a list item. The undo below takes back that break and leaves the typed characters.
    type(u"- [[회"_s);
    EXPECT_EQ(m_controller.linkQuery(), u"회"_s);
    QTest::keyClick(&m_editor, Qt::Key_Return);
    EXPECT_EQ(m_editor.text(), u"- [x] 우유\n- [[회\n"_s);

    m_editor.document()->undo();
    EXPECT_EQ(m_editor.text(), u"- [x] 우유\n- [[회"_s);
}

TEST_F(MarkdownEditorTest, ReturnOnAnEmptyLastRowLeavesTheTable)
{
    // Qt's own meaning of Shift+Return is a line separator inside the block, which would not start
    // a new row, so both forms of the key go through the same steps.
    for (const Qt::KeyboardModifiers modifiers : {Qt::NoModifier, Qt::ShiftModifier}) {
        open(u"| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500 |"_s);
        QTest::keyClick(&m_editor, Qt::Key_Return, modifiers); // a row for the next entry
        EXPECT_EQ(m_editor.text(), u"| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500 |\n|   |   |"_s);
        EXPECT_EQ(m_controller.tableAtCursor(), 0);
        QTest::keyClick(&m_editor, Qt::Key_Return, modifiers); // left empty: out of the table
        EXPECT_EQ(m_editor.text(), u"| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500 |\n"_s);
        EXPECT_EQ(m_controller.tableAtCursor(), std::nullopt);
        type(u"끝"_s);
        EXPECT_EQ(m_editor.text(), u"| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500 |\n끝"_s);
        // The first undo takes back the typed character, the second the removal of the empty row.
        // Leaving the table is thus an undo step of its own.
        m_editor.document()->undo();
        m_editor.document()->undo();
        EXPECT_EQ(m_editor.text(), u"| 이름 | 값 |\n| --- | --- |\n| 커피 | 4500 |\n|   |   |"_s);
    }
}

TEST_F(MarkdownEditorTest, EscapeClosesOnlyAnOpenLinkQuery)
{
    open(u"메모 "_s);
    type(u"[[회의"_s);
    EXPECT_EQ(m_controller.linkQuery(), u"회의"_s);
    // Escape ends the query but leaves the brackets and the typed title in the text.
    QTest::keyClick(&m_editor, Qt::Key_Escape);
    EXPECT_FALSE(m_controller.linkQuery());
    EXPECT_EQ(m_editor.text(), u"메모 [[회의"_s);
}

TEST_F(MarkdownEditorTest, LinkQueryAndTableFollowTheSelectionStart)
{
    open(u"[[회의\n\n| a | b |\n| - | - |"_s);
    // Dragged forward, the moving end lies after the "[[" and in the table; the start lies before both.
    QTextCursor cursor(m_editor.document());
    cursor.setPosition(0);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    m_editor.setTextCursor(cursor);
    EXPECT_FALSE(m_controller.linkQuery());
    // Position 5 is the empty second line; the table begins at 6, so 9 lies three characters into
    // its first row.
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    m_editor.setTextCursor(cursor);
    EXPECT_FALSE(m_controller.tableAtCursor());

    m_editor.selectRange({4, 0});
    EXPECT_EQ(m_controller.linkQuery(), u"회의"_s);
    // Completing replaces the typed part and closes the link: two brackets, five characters and
    // two brackets put the caret at 9.
    m_controller.completeLink(u"주간 회의"_s);
    EXPECT_EQ(m_editor.text(), u"[[주간 회의]]\n\n| a | b |\n| - | - |"_s);
    EXPECT_EQ(m_editor.textCursor().position(), 9); // after the closing brackets
}

TEST_F(MarkdownEditorTest, TheTableUnderTheCaretFollowsEditsAboveAndInsideIt)
{
    open(u"| a | b |\n| - | - |\n\n```\n| c | d |\n| - | - |\n```\n\n| e | f |\n| - | - |\n| g | h |"_s);
    // Each step edits the text, then the caret's table must be the one the whole text gives.
    const auto insertAt = [this](qsizetype position, qsizetype removing, const QString &text) {
        // A cursor of its own makes the edit, so the editor's caret is not placed by it and merely
        // shifts with the text around it. With `removing` at 0 nothing is selected and the text is
        // just inserted.
        QTextCursor cursor(m_editor.document());
        cursor.setPosition(int(position));
        cursor.setPosition(int(position + removing), QTextCursor::KeepAnchor);
        cursor.insertText(text);
    };
    followTableSteps({
        {"the caret on the last row",
            [&] {
                m_editor.selectRange({lineStart(10) + 2, 0});
            },
            1},
        {"typing in the row", [&] { type(u"표 안"_s); }, 1},
        {"the fences above taken away: the table they held counts",
            [&] {
                insertAt(lineStart(6), 3, u"끝"_s);
                insertAt(lineStart(3), 3, u"코드 아님"_s);
            },
            2},
        {"a table made above", [&] { insertAt(lineStart(2), 0, u"\n| x |\n| y |"_s); }, 3},
        {"the rows above joined into one line", [&] { insertAt(lineStart(1) - 1, 1, u" "_s); }, 2},
        {"the caret's table cut to one line",
            [&] {
                // Removing the two lines above the caret's row leaves a single table line. It
                // still looks like a row, but one line alone makes no table, hence nullopt.
                const int row = m_editor.textCursor().block().blockNumber();
                insertAt(lineStart(row - 2), lineStart(row) - lineStart(row - 2), QString());
            },
            std::nullopt},
    });
}

// In a long table the caret's table is found from the lines it ran over before, until an edit
// above the caret splits the run or joins it to another.
TEST_F(MarkdownEditorTest, TheTableUnderTheCaretFollowsARunSplitAndJoinedAgain)
{
    QStringList lines{u"| 이름 | 값 |"_s, u"| - | - |"_s};
    for (int i = 0; i < 12; ++i)
        lines << u"| %1 | %2 |"_s.arg(i).arg(i * 10);
    open(u"앞\n\n"_s + lines.join(u'\n'));
    const auto replaceLine = [this](int line, const QString &text) {
        QTextCursor cursor(m_editor.document()->findBlockByNumber(line));
        // Selects the line without its line break, so the lines around it are not joined. On an
        // empty line the selection is empty and the text is inserted.
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        cursor.insertText(text);
    };
    followTableSteps({
        {"the caret on a low row",
            [&] {
                m_editor.selectRange({lineStart(13) + 2, 0});
            },
            0},
        {"typing in the row", [&] { type(u"가"_s); }, 0},
        {"the caret a row up",
            [&] {
                m_editor.selectRange({lineStart(12) + 2, 0});
            },
            0},
        {"a row above made plain text", [&] { replaceLine(8, u"쉼"_s); }, 1},
        {"the caret moved in the lower part",
            [&] {
                m_editor.selectRange({lineStart(11) + 2, 0});
            },
            1},
        {"the row a row again", [&] { replaceLine(8, u"| 다시 | 줄 |"_s); }, 0},
        {"the caret on the row below the first",
            [&] {
                m_editor.selectRange({lineStart(9) + 2, 0});
            },
            0},
        {"the table's first line made plain text", [&] { replaceLine(2, u"제목"_s); }, 0},
        {"the caret down the table",
            [&] {
                m_editor.selectRange({lineStart(14) + 2, 0});
            },
            0},
        {"the line above the table made a row", [&] { replaceLine(2, u"| 위 | 행 |"_s); }, 0},
        {"a table made above", [&] { replaceLine(0, u"| 맨 | 위 |\n| - | - |"_s); }, 1},
        {"the blank line between made a row: one table", [&] { replaceLine(2, u"| 새 | 행 |"_s); }, 0},
    });
}

// Uses editors of its own because the scroll range is checked before the first show, with no
// events processed in between. Three lines of 27 pixels take about 81 of the 300 available; 3000
// lines take about 81000.
TEST_F(MarkdownEditorTest, ATextTallerThanTheScreenHasItsScrollBarBeforeItIsLaidOut)
{
    const struct
    {
        const char *what;
        int lines;
        bool scrolls;
    } cases[] = {
        {"a text taller than the screen", 3000, true},
        {"a short text", 3, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList lines;
        for (int i = 0; i < c.lines; ++i)
            lines << u"본문 %1"_s.arg(i);
        MarkdownEditor editor(&m_controller, &m_defaults, m_clock,
            MarkdownEditor::styleFor(Theme::standard(), NoteFontSettings{}));
        editor.resize(420, 300);
        editor.setDocumentText(lines.join(u'\n'), std::nullopt);
        QScrollBar *bar = editor.verticalScrollBar();
        EXPECT_EQ(bar->maximum() > bar->minimum(), c.scrolls);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        EXPECT_EQ(bar->isVisible(), c.scrolls);
        // The first line is laid out at the width the text has beside the bar, if any.
        const QTextLayout *first = editor.document()->firstBlock().layout();
        // `lineAt(0)` below needs a line that has been laid out, so the test stops here if there
        // is none.
        ASSERT_GT(first->lineCount(), 0);
        EXPECT_EQ(first->lineAt(0).width(), editor.document()->textWidth());
        EXPECT_EQ(int(editor.document()->textWidth()), editor.viewport()->width());
    }
}

TEST_F(MarkdownEditorTest, ALookChangeRestylesTheTextInOneLayoutPass)
{
    QStringList lines;
    for (int i = 0; i < 1500; ++i)
        lines << (i % 10 == 0 ? u"## 제목 %1"_s.arg(i) : u"본문 [[링크 %1]] #태그"_s.arg(i));
    open(lines.join(u'\n'));
    // Leaves one undo step behind. If restyling entered the undo history, the single undo at the
    // end would take back the restyling instead of this character.
    type(u"!"_s);
    m_editor.document()->documentLayout()->documentSize();
    m_editor.verticalScrollBar()->setValue(m_editor.verticalScrollBar()->maximum() / 2);
    const int offset = m_editor.verticalScrollBar()->value();
    // At offset 0 the later check that the scroll position is kept would hold even if the position
    // had been reset.
    ASSERT_GT(offset, 0);
    const QTextBlock heading = m_editor.document()->findBlockByNumber(750);
    // Reads the display formats of the block's layout, where the highlighting lives, not the
    // character formats of the document. It needs at least one format on the line.
    const auto headingColor = [&] { return heading.layout()->formats().first().format.foreground().color(); };
    const QColor before = headingColor();

    QSignalSpy passes(m_editor.document()->documentLayout(), &QAbstractTextDocumentLayout::update);
    const MarkdownStyle dark = MarkdownEditor::styleFor(
        Theme::make(true, AccentChoice::blue, SurfaceTheme::slate), NoteFontSettings{});
    m_editor.setMarkdownStyle(dark);
    // Line by line, a laid-out text is laid out again after every restyled line.
    EXPECT_LE(passes.size(), 3);
    EXPECT_NE(headingColor(), before);
    EXPECT_EQ(m_editor.verticalScrollBar()->value(), offset);
    // Display formats only: the text and its undo history stay.
    EXPECT_EQ(m_editor.text(), lines.join(u'\n') + u'!');
    m_editor.document()->undo();
    EXPECT_EQ(m_editor.text(), lines.join(u'\n'));
}

TEST(MarkdownEditorAppearanceTest, AFollowingEditorTakesTheLookAroundIt)
{
    QTemporaryDir dir;
    Defaults defaults(dir.filePath(u"settings.json"_s));
    ManualClock clock(QDateTime(QDate(2025, 3, 5), QTime(9, 0)));
    const Theme light = Theme::standard();
    const Theme dark = Theme::make(true, AccentChoice::blue, SurfaceTheme::slate);
    // The look is read from the style and, further down, from the palette too, as the editor has
    // to update both. No events run between a step and these checks, so the look must be taken at
    // once.
    const auto textColor = [](const MarkdownEditor &editor) {
        return editor.markdownStyle().color(MarkdownStyle::Color::Text);
    };
    struct Case
    {
        const char *name;
        // Acts on the window (themed light) and the editor, made outside it, and gives the look the
        // editor must have taken.
        std::function<Theme(QWidget &, MarkdownEditor &)> step;
        double size; // of the body text
    };
    const QList<Case> cases{
        {"placed in the window",
            [&](QWidget &window, MarkdownEditor &editor) {
                editor.setParent(&window);
                return light;
            },
            15},
        {"placed in a window themed dark",
            [&](QWidget &window, MarkdownEditor &editor) {
                ThemeScope::set(&window, dark);
                editor.setParent(&window);
                return dark;
            },
            15},
        {"the window re-themed around it",
            [&](QWidget &window, MarkdownEditor &editor) {
                // The editor is already in the window when the theme changes, so the change has to
                // reach it; in the case before, the theme is there first and the editor takes it
                // on being placed.
                editor.setParent(&window);
                ThemeScope::set(&window, dark);
                return dark;
            },
            15},
        {"inside a child the window re-themes",
            [&](QWidget &window, MarkdownEditor &editor) {
                auto *box = new QWidget(&window);
                editor.setParent(box);
                ThemeScope::set(&window, dark);
                return dark;
            },
            15},
        {"a note font setting changed",
            [&](QWidget &window, MarkdownEditor &editor) {
                editor.setParent(&window);
                // Changed after the editor began to follow, so the new size must reach it through
                // the settings: the body goes from 15 to 19.
                defaults.set(Settings::noteFontSize, qint64(3));
                return light;
            },
            19},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one settings store, so a font size set by one would otherwise carry over
        // to the next.
        defaults.remove(Settings::noteFontSize);
        QWidget window;
        ThemeScope::set(&window, light);
        // Starts out dark, so a case that expects the light look passes only if the editor really
        // took it. Each step puts the editor under `window`, which then owns and deletes it.
        auto *editor = new MarkdownEditor(
            nullptr, &defaults, clock, MarkdownEditor::styleFor(dark, NoteFontSettings{}));
        editor->followAppearance(nullptr, [&defaults] { return NoteFontSettings::current(defaults); });
        const Theme expected = c.step(window, *editor);
        EXPECT_EQ(textColor(*editor), expected.text);
        EXPECT_EQ(editor->palette().color(QPalette::Text), expected.text);
        EXPECT_EQ(editor->markdownStyle().baseSize(), c.size);
    }
}

TEST_F(MarkdownEditorTest, TextFromOutsideRefreshesTheCaretState)
{
    // The caret stays at the same place in the new text, so it never moves; the state must follow.
    open(u"| a | b |\n| - | - |"_s, u"A"_s);
    m_editor.selectRange({5, 0});
    ASSERT_EQ(m_controller.tableAtCursor(), 0);
    // Five characters long, so position 5 is still its end and the caret has no need to move. The
    // four characters of "abcd" do the same for the link query below.
    m_editor.setDocumentText(u"12345"_s, u"B"_s);
    EXPECT_EQ(m_editor.textCursor().position(), 5);
    EXPECT_EQ(m_controller.tableAtCursor(), std::nullopt);

    open(u"[[회의"_s, u"C"_s);
    ASSERT_EQ(m_controller.linkQuery(), u"회의"_s);
    m_editor.setDocumentText(u"abcd"_s, u"D"_s);
    EXPECT_EQ(m_editor.textCursor().position(), 4);
    EXPECT_EQ(m_controller.linkQuery(), std::nullopt);
}

TEST_F(MarkdownEditorTest, TabIndentsListItems)
{
    open(u"- 항목"_s);
    // One level of indentation is two spaces, and Shift+Tab takes the same two away.
    QTest::keyClick(&m_editor, Qt::Key_Tab);
    EXPECT_EQ(m_editor.text(), u"  - 항목"_s);
    QTest::keyClick(&m_editor, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(m_editor.text(), u"- 항목"_s);
}

TEST_F(MarkdownEditorTest, PastesTablesAndPlainText)
{
    open(u"앞 글"_s);
    // Tab-separated text becomes a table, set off from the line before by a blank line and closed
    // with a line feed. The new table is also offered for editing, as index 0.
    QApplication::clipboard()->setText(u"이름\t나이\n철수\t7"_s);
    m_editor.paste();
    EXPECT_EQ(m_editor.text(), u"앞 글\n\n"_s + *TableFormat::fromTSV(u"이름\t나이\n철수\t7"_s) + u"\n"_s);
    EXPECT_EQ(m_controller.tableToEdit(), 0);

    open(u""_s);
    // Both forms are offered and the plain one must win, with no bold left on the caret. The
    // clipboard takes ownership of the object.
    auto *formatted = new QMimeData;
    formatted->setHtml(u"<b>굵은</b> 글"_s);
    formatted->setText(u"굵은 글"_s);
    QApplication::clipboard()->setMimeData(formatted);
    m_editor.paste();
    EXPECT_EQ(m_editor.text(), u"굵은 글"_s);
    EXPECT_FALSE(m_editor.textCursor().charFormat().fontWeight() > QFont::Normal);
}

TEST_F(MarkdownEditorTest, WritesEveryChangeIntoTheNote)
{
    Note note(u"회의"_s, u"본문"_s, m_clock.now(), m_clock.now());
    // The note was made at 9:00 and is edited at 9:03, so the time compared below can come only
    // from the edit.
    m_clock.advance(std::chrono::minutes(3));
    m_editor.bindNote(&note);
    EXPECT_EQ(m_editor.text(), u"본문"_s);
    m_editor.selectRange({2, 0});
    type(u" | 표"_s);
    EXPECT_EQ(note.content(), u"본문 | 표"_s);
    EXPECT_EQ(note.updatedAt(), m_clock.now()) << "stamped by the program's clock";
    EXPECT_FALSE(m_controller.tableAtCursor());

    // Text changed elsewhere replaces the editor's text, keeping the caret where it still fits.
    m_editor.selectRange({1, 0});
    m_editor.setDocumentText(u"새 본문"_s, UuidText::format(note.uid()));
    EXPECT_EQ(m_editor.text(), u"새 본문"_s);
    EXPECT_EQ(m_editor.textCursor().position(), 1);
    EXPECT_EQ(note.content(), u"본문 | 표"_s); // text from outside is not written back
    // The note is a local and the editor outlives it, so it is unbound before it goes out of
    // scope.
    m_editor.bindNote(nullptr);
}

TEST_F(MarkdownEditorTest, AKeystrokeKeepsTheStoredLineBreaksItDidNotTouch)
{
    // Qt uses this character as its own mark between blocks and turns it into a line feed in plain
    // text. The edit must leave the stored one as it is.
    const QString paragraph = QChar(QChar::ParagraphSeparator);
    const struct
    {
        const char *name;
        QString stored;
        QString typed; // "\n" is the Return key
        QString content;
    } cases[] = {
        {"a paragraph separator", u"첫 줄"_s + paragraph + u"둘째 줄"_s, u"."_s,
            u"첫 줄"_s + paragraph + u"둘째 줄."_s},
        // A note holds its line breaks as line feeds: a carriage return, alone or before a line
        // feed, is one.
        {"a lone carriage return", u"장보기\r- 우유"_s, u"!"_s, u"장보기\n- 우유!"_s},
        {"a carriage return and line feed", u"a\r\nb"_s, u"!"_s, u"a\nb!"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Note note(u"메모"_s, c.stored, m_clock.now(), m_clock.now());
        m_editor.bindNote(&note);
        // Measured on the editor's text, not on the stored one: "a\r\nb" is stored as four
        // characters but loaded as three.
        m_editor.selectRange({m_editor.text().size(), 0});
        if (c.typed == u"\n")
            QTest::keyClick(&m_editor, Qt::Key_Return);
        else
            type(c.typed);
        EXPECT_EQ(note.content(), c.content);
        EXPECT_EQ(m_editor.text(), c.content);
        m_editor.bindNote(nullptr);
    }
}

TEST_F(MarkdownEditorTest, UndoStaysWithItsDocument)
{
    open(u"같은 글"_s, u"A"_s);
    type(u"!"_s);
    // The text equals what the editor already shows, so comparing texts would not reveal the
    // switch; the key has to. Otherwise an undo here would take a character from the other note.
    open(u"같은 글!"_s, u"B"_s); // another note that happens to hold the same text
    EXPECT_FALSE(m_editor.document()->isUndoAvailable());
    m_editor.document()->undo();
    EXPECT_EQ(m_editor.text(), u"같은 글!"_s);
}

TEST_F(MarkdownEditorTest, SavesTheScrollOffsetAfterScrollingStops)
{
    const QString longText = numberedLines(400);
    open(longText, u"A"_s);
    EXPECT_EQ(scroll(), 0);
    // 400 lines of 27 pixels make 10800, so both 800 and 1200 lie well inside the scroll range and
    // are not clamped.
    m_editor.verticalScrollBar()->setValue(800);
    EXPECT_FALSE(saved(u"A"_s));
    // Passes the delay after which the offset is written; until then nothing is stored.
    m_clock.advance(600ms);
    EXPECT_EQ(saved(u"A"_s), QList<double>{800});

    // A switch writes the last document's pending offset at once; a new document opens at the top.
    m_editor.verticalScrollBar()->setValue(1200);
    open(numberedLines(300), u"B"_s);
    EXPECT_EQ(saved(u"A"_s), QList<double>{1200});
    EXPECT_EQ(scroll(), 0);

    open(longText, u"A"_s);
    EXPECT_EQ(scroll(), 1200);
}

TEST_F(MarkdownEditorTest, RestoringSavesNothingAndStopsAtTheEnd)
{
    // Far past the end: 100 lines of 27 pixels make about 2700. The editor stops at its maximum,
    // and the stored value must stay 100000 instead of being replaced by the clamped one.
    NotePosition::save(m_defaults, MarkdownEditor::savedPositionKey(u"C"_s), {100000});
    open(numberedLines(100), u"C"_s);
    EXPECT_EQ(scroll(), m_editor.verticalScrollBar()->maximum());
    EXPECT_GT(scroll(), 0);
    m_clock.advance(600ms);
    EXPECT_EQ(saved(u"C"_s), QList<double>{100000});

    // Without a key nothing is saved or restored.
    open(numberedLines(100), std::nullopt);
    m_editor.verticalScrollBar()->setValue(300);
    m_clock.advance(600ms);
    EXPECT_EQ(saved(u"C"_s), QList<double>{100000});
}

TEST_F(MarkdownEditorTest, ALongNoteOpensLaidOutAsFarAsItIsShown)
{
    QStringList lines;
    for (int i = 0; i < 5000; ++i)
        lines << (i % 7 == 0 ? u"## 제목 %1"_s.arg(i)
                             : u"본문 줄 %1, 화면보다 훨씬 긴 노트의 한 줄"_s.arg(i));
    // Set directly and not through `open`, which would put the caret at the end and could have
    // lines there laid out as well.
    m_editor.setDocumentText(lines.join(u'\n'), std::nullopt);
    QApplication::processEvents();
    // A block that has not been laid out has no lines, so this counts the blocks laid out so far.
    // The count adds up over the test, which is why the limit doubles after the jump to the end.
    const auto laidOut = [this] {
        qsizetype count = 0;
        for (QTextBlock b = m_editor.document()->begin(); b.isValid(); b = b.next())
            count += b.layout()->lineCount() > 0 ? 1 : 0;
        return count;
    };
    // A screen of lines, not the note; the scroll range holds all of it.
    EXPECT_LT(laidOut(), 60);
    EXPECT_GT(m_editor.verticalScrollBar()->maximum(), 5000 * 27 - 300);
    // Going to the end lays out what is shown there.
    m_editor.moveCursor(QTextCursor::End);
    QApplication::processEvents();
    EXPECT_LT(laidOut(), 120);
    EXPECT_TRUE(m_editor.viewport()->rect().contains(m_editor.cursorRect().center()));
}

TEST_F(MarkdownEditorTest, ANewWidthKeepsTheLineAtTheTopAndTheCaretInSight)
{
    // Lines that wrap more in a narrower editor, so that every line below the top moves.
    QStringList lines;
    for (int i = 0; i < 400; ++i)
        lines << u"줄 %1: 좁아지면 두 줄로 넘어가는 조금 긴 본문 문장"_s.arg(i);
    const QString text = lines.join(u'\n');
    open(text);
    // The caret at the end, where the user was typing, stays in sight.
    m_editor.ensureCursorVisible();
    // Narrowing wraps more lines and pushes the end down; widening pulls it back up. The caret
    // must stay in sight both ways.
    for (const int width : {220, 420}) {
        m_editor.resize(width, 300);
        QApplication::processEvents();
        EXPECT_TRUE(m_editor.viewport()->rect().contains(m_editor.cursorRect().center()))
            << width << ": " << m_editor.cursorRect().y();
    }
    // With the caret out of sight, the line at the top stays where it stood.
    m_editor.selectRange({0, 0});
    m_editor.verticalScrollBar()->setValue(m_editor.verticalScrollBar()->maximum() / 2);
    QApplication::processEvents();
    // A cursor holds a place in the text, not on the screen, so it still names the same line after
    // the text has wrapped anew. Both widths are compared with the one `shownAt`, so a drift from
    // the first resize would show in the second.
    const QTextCursor top = m_editor.cursorForPosition(QPoint(0, 0));
    const int shownAt = m_editor.cursorRect(top).top();
    for (const int width : {220, 420}) {
        m_editor.resize(width, 300);
        QApplication::processEvents();
        EXPECT_NEAR(m_editor.cursorRect(top).top(), shownAt, 1) << width;
    }
}

TEST_F(MarkdownEditorTest, TextRunsEdgeToEdgeBelowAVerticalInset)
{
    open(u"첫 줄"_s);
    const QRectF first
        = m_editor.document()->documentLayout()->blockBoundingRect(m_editor.document()->begin());
    // Four pixels of room above the first line and none at its left.
    EXPECT_EQ(first.topLeft(), QPointF(0, 4));
    EXPECT_EQ(first.width(), m_editor.viewport()->width());
}

TEST_F(MarkdownEditorTest, TablesAndCodeKeepTheBodysLineHeight)
{
    open(u"# 주간 회의\n본문 **굵게**\n| 이름 | 금액 |\n| --- | --- |\n```\nlet a = 1\n```\n## 다음\n끝\n"_s);
    QAbstractTextDocumentLayout *layout = m_editor.document()->documentLayout();
    // How far each line's top lies below the top of the line above it.
    const auto steps = [this, layout] {
        QList<double> result;
        for (QTextBlock b = m_editor.document()->begin(); b.next().isValid(); b = b.next())
            result.append(
                std::round(
                    (layout->blockBoundingRect(b.next()).top() - layout->blockBoundingRect(b).top()) * 10)
                / 10);
        return result;
    };
    // Body at 15 × 1.8; the first heading at 22 × 1.8, the second at 17 × 1.8.
    EXPECT_EQ(steps(), (QList<double>{39.6, 27, 27, 27, 27, 27, 27, 30.6, 27}));

    // Typing a heading mark raises its line within the same undo step; undoing lowers it again.
    m_editor.selectRange({m_editor.document()->findBlockByNumber(8).position(), 0});
    type(u"# "_s);
    QApplication::processEvents();
    EXPECT_EQ(steps().at(8), 39.6);
    // One undo takes back both typed characters, and with them the heading's height: 39.6 returns
    // to 27.
    m_editor.document()->undo();
    EXPECT_TRUE(m_editor.text().endsWith(u"\n끝\n"_s)) << m_editor.text().toStdString();
    EXPECT_EQ(steps().at(8), 27);
}

TEST_F(MarkdownEditorTest, DrawsAStyledSampleNote)
{
    m_editor.resize(520, 560);
    open(u"# 주간 회의\n\n- [ ] [[예산]] 검토 #업무\n- [x] ~~자료~~ 준비\n1. **굵게** 와 *기울임*\n\n> "
         u"==형광펜== 인용\n\n"
         u"```\nlet a = 1\n```\n\n| 이름 | 금액 |\n| --- | --- |\n| 커피 | 4500 |\n\n---\n끝 `code`"_s);
    const QImage picture = m_editor.grab().toImage();
    const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/pictures"_s;
    // An existing folder is fine here; if it could not be made, saving the picture below fails and
    // stops the test.
    QDir().mkpath(folder);
    ASSERT_TRUE(picture.save(folder + u"/markdown_editor.png"_s));

    // The link and the tag are drawn in the accent colour.
    const QColor accent = Theme::standard().accent;
    int accentPixels = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // Adds up the differences of the three channels, so pixels slightly off the accent, as
            // at smoothed letter edges, count too. A difference of 20 in each channel gives 60 and
            // is just too far.
            if (std::abs(c.red() - accent.red()) + std::abs(c.green() - accent.green())
                    + std::abs(c.blue() - accent.blue())
                < 60)
                ++accentPixels;
        }
    }
    EXPECT_GT(accentPixels, 40);
}
