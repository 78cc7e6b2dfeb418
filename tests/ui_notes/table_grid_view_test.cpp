#include "ui/design/theme.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/table_cell_editor.h"
#include "ui/notes/table_grid_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Rows = TableFormat::Rows;

namespace {

const Rows square{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};

Rows reported(const QSignalSpy &spy, qsizetype i)
{
    return spy.at(i).at(0).value<Rows>();
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void trigger(TableGridView &grid, TableGridView::Cell cell, const QString &text)
{
    QObject owner;
    for (QAction *action : grid.menuActions(cell, &owner)) {
        if (action->text() == text)
            action->trigger();
    }
}

// Shows `grid` with the square table, as the sheet and the preview do.
bool shownWithSquare(TableGridView &grid)
{
    grid.setRows(square);
    grid.show();
    return QTest::qWaitForWindowExposed(&grid);
}

// Whether `cell` is open: the grid says so and its field stands over the cell.
bool isOpen(const TableGridView &grid, TableGridView::Cell cell)
{
    return grid.editingCell() == cell && grid.editor()->isVisibleTo(grid.sheet())
        && grid.cellRect(cell).contains(grid.editor()->geometry());
}

QPoint inside(const TableGridView &grid, TableGridView::Cell cell, QPoint offset = QPoint(4, 4))
{
    return grid.cellRect(cell).topLeft() + offset;
}

} // namespace

TEST(TableGridView, MenuAndBarsReportFromTheSquaredRows)
{
    TableGridView grid(false);
    grid.setRows({{u"a"_s, u"b"_s, u"c"_s}, {u"1"_s}});
    QSignalSpy spy(&grid, &TableGridView::rowsChanged);
    grid.addRow();
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(
        reported(spy, 0), (Rows{{u"a"_s, u"b"_s, u"c"_s}, {u"1"_s, u""_s, u""_s}, {u""_s, u""_s, u""_s}}));

    grid.setRows(square);
    const struct
    {
        QString item;
        TableGridView::Cell cell;
        Rows rows;
    } cases[] = {
        {TableGridView::rowAboveText, {0, 0}, {{u""_s, u""_s}, {u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}}},
        {TableGridView::rowBelowText, {0, 1}, {{u"a"_s, u"b"_s}, {u""_s, u""_s}, {u"1"_s, u"2"_s}}},
        {TableGridView::columnLeftText, {1, 0}, {{u""_s, u"a"_s, u"b"_s}, {u""_s, u"1"_s, u"2"_s}}},
        {TableGridView::columnRightText, {1, 1}, {{u"a"_s, u"b"_s, u""_s}, {u"1"_s, u"2"_s, u""_s}}},
        {TableGridView::deleteRowText, {0, 0}, {{u"1"_s, u"2"_s}}},
        {TableGridView::deleteColumnText, {1, 0}, {{u"b"_s}, {u"2"_s}}},
        {TableGridView::deleteTableText, {1, 1}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item.toStdString());
        spy.clear();
        trigger(grid, c.cell, c.item);
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(reported(spy, 0), c.rows);
    }

    // Removing what cannot go still reports, unchanged.
    grid.setRows({{u"a"_s}});
    spy.clear();
    trigger(grid, {0, 0}, TableGridView::deleteRowText);
    trigger(grid, {0, 0}, TableGridView::deleteColumnText);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(reported(spy, 0), (Rows{{u"a"_s}}));
    EXPECT_EQ(reported(spy, 1), (Rows{{u"a"_s}}));
}

TEST(TableGridView, TapToEditReportsOnceAChangedCellCloses)
{
    TableGridView grid(false);
    ASSERT_TRUE(shownWithSquare(grid));
    QSignalSpy spy(&grid, &TableGridView::rowsChanged);
    EXPECT_FALSE(grid.editor()->isVisibleTo(&grid));

    grid.startEditing({1, 0});
    ASSERT_TRUE(isOpen(grid, {1, 0}));
    grid.commit({1, 0}); // unchanged: nothing
    EXPECT_EQ(spy.size(), 0);
    EXPECT_FALSE(grid.editingCell());
    EXPECT_FALSE(grid.editor()->isVisibleTo(&grid));

    grid.startEditing({1, 0});
    grid.editor()->setPlainText(u"x\ny"_s);
    // A tap on another cell closes this one first.
    grid.startEditing({0, 1});
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(reported(spy, 0), (Rows{{u"a"_s, u"b"_s}, {u"x y"_s, u"2"_s}}));
    EXPECT_TRUE(isOpen(grid, {0, 1}));
    EXPECT_EQ(grid.editor()->text(), u"b"_s);

    // The owner writes the rows back; the open cell stays open.
    grid.setRows(reported(spy, 0));
    EXPECT_TRUE(isOpen(grid, {0, 1}));
    EXPECT_EQ(grid.shownText({1, 0}), u"x y"_s);
    settle();
    EXPECT_TRUE(grid.editor()->hasFocus());

    // Return closes the cell.
    QTest::keyClicks(grid.editor(), u"c"_s);
    QTest::keyClick(grid.editor(), Qt::Key_Return);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(reported(spy, 1), (Rows{{u"a"_s, u"bc"_s}, {u"x y"_s, u"2"_s}}));
    EXPECT_FALSE(grid.editingCell());
}

TEST(TableGridView, AnEditFromTheMenuOrABarKeepsWhatWasTyped)
{
    TableGridView grid(false);
    ASSERT_TRUE(shownWithSquare(grid));
    QSignalSpy spy(&grid, &TableGridView::rowsChanged);
    grid.startEditing({1, 0});
    grid.editor()->setPlainText(u"x"_s);
    trigger(grid, {1, 0}, TableGridView::rowBelowText);
    grid.addColumn();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(reported(spy, 0), (Rows{{u"a"_s, u"b"_s}, {u"x"_s, u"2"_s}, {u""_s, u""_s}}));
    EXPECT_EQ(reported(spy, 1), (Rows{{u"a"_s, u"b"_s, u""_s}, {u"x"_s, u"2"_s, u""_s}}));
}

// Rows given while a cell is being typed in (a change of the note made elsewhere): the field
// follows its cell with what was typed, or, its row taken out, the rows come back with it.
TEST(TableGridView, ACellTypedInOutlivesNewRows)
{
    const Rows three{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}};
    const struct
    {
        const char *name;
        Rows rows;
        std::optional<TableGridView::Cell> open;
        Rows reported;
    } cases[] = {
        {"a row added", {{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}, {u"5"_s, u"6"_s}},
            TableGridView::Cell{1, 1},
            {{u"a"_s, u"b"_s}, {u"1"_s, u"x"_s}, {u"3"_s, u"4"_s}, {u"5"_s, u"6"_s}}},
        {"a row put in above", {{u"a"_s, u"b"_s}, {u"0"_s, u"0"_s}, {u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}},
            TableGridView::Cell{2, 1},
            {{u"a"_s, u"b"_s}, {u"0"_s, u"0"_s}, {u"1"_s, u"x"_s}, {u"3"_s, u"4"_s}}},
        {"a column put in before",
            {{u""_s, u"a"_s, u"b"_s}, {u""_s, u"1"_s, u"2"_s}, {u""_s, u"3"_s, u"4"_s}},
            TableGridView::Cell{1, 2},
            {{u""_s, u"a"_s, u"b"_s}, {u""_s, u"1"_s, u"x"_s}, {u""_s, u"3"_s, u"4"_s}}},
        {"its row taken out", {{u"a"_s, u"b"_s}, {u"3"_s, u"4"_s}}, std::nullopt,
            {{u"a"_s, u"b"_s}, {u"1"_s, u"x"_s}, {u"3"_s, u"4"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TableGridView grid(false);
        grid.setRows(three);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        grid.startEditing({1, 1});
        grid.editor()->setPlainText(u"x"_s);
        QSignalSpy spy(&grid, &TableGridView::rowsChanged);
        grid.setRows(c.rows);
        EXPECT_EQ(grid.rows(), c.rows);
        if (c.open) {
            EXPECT_TRUE(isOpen(grid, *c.open));
            EXPECT_EQ(grid.editor()->text(), u"x"_s);
            EXPECT_EQ(spy.size(), 0);
            grid.commitDraft();
        }
        ASSERT_EQ(spy.size(), 1);
        EXPECT_EQ(reported(spy, 0), c.reported);
        EXPECT_FALSE(grid.editingCell());
    }
}

// A grid that shows its table again elsewhere (a redraw of the preview) takes the draft with it.
TEST(TableGridView, ADraftTakenOpensItsCellAgain)
{
    TableGridView grid(false);
    ASSERT_TRUE(shownWithSquare(grid));
    grid.startEditing({1, 0});
    grid.editor()->setPlainText(u"xyz"_s);
    QTextCursor caret = grid.editor()->textCursor();
    caret.setPosition(1);
    grid.editor()->setTextCursor(caret);
    const std::optional<TableGridView::Draft> draft = grid.draft();
    ASSERT_TRUE(draft);
    QSignalSpy spy(&grid, &TableGridView::rowsChanged);
    grid.discardDraft();
    EXPECT_FALSE(grid.editingCell());
    EXPECT_EQ(spy.size(), 0);

    grid.setRows({{u"a"_s, u"b"_s}, {u"0"_s, u"0"_s}, {u"1"_s, u"2"_s}});
    grid.resumeDraft(*draft);
    EXPECT_TRUE(isOpen(grid, {2, 0}));
    EXPECT_EQ(grid.editor()->text(), u"xyz"_s);
    EXPECT_EQ(grid.editor()->textCursor().position(), 1);
    EXPECT_EQ(spy.size(), 0);

    // Its row gone meanwhile: the rows come back with the draft in it.
    grid.discardDraft();
    grid.setRows({{u"a"_s, u"b"_s}});
    grid.resumeDraft(*draft);
    EXPECT_FALSE(grid.editingCell());
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(reported(spy, 0), (Rows{{u"a"_s, u"b"_s}, {u"xyz"_s, u"2"_s}}));
}

TEST(TableGridView, AlwaysEditingReportsEveryKeystroke)
{
    TableGridView grid(true);
    ASSERT_TRUE(shownWithSquare(grid));
    // The field stands in the first cell from the start.
    EXPECT_TRUE(isOpen(grid, {0, 0}));
    QSignalSpy spy(&grid, &TableGridView::rowsChanged);
    grid.startEditing({1, 1});
    ASSERT_TRUE(isOpen(grid, {1, 1}));
    TableCellEditor *field = grid.editor();
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, u"34"_s);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(reported(spy, 1), (Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"234"_s}}));
    // The owner's rows come back without disturbing the field.
    grid.setRows(reported(spy, 1));
    EXPECT_TRUE(isOpen(grid, {1, 1}));
    EXPECT_EQ(field->text(), u"234"_s);
    EXPECT_EQ(field->textCursor().position(), 3);
    EXPECT_EQ(spy.size(), 2);
    // A column put in before it: the field shows what its cell holds now, and typing there
    // changes that cell alone.
    grid.setRows({{u""_s, u"a"_s, u"b"_s}, {u""_s, u"1"_s, u"234"_s}});
    EXPECT_TRUE(isOpen(grid, {1, 1}));
    EXPECT_EQ(field->text(), u"1"_s);
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, u"5"_s);
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(reported(spy, 2), (Rows{{u""_s, u"a"_s, u"b"_s}, {u""_s, u"15"_s, u"234"_s}}));
}

