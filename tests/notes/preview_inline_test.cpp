/*
 * Checks how one line of text is cut into styled runs. Wiki links, tags and web links become runs
 * with a URL, highlights set a flag on the runs they cover, and the rest stays plain. The URLs of
 * wiki links and tags are the ones PreviewActions::resolve takes apart again, so the encoding here
 * has to match the decoding there.
 */
#include "core/notes/preview_inline.h"
#include "styled_run_printing.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

StyledRun link(const QString &text, const QString &url)
{
    return {text, url};
}

// Without a URL this is plain highlighted text; with one, the run is link and highlight at once.
StyledRun marked(const QString &text, const QString &url = {})
{
    StyledRun r{text, url};
    r.highlight = true;
    return r;
}

} // namespace

TEST(PreviewInline, WikiLinksAndTags)
{
    // Titles go into the URL untrimmed, as resolve does the trimming. A % becomes %25 and a #
    // becomes %23, so neither can be read as an escape or as the start of a fragment, while
    // slashes and brackets stay. A tag can't follow a letter and needs more than digits: a#b and
    // #123 are text, #2024년 is a tag.
    const struct
    {
        QString line;
        StyledText runs;
    } cases[] = {
        {u"[[주간 보고]]"_s,
            {link(u"[[주간 보고]] ↗"_s, u"brindlewick://link/%EC%A3%BC%EA%B0%84%20%EB%B3%B4%EA%B3%A0"_s)}},
        {u"[[Weekly plan]]"_s, {link(u"[[Weekly plan]] ↗"_s, u"brindlewick://link/Weekly%20plan"_s)}},
        {u"[[a/b]]"_s, {link(u"[[a/b]] ↗"_s, u"brindlewick://link/a/b"_s)}},
        {u"[[50%]]"_s, {link(u"[[50%]] ↗"_s, u"brindlewick://link/50%25"_s)}},
        {u"[[ 회의 ]]"_s, {link(u"[[ 회의 ]] ↗"_s, u"brindlewick://link/%20%ED%9A%8C%EC%9D%98%20"_s)}},
        {u"[[a)b]]"_s, {link(u"[[a)b]] ↗"_s, u"brindlewick://link/a)b"_s)}},
        {u"[[(초안]]"_s, {link(u"[[(초안]] ↗"_s, u"brindlewick://link/(%EC%B4%88%EC%95%88"_s)}},
        {u"[[#3 안건]]"_s, {link(u"[[#3 안건]] ↗"_s, u"brindlewick://link/%233%20%EC%95%88%EA%B1%B4"_s)}},
        {u"[[]] [[a]b]]"_s, {plainRun(u"[[]] [[a]b]]"_s)}},
        // A tag inside a title is part of the title, never a link of its own.
        {u"[[회의 #주간]]"_s,
            {link(
                u"[[회의 #주간]] ↗"_s, u"brindlewick://link/%ED%9A%8C%EC%9D%98%20%23%EC%A3%BC%EA%B0%84"_s)}},
        {u"[[(#초안)]] #다음"_s,
            {link(u"[[(#초안)]] ↗"_s, u"brindlewick://link/(%23%EC%B4%88%EC%95%88)"_s), plainRun(u" "_s),
                link(u"#다음"_s, u"brindlewick://tag/%EB%8B%A4%EC%9D%8C"_s)}},
        {u"#앞 [[가 #나]] [[다 #라]]"_s,
            {link(u"#앞"_s, u"brindlewick://tag/%EC%95%9E"_s), plainRun(u" "_s),
                link(u"[[가 #나]] ↗"_s, u"brindlewick://link/%EA%B0%80%20%23%EB%82%98"_s), plainRun(u" "_s),
                link(u"[[다 #라]] ↗"_s, u"brindlewick://link/%EB%8B%A4%20%23%EB%9D%BC"_s)}},
        {u"#개인금융부 회의"_s,
            {link(u"#개인금융부"_s, u"brindlewick://tag/%EA%B0%9C%EC%9D%B8%EA%B8%88%EC%9C%B5%EB%B6%80"_s),
                plainRun(u" 회의"_s)}},
        {u"a#b C# #123"_s, {plainRun(u"a#b C# #123"_s)}},
        {u"(#Tag)"_s, {plainRun(u"("_s), link(u"#Tag"_s, u"brindlewick://tag/Tag"_s), plainRun(u")"_s)}},
        {u"#2024년"_s, {link(u"#2024년"_s, u"brindlewick://tag/2024%EB%85%84"_s)}},
        {u"#a #b"_s,
            {link(u"#a"_s, u"brindlewick://tag/a"_s), plainRun(u" "_s),
                link(u"#b"_s, u"brindlewick://tag/b"_s)}},
        {u"[웹](https://example.com)"_s, {link(u"웹"_s, u"https://example.com"_s)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // The cut is compared as well as the text: neighbouring plain stretches have to come back
        // as one run, as in "a#b C# #123".
        EXPECT_EQ(PreviewInline::styled(c.line), c.runs);
    }
}

TEST(PreviewInline, Highlights)
{
    // This is the character PreviewInline uses as its highlight start. Standing in the note itself
    // with no partner, it has to come through as ordinary text.
    const QString lone = QChar(PreviewInline::highlightStart);
    // Four equals signs enclose nothing, so they stay as typed. A wiki link inside a highlight
    // keeps its URL and its arrow.
    const struct
    {
        QString line;
        StyledText runs;
    } cases[] = {
        {u"==중요=="_s, {marked(u"중요"_s)}},
        {u"===="_s, {plainRun(u"===="_s)}},
        {u"==a== and ==b=="_s, {marked(u"a"_s), plainRun(u" and "_s), marked(u"b"_s)}},
        {u"==[[회의]]=="_s, {marked(u"[[회의]] ↗"_s, u"brindlewick://link/%ED%9A%8C%EC%9D%98"_s)}},
        {u"==a== x"_s + lone, {marked(u"a"_s), plainRun(u" x"_s + lone)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(PreviewInline::styled(c.line), c.runs);
    }
}
