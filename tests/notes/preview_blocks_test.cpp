/*
 * Pins how note text becomes preview blocks, both in one go through read and edit by edit through
 * Reader. A Reader keeps the blocks of the text it read last and, given the next text, reads again
 * just the lines around the difference. The plain reading is tested against written-out blocks and
 * then serves as the measure for the Reader. linesRead and lastChange describe the latest read, so
 * they have to be checked before the next one.
 */
#include "core/notes/preview_blocks.h"

#include <QRandomGenerator>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using PreviewBlocks::Block;
using Kind = Block::Kind;

void PrintTo(const Block &b, std::ostream *os)
{
    *os << "{kind " << int(b.kind) << ", text '" << b.text.toStdString() << "', level " << b.level
        << ", line " << b.line << ", done " << b.done << ", indent " << b.indent << ", number '"
        << b.number.toStdString() << "', table " << b.table << ", rows " << b.rows.size() << "}";
}

namespace {

// A default Block is what a run of blank lines gives, however long, and also what an empty note
// gives.
Block blank()
{
    return {};
}

Block heading(int level, const QString &title)
{
    Block b;
    b.kind = Kind::heading;
    b.level = level;
    b.text = title;
    return b;
}

// A check carries its line and its raw source because PreviewActions::ticking needs both to find
// the line again and to see that it hasn't changed.
Block check(qsizetype line, bool done, const QString &text, const QString &source, int indent = 0)
{
    Block b;
    b.kind = Kind::check;
    b.indent = indent;
    b.line = line;
    b.done = done;
    b.text = text;
    b.source = source;
    return b;
}

Block bullet(const QString &text, int indent)
{
    Block b;
    b.kind = Kind::bullet;
    b.text = text;
    b.indent = indent;
    return b;
}

// The number keeps its dot, as in "3.", and no indent is set: an indented numbered line is
// expected with the default one.
Block numbered(const QString &number, const QString &text)
{
    Block b;
    b.kind = Kind::numbered;
    b.number = number;
    b.text = text;
    return b;
}

Block withText(Kind kind, const QString &text)
{
    Block b;
    b.kind = kind;
    b.text = text;
    return b;
}

// The index counts the note's tables from 0, as PreviewActions::writingTable does. The rows hold
// the header first and leave out the |---| line.
Block table(qsizetype index, const TableFormat::Rows &rows)
{
    Block b;
    b.kind = Kind::table;
    b.table = index;
    b.rows = rows;
    return b;
}

} // namespace

