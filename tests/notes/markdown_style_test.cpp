/*
 * Checks how MarkdownStyle turns one line of a note, plus the fence state left by the line before,
 * into styled spans, an end state and a line height. The span tests print the result through
 * dump() and compare it with a short notation, so a failure shows the whole line's look at once.
 * Styling a note means feeding each line's endState into the next call, as the sample note does.
 * The remaining tests cover the sizes taken from the font settings, the signature that tells looks
 * apart, and the faded colour.
 */
#include "core/notes/markdown_style.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using Color = MarkdownStyle::Color;

namespace {

// Spans name colour roles rather than these values, so the span tests do not depend on them; the
// signature and faded colour tests do.
MarkdownStyle::Palette palette()
{
    return {QColor(0x11, 0x11, 0x11), QColor(0x77, 0x77, 0x77), QColor(0x2e, 0x7d, 0x32),
        QColor(0xc8, 0xe6, 0xc9), QColor(0xee, 0xee, 0xee)};
}

MarkdownStyle defaultStyle()
{
    return MarkdownStyle(palette(), NoteFontSettings{});
}

// The switch has no default, so a compiler can warn when a new Color is not handled here. Such a
// value would fall through to the empty string at the end.
QString colorName(Color c)
{
    switch (c) {
    case Color::Text:
        return u"text"_s;
    case Color::Muted:
        return u"muted"_s;
    case Color::Faded:
        return u"faded"_s;
    case Color::Accent:
        return u"accent"_s;
    case Color::AccentSoft:
        return u"soft"_s;
    case Color::CodeBackground:
        return u"code"_s;
    }
    return {};
}

// "start+length look" per span, "; " between spans; the look lists only what differs from base text
// at 15 points: the font ("22sb", "mono13"), the colour, "bg:" and its colour, "strike", "oblique".
std::string dump(const MarkdownStyle::LineStyle &style, double base = 15)
{
    // Unstyled text gets no span from styleLine(), so a plain line dumps as an empty string. A
    // span that differs in nothing would still print its start and length, and so could not go
    // unnoticed.
    QStringList parts;
    for (const MarkdownStyle::Span &s : style.spans) {
        QStringList look;
        const auto &a = s.attributes;
        // A monospaced font always shows its size, but its weight is not printed, so no case can
        // check for semibold code. In the other branch semibold alone is enough to print the size:
        // bold body text reads "15sb".
        if (a.font.mono)
            look << u"mono"_s + QString::number(a.font.size);
        else if (a.font.size != base || a.font.semibold)
            look << QString::number(a.font.size) + (a.font.semibold ? u"sb"_s : u""_s);
        if (a.foreground != Color::Text)
            look << colorName(a.foreground);
        if (a.background)
            look << u"bg:"_s + colorName(*a.background);
        if (a.strike)
            look << u"strike"_s;
        if (a.oblique)
            look << u"oblique"_s;
        // Start and length count UTF-16 units from the start of the line, marks included.
        parts << QString::number(s.start) + u'+' + QString::number(s.length) + u' ' + look.join(u' ');
    }
    return parts.join(u"; "_s).toStdString();
}

// One line styled on its own, outside any fence, with its expected spans in the notation of
// dump().
struct Case
{
    const char *name;
    QString line;
    QString spans;
};

} // namespace

