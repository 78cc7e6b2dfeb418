/*
 * Checks the edits of a table held as rows of cells: adding, inserting and removing rows and
 * columns, committing the text of one cell, and carrying a half typed cell over a change of its
 * table. The functions take rows and return new ones, so the cases can share the constant sample
 * without touching each other. An empty optional means that there is nothing to commit, or that
 * the cell has no place in the new table. Rows of uneven length are accepted, with missing cells
 * read as empty ones.
 */
#include "core/notes/table_grid.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using TableGrid::Rows;

namespace {

const Rows square{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};

} // namespace

TEST(TableGrid, SquaresUpRaggedRows)
{
    // The longest row sets the number of columns, so {"1"} is filled up with two empty cells
    // before the new row is added. No rows count as one column, which gives an added row its one
    // cell, whereas adding a column has no row to extend.
    const Rows ragged{{u"a"_s, u"b"_s, u"c"_s}, {u"1"_s}};
    EXPECT_EQ(TableGrid::columns(ragged), 3);
    EXPECT_EQ(TableGrid::addingRow(ragged),
        (Rows{{u"a"_s, u"b"_s, u"c"_s}, {u"1"_s, u""_s, u""_s}, {u""_s, u""_s, u""_s}}));
    EXPECT_EQ(TableGrid::columns({}), 1);
    EXPECT_EQ(TableGrid::addingRow({}), (Rows{{u""_s}}));
    EXPECT_EQ(TableGrid::addingColumn({}), Rows{});
}