TEST(PreviewBlocks, ReadsEachLineKind)
{
    // Indent is the count of leading whitespace characters halved and rounded down, with a tab
    // counting as one: four spaces give 2, three give 1, two tabs give 1. Headings and quotes must
    // start in the first column, or the line stays a paragraph with its spaces. A quote loses one
    // space after the >, so a second one is kept.
    const struct
    {
        const char *name;
        QString content;
        QList<Block> blocks;
    } cases[] = {
        {"empty note", u""_s, {blank()}},
        {"blank run", u"a\n\n  \n\t\nb"_s,
            {withText(Kind::paragraph, u"a"_s), blank(), withText(Kind::paragraph, u"b"_s)}},
        {"leading blank", u"\na"_s, {blank(), withText(Kind::paragraph, u"a"_s)}},
        {"headings", u"# 하나\n## Title ##\n### 셋"_s,
            {heading(1, u"하나"_s), heading(2, u"Title ##"_s), heading(3, u"셋"_s)}},
        {"no headings", u"#### Title\n#Title\n  # Title"_s,
            {withText(Kind::paragraph, u"#### Title"_s), withText(Kind::paragraph, u"#Title"_s),
                withText(Kind::paragraph, u"  # Title"_s)}},
        {"checks", u"- [x]done\n- [ ]\n* [X] 큰 X\n-[ ] x"_s,
            {check(0, true, u"done"_s, u"- [x]done"_s), check(1, false, u""_s, u"- [ ]"_s),
                check(2, true, u"큰 X"_s, u"* [X] 큰 X"_s), withText(Kind::paragraph, u"-[ ] x"_s)}},
        {"nested checks", u"- [ ] 위\n  - [x] 안\n    * [ ] 더 안\n\t\t- [ ] 탭"_s,
            {check(0, false, u"위"_s, u"- [ ] 위"_s), check(1, true, u"안"_s, u"  - [x] 안"_s, 1),
                check(2, false, u"더 안"_s, u"    * [ ] 더 안"_s, 2),
                check(3, false, u"탭"_s, u"\t\t- [ ] 탭"_s, 1)}},
        {"bullets", u"- a\n    - item\n   - item\n\t\t* tab\n+ item"_s,
            {bullet(u"a"_s, 0), bullet(u"item"_s, 2), bullet(u"item"_s, 1), bullet(u"tab"_s, 1),
                withText(Kind::paragraph, u"+ item"_s)}},
        {"numbered", u"1) item\n  3. item\n12. 열둘"_s,
            {withText(Kind::paragraph, u"1) item"_s), numbered(u"3."_s, u"item"_s),
                numbered(u"12."_s, u"열둘"_s)}},
        {"quotes", u">quote\n> quote\n>  quote\n>\n  > quote"_s,
            {withText(Kind::quote, u"quote"_s), withText(Kind::quote, u"quote"_s),
                withText(Kind::quote, u" quote"_s), withText(Kind::quote, u""_s),
                withText(Kind::paragraph, u"  > quote"_s)}},
        {"paragraph keeps its spaces", u"  앞 공백"_s, {withText(Kind::paragraph, u"  앞 공백"_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreviewBlocks::read(c.content), c.blocks);
    }
}

TEST(PreviewBlocks, ReadsFencedCode)
{
    // The fence lines themselves are left out of the text. What lies between them is taken raw, so
    // a blank line, a bullet or a table in there makes no block of its own.
    const struct
    {
        const char *name;
        QString content;
        QList<Block> blocks;
    } cases[] = {
        {"language dropped", u"```sql\nselect 1;\n  from t\n```\n끝"_s,
            {withText(Kind::code, u"select 1;\n  from t"_s), withText(Kind::paragraph, u"끝"_s)}},
        {"unclosed fence runs to the end", u"```\n| a | b |\n|---|---|\n\n- x"_s,
            {withText(Kind::code, u"| a | b |\n|---|---|\n\n- x"_s)}},
        {"empty fences", u"```\n```"_s, {withText(Kind::code, u""_s)}},
        {"fence as last line", u"a\n```"_s, {withText(Kind::paragraph, u"a"_s), withText(Kind::code, u""_s)}},
        // The table reader sees an indented fence, so these table-looking lines are no table.
        {"indented fence", u"  ```\n| a | b |\n  ```"_s,
            {withText(Kind::paragraph, u"  ```"_s), withText(Kind::paragraph, u"| a | b |"_s),
                withText(Kind::paragraph, u"  ```"_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PreviewBlocks::read(c.content), c.blocks);
    }
}

TEST(PreviewBlocks, TablesTakeOneBlockAtTheirFirstLine)
{
    const QString content
        = u"```\n| x | y |\n```\n| 항목 | 값 |\n|---|---|\n| a | 1 |\n| b | 2 |\n- [ ] 마지막"_s;
    // The last line is number 7, counting the fences and the |---| line, though it is just the
    // third block: a check's line is its place in the text, not in the list.
    EXPECT_EQ(PreviewBlocks::read(content),
        (QList<Block>{withText(Kind::code, u"| x | y |"_s),
            table(0, {{u"항목"_s, u"값"_s}, {u"a"_s, u"1"_s}, {u"b"_s, u"2"_s}}),
            check(7, false, u"마지막"_s, u"- [ ] 마지막"_s)}));
}

// After every edit the reader gives what reading the whole text gives: fences (indented ones open
// only tables' fences), tables, runs of blank lines, checks whose line moves, carriage returns. The
// second set of lines is mostly tables, so edits land inside tables, split them and join them.
TEST(PreviewBlocksReader, GivesWhatAWholeReadingGivesAfterEveryEdit)
{
    // The last piece holds a line break of its own, so it adds two lines at once.
    const QStringList mixed = {u"# 제목"_s, u"- [ ] 할 일 [[링크]]"_s, u"- [x] 끝"_s, u"* 점"_s, u"1. 첫째"_s,
        u"> 인용"_s, u"```"_s, u"  ```"_s, u"코드 안"_s, u"| a | b |"_s, u"| --- | --- |"_s, u"| 1 | 2 |"_s,
        u"|x|"_s, u""_s, u"  "_s, u"문단 줄"_s, u"a\r"_s, u"a\r\nb"_s};
    // An escaped pipe, a row wider than the header and a lone |-| put strain on where cells and
    // tables begin and end.
    const QStringList tables = {u"| a | b |"_s, u"| --- | --- |"_s, u"| 1 | 2 |"_s, u"|x|"_s,
        u"| 3 \\| 4 |"_s, u"| 가 | 나 | 다 |"_s, u"|-|"_s, u"  ```"_s, u""_s, u"- [ ] 할 일"_s};
    for (const QStringList &pieces : {mixed, tables}) {
        // The fixed seed gives the same texts and edits on each run, so a failure can be repeated.
        QRandomGenerator random(11);
        const auto piece = [&] { return pieces[random.bounded(int(pieces.size()))]; };
        for (int round = 0; round < 60; ++round) {
            QStringList lines;
            for (int i = 0; i < 24; ++i)
                lines << piece();
            QString text = lines.join(u'\n');
            // A new Reader has no earlier text to build on, so its first read takes in the whole
            // note. The steps below then keep using it, and a mistake left in its state can show
            // up some edits later.
            PreviewBlocks::Reader reader;
            ASSERT_EQ(reader.read(text), PreviewBlocks::read(text));
            for (int step = 0; step < 40; ++step) {
                // bounded leaves out its upper limit, hence the + 1: an edit may also start at the
                // very end, and an emptied text still gives a valid 0.
                const int from = random.bounded(int(text.size()) + 1);
                // At most 8 characters go, and no more than are left: with 3 left after from, the
                // length is 0 to 3.
                const int length = random.bounded(std::min(int(text.size()) - from, 8) + 1);
                // Kind 3 types nothing, which makes the step a plain deletion, or no change at all
                // when the length is 0 as well.
                const int kind = random.bounded(4);
                const QString typed = kind == 0 ? u"x"_s
                    : kind == 1                 ? u"\n"_s + piece()
                    : kind == 2                 ? piece()
                                                : QString();
                text.replace(from, length, typed);
                SCOPED_TRACE(text.toStdString());
                // This has to be a copy, since the next read changes the reader's own list.
                const QList<Block> before = reader.blocks();
                ASSERT_EQ(reader.read(text), PreviewBlocks::read(text));
                // The change names what it took out and what it put in; the blocks around are the
                // old ones, a moved check with its new line.
                const PreviewBlocks::Reader::Change &change = reader.lastChange();
                const QList<Block> &after = reader.blocks();
                // This must stop the test on failure, because the loop below indexes after by
                // these counts.
                ASSERT_EQ(before.size() - change.removed.size() + change.added, after.size());
                EXPECT_EQ(before.mid(0, change.at), after.mid(0, change.at));
                EXPECT_EQ(before.mid(change.at, change.removed.size()), change.removed);
                // Blocks past the change shift by the difference: with at 2, one removed and three
                // added, old block 3 is new block 5.
                for (qsizetype i = change.at + change.removed.size(); i < before.size(); ++i) {
                    Block moved = before[i];
                    const Block &now = after[i - change.removed.size() + change.added];
                    // Line and table number may differ, as lines or tables may have come or gone
                    // above. Their new values were already compared with the whole reading, so
                    // taking them over hides nothing.
                    moved.line = now.line;
                    moved.table = now.table;
                    EXPECT_EQ(moved, now);
                }
            }
        }
    }
}

// Typing in a row of a long table, and a Return that puts a row in, read that row's line alone;
// the other rows are the ones read before, not read again.
TEST(PreviewBlocksReader, AnEditInATableReadsOnlyItsRows)
{
    QStringList lines{u"# 가계부"_s, u""_s, u"| 날짜 | 금액 |"_s, u"| --- | --- |"_s};
    for (int i = 0; i < 2000; ++i)
        lines << u"| %1일 | %2원 |"_s.arg(i).arg(i * 10);
    lines << u""_s << u"- [ ] 정리"_s;
    QString text = lines.join(u'\n');
    PreviewBlocks::Reader reader;
    reader.read(text);
    ASSERT_EQ(reader.blocks()[2].kind, Kind::table);
    // Holding this copy keeps the old rows' storage alive, so a newly read row can't turn up at
    // the same address and pass for a kept one.
    const TableFormat::Rows before = reader.blocks()[2].rows;
    // A row counts as kept when its list still shares storage with the old one; equal text alone
    // would not show that it wasn't read again. Rows after the change are looked up added places
    // earlier. The edited row and the one put in are skipped, which leaves 2001 - 1 or 2002 - 2,
    // 2000 both times.
    const auto keptRows = [&](const TableFormat::Rows &now, qsizetype changed, qsizetype added) {
        int kept = 0;
        for (qsizetype r = 0; r < now.size(); ++r) {
            const qsizetype was = r < changed ? r : r - added;
            if (r != changed && r != changed + added && now[r].constData() == before[was].constData())
                ++kept;
        }
        return kept;
    };

    // Six characters in is just before 일, so 1000일 becomes 10000일.
    text.insert(text.indexOf(u"| 1000일 |"_s) + 6, u'0');
    EXPECT_EQ(reader.read(text), PreviewBlocks::read(text));
    EXPECT_EQ(reader.linesRead(), 1);
    // The table is a single block, so an edit in one row reports the table as replaced.
    EXPECT_EQ(reader.lastChange().at, 2);
    EXPECT_EQ(reader.lastChange().added, 1);
    EXPECT_EQ(reader.blocks()[2].rows[1001], (QStringList{u"10000일"_s, u"10000원"_s}));
    EXPECT_EQ(keptRows(reader.blocks()[2].rows, 1001, 0), 2000);

    // A Return in that row: the row splits in two table lines, the check below moves down.
    const qsizetype row = text.indexOf(u"| 10000일 |"_s);
    // Ten characters in is just after the pipe that closes the first cell. The new pipe opens the
    // second line, giving "| 10000일 |" and "| 10000원 |".
    text.insert(row + 10, u"\n|"_s);
    EXPECT_EQ(reader.read(text), PreviewBlocks::read(text));
    EXPECT_EQ(reader.linesRead(), 2);
    EXPECT_EQ(reader.blocks()[2].rows.size(), 2002);
    EXPECT_EQ(reader.blocks().last().line, 2006);
    EXPECT_EQ(keptRows(reader.blocks()[2].rows, 1001, 1), 2000);

    // The line taken out again.
    text.remove(row + 10, 2);
    EXPECT_EQ(reader.read(text), PreviewBlocks::read(text));
    EXPECT_EQ(reader.linesRead(), 1);
    EXPECT_EQ(reader.blocks().last().line, 2005);
}

// Typing in a long note reads again only the lines around the keystroke.
TEST(PreviewBlocksReader, ReadsAgainOnlyTheLinesAnEditTouched)
{
    QStringList lines;
    // With no blank lines or tables, each line is one block, so block and line numbers agree
    // below.
    for (int i = 0; i < 2000; ++i)
        lines << (i % 3 == 0 ? u"- [ ] 항목 %1"_s.arg(i) : u"본문 %1"_s.arg(i));
    QString text = lines.join(u'\n');
    PreviewBlocks::Reader reader;
    reader.read(text);
    EXPECT_EQ(reader.linesRead(), 2000);
    text.insert(text.indexOf(u"본문 1000"_s), u'가');
    const QList<Block> blocks = reader.read(text);
    EXPECT_LE(reader.linesRead(), 2);
    EXPECT_EQ(blocks, PreviewBlocks::read(text));
    EXPECT_EQ(blocks[1000].text, u"가본문 1000"_s);
    // A new line above moves every later check one line down.
    text.prepend(u"첫 줄\n"_s);
    EXPECT_EQ(reader.read(text), PreviewBlocks::read(text));
    EXPECT_LE(reader.linesRead(), 2);
    EXPECT_EQ(reader.read(text)[1999].kind, Kind::check);
    EXPECT_EQ(reader.read(text)[1999].line, 1999);
    EXPECT_EQ(reader.linesRead(), 0);
}
