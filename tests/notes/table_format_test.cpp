/*
 * Pins down how tables are written in the text of a note: which lines belong to one, how rows
 * become aligned lines and come back, and how a table is found, replaced, inserted or written
 * back. Most tests run a list of cases under SCOPED_TRACE, so a failure names its case. One table
 * is shared in three forms, as pasted text, as rendered lines and as rows, and these must change
 * together. The sample note is built around the rendered form, and the line numbers and positions
 * in the later tests rest on its layout.
 */
#include "core/notes/table_format.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using TableFormat::Block;
using TableFormat::Rows;

namespace {

// The second line has two fields under a header of three, so its row gets an empty third cell. The
// bar in the last field must come out escaped.
const QString pasted = u"이름\t금액\t메모\n커피\t4500\n점심 식사\t12000\t회사 앞|식당\n"_s;
// Columns are padded by display width, where a Hangul syllable takes two places: "점심 식사" is 4 + 1
// + 4 = 9, hence nine dashes. The backslash of an escaped bar counts too, which makes the last
// column 13 wide. No line feed follows the last row.
const QString rendered = u"| 이름      | 금액  | 메모          |\n"
                         u"| --------- | ----- | ------------- |\n"
                         u"| 커피      | 4500  |               |\n"
                         u"| 점심 식사 | 12000 | 회사 앞\\|식당 |"_s;
const Rows renderedRows = {{u"이름"_s, u"금액"_s, u"메모"_s}, {u"커피"_s, u"4500"_s, u""_s},
    {u"점심 식사"_s, u"12000"_s, u"회사 앞|식당"_s}};
// "앞 글", an empty line, the table, an empty line, a fenced table, then a table of one row.
const QString note
    = u"앞 글\n\n"_s + rendered + u"\n\n```\n| 코드 | 안 |\n| -- | -- |\n```\n| a | b |\n| - | - |"_s;

// The views point into the given text, so it must outlive the list. A temporary is fine only
// within the same full expression.
QList<QStringView> linesOf(const QString &text)
{
    return QStringView(text).split(u'\n');
}

} // namespace

