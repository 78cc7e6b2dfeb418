/*
 * Feeds text and a selection to the MarkdownEdit functions and checks the new text together with
 * the new selection. The functions change nothing in place: each returns a Result, or an empty
 * optional when the return key is not theirs to handle. Most tests are tables run through check,
 * which names the failing case. A selection is a location and a length in QString units, and one
 * of length 0 is a caret, so most cases pin down how far an edit has to shift it.
 */
#include "core/notes/markdown_edit.h"

#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using MarkdownEdit::LineKind;
using MarkdownEdit::Range;
using MarkdownEdit::Result;

namespace MarkdownEdit {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of
// Result. Failures then show the text and selection instead of raw bytes.
void PrintTo(const Result &r, std::ostream *os)
{
    *os << '"' << r.text.toStdString() << "\" (" << r.selection.location << ", " << r.selection.length << ')';
}
} // namespace MarkdownEdit

namespace {

struct Case
{
    const char *name;
    QString text;
    Range selection;
    Result result;
};

// Taking the array by reference lets N be deduced. The std::function parameter does not depend on
// N, so lambdas and plain functions both convert to it.
template <std::size_t N>
void check(const Case (&cases)[N], const std::function<Result(const QString &, Range)> &edit)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(edit(c.text, c.selection), c.result);
    }
}

} // namespace

TEST(MarkdownEdit, Wrap)
{
    // Wrapping moves the selection by the marker's length, 3 to 5, so it still covers the same
    // word and a second call can unwrap it. Out of range selections are clamped: {1, 50} in ab
    // covers just b, and {-4, -1} becomes a caret at 0.
    const Case bold[] = {
        {"wraps the selection", u"오늘 회의"_s, {3, 2}, {u"오늘 **회의**"_s, {5, 2}}},
        {"unwraps between markers", u"오늘 **회의**"_s, {5, 2}, {u"오늘 회의"_s, {3, 2}}},
        {"unwraps a selection holding its markers", u"오늘 **회의**"_s, {3, 6}, {u"오늘 회의"_s, {3, 2}}},
        {"clamps a selection past the end", u"ab"_s, {1, 50}, {u"a**b**"_s, {3, 1}}},
        {"clamps a negative selection", u"ab"_s, {-4, -1}, {u"****ab"_s, {2, 0}}},
    };
    check(bold, [](const QString &t, Range s) { return MarkdownEdit::wrap(t, s, u"**"_s); });

    // The caret lands between the two markers, where the same call finds them on both sides and
    // takes them away again.
    const Case strike[] = {
        {"pair at the caret", u"ab"_s, {1, 0}, {u"a~~~~b"_s, {3, 0}}},
        {"empty pair removed", u"a~~~~b"_s, {3, 0}, {u"ab"_s, {1, 0}}},
    };
    check(strike, [](const QString &t, Range s) { return MarkdownEdit::wrap(t, s, u"~~"_s); });

    // A marker counts only when it stands on both sides. Bold text loses one star at each end and
    // becomes italic; a lone star before the caret has no partner, so a new pair is added.
    const Case italic[] = {
        {"one star of a bold pair", u"**굵게**"_s, {2, 2}, {u"*굵게*"_s, {1, 2}}},
        {"a lone star is no pair", u"*"_s, {1, 0}, {u"***"_s, {2, 0}}},
    };
    check(italic, [](const QString &t, Range s) { return MarkdownEdit::wrap(t, s, u"*"_s); });
}