TEST(MarkdownStyle, StylesBlockKinds)
{
    // Neighbouring runs with the same look form one span: in "# **a**" the heading mark with its
    // space and the opening stars give a single 0+4. Inner styles lie over the line's own, so a
    // link in a done item takes the accent colour but stays struck through. In "~~~a~~" the pair
    // starts at the second mark, which leaves the first one plain. The table row's escaped bar
    // belongs to its cell, so the cell runs from 1 to 8 unbroken.
    const Case cases[] = {
        {"nominal: heading 1", u"# 제목"_s, u"0+2 22sb faded; 2+2 22sb"_s},
        {"nominal: heading 2", u"## 제목"_s, u"0+3 17sb faded; 3+2 17sb"_s},
        {"nominal: heading 3 keeps the base size", u"### 메모"_s, u"0+4 15sb faded; 4+2 15sb"_s},
        {"robustness: four marks are no heading", u"#### 제목"_s, u""_s},
        {"robustness: no space is a tag", u"#제목"_s, u"0+3 accent"_s},
        {"robustness: indented heading", u" # 제목"_s, u""_s},
        {"nominal: done checklist", u"- [x] 우유"_s, u"0+6 faded; 6+2 muted strike"_s},
        {"nominal: open checklist", u"- [ ] 우유"_s, u"0+6 faded"_s},
        {"nominal: numbered item", u"  12) 항목"_s, u"0+6 muted"_s},
        {"nominal: quote", u"> 인용"_s, u"0+2 faded; 2+2 muted"_s},
        {"nominal: rule", u"---"_s, u"0+3 faded"_s},
        {"nominal: mixed rule", u"-*_"_s, u"0+3 faded"_s},
        {"robustness: two dashes", u"--"_s, u""_s},
        {"robustness: spaced dashes are a list item", u"- - -"_s, u"0+2 muted"_s},
        {"nominal: bold and italic", u"**굵게** 와 *기울임*"_s,
            u"0+2 faded; 2+2 15sb; 4+2 faded; 9+1 faded; 10+3 oblique; 13+1 faded"_s},
        {"robustness: stars inside a word", u"a*b*c"_s, u""_s},
        {"robustness: bold is not italic", u"**굵게**"_s, u"0+2 faded; 2+2 15sb; 4+2 faded"_s},
        {"nominal: bold inside a heading is at the base size", u"# **a**"_s,
            u"0+4 22sb faded; 4+1 15sb; 5+2 22sb faded"_s},
        {"nominal: link in a done item", u"- [x] [[링크]]"_s, u"0+6 faded; 6+6 accent strike"_s},
        {"nominal: tag after a space", u"오늘 #할일/집"_s, u"3+5 accent"_s},
        {"nominal: strike", u"~~취소~~"_s, u"0+2 faded; 2+2 muted strike; 4+2 faded"_s},
        {"nominal: highlight", u"==중요=="_s, u"0+2 faded; 2+2 bg:soft; 4+2 faded"_s},
        {"nominal: inline code", u"`x`"_s, u"0+1 faded; 1+1 mono13 bg:code; 2+1 faded"_s},
        {"robustness: short pairs get nothing", u"**** ~~~~ ``"_s, u""_s},
        {"robustness: a pair starts after a doubled mark", u"~~~a~~ ``b`"_s,
            u"1+2 faded; 3+1 muted strike; 4+2 faded; 8+1 faded; 9+1 mono13 bg:code; 10+1 faded"_s},
        {"robustness: a bracket inside a link ends it", u"[[a]b]] [[c]]"_s, u"8+5 accent"_s},
        {"nominal: table row", u"| a \\| b |"_s, u"0+1 mono13 faded; 1+8 mono13; 9+1 mono13 faded"_s},
        {"nominal: table separator", u"| - | - |"_s, u"0+9 mono13 faded"_s},
        {"robustness: empty line", u""_s, u""_s},
    };
    const MarkdownStyle style = defaultStyle();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // -1 is the state of a text block that has never been given one, and it has to count as
        // outside a fence.
        const MarkdownStyle::LineStyle line = style.styleLine(c.line, -1);
        EXPECT_EQ(dump(line), c.spans.toStdString());
        // No line in this table opens a fence, so each must end outside one, even the inline code
        // with its back ticks.
        EXPECT_EQ(line.endState, MarkdownStyle::outsideFence);
    }
}

