#include "core/notes/table_grid.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using TableGrid::Rows;

namespace {

const Rows square{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};

} // namespace

TEST(TableGrid, SquaresUpRaggedRows)
{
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
    EXPECT_EQ(TableGrid::committing(square, 1, 0, u"x\ny"_s), (Rows{{u"a"_s, u"b"_s}, {u"x y"_s, u"2"_s}}));
    EXPECT_EQ(TableGrid::committing(square, 1, 0, u"1"_s), std::nullopt);
    EXPECT_EQ(TableGrid::committing(square, 5, 0, u"x"_s), std::nullopt);
    // A ragged row's padding cell is a cell of its own.
    EXPECT_EQ(TableGrid::committing({{u"a"_s, u"b"_s}, {u"1"_s}}, 1, 1, u"2"_s), square);
}