TEST(TableGrid, InsertsAndRemoves)
{
    // An inserted row or column gets the index given, so 2 puts a column after the last of two.
    // Removing row 0 makes the next row the header, and the only row or column stays, so a table
    // is never emptied this way. Padding comes before removal: {"1"} becomes {"1", "", ""} and
    // keeps two empty cells without its first.
    const struct
    {
        const char *name;
        Rows result;
        Rows expected;
    } cases[] = {
        {"column left of 0", TableGrid::insertingColumn(square, 0),
            {{u""_s, u"a"_s, u"b"_s}, {u""_s, u"1"_s, u"2"_s}}},
        {"column right of 1", TableGrid::insertingColumn(square, 2),
            {{u"a"_s, u"b"_s, u""_s}, {u"1"_s, u"2"_s, u""_s}}},
        {"add column", TableGrid::addingColumn(square), {{u"a"_s, u"b"_s, u""_s}, {u"1"_s, u"2"_s, u""_s}}},
        {"row above the header", TableGrid::insertingRow(square, 0),
            {{u""_s, u""_s}, {u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}}},
        {"row below the header", TableGrid::insertingRow(square, 1),
            {{u"a"_s, u"b"_s}, {u""_s, u""_s}, {u"1"_s, u"2"_s}}},
        {"remove header row", TableGrid::removingRow(square, 0), {{u"1"_s, u"2"_s}}},
        {"remove the only row", TableGrid::removingRow({{u"a"_s}}, 0), {{u"a"_s}}},
        {"remove column", TableGrid::removingColumn(square, 1), {{u"a"_s}, {u"1"_s}}},
        {"remove the only column", TableGrid::removingColumn({{u"a"_s}, {u"1"_s}}, 0), {{u"a"_s}, {u"1"_s}}},
        {"remove pads ragged rows", TableGrid::removingColumn({{u"a"_s, u"b"_s, u"c"_s}, {u"1"_s}}, 0),
            {{u"b"_s, u"c"_s}, {u""_s, u""_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.expected);
    }
}

TEST(TableGrid, CommitsOnlyARealChange)
{
    // A line feed would break the row's line, so it is stored as a space. Text equal to the
    // cell's, or a cell outside the table, gives nothing to commit.
    EXPECT_EQ(TableGrid::committing(square, 1, 0, u"x\ny"_s), (Rows{{u"a"_s, u"b"_s}, {u"x y"_s, u"2"_s}}));
    EXPECT_EQ(TableGrid::committing(square, 1, 0, u"1"_s), std::nullopt);
    EXPECT_EQ(TableGrid::committing(square, 5, 0, u"x"_s), std::nullopt);
    // A ragged row's padding cell is a cell of its own.
    EXPECT_EQ(TableGrid::committing({{u"a"_s, u"b"_s}, {u"1"_s}}, 1, 1, u"2"_s), square);
}

// A cell being typed in while its table changes elsewhere: where the cell stands after the change,
// and the rows that keep what was typed ("x") in it.
TEST(TableGrid, ADraftOutlivesAChangeOfItsTable)
{
    using TableGrid::Place;
    const Rows before{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}};
    // "at" is the cell's place before the change and "follows" its place after it: with a row put
    // in above, {2, 1} becomes {3, 1}. A row rewritten where it stood is still the same row.
    const struct
    {
        const char *name;
        Rows after;
        Place at;
        std::optional<Place> follows;
        Rows kept;
    } cases[] = {
        {"a row added at the end", {{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}, {u"5"_s, u"6"_s}},
            {1, 0}, Place{1, 0}, {{u"a"_s, u"b"_s}, {u"x"_s, u"2"_s}, {u"3"_s, u"4"_s}, {u"5"_s, u"6"_s}}},
        {"a row put in above", {{u"a"_s, u"b"_s}, {u""_s, u""_s}, {u"1"_s, u"2"_s}, {u"3"_s, u"4"_s}}, {2, 1},
            Place{3, 1}, {{u"a"_s, u"b"_s}, {u""_s, u""_s}, {u"1"_s, u"2"_s}, {u"3"_s, u"x"_s}}},
        {"another row taken out", {{u"a"_s, u"b"_s}, {u"3"_s, u"4"_s}}, {2, 0}, Place{1, 0},
            {{u"a"_s, u"b"_s}, {u"x"_s, u"4"_s}}},
        {"its row rewritten", {{u"a"_s, u"b"_s}, {u"9"_s, u"9"_s}, {u"3"_s, u"4"_s}}, {1, 0}, Place{1, 0},
            {{u"a"_s, u"b"_s}, {u"x"_s, u"9"_s}, {u"3"_s, u"4"_s}}},
        {"its row taken out", {{u"a"_s, u"b"_s}, {u"3"_s, u"4"_s}}, {1, 1}, std::nullopt,
            {{u"a"_s, u"b"_s}, {u"1"_s, u"x"_s}, {u"3"_s, u"4"_s}}},
        {"a column put in before",
            {{u""_s, u"a"_s, u"b"_s}, {u""_s, u"1"_s, u"2"_s}, {u""_s, u"3"_s, u"4"_s}}, {1, 1}, Place{1, 2},
            {{u""_s, u"a"_s, u"b"_s}, {u""_s, u"1"_s, u"x"_s}, {u""_s, u"3"_s, u"4"_s}}},
        {"another column taken out", {{u"b"_s}, {u"2"_s}, {u"4"_s}}, {2, 1}, Place{2, 0},
            {{u"b"_s}, {u"2"_s}, {u"x"_s}}},
        {"its column taken out", {{u"a"_s}, {u"1"_s}, {u"3"_s}}, {2, 1}, std::nullopt,
            {{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}, {u"3"_s, u"x"_s}}},
        {"its row taken out, a column added", {{u"a"_s, u"b"_s, u"c"_s}, {u"3"_s, u"4"_s, u""_s}}, {1, 0},
            std::nullopt, {{u"a"_s, u"b"_s, u"c"_s}, {u"x"_s, u"2"_s, u""_s}, {u"3"_s, u"4"_s, u""_s}}},
        {"its row and column taken out", {{u"a"_s}, {u"3"_s}}, {1, 1}, std::nullopt,
            {{u"a"_s, u"b"_s}, {u"1"_s, u"x"_s}, {u"3"_s, u"4"_s}}},
        {"the table emptied", {}, {1, 0}, std::nullopt,
            {{u"a"_s, u"b"_s}, {u"x"_s, u"2"_s}, {u"3"_s, u"4"_s}}},
        {"a cell outside the table", before, {5, 0}, std::nullopt, before},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TableGrid::following(before, c.after, c.at), c.follows);
        // When the cell is gone, its old row or column is put back with the draft in it, so
        // nothing typed is lost. A row put back into a table that has grown a column gets an empty
        // cell there: {"x", "2", ""}. A place that was outside the table from the start leaves the
        // new rows as they are.
        EXPECT_EQ(TableGrid::keepingDraft(before, c.after, c.at, u"x"_s), c.kept);
    }
}
