/*
 * Drives the Markdown editor controller against a fake view: a case gives a text and a selection,
 * calls one command and compares the text, the selection or the signals that come out. Fixture
 * ties document, view and controller together, and its setup leaves the undo history empty, so a
 * test can undo once and expect the starting text back. The link query and table-at-cursor tests
 * can run without a view, since those calls take their text, caret or index as arguments. A Range
 * is a start and a length in UTF-16 units, so a Korean syllable counts as one.
 */
#include "core/notes/markdown_editor_controller.h"
#include "core/notes/table_format.h"

#include <QAbstractTextDocumentLayout>
#include <QSignalSpy>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Action = MarkdownEditorController::FormatAction;
using MarkdownEdit::Range;

namespace {

// The document's blocks joined by line feeds, every other character as it stands.
QString textOf(const QTextDocument &document)
{
    // Raw text keeps no-break spaces, which toPlainText() would turn into ordinary ones, so an
    // edit that swapped one for the other would show up in a comparison.
    return document.toRawText().replace(QChar::ParagraphSeparator, u'\n');
}

// A text view without a window: a document and a selection.
class FakeTextView : public MarkdownEditorController::TextView
{
public:
    QTextDocument document;
    // Nothing moves this when the document is edited, unlike a real cursor. A test that expects a
    // new selection therefore proves that the controller set it.
    Range selection;
    int focused = 0;

    // The interface hands out an editable document from a const method, hence the cast; the
    // controller edits through this pointer.
    QTextDocument *editedDocument() const override { return const_cast<QTextDocument *>(&document); }
    QString editedText() const override { return textOf(document); }
    Range editedSelection() const override { return selection; }
    void selectRange(Range range) override { selection = range; }
    void focusText() override { ++focused; }
};

struct Fixture
{
    // Declared before the controller, so it is destroyed after it and the pointer given to
    // setTextView() stays valid for the controller's whole life.
    FakeTextView view;
    MarkdownEditorController controller;

    Fixture(const QString &text, Range selection)
    {
        // QTextDocument emits contentsChange only once it has a layout, so one is created before
        // the text goes in.
        view.document.documentLayout();
        // setPlainText() also clears the undo history, so whatever can be undone later comes from
        // the call under test.
        view.document.setPlainText(text);
        view.selection = selection;
        controller.setTextView(&view);
    }

    QString text() const { return textOf(view.document); }
};

} // namespace