TEST(MarkdownEdit, ToggleLine)
{
    // The prefix is six characters. A selection over several lines grows to cover them whole, 3 +
    // 2 * 6 = 15, while one within a single line moves with its text. A caret inside a removed
    // prefix stops at the start of the line instead of going before it.
    const Case checklist[] = {
        {"adds to every line", u"감\n귤"_s, {0, 3}, {u"- [ ] 감\n- [ ] 귤"_s, {0, 15}}},
        {"removes from every line", u"- [ ] 감\n- [ ] 귤"_s, {0, 15}, {u"감\n귤"_s, {0, 3}}},
        {"empty last line after a final break", u"a\n"_s, {2, 0}, {u"a\n- [ ] "_s, {8, 0}}},
        {"caret keeps its place in the line", u"우유"_s, {1, 0}, {u"- [ ] 우유"_s, {7, 0}}},
        {"removing moves the caret back", u"- [x] 우유"_s, {7, 0}, {u"우유"_s, {1, 0}}},
        {"caret inside the removed prefix", u"- [ ] 우유"_s, {2, 0}, {u"우유"_s, {0, 0}}},
        {"single line selection stays in the text", u"- [ ] a"_s, {0, 7}, {u"a"_s, {0, 1}}},
        {"selection ending after a break takes no next line", u"a\nb"_s, {0, 2}, {u"- [ ] a\nb"_s, {6, 2}}},
    };
    check(checklist,
        [](const QString &t, Range s) { return MarkdownEdit::toggleLine(t, s, LineKind::Checklist); });

    // The count runs on across indentation, so the indented second line gets 2. An old marker is
    // replaced, not kept behind the new one.
    const Case numbered[] = {
        {"replaces bullets, keeps indentation, numbers on", u"- 사과\n  - 배"_s, {0, 9},
            {u"1. 사과\n  2. 배"_s, {0, 12}}},
        {"removes numbers of either form", u"1. a\n2) b"_s, {0, 9}, {u"a\nb"_s, {0, 3}}},
        {"digits of any script are a number", u"\u0661. a"_s, {0, 0}, {u"a"_s, {0, 0}}},
    };
    check(numbered,
        [](const QString &t, Range s) { return MarkdownEdit::toggleLine(t, s, LineKind::Numbered); });

    // Markers go only if every line already has the kind asked for. A checklist line is not a
    // bullet here, so the first case turns both lines into bullets; the signs *, + and - all count
    // as bullets.
    const Case bullet[] = {
        {"checklist and plain line become bullets", u"- [ ] a\nb"_s, {0, 9}, {u"- a\n- b"_s, {0, 7}}},
        {"all bullets are removed", u"- a\n* b\n+ c"_s, {0, 11}, {u"a\nb\nc"_s, {0, 5}}},
    };
    check(bullet, [](const QString &t, Range s) { return MarkdownEdit::toggleLine(t, s, LineKind::Bullet); });

    const Case quote[] = {
        {"quotes a blank line too", u"a\n\nb"_s, {0, 4}, {u"> a\n> \n> b"_s, {0, 10}}},
    };
    check(quote, [](const QString &t, Range s) { return MarkdownEdit::toggleLine(t, s, LineKind::Quote); });
}

TEST(MarkdownEdit, CycleHeading)
{
    // The caret moves by the change in the prefix: ## to ### adds one, and dropping "### " takes
    // four, 5 to 1. Marks need a space after them to be a heading, so #태그 gets a new prefix before
    // its own mark.
    const Case cases[] = {
        {"none to one", u"제목"_s, {1, 0}, {u"# 제목"_s, {3, 0}}},
        {"two to three", u"## 제목"_s, {4, 0}, {u"### 제목"_s, {5, 0}}},
        {"three to none", u"### 메모"_s, {5, 0}, {u"메모"_s, {1, 0}}},
        {"four marks lose the heading", u"#### 메모"_s, {6, 0}, {u"메모"_s, {1, 0}}},
        {"marks without a space are no heading", u"#태그"_s, {0, 0}, {u"# #태그"_s, {2, 0}}},
        {"each line steps from its own state", u"a\n# b\n### c"_s, {0, 11}, {u"# a\n## b\nc"_s, {0, 10}}},
    };
    check(cases, &MarkdownEdit::cycleHeading);
}

TEST(MarkdownEdit, CodeAndLink)
{
    // A selection across a line break is widened to whole lines: {3, 3} starts inside ab and ends
    // inside cd, yet both lines are fenced. The new selection covers the lines without the fence
    // or a final break, here 5 characters from 6.
    const Case code[] = {
        {"inline within one line", u"a bc d"_s, {2, 2}, {u"a `bc` d"_s, {3, 2}}},
        {"fence around whole lines", u"x\nab\ncd\ny"_s, {3, 3}, {u"x\n```\nab\ncd\n```\ny"_s, {6, 5}}},
        {"fence at the end of the text", u"ab\ncd"_s, {0, 5}, {u"```\nab\ncd\n```"_s, {4, 5}}},
        {"fence keeps the final break", u"ab\ncd\n"_s, {0, 6}, {u"```\nab\ncd\n```\n"_s, {4, 5}}},
    };
    check(code, &MarkdownEdit::code);

    // With no selection just the opening brackets are put in; the closing ones come only around
    // selected text.
    const Case link[] = {
        {"caret opens a link", u"ab"_s, {1, 0}, {u"a[[b"_s, {3, 0}}},
        {"selection becomes a link", u"회의 준비"_s, {0, 2}, {u"[[회의]] 준비"_s, {2, 2}}},
    };
    check(link, &MarkdownEdit::link);
}

