#include "ui/design/theme.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/table_cell_editor.h"
#include "ui/notes/table_grid_cell.h"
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

    grid.startEditing({1, 0});
    ASSERT_TRUE(grid.cellAt({1, 0})->isEditing());
    grid.commit({1, 0}); // unchanged: nothing
    EXPECT_EQ(spy.size(), 0);
    EXPECT_FALSE(grid.cellAt({1, 0})->isEditing());

    grid.startEditing({1, 0});
    grid.cellAt({1, 0})->editor()->setPlainText(u"x\ny"_s);
    // A tap on another cell closes this one first.
    grid.startEditing({0, 1});
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(reported(spy, 0), (Rows{{u"a"_s, u"b"_s}, {u"x y"_s, u"2"_s}}));
    EXPECT_EQ(grid.editingCell(), (TableGridView::Cell{0, 1}));

    // The owner writes the rows back; the open cell stays open.
    grid.setRows(reported(spy, 0));
    EXPECT_TRUE(grid.cellAt({0, 1})->isEditing());
    settle();
    EXPECT_TRUE(grid.cellAt({0, 1})->editor()->hasFocus());

    // Return closes the cell.
    QTest::keyClicks(grid.cellAt({0, 1})->editor(), u"c"_s);
    QTest::keyClick(grid.cellAt({0, 1})->editor(), Qt::Key_Return);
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
    grid.cellAt({1, 0})->editor()->setPlainText(u"x"_s);
    trigger(grid, {1, 0}, TableGridView::rowBelowText);
    grid.addColumn();
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(reported(spy, 0), (Rows{{u"a"_s, u"b"_s}, {u"x"_s, u"2"_s}, {u""_s, u""_s}}));
    EXPECT_EQ(reported(spy, 1), (Rows{{u"a"_s, u"b"_s, u""_s}, {u"x"_s, u"2"_s, u""_s}}));
}

TEST(TableGridView, AlwaysEditingReportsEveryKeystroke)
{
    TableGridView grid(true);
    ASSERT_TRUE(shownWithSquare(grid));
    QSignalSpy spy(&grid, &TableGridView::rowsChanged);
    TableCellEditor *field = grid.cellAt({1, 1})->editor();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, u"34"_s);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(reported(spy, 1), (Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"234"_s}}));
    // The owner's rows come back without disturbing the field.
    grid.setRows(reported(spy, 1));
    EXPECT_EQ(grid.cellAt({1, 1})->editor(), field);
    EXPECT_EQ(field->textCursor().position(), 3);
}

TEST(TableGridView, APastedLineBreakArrivesAsASpace)
{
    TableGridView grid(true);
    ASSERT_TRUE(shownWithSquare(grid));
    QSignalSpy spy(&grid, &TableGridView::rowsChanged);
    TableCellEditor *field = grid.cellAt({1, 1})->editor();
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

TEST(TableGridView, AClickOnAShownCellOpensIt)
{
    TableGridView grid(false);
    ASSERT_TRUE(shownWithSquare(grid));
    QSignalSpy spy(&grid, &TableGridView::rowsChanged);
    TableGridCell *cell = grid.cellAt({1, 0});
    QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(4, 4)); // the inset around the text
    settle();
    EXPECT_EQ(grid.editingCell(), (TableGridView::Cell{1, 0}));
    QWidget *text = grid.cellAt({1, 1})->findChild<QWidget *>();
    QSignalSpy taps(grid.cellAt({1, 1}), &TableGridCell::tapped);
    QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(2, 2)); // the text of the next cell
    settle();
    EXPECT_EQ(taps.size(), 1);
    EXPECT_EQ(grid.editingCell(), (TableGridView::Cell{1, 1}));
    EXPECT_TRUE(grid.cellAt({1, 1})->editor()->hasFocus());
    EXPECT_EQ(spy.size(), 0);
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
        TableGridCell *cell = grid.cellAt({1, 0});
        QWidget *text = alwaysEditing ? cell->editor()->viewport() : cell->findChild<QLabel *>();
        ASSERT_NE(text, nullptr);

        QStringList shown;
        QTimer::singleShot(0, &grid, [&shown] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                for (const QAction *action : menu->actions())
                    if (!action->isSeparator())
                        shown.append(action->text());
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), text->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(text, &event);
        settle();
        EXPECT_EQ(shown, items);
    }
}

// Rows put in or taken out between others (a Return in the note's table, a row deleted) leave the
// cells of every other row as they are, moved to their new rows: only the rows between are shown
// anew, and a moved cell opens as the row it now stands in.
TEST(TableGridView, RowsPutInOrTakenOutKeepTheOtherRowsCells)
{
    const auto rows = [](const QStringList &keys) {
        Rows result{{u"이름"_s, u"값"_s}};
        for (const QString &key : keys)
            result.append({key, key + u"값"_s});
        return result;
    };
    const struct
    {
        const char *name;
        QStringList before;
        QStringList after;
        int made; // rows whose cells are new
    } cases[] = {
        {"a row put in", {u"가"_s, u"나"_s, u"다"_s}, {u"가"_s, u"새"_s, u"나"_s, u"다"_s}, 1},
        {"an empty row at the end", {u"가"_s, u"나"_s}, {u"가"_s, u"나"_s, u""_s}, 1},
        {"a row taken out", {u"가"_s, u"나"_s, u"다"_s}, {u"가"_s, u"다"_s}, 0},
        {"two rows for one", {u"가"_s, u"나"_s, u"다"_s}, {u"가"_s, u"하"_s, u"둘"_s, u"다"_s}, 1},
        {"the first row taken out", {u"가"_s, u"나"_s}, {u"나"_s}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TableGridView grid(false);
        grid.setRows(rows(c.before));
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
        QList<TableGridCell *> before;
        for (int r = 0; r <= c.before.size(); ++r) {
            for (int col = 0; col < 2; ++col)
                before.append(grid.cellAt({r, col}));
        }
        grid.setRows(rows(c.after));
        settle();
        int made = 0;
        for (int r = 0; r <= c.after.size(); ++r) {
            for (int col = 0; col < 2; ++col) {
                TableGridCell *cell = grid.cellAt({r, col});
                ASSERT_NE(cell, nullptr);
                EXPECT_EQ(cell->row(), r);
                EXPECT_EQ(cell->column(), col);
                EXPECT_TRUE(cell->isVisible());
                QLabel *label = cell->findChild<QLabel *>();
                QTextDocument shown;
                shown.setHtml(label->text());
                const QString text = r == 0 ? rows({})[0][col] : rows(c.after)[r][col];
                EXPECT_EQ(shown.toPlainText(), text.isEmpty() ? u" "_s : text) << r << "," << col;
                if (!before.contains(cell))
                    ++made;
            }
        }
        EXPECT_EQ(made, c.made * 2);
        // A cell that moved opens as the row it stands in now.
        TableGridCell *last = grid.cellAt({int(c.after.size()), 1});
        QTest::mouseClick(last, Qt::LeftButton, {}, QPoint(4, 4));
        settle();
        EXPECT_EQ(grid.editingCell(), (TableGridView::Cell{int(c.after.size()), 1}));
    }
}
