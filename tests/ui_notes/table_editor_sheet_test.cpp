/*
 * Checks how the table sheet reads one table of a note, chosen by its index, and writes it back.
 * Edits stay in the sheet until it is finished, by Return or by finish(), and only then do the
 * note's content and time stamp change. Deleting the table from the cell menu writes at once. The
 * tests tell a write from no write by a stamp set a day before the clock.
 */
#include "core/store/note.h"
#include "platform/api/manual_clock.h"
#include "ui/design/theme.h"
#include "ui/design/theme_scope.h"
#include "ui/notes/table_cell_editor.h"
#include "ui/notes/table_editor_sheet.h"
#include "ui/notes/table_grid_view.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Rows = TableFormat::Rows;

namespace {

const QDateTime past(QDate(2026, 3, 10), QTime(18, 22));

class TableEditorSheetTest : public ::testing::Test
{
protected:
    ManualClock m_clock{QDateTime(QDate(2026, 3, 11), QTime(18, 22))};
    // Declared after the clock, which its initializer reads. The note holds one table, index 0,
    // between two lines of text; the dashes line is not counted as a row.
    Note m_note{u"표"_s, u"위\n|a|b|\n|-|-|\n|1|2|\n아래"_s, m_clock.now(), m_clock.now()};

    // The constructor stamped the note with the present, which would look just like a write, so
    // the stamp is moved back.
    void SetUp() override { m_note.setUpdatedAt(past); }

    static void open(TableEditorSheet &sheet)
    {
        ThemeScope::set(&sheet, Theme::standard());
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    }
};

} // namespace

TEST_F(TableEditorSheetTest, WritesTheTableOnlyWhenDone)
{
    TableEditorSheet sheet(&m_note, 0, NoteFontSettings{}, m_clock);
    open(sheet);
    EXPECT_EQ(sheet.rows(), (Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}}));
    sheet.grid()->startEditing({1, 1});
    TableCellEditor *field = sheet.grid()->editor();
    field->setFocus();
    // Typing goes in at the caret, so it is moved behind the 2 to make 20.
    field->moveCursor(QTextCursor::End);
    QTest::keyClicks(field, u"0"_s);
    EXPECT_EQ(sheet.rows(), (Rows{{u"a"_s, u"b"_s}, {u"1"_s, u"20"_s}}));
    EXPECT_EQ(m_note.content(), u"위\n|a|b|\n|-|-|\n|1|2|\n아래"_s);

    QTest::keyClick(field, Qt::Key_Return); // the sheet's default action
    EXPECT_FALSE(sheet.isVisible());
    // The lines around the table stay as they were; the table itself comes back in the form
    // render() gives it.
    EXPECT_EQ(m_note.content(), u"위\n"_s + TableFormat::render(sheet.rows()) + u"\n아래"_s);
    EXPECT_EQ(m_note.updatedAt(), m_clock.now());
}