TEST(MarkdownEdit, Indent)
{
    const Case in[] = {
        {"caret line", u"a\nb"_s, {2, 0}, {u"a\n  b"_s, {4, 0}}},
        {"blank lines too", u"a\n\nb"_s, {0, 4}, {u"  a\n  \n  b"_s, {0, 10}}},
    };
    check(in, [](const QString &t, Range s) { return MarkdownEdit::indent(t, s, false); });

    // At most one step goes from each line: two spaces, or the single space or tab there is. A
    // line with no indentation stays, so 11 characters become 7.
    const Case out[] = {
        {"two spaces, one space, one tab, nothing", u"  a\n b\n\tc\nd"_s, {0, 11}, {u"a\nb\nc\nd"_s, {0, 7}}},
        {"three spaces become one", u"   a"_s, {4, 0}, {u" a"_s, {2, 0}}},
    };
    check(out, [](const QString &t, Range s) { return MarkdownEdit::indent(t, s, true); });
}

TEST(MarkdownEdit, ReturnKey)
{
    // An empty optional means the key is not handled. A new table row goes below the caret's line
    // without splitting it, and the caret lands in its first cell: the third row ends at 29, the
    // new one starts at 30, the caret is at 32. An empty row is cleared only when it is the last
    // of several; elsewhere it adds another. Numbers go up by one unless that leaves the 64-bit
    // range, as after 9223372036854775807, where the marker is repeated.
    const struct
    {
        const char *name;
        QString text;
        Range selection;
        std::optional<Result> result;
    } cases[] = {
        {"checklist continues unticked", u"- [x] 우유"_s, {8, 0}, Result{u"- [x] 우유\n- [ ] "_s, {15, 0}}},
        {"number counts on", u"1. 우유"_s, {5, 0}, Result{u"1. 우유\n2. "_s, {9, 0}}},
        {"parenthesis kept", u"9) a"_s, {4, 0}, Result{u"9) a\n10) "_s, {9, 0}}},
        {"digits of another script continue unchanged", u"\u0661. a"_s, {4, 0},
            Result{u"\u0661. a\n\u0661. "_s, {8, 0}}},
        {"indented bullet, text right of the caret moves", u"  * 사과배"_s, {6, 0},
            Result{u"  * 사과\n  * 배"_s, {11, 0}}},
        {"quote continues", u"> 말"_s, {3, 0}, Result{u"> 말\n> "_s, {6, 0}}},
        {"empty item ends the list", u"앞\n- "_s, {4, 0}, Result{u"앞\n"_s, {2, 0}}},
        {"blank content ends the list", u"- [ ] \u3000"_s, {7, 0}, Result{u""_s, {0, 0}}},
        {"plain line is not handled", u"그냥 글"_s, {4, 0}, std::nullopt},
        {"a selection is not handled", u"- 사과"_s, {2, 2}, std::nullopt},
        {"caret before the marker", u"- 사과"_s, {0, 0}, std::nullopt},
        {"new table row below the caret line", u"| a | b |\n| - | - |\n| 1 | 2 |"_s, {25, 0},
            Result{u"| a | b |\n| - | - |\n| 1 | 2 |\n|   |   |"_s, {32, 0}}},
        {"table row from the header, line not split", u"| a | b | c |\n| - | - | - |"_s, {2, 0},
            Result{u"| a | b | c |\n|   |   |   |\n| - | - | - |"_s, {16, 0}}},
        {"separator line is no row", u"| - | - |"_s, {9, 0}, std::nullopt},
        {"empty last row leaves the table", u"| a | b |\n| - | - |\n| 1 | 2 |\n|   |   |"_s, {33, 0},
            Result{u"| a | b |\n| - | - |\n| 1 | 2 |\n"_s, {30, 0}}},
        {"empty last row with text below the table", u"| a |\n| - |\n|   |\n끝"_s, {14, 0},
            Result{u"| a |\n| - |\n\n끝"_s, {12, 0}}},
        {"empty row above the last adds a row", u"| a |\n|   |\n| 1 |"_s, {8, 0},
            Result{u"| a |\n|   |\n|   |\n| 1 |"_s, {14, 0}}},
        {"a row with text at the end adds a row", u"| a |\n| 1 |"_s, {9, 0},
            Result{u"| a |\n| 1 |\n|   |"_s, {14, 0}}},
        {"an empty line of its own is no table yet", u"|   |"_s, {2, 0}, Result{u"|   |\n|   |"_s, {8, 0}}},
        {"overflowing number keeps its marker", u"99999999999999999999. a"_s, {23, 0},
            Result{u"99999999999999999999. a\n99999999999999999999. "_s, {46, 0}}},
        {"largest number keeps its marker", u"9223372036854775807. a"_s, {22, 0},
            Result{u"9223372036854775807. a\n9223372036854775807. "_s, {44, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MarkdownEdit::newline(c.text, c.selection), c.result);
    }
}

TEST(MarkdownEdit, InsertBlock)
{
    // The block is set off by blank lines, adding only the breaks that are missing: after a single
    // break one more is added, and at the end of the text one break closes it. Without an offset
    // the caret goes to the block's end, 3 + 2 + 11 = 16 in the first case; with one it counts
    // from the block's start.
    const struct
    {
        const char *name;
        QString text;
        Range selection;
        std::optional<qsizetype> cursorOffset;
        Result result;
    } cases[] = {
        {"after a line", u"앞 글"_s, {3, 0}, std::nullopt, {u"앞 글\n\n| a |\n| - |\n"_s, {16, 0}}},
        {"into an empty text", u""_s, {0, 0}, 2, {u"| a |\n| - |\n"_s, {2, 0}}},
        {"between paragraphs", u"a\n\nb"_s, {2, 0}, std::nullopt, {u"a\n\n| a |\n| - |\n\nb"_s, {14, 0}}},
        {"replacing a selection", u"a X b"_s, {2, 1}, 0, {u"a \n\n| a |\n| - |\n\n b"_s, {4, 0}}},
        {"after a single break", u"a\nb"_s, {2, 0}, std::nullopt, {u"a\n\n| a |\n| - |\n\nb"_s, {14, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            MarkdownEdit::insertBlock(c.text, c.selection, u"| a |\n| - |"_s, c.cursorOffset), c.result);
    }
}

TEST(MarkdownEdit, LineIndex)
{
    // Position 8 is on the third line, as breaks stand at 3 and 4. Positions outside the text are
    // clamped to the first or last line.
    const QString text = u"앞 글\n\n| 이름"_s;
    EXPECT_EQ(MarkdownEdit::lineIndex(8, text), 2);
    EXPECT_EQ(MarkdownEdit::lineIndex(-3, text), 0);
    EXPECT_EQ(MarkdownEdit::lineIndex(500, text), 2);
    EXPECT_EQ(MarkdownEdit::lineIndex(5, u"a\r\nb\nc"_s), 1);
}

TEST(MarkdownEdit, BadInputGivesAResult)
{
    // Half of a surrogate pair is no valid character, but it counts as content: the item continues
    // and the text comes back unchanged before the new line.
    QString lone = u"- "_s;
    lone.append(QChar(0xDC00));
    EXPECT_EQ(MarkdownEdit::newline(lone, {3, 0})->text, lone + u"\n- "_s);
    const QString longLine = QString(1 << 20, u' ') + u"- x"_s;
    // The new line repeats the indentation and the marker but not the x. The break makes up for
    // that one character, so the caret ends at exactly twice the length.
    EXPECT_EQ(MarkdownEdit::newline(longLine, {longLine.size(), 0})->selection.location, longLine.size() * 2);
    EXPECT_EQ(
        MarkdownEdit::toggleLine(longLine, {0, 0}, LineKind::Checklist).text.size(), longLine.size() + 4);
}