TEST(TableFormat, TableAndSeparatorLines)
{
    // Blanks around the line are ignored, an ideographic space among them, but a bar is needed at
    // both ends, so a lone "|" is not enough. A separator needs a dash in each cell: "| : | : |"
    // has none, and "|-|x|" has a cell with something else.
    const struct
    {
        QString line;
        bool table, separator;
    } cases[] = {
        {u"| a |"_s, true, false},
        {u"  |a|\t"_s, true, false},
        {u"||"_s, true, false},
        {u"|"_s, false, false},
        {u"| a"_s, false, false},
        {u"| - | :-: |"_s, true, true},
        {u"| : | : |"_s, true, false},
        {u"|-|x|"_s, true, false},
        {u"\u3000| --- |"_s, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(TableFormat::isTableLine(c.line), c.table);
        EXPECT_EQ(TableFormat::isSeparator(c.line), c.separator);
    }
}

TEST(TableFormat, Cells)
{
    // Only an escaped bar is unescaped; a backslash before another character stays as it is. In "|
    // a | b \|" the last bar therefore belongs to the cell, and the missing closing bar is
    // accepted. Even an empty line gives one empty cell, never an empty list.
    const struct
    {
        QString line;
        QStringList cells;
    } cases[] = {
        {u"| a | b |"_s, {u"a"_s, u"b"_s}},
        {u"|a\\|b|"_s, {u"a|b"_s}},
        {u"| a\\nb | c\\\\ |"_s, {u"a\\nb"_s, u"c\\\\"_s}},
        {u"| a | b\\"_s, {u"a"_s, u"b\\"_s}},
        {u"| a | b \\|"_s, {u"a"_s, u"b |"_s}},
        {u""_s, {u""_s}},
        {u"|"_s, {u""_s}},
        {u"||"_s, {u""_s}},
        {u"| | |"_s, {u""_s, u""_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(TableFormat::cells(c.line), c.cells);
    }
}

TEST(TableFormat, PastedTabSeparatedText)
{
    EXPECT_EQ(TableFormat::fromTSV(pasted), rendered);
    // Line ends may be a line feed, both characters, or a carriage return alone, as the next check
    // has it.
    EXPECT_EQ(TableFormat::fromTSV(QString(pasted).replace(u"\n"_s, u"\r\n"_s)), rendered);
    EXPECT_EQ(TableFormat::fromTSV(u"a\tb\rc\td"_s), u"| a   | b   |\n| --- | --- |\n| c   | d   |"_s);
    // Text without tabs is no table, nor is one with an empty line in its middle, while the single
    // line feed at the end of the pasted sample does no harm.
    const QString notTables[] = {u"그냥 글\n두 줄"_s, u"a,b\nc,d"_s, u"a\tb\n\nc\td"_s, u"\n \n"_s, u""_s};
    for (const QString &text : notTables) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(TableFormat::fromTSV(text), std::nullopt);
    }
}

TEST(TableFormat, ParseReadsRowsBack)
{
    // Four lines give three rows: the separator is dropped and the escaped bar is a plain one
    // again.
    EXPECT_EQ(TableFormat::parse(linesOf(rendered)), renderedRows);
}

TEST(TableFormat, RenderAlignsByDisplayWidth)
{
    // A column is at least three wide, the length of the shortest separator written. No rows at
    // all still give a header with one empty cell. The emoji fills two places and gets one blank
    // of padding, the letter with its combining accent fills one and gets two.
    const struct
    {
        const char *name;
        Rows rows;
        QString text;
    } cases[] = {
        {"no rows", {}, u"|     |\n| --- |"_s},
        {"one row is a header only", {{u"a"_s, u"bcde"_s}}, u"| a   | bcde |\n| --- | ---- |"_s},
        {"line feeds become spaces", {{u"a\nb"_s}, {u"|"_s}}, u"| a b |\n| --- |\n| \\|  |"_s},
        {"emoji and combining marks", {{u"😀"_s, u"e\u0301"_s}, {u"x"_s, u"y"_s}},
            u"| 😀  | e\u0301   |\n| --- | --- |\n| x   | y   |"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TableFormat::render(c.rows), c.text);
    }
}

TEST(TableFormat, RoundTrips)
{
    const Rows cases[] = {
        renderedRows,
        {{u"😀 이모지"_s, u"a|b"_s}, {u"한"_s}},
        {{u" 앞뒤 공백 "_s, u"줄\n바꿈"_s}},
    };
    // What a round trip changes: short rows are filled up with empty cells, blanks around a cell
    // are dropped and a line feed inside it becomes a space.
    const Rows expected[] = {
        renderedRows,
        {{u"😀 이모지"_s, u"a|b"_s}, {u"한"_s, u""_s}},
        {{u"앞뒤 공백"_s, u"줄 바꿈"_s}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const QString text = TableFormat::render(cases[i]);
        EXPECT_EQ(TableFormat::parse(linesOf(text)), expected[i]);
        // Rows that went through once come back unchanged the second time.
        EXPECT_EQ(TableFormat::parse(linesOf(TableFormat::render(expected[i]))), expected[i]);
    }
    // A backslash of the cell's own text before a bar is not escaped, so that bar splits the cell.
    EXPECT_EQ(TableFormat::parse(linesOf(TableFormat::render({{u"a\\|b"_s}}))), (Rows{{u"a\\\\"_s, u"b"_s}}));
}

TEST(TableFormat, RowsThatLookLikeSeparatorsRoundTrip)
{
    const struct
    {
        const char *name;
        Rows rows;
    } cases[] = {
        {"a data row of dashes", {{u"항목"_s, u"값"_s}, {u"-"_s, u"-"_s}, {u"a"_s, u"b"_s}}},
        {"a header of dashes and colons", {{u"-"_s, u":"_s}, {u"a"_s, u"b"_s}}},
        {"blanks inside the cells", {{u"a"_s, u"b"_s}, {u"- -"_s, u":-:"_s}}},
        {"dashes wider than the column", {{u"a"_s}, {u"------"_s}}},
        {"a short row padded with empty cells", {{u"a"_s, u"b"_s}, {u"--"_s, u""_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = TableFormat::render(c.rows);
        EXPECT_EQ(TableFormat::parse(linesOf(text)), c.rows);
        // Inside a note the table is found with every row, and its lines keep their aligned width.
        const QList<Block> found = TableFormat::blocks(u"앞 글\n"_s + text + u"\n뒤 글"_s);
        // Fatal, because first() must not be called on an empty list.
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found.first().rows, c.rows);
        const QList<QStringView> lines = linesOf(text);
        for (const QStringView line : lines)
            EXPECT_EQ(TableFormat::displayWidth(line), TableFormat::displayWidth(lines.first()));
    }
    // A pasted row of dashes is a row of the new table too.
    const std::optional<QString> pastedDashes = TableFormat::fromTSV(u"이름\t메모\n-\t-\n"_s);
    ASSERT_TRUE(pastedDashes);
    EXPECT_EQ(TableFormat::parse(linesOf(*pastedDashes)), (Rows{{u"이름"_s, u"메모"_s}, {u"-"_s, u"-"_s}}));
    // A separator the user typed is still no row.
    EXPECT_EQ(TableFormat::parse(linesOf(u"| a | b |\n| - | :-: |\n| c | d |"_s)),
        (Rows{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}));
}

TEST(TableFormat, BlocksSkipFencedCode)
{
    const QList<Block> found = TableFormat::blocks(note);
    EXPECT_EQ(found, (QList<Block>{{2, 5, renderedRows}, {11, 12, {{u"a"_s, u"b"_s}}}}));

    // Two table lines in a row are enough, with or without a separator. Unlike pasted text, lines
    // ending in a carriage return and a line feed make no table here.
    const struct
    {
        const char *name;
        QString text;
        QList<Block> blocks;
    } cases[] = {
        {"a single table line", u"| a |"_s, {}},
        {"lines split by a plain line", u"| a |\nx\n| b |"_s, {}},
        {"two rows without separator", u"| a |\n| b |"_s, {{0, 1, {{u"a"_s}, {u"b"_s}}}}},
        {"a fence line ends a table", u"| a |\n| b |\n```"_s, {{0, 1, {{u"a"_s}, {u"b"_s}}}}},
        {"an unclosed fence hides the rest", u"```\n| a |\n| b |"_s, {}},
        {"carriage returns join lines", u"| a |\r\n| b |"_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TableFormat::blocks(c.text), c.blocks);
    }
}

TEST(TableFormat, TableIndex)
{
    // The table begins at position 5, after "앞 글" and two line feeds, so 8 lies in its first line.
    // A position past the end counts as the end, which is in the second table, and one inside the
    // fence belongs to none.
    EXPECT_EQ(TableFormat::tableIndex(8, note), 0);
    EXPECT_EQ(TableFormat::tableIndex(0, note), std::nullopt);
    EXPECT_EQ(TableFormat::tableIndex(note.size() + 10, note), 1);
    EXPECT_EQ(TableFormat::tableIndex(note.indexOf(u"코드"), note), std::nullopt);
}

TEST(TableFormat, Replacing)
{
    // Index 1 is the table after the fence, as fenced tables are not counted.
    const QString replaced = TableFormat::replacing(1, {{u"x"_s, u"y"_s}, {u"1"_s, u"2"_s}}, note);
    EXPECT_TRUE(replaced.startsWith(u"앞 글\n\n| 이름"_s));
    EXPECT_TRUE(replaced.endsWith(u"```\n| x   | y   |\n| --- | --- |\n| 1   | 2   |"_s));

    // Without rows the table is taken out together with its lines, and rows without cells count as
    // no rows. An index that names no table leaves the text as it was.
    EXPECT_EQ(TableFormat::replacing(0, {}, u"a\n| x | y |\n| - | - |\nb"_s), u"a\nb"_s);
    EXPECT_EQ(TableFormat::replacing(0, {{}, {}}, u"| x |\n| - |\n"_s), u""_s);
    EXPECT_EQ(TableFormat::replacing(2, {{u"z"_s}}, note), note);
    EXPECT_EQ(TableFormat::replacing(-1, {{u"z"_s}}, note), note);
}

TEST(TableFormat, InsertingPutsATableAtItsPlace)
{
    const Rows rows{{u"a"_s}, {u"x"_s}};
    const QString table = TableFormat::render(rows);
    const QString two = u"위\n|1|\n|-|\n\n가운데\n|2|\n|-|\n아래"_s;
    // The index is the place the new table takes among the tables, and one past the last appends
    // it. An empty line is put between it and a table that follows, as the two would otherwise
    // read as one. After "위\n" a single further line feed is enough to make that empty line.
    const struct
    {
        const char *name;
        QString content;
        qsizetype table;
        QString expected;
    } cases[] = {
        {"before the first", two, 0, u"위\n"_s + table + u"\n\n|1|\n|-|\n\n가운데\n|2|\n|-|\n아래"_s},
        {"before the second", two, 1, u"위\n|1|\n|-|\n\n가운데\n"_s + table + u"\n\n|2|\n|-|\n아래"_s},
        {"past the last", two, 2, two + u"\n\n"_s + table},
        {"after a final line feed", u"위\n"_s, 0, u"위\n\n"_s + table},
        {"into an empty note", QString(), 0, table},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString put = TableFormat::inserting(c.table, rows, c.content);
        EXPECT_EQ(put, c.expected);
        // The new table is found under the index it was given, since those after it move up by
        // one.
        EXPECT_EQ(TableFormat::blocks(put).value(std::min<qsizetype>(c.table, 2)).rows, rows);
    }
    EXPECT_EQ(TableFormat::inserting(0, {}, two), two);
}

// The table sheet's rows go back to their table wherever it went while the sheet was open.
TEST(TableFormat, WritingBackFindsItsTable)
{
    const Rows loaded{{u"a"_s}, {u"1"_s}};
    const Rows edited{{u"a"_s}, {u"하나"_s}};
    const QString table = u"|a|\n|-|\n|1|"_s;
    const QString other = u"|b|\n|-|\n|2|"_s;
    const QString written = TableFormat::render(edited);
    // The table is looked up by the rows it had when loaded, not by its index alone: with another
    // one put in before, index 0 still leads to the second table. Among equal tables the index
    // picks the nearest. If none has those rows any more, the edited ones are inserted as a new
    // table, so a table changed meanwhile keeps its text.
    const struct
    {
        const char *name;
        QString text; // as it stands when the sheet is done
        qsizetype table;
        QString expected;
    } cases[] = {
        {"where it was", u"위\n"_s + table + u"\n아래"_s, 0, u"위\n"_s + written + u"\n아래"_s},
        {"a table put in before", other + u"\n\n"_s + table, 0, other + u"\n\n"_s + written},
        {"the nearest of two alike", table + u"\n\n"_s + other + u"\n\n"_s + table, 2,
            table + u"\n\n"_s + other + u"\n\n"_s + written},
        {"changed meanwhile", u"|a|\n|-|\n|9|"_s, 0, written + u"\n\n|a|\n|-|\n|9|"_s},
        {"gone meanwhile", u"위"_s, 0, u"위\n\n"_s + written},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TableFormat::writingBack(c.table, loaded, edited, c.text), c.expected);
    }
    // Rows that were not edited give nothing to write.
    EXPECT_EQ(TableFormat::writingBack(0, loaded, loaded, table), std::nullopt);
}

TEST(TableFormat, DisplayWidth)
{
    // Hangul, Han and fullwidth characters take two places, so "한글ab" is 2 + 2 + 1 + 1 = 6.
    // Combining marks, the zero width space and the variation selector take none. Half of a
    // surrogate pair counts as one.
    const struct
    {
        QString text;
        qsizetype width;
    } cases[] = {
        {u"한글ab"_s, 6},
        {u"漢字"_s, 4},
        {u"ＡＢ"_s, 4},
        {u"😀"_s, 2},
        {u"e\u0301"_s, 1},
        {u"a\u200Bb"_s, 2},
        {u"\u2764\uFE0F"_s, 1},
        {u"ᄀ"_s, 2},
        {u""_s, 0},
        {QString(QChar(0xD83D)), 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TableFormat::displayWidth(c.text), c.width);
    }
}