TEST(MarkdownStyle, CarriesFencesFromLineToLine)
{
    const MarkdownStyle style = defaultStyle();
    // The same three back ticks open or close a fence depending on the state before them. They
    // count only at the very start of the line: indented by two blanks they are plain text outside
    // a fence and code inside one. Inside, heading and link marks are ignored and the whole line
    // is one code span.
    const struct
    {
        const char *name;
        QString line;
        int before;
        int after;
        QString spans;
    } cases[] = {
        {"nominal: opening fence", u"```swift"_s, MarkdownStyle::outsideFence, MarkdownStyle::insideFence,
            u"0+8 mono13 faded"_s},
        {"nominal: code stays plain", u"# 안 [[링크]]"_s, MarkdownStyle::insideFence,
            MarkdownStyle::insideFence, u"0+10 mono13 bg:code"_s},
        {"nominal: closing fence", u"```"_s, MarkdownStyle::insideFence, MarkdownStyle::outsideFence,
            u"0+3 mono13 faded"_s},
        {"robustness: an indented fence is no fence", u"  ```"_s, MarkdownStyle::outsideFence,
            MarkdownStyle::outsideFence, u""_s},
        {"robustness: an indented fence inside code", u"  ```"_s, MarkdownStyle::insideFence,
            MarkdownStyle::insideFence, u"0+5 mono13 bg:code"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MarkdownStyle::LineStyle line = style.styleLine(c.line, c.before);
        EXPECT_EQ(dump(line), c.spans.toStdString());
        EXPECT_EQ(line.endState, c.after);
    }
}

TEST(MarkdownStyle, StylesASampleNote)
{
    const QStringList note = {
        u"# 주간 회의"_s,
        u""_s,
        u"- [ ] [[예산]] 검토 #업무"_s,
        u"- [x] ~~자료~~ 준비"_s,
        u"```"_s,
        u"let a = 1"_s,
        u"```"_s,
        u"| 이름 | 금액 |"_s,
        u"| --- | --- |"_s,
        u"> ==메모== 끝"_s,
    };
    // Matched to the note by index, so a line added to one list needs its partner in the other. In
    // the done item the strike marks are struck through as well, because the look of the item lies
    // beneath them. In the quote, 0+4 joins the quote mark, its blank and the two highlight marks,
    // which are all faded.
    const QStringList expected = {
        u"0+2 22sb faded; 2+5 22sb"_s,
        u""_s,
        u"0+6 faded; 6+6 accent; 16+3 accent"_s,
        u"0+6 faded; 6+2 faded strike; 8+2 muted strike; 10+2 faded strike; 12+3 muted strike"_s,
        u"0+3 mono13 faded"_s,
        u"0+9 mono13 bg:code"_s,
        u"0+3 mono13 faded"_s,
        u"0+1 mono13 faded; 1+4 mono13; 5+1 mono13 faded; 6+4 mono13; 10+1 mono13 faded"_s,
        u"0+13 mono13 faded"_s,
        u"0+4 faded; 4+2 muted bg:soft; 6+2 faded; 8+2 muted"_s,
    };
    const MarkdownStyle style = defaultStyle();
    int state = -1;
    for (qsizetype i = 0; i < note.size(); ++i) {
        SCOPED_TRACE(note[i].toStdString());
        const MarkdownStyle::LineStyle line = style.styleLine(note[i], state);
        EXPECT_EQ(dump(line), expected[i].toStdString());
        // Without this hand-over "let a = 1" would be styled as body text, and the second fence
        // line would open a new fence instead of closing the first.
        state = line.endState;
    }
}

// The pen face at the same size setting has a larger base, and the other sizes follow from it.
// Heading sizes are rounded to whole points while the base and code sizes keep their fractions.
// The same factor gives the default style its first heading: 15 × 1.47 = 22.05, which rounds to
// 22.
TEST(MarkdownStyle, SizesFollowTheFontSettings)
{
    const MarkdownStyle pen(palette(), NoteFontSettings{NoteFontChoice::pen, 1, 1});
    EXPECT_DOUBLE_EQ(pen.baseSize(), 18.75);
    // Code and table lines use the monospaced face two points below the base size.
    const MarkdownStyle::LineStyle code = pen.styleLine(u"`x`"_s, -1);
    // Guards the index below: mark, code and mark make three spans, and the middle one carries the
    // code font.
    ASSERT_EQ(code.spans.size(), 3);
    // 18.75 − 2 = 16.75, just as the default 15 gives the "mono13" of the other tests.
    EXPECT_DOUBLE_EQ(code.spans[1].attributes.font.size, 16.75);
    // 18.75 × 1.47 = 27.56 rounds to 28.
    EXPECT_DOUBLE_EQ(pen.styleLine(u"# a"_s, -1).spans.first().attributes.font.size, 28);
}

TEST(MarkdownStyle, OnlyHeadingsStandTallerThanTheBody)
{
    const MarkdownStyle style = defaultStyle();
    const MarkdownStyle pen(palette(), NoteFontSettings{NoteFontChoice::pen, 1, 1});
    const struct
    {
        const char *name;
        // A reference, so both styles are named variables declared ahead of the table; a temporary
        // written into a row would not be a safe habit to copy for styles used after it.
        const MarkdownStyle &style;
        QString line;
        int before;
        double height;
    } cases[] = {
        {"body at 15 × 1.8", style, u"본문"_s, -1, 27},
        {"first heading at 22 × 1.8", style, u"# 제목"_s, -1, 22 * 1.8},
        {"second heading at 17 × 1.8", style, u"## 제목"_s, -1, 17 * 1.8},
        {"third heading at the body size", style, u"### 메모"_s, -1, 27},
        {"a table line in the smaller face", style, u"| 이름 | 금액 |"_s, -1, 27},
        {"a fence line", style, u"```"_s, -1, 27},
        {"code inside a fence", style, u"let a = 1"_s, MarkdownStyle::insideFence, 27},
        {"a heading mark inside a fence", style, u"# 제목"_s, MarkdownStyle::insideFence, 27},
        {"four marks are no heading", style, u"#### 제목"_s, -1, 27},
        {"a tag is no heading", style, u"#제목"_s, -1, 27},
        {"the pen's body at 18.75 × 1.8", pen, u"본문"_s, -1, 18.75 * 1.8},
        {"the pen's table line", pen, u"| a |"_s, -1, 18.75 * 1.8},
        {"the pen's first heading at 28 × 1.8", pen, u"# a"_s, -1, 28 * 1.8},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Height follows the base size, not the face in use: a table line is set at 13 points but
        // still stands 15 × 1.8 = 27 tall. The state counts too, as "# 제목" is 39.6 tall outside a
        // fence and 27 inside one.
        EXPECT_DOUBLE_EQ(c.style.lineHeight(c.line, c.before), c.height);
    }
}

TEST(MarkdownStyle, SignatureFollowsTheLook)
{
    const MarkdownStyle base = defaultStyle();
    MarkdownStyle::Palette otherAccent = palette();
    otherAccent.accent = QColor(0x15, 0x65, 0xc0);
    MarkdownStyle::Palette otherMuted = palette();
    otherMuted.muted = QColor(0x99, 0x99, 0x99);
    // Each row changes one setting against the base style. The muted colour is left out of the
    // signature, so code that compares signatures to notice a new look will not notice a change of
    // that colour alone.
    const struct
    {
        const char *name;
        MarkdownStyle style;
        bool differs;
    } cases[] = {
        {"same look", MarkdownStyle(palette(), NoteFontSettings{}), false},
        {"accent", MarkdownStyle(otherAccent, NoteFontSettings{}), true},
        {"muted is not part of it", MarkdownStyle(otherMuted, NoteFontSettings{}), false},
        {"font choice", MarkdownStyle(palette(), NoteFontSettings{NoteFontChoice::mono, 1, 1}), true},
        {"size", MarkdownStyle(palette(), NoteFontSettings{NoteFontChoice::system, 2, 1}), true},
        {"spacing", MarkdownStyle(palette(), NoteFontSettings{NoteFontChoice::system, 1, 2}), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.style.signature() != base.signature(), c.differs);
    }
}

TEST(MarkdownStyle, FadedIsMutedAtLowAlpha)
{
    const QColor faded = defaultStyle().color(Color::Faded);
    // rgb() leaves the alpha out, so this compares the colour itself and the next check covers the
    // transparency.
    EXPECT_EQ(faded.rgb(), palette().muted.rgb());
    // QColor stores alpha as an integer, so 0.45 does not come back exactly and needs a tolerance.
    EXPECT_NEAR(faded.alphaF(), 0.45, 0.01);
}