TEST(TableGridView, APastedLineBreakArrivesAsASpace)
{
    TableGridView grid(true);
    ASSERT_TRUE(shownWithSquare(grid));
    QSignalSpy spy(&grid, &TableGridView::rowsChanged);
    grid.startEditing({1, 1});
    TableCellEditor *field = grid.editor();
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(u"x\ny"_s);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(reported(spy, 0), (Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2x y"_s}}));
    grid.setRows(reported(spy, 0));
    // The field holds what the cell holds, with the caret after the paste.
    EXPECT_EQ(field->text(), u"2x y"_s);
    EXPECT_EQ(field->textCursor().position(), 4);
}

// In the sheet Tab and Shift+Tab move the field through the cells, row by row, and the field shows
// the cell it stands in.
TEST(TableGridView, TabGoesThroughTheSheetsCells)
{
    TableGridView grid(true);
    ASSERT_TRUE(shownWithSquare(grid));
    grid.startEditing({0, 1});
    grid.editor()->setFocus();
    QTest::keyClick(grid.editor(), Qt::Key_Tab);
    EXPECT_TRUE(isOpen(grid, {1, 0}));
    EXPECT_EQ(grid.editor()->text(), u"1"_s);
    EXPECT_EQ(grid.editor()->textCursor().position(), 1);
    QTest::keyClick(grid.editor(), Qt::Key_Tab);
    EXPECT_TRUE(isOpen(grid, {1, 1}));
    QTest::keyClick(grid.editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    QTest::keyClick(grid.editor(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(isOpen(grid, {0, 1}));
    EXPECT_EQ(grid.editor()->text(), u"b"_s);
}

TEST(TableGridView, AClickOnAShownCellOpensIt)
{
    TableGridView grid(false);
    ASSERT_TRUE(shownWithSquare(grid));
    QSignalSpy spy(&grid, &TableGridView::rowsChanged);
    QTest::mouseClick(grid.sheet(), Qt::LeftButton, {}, inside(grid, {1, 0})); // the inset around the text
    settle();
    EXPECT_TRUE(isOpen(grid, {1, 0}));
    QTest::mouseClick(grid.sheet(), Qt::LeftButton, {}, inside(grid, {1, 1}, QPoint(12, 10))); // its text
    settle();
    EXPECT_TRUE(isOpen(grid, {1, 1}));
    EXPECT_TRUE(grid.editor()->hasFocus());
    EXPECT_EQ(spy.size(), 0);
}

// A link in a shown cell opens on a click on its text; a click beside it opens the cell.
TEST(TableGridView, ALinkInACellOpensOnAClickOnIt)
{
    TableGridView grid(false);
    grid.setInline([](QStringView text) {
        StyledRun run;
        run.text = text.toString();
        run.link = text == u"링크" ? u"https://example.com"_s : QString();
        return StyledText{run};
    });
    grid.setRows({{u"이름"_s, u"주소"_s}, {u"집"_s, u"링크"_s}});
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QSignalSpy links(&grid, &TableGridView::linkActivated);
    QTest::mouseClick(grid.sheet(), Qt::LeftButton, {}, inside(grid, {1, 1}, QPoint(14, 14)));
    settle();
    ASSERT_EQ(links.size(), 1);
    EXPECT_EQ(links.at(0).at(0).toString(), u"https://example.com"_s);
    EXPECT_FALSE(grid.editingCell());
    const QRect cell = grid.cellRect({1, 1});
    QTest::mouseClick(grid.sheet(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    settle();
    EXPECT_EQ(links.size(), 1);
    EXPECT_TRUE(isOpen(grid, {1, 1}));
}

TEST(TableGridView, ARightClickOnACellsTextOpensTheCellMenu)
{
    const QStringList items{TableGridView::rowAboveText, TableGridView::rowBelowText,
        TableGridView::columnLeftText, TableGridView::columnRightText, TableGridView::deleteRowText,
        TableGridView::deleteColumnText, TableGridView::deleteTableText};
    for (const bool alwaysEditing : {false, true}) {
        SCOPED_TRACE(alwaysEditing ? "text fields" : "shown texts");
        TableGridView grid(alwaysEditing);
        grid.setRows(square);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        if (alwaysEditing)
            grid.startEditing({1, 0});
        QWidget *text = alwaysEditing ? grid.editor()->viewport() : grid.sheet();
        const QPoint at = alwaysEditing ? QPoint(2, 2) : inside(grid, {1, 0}, QPoint(12, 10));

        QStringList shown;
        QTimer::singleShot(0, &grid, [&shown] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (const QAction *action : menu->actions())
                    if (!action->isSeparator())
                        shown.append(action->text());
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, text->mapToGlobal(at));
        QApplication::sendEvent(text, &event);
        settle();
        EXPECT_EQ(shown, items);
    }
}

// The cells are painted as measured: 72 to 260 wide, at least 34 high, a text too wide for the
// widest cell wraps and makes its row taller; the header row on `sel`, the others on `bg`, a line
// along each cell's right and bottom edges.
TEST(TableGridView, CellsArePaintedWhereTheyAreMeasured)
{
    TableGridView grid(false);
    const Theme theme = Theme::standard();
    ThemeScope::set(&grid, theme);
    const QString longText = QString(u"긴 설명이 이어지는 칸 "_s).repeated(8);
    grid.setRows({{u"a"_s, u"이름"_s}, {u"1"_s, longText}, {u"2"_s, u""_s}});
    grid.resize(600, 400);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    EXPECT_EQ(grid.cellRect({0, 0}).width(), TableGridView::minimumCellWidth);
    EXPECT_EQ(grid.cellRect({1, 1}).width(), TableGridView::maximumCellWidth);
    EXPECT_EQ(grid.cellRect({0, 0}).height(), TableGridView::minimumCellHeight);
    EXPECT_GT(grid.cellRect({1, 0}).height(), 2 * TableGridView::minimumCellHeight);
    EXPECT_EQ(grid.cellRect({1, 0}).height(), grid.cellRect({1, 1}).height());
    EXPECT_EQ(grid.cellRect({2, 0}).top(), grid.cellRect({1, 0}).bottom() + 1);
    EXPECT_EQ(grid.cellRect({0, 1}).left(), grid.cellRect({0, 0}).right() + 1);
    EXPECT_EQ(grid.cellAt(inside(grid, {2, 1})), (TableGridView::Cell{2, 1}));
    EXPECT_EQ(grid.shownText({2, 1}), u" "_s);

    const QImage painted = grid.sheet()->grab().toImage();
    const auto colour = [&](QPoint p) { return painted.pixelColor(p).rgb(); };
    EXPECT_EQ(colour(inside(grid, {0, 1}, QPoint(3, 3))), theme.sel.rgb());
    EXPECT_EQ(colour(inside(grid, {1, 1}, QPoint(3, 3))), theme.bg.rgb());
    EXPECT_EQ(colour(grid.cellRect({1, 0}).bottomRight() - QPoint(0, 3)), theme.line.rgb());
    EXPECT_EQ(colour(grid.cellRect({1, 0}).bottomLeft() + QPoint(3, 0)), theme.line.rgb());
    EXPECT_EQ(colour(QPoint(0, 5)), theme.line.rgb());
    // Text is painted inside the inset, in the text colour's neighbourhood of dark pixels.
    const QRect text = grid.cellRect({1, 1}).marginsRemoved(QMargins(10, 7, 10, 7));
    int inked = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            inked += colour(QPoint(x, y)) != theme.bg.rgb() ? 1 : 0;
    EXPECT_GT(inked, 100);
}

// Typing in one row of a long table measures that row alone; rows put in or taken out move the
// rows below by the row's height, without measuring them again.
TEST(TableGridView, AChangeMeasuresOnlyTheRowsItChanged)
{
    const auto rows = [](const QStringList &keys) {
        Rows result{{u"이름"_s, u"값"_s}};
        for (const QString &key : keys)
            result.append({key, key + u"값"_s});
        return result;
    };
    QStringList many;
    for (int i = 0; i < 1000; ++i)
        many << u"항목 %1"_s.arg(i);
    const struct
    {
        const char *name;
        QStringList before;
        QStringList after;
        int measured;
    } cases[] = {
        {"a cell typed in", many, QStringList(many).replaceInStrings(u"항목 500"_s, u"항목 500가"_s), 1},
        {"a row put in", {u"가"_s, u"나"_s, u"다"_s}, {u"가"_s, u"새"_s, u"나"_s, u"다"_s}, 1},
        {"a row in a long table", many, QStringList(many.mid(0, 500)) << u"새"_s << many.mid(500), 1},
        {"an empty row at the end", {u"가"_s, u"나"_s}, {u"가"_s, u"나"_s, u""_s}, 1},
        {"a row taken out", {u"가"_s, u"나"_s, u"다"_s}, {u"가"_s, u"다"_s}, 0},
        {"two rows for one", {u"가"_s, u"나"_s, u"다"_s}, {u"가"_s, u"하"_s, u"둘"_s, u"다"_s}, 2},
        {"the first row taken out", {u"가"_s, u"나"_s}, {u"나"_s}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TableGridView grid(false);
        grid.setRows(rows(c.before));
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        const qsizetype measured = grid.rowsMeasured();
        grid.setRows(rows(c.after));
        settle();
        EXPECT_EQ(grid.rowsMeasured() - measured, c.measured);
        const Rows after = rows(c.after);
        int bottom = grid.cellRect({0, 0}).top() - 1;
        for (int r = 0; r < after.size(); ++r) {
            EXPECT_EQ(grid.cellRect({r, 0}).top(), bottom + 1) << r;
            bottom = grid.cellRect({r, 0}).bottom();
            for (int col = 0; col < 2; ++col) {
                const QString &text = after[r][col];
                ASSERT_EQ(grid.shownText({r, col}), text.isEmpty() ? u" "_s : text) << r << "," << col;
            }
        }
        EXPECT_EQ(grid.sheet()->height(), bottom + 1);
        // A row that moved opens as the row it stands in now.
        const TableGridView::Cell last{int(c.after.size()), 1};
        QTest::mouseClick(grid.sheet(), Qt::LeftButton, {}, inside(grid, last));
        settle();
        EXPECT_TRUE(isOpen(grid, last));
        EXPECT_EQ(grid.editor()->text(), after.last()[1]);
    }
}

// Rows that stop or start heading the table are measured again in their new font.
TEST(TableGridView, ARowThatComesToHeadTheTableIsMeasuredInTheHeaderFont)
{
    TableGridView grid(false);
    const QString wide = u"WWWWWWWWWWWWWWWWWW"_s;
    grid.setRows({{u"a"_s}, {wide}});
    const int body = grid.cellRect({1, 0}).width();
    grid.setRows({{wide}});
    EXPECT_GT(grid.cellRect({0, 0}).width(), body);
    grid.setRows({{u"a"_s}, {wide}});
    EXPECT_EQ(grid.cellRect({1, 0}).width(), body);
}

// A cell whose styling leaves nothing to show keeps a cell's size.
TEST(TableGridView, ACellStyledToNothingKeepsItsSize)
{
    TableGridView grid(false);
    grid.setInline([](QStringView) { return StyledText{}; });
    grid.setRows({{u"**"_s, u"a"_s}});
    EXPECT_EQ(grid.shownText({0, 0}), QString());
    EXPECT_EQ(grid.cellRect({0, 0}).size(),
        QSize(TableGridView::minimumCellWidth, TableGridView::minimumCellHeight));
}