TEST(MarkdownEditorController, EachActionIsOneUndoStep)
{
    // Selections move with the inserted marks. In the italic row {3, 2} becomes {4, 2}, the same
    // word one mark further right; with nothing selected, bold leaves the caret at 2, between the
    // two pairs of stars. Line actions over several lines end up selecting the whole lines: the
    // numbered row starts with 9 of 10 units selected and ends with all 12. Its numbers also run
    // on across the deeper indent, 1 then 2.
    const struct
    {
        Action action;
        QString text;
        Range selection;
        QString after;
        Range selectionAfter;
    } cases[] = {
        {Action::heading, u"제목"_s, {1, 0}, u"# 제목"_s, {3, 0}},
        {Action::bold, u""_s, {0, 0}, u"****"_s, {2, 0}},
        {Action::italic, u"오늘 회의"_s, {3, 2}, u"오늘 *회의*"_s, {4, 2}},
        {Action::strike, u"ab"_s, {1, 0}, u"a~~~~b"_s, {3, 0}},
        {Action::highlight, u"중요"_s, {0, 2}, u"==중요=="_s, {2, 2}},
        {Action::check, u"감\n귤"_s, {0, 3}, u"- [ ] 감\n- [ ] 귤"_s, {0, 15}},
        {Action::bullet, u"사과"_s, {0, 0}, u"- 사과"_s, {2, 0}},
        {Action::numbered, u"- 사과\n  - 배"_s, {0, 9}, u"1. 사과\n  2. 배"_s, {0, 12}},
        {Action::quote, u"말"_s, {0, 0}, u"> 말"_s, {2, 0}},
        {Action::code, u"a b"_s, {2, 1}, u"a `b`"_s, {3, 1}},
        {Action::table, u""_s, {0, 0}, u"|     |     |\n| --- | --- |\n|     |     |\n"_s, {2, 0}},
        {Action::link, u"회의"_s, {0, 2}, u"[[회의]]"_s, {2, 2}},
        {Action::indent, u"- 항목"_s, {0, 0}, u"  - 항목"_s, {2, 0}},
        {Action::outdent, u"   항목"_s, {3, 0}, u" 항목"_s, {1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(MarkdownEditorController::label(c.action).toStdString());
        Fixture f(c.text, c.selection);
        f.controller.perform(c.action);
        EXPECT_EQ(f.text(), c.after);
        EXPECT_EQ(f.view.selection, c.selectionAfter);
        EXPECT_EQ(f.view.focused, 1);
        // One undo must bring back the whole old text and leave nothing more to undo. An action
        // made of two separate edits would fail one of these two checks.
        f.view.document.undo();
        EXPECT_EQ(f.text(), c.text);
        EXPECT_FALSE(f.view.document.isUndoAvailable());
    }
}

TEST(MarkdownEditorController, ActionsHaveLabelsAndSymbols)
{
    const QList<Action> actions = MarkdownEditorController::formatActions();
    // Stops the test here if the count is off, because the last loop indexes the 14 rows of the
    // table below by the position in this list.
    ASSERT_EQ(actions.size(), 14);
    EXPECT_EQ(actions.first(), Action::heading);
    EXPECT_EQ(actions.last(), Action::outdent);
    QStringList labels;
    for (const Action a : actions) {
        EXPECT_FALSE(MarkdownEditorController::symbol(a).isEmpty());
        labels << MarkdownEditorController::label(a);
    }
    labels.removeDuplicates();
    EXPECT_EQ(labels.size(), 14);
    // The rows stand in the order formatActions() returns, which the loop compares too, so
    // reordering the actions means reordering these rows.
    const struct
    {
        Action action;
        QString symbol;
        QString label;
    } named[] = {
        {Action::heading, u"textformat.size"_s, u"제목"_s},
        {Action::bold, u"bold"_s, u"굵게"_s},
        {Action::italic, u"italic"_s, u"기울임"_s},
        {Action::strike, u"strikethrough"_s, u"취소선"_s},
        {Action::highlight, u"highlighter"_s, u"형광펜"_s},
        {Action::check, u"checklist"_s, u"체크리스트"_s},
        {Action::bullet, u"list.bullet"_s, u"글머리표"_s},
        {Action::numbered, u"list.number"_s, u"번호 목록"_s},
        {Action::quote, u"text.quote"_s, u"인용"_s},
        {Action::code, u"chevron.left.forwardslash.chevron.right"_s, u"코드"_s},
        {Action::table, u"tablecells"_s, u"표 넣기"_s},
        {Action::link, u"link"_s, u"링크"_s},
        {Action::indent, u"increase.indent"_s, u"들여쓰기"_s},
        {Action::outdent, u"decrease.indent"_s, u"내어쓰기"_s},
    };
    for (qsizetype i = 0; i < actions.size(); ++i) {
        EXPECT_EQ(actions[i], named[i].action);
        EXPECT_EQ(MarkdownEditorController::symbol(named[i].action), named[i].symbol);
        EXPECT_EQ(MarkdownEditorController::label(named[i].action), named[i].label);
    }
}

TEST(MarkdownEditorController, TheTableActionOpensTheNewTable)
{
    Fixture f(u"앞 글\n\n| a | b |\n| - | - |"_s, {0, 0});
    // Connected before the action runs, since a spy records only what is emitted after its
    // creation.
    QSignalSpy opened(&f.controller, &MarkdownEditorController::tableToEditChanged);
    f.controller.perform(Action::table);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(f.controller.tableToEdit(), 0); // inserted above the existing table
}

TEST(MarkdownEditorController, ApplyReplacesOnlyTheChangedPart)
{
    Fixture f(u"하나 둘 셋"_s, {0, 0});
    // A second cursor serves as a probe. Replacing the whole text would delete the characters
    // around it and push it off position 1, while replacing just the middle word leaves it alone.
    QTextCursor keeper(&f.view.document);
    keeper.setPosition(1);
    f.controller.apply({u"하나 두울 셋"_s, {5, 0}});
    EXPECT_EQ(f.text(), u"하나 두울 셋"_s);
    EXPECT_EQ(keeper.position(), 1); // text before the change was not rewritten
    EXPECT_EQ(f.view.selection, (Range{5, 0}));
}

TEST(MarkdownEditorController, ReturnContinuesListsAndTables)
{
    // A checked item continues with an unchecked one, and a number counts up. Return on an item
    // without text removes its marker instead of adding another. In the table row, caret 25 is 20
    // units for two lines plus 5, so it stands in the middle of the third line; the row is not
    // split there, and an empty one is added below.
    const struct
    {
        const char *name;
        QString text;
        qsizetype caret;
        bool handled;
        QString after;
    } cases[] = {
        {"checked item", u"- [x] 우유"_s, 8, true, u"- [x] 우유\n- [ ] "_s},
        {"numbered item", u"1. 우유"_s, 5, true, u"1. 우유\n2. "_s},
        {"empty item ends the list", u"앞\n- "_s, 4, true, u"앞\n"_s},
        {"table row", u"| a | b |\n| - | - |\n| 1 | 2 |"_s, 25, true,
            u"| a | b |\n| - | - |\n| 1 | 2 |\n|   |   |"_s},
        {"plain text", u"그냥 글"_s, 4, false, u"그냥 글"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.text, {c.caret, 0});
        EXPECT_EQ(f.controller.handleNewline(), c.handled);
        EXPECT_EQ(f.text(), c.after);
        // An unhandled key left the text as it was, so there is no edit to undo.
        if (c.handled) {
            f.view.document.undo();
            EXPECT_EQ(f.text(), c.text);
        }
    }
}

TEST(MarkdownEditorController, TabIndentsListItemsAndSelections)
{
    // With just a caret, Tab is taken on list and checklist lines but not on plain or quote lines,
    // where false comes back and the text stays unchanged. A selection over several lines is
    // indented even when they are plain.
    const struct
    {
        const char *name;
        QString text;
        Range selection;
        bool outdent;
        bool handled;
        QString after;
    } cases[] = {
        {"list item", u"- 항목"_s, {2, 0}, false, true, u"  - 항목"_s},
        {"plain line", u"그냥 글"_s, {1, 0}, false, false, u"그냥 글"_s},
        {"selection across plain lines", u"가\n나"_s, {0, 3}, false, true, u"  가\n  나"_s},
        {"outdent", u"  - 항목"_s, {4, 0}, true, true, u"- 항목"_s},
        {"quote line", u"> 인용"_s, {2, 0}, false, false, u"> 인용"_s},
        {"checklist item", u"- [ ] 할 일"_s, {6, 0}, false, true, u"  - [ ] 할 일"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(c.text, c.selection);
        EXPECT_EQ(f.controller.handleTab(c.outdent), c.handled);
        EXPECT_EQ(f.text(), c.after);
    }
}

TEST(MarkdownEditorController, PastesTabSeparatedTextAsATable)
{
    Fixture f(u"앞 글"_s, {4, 0});
    // Line breaks alone do not make a table, and neither does a missing text. Both return false
    // and must leave the document untouched.
    EXPECT_FALSE(f.controller.pasteTableIfPossible(u"그냥 글\n두 줄"_s));
    EXPECT_FALSE(f.controller.pasteTableIfPossible(std::nullopt));
    EXPECT_EQ(f.text(), u"앞 글"_s);

    EXPECT_TRUE(f.controller.pasteTableIfPossible(u"이름\t나이\n철수\t7"_s));
    // The table gets a blank line before it and a line feed after it. Its cell padding is taken
    // from TableFormat::fromTSV(), so this check does not depend on column widths.
    EXPECT_EQ(f.text(), u"앞 글\n\n"_s + *TableFormat::fromTSV(u"이름\t나이\n철수\t7"_s) + u"\n"_s);
    EXPECT_EQ(f.controller.tableToEdit(), 0);
    f.view.document.undo();
    EXPECT_EQ(f.text(), u"앞 글"_s);
}

TEST(MarkdownEditorController, WithoutAViewNothingHappens)
{
    MarkdownEditorController controller;
    controller.perform(Action::bold);
    EXPECT_FALSE(controller.handleNewline());
    EXPECT_FALSE(controller.handleTab(false));
    // A table paste is still consumed.
    EXPECT_TRUE(controller.pasteTableIfPossible(u"a\tb"_s));
}

TEST(MarkdownEditorController, FollowsTheLinkBeingTyped)
{
    // An empty query and no query are different results: right after "[[" the query is open and
    // empty, while std::nullopt means that no link is being typed. A single "]" already closes it,
    // and so does a 41st character.
    const struct
    {
        const char *name;
        QString text;
        std::optional<QString> query;
    } cases[] = {
        {"a title being typed", u"메모 [[회의"_s, u"회의"_s},
        {"right after the brackets", u"[["_s, u""_s},
        {"after a closed link", u"앞 [[a]] 뒤 [[b"_s, u"b"_s},
        {"a closing bracket", u"[[abc]"_s, std::nullopt},
        {"40 characters", u"[["_s + QString(40, u'가'), QString(40, u'가')},
        {"41 characters", u"[["_s + QString(41, u'가'), std::nullopt},
        {"brackets on the line above", u"[[위\n아래"_s, std::nullopt},
        {"no brackets", u"그냥"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MarkdownEditorController controller;
        controller.updateQuery(u"[[열림"_s, 4); // an open query that each case must update or close
        controller.updateQuery(c.text, c.text.size());
        EXPECT_EQ(controller.linkQuery(), c.query);
        // The range to replace must exist exactly when the query does.
        EXPECT_EQ(controller.replaceRange().has_value(), c.query.has_value());
    }
}

TEST(MarkdownEditorController, CompletesALinkAsOneStep)
{
    Fixture f(u"메모 [[회의"_s, {7, 0});
    QSignalSpy changes(&f.controller, &MarkdownEditorController::linkQueryChanged);
    f.controller.updateQuery(f.text(), 7);
    f.controller.updateQuery(f.text(), 7); // the same query again wakes nobody
    EXPECT_EQ(changes.size(), 1);
    // The range takes in the brackets: "[[회의" starts at 3 and is 4 units long. Completion writes
    // both pairs of brackets itself, so leaving the typed ones out of the range would double them.
    ASSERT_EQ(f.controller.replaceRange(), (Range{3, 4}));

    f.controller.completeLink(u"주간 회의"_s);
    EXPECT_EQ(f.text(), u"메모 [[주간 회의]]"_s);
    EXPECT_FALSE(f.controller.linkQuery());
    EXPECT_FALSE(f.controller.replaceRange());
    // Completing the link closes the query, which adds exactly one signal to the one from opening
    // it.
    EXPECT_EQ(changes.size(), 2);
    f.view.document.undo();
    EXPECT_EQ(f.text(), u"메모 [[회의"_s);
}

TEST(MarkdownEditorController, ReportsTheTableAtTheCursorOnChange)
{
    MarkdownEditorController controller;
    QSignalSpy spy(&controller, &MarkdownEditorController::tableAtCursorChanged);
    // Table 0 is a real table and differs from std::nullopt. Of the three calls the first and the
    // last change the value, and the repeated one must stay silent.
    controller.setTableAtCursor(0);
    controller.setTableAtCursor(0);
    controller.setTableAtCursor(std::nullopt);
    EXPECT_EQ(spy.size(), 2);
}