TEST_F(TableEditorSheetTest, DoneWithoutEditsOnARenderedTableWritesNothing)
{
    const Rows rows{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    // Stored in rendered form, so writing the table back would give the same text and finish() has
    // nothing to change.
    m_note.setContent(u"위\n"_s + TableFormat::render(rows) + u"\n아래"_s);
    TableEditorSheet sheet(&m_note, 0, NoteFontSettings{}, m_clock);
    open(sheet);
    sheet.finish();
    EXPECT_EQ(m_note.updatedAt(), past);
}

TEST_F(TableEditorSheetTest, AMissingTableShowsTwoByTwoAndIsWrittenOnlyOnceTypedIn)
{
    const QString before = m_note.content();
    // The note has only table 0, so index 3 finds none and the sheet starts with empty cells.
    TableEditorSheet sheet(&m_note, 3, NoteFontSettings{}, m_clock);
    open(sheet);
    EXPECT_EQ(sheet.rows(), (Rows{{u""_s, u""_s}, {u""_s, u""_s}}));
    sheet.finish();
    EXPECT_EQ(m_note.content(), before);
    EXPECT_EQ(m_note.updatedAt(), past);

    // Typed in, it becomes a table of the note.
    TableEditorSheet typed(&m_note, 3, NoteFontSettings{}, m_clock);
    open(typed);
    typed.grid()->startEditing({0, 0});
    typed.grid()->editor()->setPlainText(u"새 표"_s);
    typed.finish();
    EXPECT_EQ(
        m_note.content(), before + u"\n\n"_s + TableFormat::render({{u"새 표"_s, u""_s}, {u""_s, u""_s}}));
}

// The note changed elsewhere (a sync) while the sheet was open: what was typed in the sheet goes to
// its table wherever that went, and beside it when it changed or went, never over another table.
TEST_F(TableEditorSheetTest, WhatWasTypedOutlivesAChangeFromElsewhere)
{
    const Rows typed{{u"a"_s, u"b"_s}, {u"1"_s, u"둘"_s}};
    const QString written = TableFormat::render(typed);
    const struct
    {
        const char *name;
        QString meanwhile;
        QString expected;
    } cases[] = {
        {"a table put in before", u"|x|\n|-|\n\n위\n|a|b|\n|-|-|\n|1|2|\n아래"_s,
            u"|x|\n|-|\n\n위\n"_s + written + u"\n아래"_s},
        {"its table changed", u"위\n|a|b|\n|-|-|\n|1|9|\n아래"_s,
            u"위\n"_s + written + u"\n\n|a|b|\n|-|-|\n|1|9|\n아래"_s},
        {"its table gone", u"위\n아래"_s, u"위\n아래\n\n"_s + written},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one note, so each starts again from the original table.
        m_note.setContent(u"위\n|a|b|\n|-|-|\n|1|2|\n아래"_s);
        TableEditorSheet sheet(&m_note, 0, NoteFontSettings{}, m_clock);
        open(sheet);
        sheet.grid()->startEditing({1, 1});
        sheet.grid()->editor()->setPlainText(u"둘"_s);
        // Set while the cell is still open, so finish() must bring together an uncommitted draft
        // and a note that no longer matches what the sheet read.
        m_note.setContent(c.meanwhile);
        sheet.finish();
        EXPECT_EQ(m_note.content(), c.expected);
    }
}

TEST_F(TableEditorSheetTest, DeletingTheTableRemovesItsLinesAndCloses)
{
    TableEditorSheet sheet(&m_note, 0, NoteFontSettings{}, m_clock);
    open(sheet);
    QObject owner;
    for (QAction *action : sheet.grid()->menuActions({1, 0}, &owner)) {
        if (action->text() == TableGridView::deleteTableText)
            action->trigger();
    }
    EXPECT_FALSE(sheet.isVisible());
    // The table's lines go together with their line break, so no blank line is left between the
    // two texts.
    EXPECT_EQ(m_note.content(), u"위\n아래"_s);
}

TEST_F(TableEditorSheetTest, DrawsTheSheet)
{
    m_note.setContent(u"| 항목 | 담당 | 기한 |\n|---|---|---|\n| 주담대 심사 | 김 대리 | 5월 3일 |\n"
                      u"| 투자권유대행인 등록 요건 확인 | 박 과장 | 5월 10일 |\n| 회의록 | | |"_s);
    TableEditorSheet sheet(&m_note, 0, NoteFontSettings{}, m_clock);
    sheet.resize(560, 400);
    open(sheet);
    // A few rounds of events let layout and painting settle before the picture is taken.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    const QString folder = QStringLiteral(BW_BINARY_DIR) + u"/ui-notes-pictures"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(sheet.grab().toImage().save(folder + u"/table-sheet.png"_s));
    // One header and three body rows. The picture is only saved for looking at; nothing compares
    // it.
    EXPECT_EQ(sheet.rows().size(), 4);
}
