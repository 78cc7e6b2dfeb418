/*
 * Checks how one piece of inline Markdown becomes a StyledText, a sequence of runs that each carry
 * text, style flags and a link. Every table row goes through InlineMarkdown::read and is compared
 * with runs built by styled or plainRun, so text, style and the places where runs split must all
 * match. Syntax that does not complete is expected back as literal text.
 */
#include "core/notes/inline_markdown.h"
#include "styled_run_printing.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Builds an expected run from letters: b for strong, i for emphasis, s for strikethrough, c for
// code. Order does not matter and flags combine, so "bi" sets both strong and emphasis; an empty
// string leaves all four off.
StyledRun styled(const QString &text, const char *flags, const QString &link = {})
{
    StyledRun r{text, link};
    const QString f = QString::fromLatin1(flags);
    r.strong = f.contains(u'b');
    r.emphasis = f.contains(u'i');
    r.strikethrough = f.contains(u's');
    r.code = f.contains(u'c');
    return r;
}

} // namespace

TEST(InlineMarkdown, ReadsEmphasisCodeAndStrikethrough)
{
    // Nested styles add up: in "*a **b** c*" the middle run is both strong and emphasised, giving
    // three runs. Underscores inside a word and asterisks with spaces around them open nothing.
    // One or two tildes strike text out, but three stay literal. A code span loses one space at
    // each end, and markers inside it are not read.
    const struct
    {
        QString text;
        StyledText runs;
    } cases[] = {
        {u"**굵게** *기울임* ~~취소~~ `코드`"_s,
            {styled(u"굵게"_s, "b"), plainRun(u" "_s), styled(u"기울임"_s, "i"), plainRun(u" "_s),
                styled(u"취소"_s, "s"), plainRun(u" "_s), styled(u"코드"_s, "c")}},
        {u"__strong__ _em_"_s, {styled(u"strong"_s, "b"), plainRun(u" "_s), styled(u"em"_s, "i")}},
        {u"***both***"_s, {styled(u"both"_s, "bi")}},
        {u"*a **b** c*"_s, {styled(u"a "_s, "i"), styled(u"b"_s, "bi"), styled(u" c"_s, "i")}},
        {u"snake_case_name"_s, {plainRun(u"snake_case_name"_s)}},
        {u"2 * 3 * 4"_s, {plainRun(u"2 * 3 * 4"_s)}},
        {u"**열림"_s, {plainRun(u"**열림"_s)}},
        {u"~한 개~ ~~~세 개~~~"_s, {styled(u"한 개"_s, "s"), plainRun(u" ~~~세 개~~~"_s)}},
        {u"``a ` b``"_s, {styled(u"a ` b"_s, "c")}},
        {u"` a `"_s, {styled(u"a"_s, "c")}},
        {u"`*코드 안*`"_s, {styled(u"*코드 안*"_s, "c")}},
        {u"`열린 코드"_s, {plainRun(u"`열린 코드"_s)}},
        {u"\\*별표\\* \\[x\\]"_s, {plainRun(u"*별표* [x]"_s)}},
        {u"&amp; &lt;b&gt; &#44032; &#xAC00; &bogus;"_s, {plainRun(u"& <b> 가 가 &bogus;"_s)}},
        {u"  두  칸  "_s, {plainRun(u"  두  칸  "_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(InlineMarkdown::read(c.text), c.runs);
    }
}

TEST(InlineMarkdown, DecodesEveryNamedReferenceOfHtml5)
{
    // Names are case-sensitive and need their semicolon, so "&AMP;" decodes while "&Amp;" and
    // "&hearts " stay as typed. One name can yield two code points, as "&NotEqualTilde;" does.
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {u"&hearts; &copy; &nbsp;"_s, u"♥ © \u00a0"_s},
        {u"&CounterClockwiseContourIntegral;"_s, u"∳"_s},
        {u"&NotEqualTilde;"_s, u"≂\u0338"_s},
        {u"&Afr;"_s, QString::fromUcs4(U"\U0001D504")},
        {u"&AMP; &Amp;"_s, u"& &Amp;"_s},
        {u"&hearts &heartsx;"_s, u"&hearts &heartsx;"_s},
        {u"&;"_s, u"&;"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        // A single run is expected, so decoded characters must join the text around them instead
        // of starting runs of their own.
        EXPECT_EQ(InlineMarkdown::read(c.text), StyledText{plainRun(c.shown)});
    }
}

TEST(InlineMarkdown, ShowsReferencesToControlsAndNoncharactersAsReplacement)
{
    // What the preview would take for layout stays on its line as U+FFFD; the neighbours of each
    // range, and the tab, are text.
    const QString replaced = QString(QChar::ReplacementCharacter);
    // Each reference yields its own replacement character, without merging: seven references in
    // the fifth row give seven. Zero, surrogates and values above 0x10FFFF are replaced too.
    const struct
    {
        QString text;
        QString shown;
    } cases[] = {
        {u"첫째&#13;둘째"_s, u"첫째"_s + replaced + u"둘째"_s},
        {u"&#10;"_s, replaced},
        {u"&#x0A;&#x0d;&NewLine;"_s, replaced.repeated(3)},
        {u"가&#xFDD0;나&#xFDD1;다"_s, u"가"_s + replaced + u"나"_s + replaced + u"다"_s},
        {u"&#1;&#31;&#127;&#x80;&#x85;&#x9F;&#12;"_s, replaced.repeated(7)},
        {u"&#xFDEF;&#xFFFE;&#xFFFF;&#x1FFFE;&#x10FFFF;"_s, replaced.repeated(5)},
        {u"&#0;&#x110000;&#xD800;"_s, replaced.repeated(3)},
        {u"&#9;&Tab;&#32;&#xA0;&#xFDCF;&#xFDF0;&#xFFFD;&#x1F600;"_s,
            u"\t\t \u00a0\uFDCF\uFDF0\uFFFD"_s + QString::fromUcs4(U"\U0001F600")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(InlineMarkdown::read(c.text), StyledText{plainRun(c.shown)});
    }
}

TEST(InlineMarkdown, ShowsTypedNoncharactersAsReplacement)
{
    // Typed rather than referenced, in text and in code alike; the characters beside them, and
    // those just outside the noncharacter ranges, stay.
    const QString replaced = QString(QChar::ReplacementCharacter);
    // Two code points, but four UTF-16 units. With the two characters added in the row that uses
    // it, the text has six units yet expects four replacements, so a surrogate pair must be
    // replaced as one character.
    const QString astral = QString::fromUcs4(U"\U0001FFFE\U0010FFFF");
    // A replacement must not split a run: the strong, code and link rows each keep their styled
    // text in one piece.
    const struct
    {
        QString text;
        StyledText runs;
    } cases[] = {
        {u"가\uFDD0나\uFDD1다"_s, {plainRun(u"가"_s + replaced + u"나"_s + replaced + u"다"_s)}},
        {u"\uFDD0"_s, {plainRun(replaced)}},
        {u"**굵\uFDD1게** `코\uFDD0드`"_s,
            {styled(u"굵"_s + replaced + u"게"_s, "b"), plainRun(u" "_s),
                styled(u"코"_s + replaced + u"드"_s, "c")}},
        {u"끝"_s + astral + u"\uFFFE\uFDEF"_s, {plainRun(u"끝"_s + replaced.repeated(4))}},
        {u"\uFDCF\uFDF0\uFFFD"_s, {plainRun(u"\uFDCF\uFDF0\uFFFD"_s)}},
        {u"[링\uFDD0크](https://example.com)"_s,
            {styled(u"링"_s + replaced + u"크"_s, "", u"https://example.com"_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(InlineMarkdown::read(c.text), c.runs);
    }
}

TEST(InlineMarkdown, ReadsLinks)
{
    // A link spanning several styles is repeated on each run, and its title is dropped.
    // Parentheses in an address must balance, so "[a](b(c)" stays text. Links do not nest: the
    // inner one wins and the outer brackets become text. An address in angle brackets gains
    // "mailto:" when it is an email. An image becomes a plain "!" followed by an ordinary link.
    const struct
    {
        QString text;
        StyledText runs;
    } cases[] = {
        {u"[웹](https://example.com)"_s, {styled(u"웹"_s, "", u"https://example.com"_s)}},
        {u"[**굵은** 링크](https://a.b \"제목\")"_s,
            {styled(u"굵은"_s, "b", u"https://a.b"_s), styled(u" 링크"_s, "", u"https://a.b"_s)}},
        {u"[a](<https://x y>)"_s, {styled(u"a"_s, "", u"https://x y"_s)}},
        {u"[a](https://w.org/a_(b))"_s, {styled(u"a"_s, "", u"https://w.org/a_(b)"_s)}},
        {u"[a](b(c)"_s, {plainRun(u"[a](b(c)"_s)}},
        {u"[\\[\\[x\\]\\] ↗](brindlewick://link/x)"_s, {styled(u"[[x]] ↗"_s, "", u"brindlewick://link/x"_s)}},
        {u"[바깥 [안](u1)](u2)"_s,
            {plainRun(u"[바깥 "_s), styled(u"안"_s, "", u"u1"_s), plainRun(u"](u2)"_s)}},
        {u"[참조][ref]"_s, {plainRun(u"[참조][ref]"_s)}},
        {u"<https://example.com/a>"_s, {styled(u"https://example.com/a"_s, "", u"https://example.com/a"_s)}},
        {u"<me@example.com>"_s, {styled(u"me@example.com"_s, "", u"mailto:me@example.com"_s)}},
        {u"![그림](file:///etc/x.png)"_s, {plainRun(u"!"_s), styled(u"그림"_s, "", u"file:///etc/x.png"_s)}},
        {u"*[a](u)*"_s, {styled(u"a"_s, "i", u"u"_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(InlineMarkdown::read(c.text), c.runs);
    }
}

TEST(InlineMarkdown, KeepsRawHtmlAsText)
{
    // Unlike the bracketed addresses in ReadsLinks, tags keep their angle brackets, and <b> gives
    // no strong run; the whole input returns as one plain run.
    const QString html = u"<img src=file:///etc/passwd> <b>굵게?</b> <script>x</script>"_s;
    EXPECT_EQ(InlineMarkdown::read(html), StyledText{plainRun(html)});
}
