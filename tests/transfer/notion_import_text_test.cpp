/*
 * Checks the text functions of the import one by one, with tables of input and expected output and
 * without a zip or a store. Raw bytes are decoded to text with uniform line breaks, and further
 * functions split that text into CSV rows, read dates from cells, clean exported names and turn a
 * page into a note body. The cases fix what happens to malformed input, which is kept as text or
 * reported as no value and does not raise an error.
 */
#include "core/transfer/notion_import_text.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Both letter cases appear, so an id must be recognised whether its digits are written in capitals
// or not.
const QString id = u"0123456789abcdef0123456789ABCDEF"_s;

// Gives local wall-clock time, matching cells that name no time zone.
QDateTime local(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

} // namespace

TEST(NotionImportText, DecodesText)
{
    // Only the mark at the very start is dropped, so of two marks the second stays as a character.
    // Each undecodable byte becomes one replacement character. 0xC7 would begin a longer sequence,
    // but "z" cannot continue it, so "z" must survive.
    const struct
    {
        const char *name;
        QByteArray data;
        QString text;
    } cases[] = {
        {"byte-order mark and CR LF", "\xEF\xBB\xBF# 제목\r\n본문\r\n", u"# 제목\n본문\n"_s},
        {"lone CR is a line break", "a\rb\r\n", u"a\nb\n"_s},
        {"only one mark goes", "\xEF\xBB\xBF\xEF\xBB\xBFx", u"\uFEFFx"_s},
        {"undecodable bytes", "a\xFF\xC7z", u"a\uFFFD\uFFFDz"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotionImport::text(c.data), c.text);
    }
}

TEST(NotionImportText, ParsesCSV)
{
    // A line break ends a row, and one at the end of the text starts no further row, yet an empty
    // line in between is a row with one empty field. A quote opens a quoted part even inside a
    // field: in ab"c,d the quote is never closed, so the commas and breaks up to the end of the
    // text all belong to that single field. A CR is dropped outside quotes and kept inside.
    const struct
    {
        const char *name;
        QString text;
        QList<QStringList> rows;
    } cases[] = {
        {"plain", u"Name,Date\nA,2024-01-01\n"_s, {{u"Name"_s, u"Date"_s}, {u"A"_s, u"2024-01-01"_s}}},
        {"last line without a break", u"a,b\nc,d"_s, {{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}},
        {"empty second line", u"a,b\n\n"_s, {{u"a"_s, u"b"_s}, {u""_s}}},
        {"fields stay untrimmed", u" a , b \n"_s, {{u" a "_s, u" b "_s}}},
        {"doubled quote", u"\"say \"\"hi\"\"\",x\n"_s, {{u"say \"hi\""_s, u"x"_s}}},
        {"commas and breaks in quotes", u"\"a,b\nc\r\",d\n"_s, {{u"a,b\nc\r"_s, u"d"_s}}},
        {"CR outside quotes dropped", u"a,b\r\nc\r\n"_s, {{u"a"_s, u"b"_s}, {u"c"_s}}},
        {"quote inside a field opens quotes", u"ab\"c,d\ne,f\n"_s, {{u"abc,d\ne,f\n"_s}}},
        {"trailing empty field", u"a,\n"_s, {{u"a"_s, u""_s}}},
        {"empty text", u""_s, {}},
        {"non-ASCII", u"회의,\"진행 중\"\n"_s, {{u"회의"_s, u"진행 중"_s}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotionImport::parseCSV(c.text), c.rows);
    }
}

TEST(NotionImportText, ParsesDates)
{
    using NotionImport::ParsedDate;
    // An impossible date gives no value, but an impossible time, such as 25:00 or 7:5 with its
    // single minute digit, only loses the time. Of a range the start counts, so a cell that begins
    // with the arrow has no date. At 12 o'clock the morning mark means hour 0 and the afternoon
    // mark hour 12. Where both kinds of mark appear, 오후 7:05 AM stays 19:05, while 오후 12:05 AM
    // becomes 0:05.
    const struct
    {
        QString cell;
        // The flag beside the date tells midnight given as a time from a date without one.
        std::optional<ParsedDate> date;
    } cases[] = {
        {u"2024-03-05"_s, ParsedDate{local(2024, 3, 5), false}},
        {u"  2024/3/5 "_s, ParsedDate{local(2024, 3, 5), false}},
        {u"2024.03.05"_s, ParsedDate{local(2024, 3, 5), false}},
        {u"2024년 3월 5일 오후 2:30"_s, ParsedDate{local(2024, 3, 5, 14, 30), true}},
        {u"2024년3월5일"_s, ParsedDate{local(2024, 3, 5), false}},
        {u"March 5, 2024 12:15 AM"_s, ParsedDate{local(2024, 3, 5, 0, 15), true}},
        {u"March 5, 2024 → March 7, 2024"_s, ParsedDate{local(2024, 3, 5), false}},
        {u"2024-03-05 09:00 → 2024-03-05 11:00"_s, ParsedDate{local(2024, 3, 5, 9, 0), true}},
        {u"Sept. 9, 2024"_s, ParsedDate{local(2024, 9, 9), false}},
        {u"Mayo 9, 2024"_s, ParsedDate{local(2024, 5, 9), false}},
        {u"Foo 9, 2024"_s, std::nullopt},
        {u"2024/2/30"_s, std::nullopt},
        {u"2023-02-29"_s, std::nullopt},
        {u"2024-02-29"_s, ParsedDate{local(2024, 2, 29), false}},
        {u"2024-13-01"_s, std::nullopt},
        {u"2024-01-00"_s, std::nullopt},
        {u"2024-03-05 25:00"_s, ParsedDate{local(2024, 3, 5), false}},
        {u"2024-03-05 10:60"_s, ParsedDate{local(2024, 3, 5), false}},
        {u"2024-01-15 오전 12:05"_s, ParsedDate{local(2024, 1, 15, 0, 5), true}},
        {u"2024-01-15 오후 12:05"_s, ParsedDate{local(2024, 1, 15, 12, 5), true}},
        {u"2024-01-15 7:5"_s, ParsedDate{local(2024, 1, 15), false}},
        {u"2024-01-15 7:05 pm"_s, ParsedDate{local(2024, 1, 15, 19, 5), true}},
        {u"2024-01-15 오후 7:05 AM"_s, ParsedDate{local(2024, 1, 15, 19, 5), true}},
        {u"2024-01-15 오후 12:05 AM"_s, ParsedDate{local(2024, 1, 15, 0, 5), true}},
        {u"내일"_s, std::nullopt},
        {u"March 5"_s, std::nullopt},
        {u"→ 2024-03-05"_s, std::nullopt},
        {u"   "_s, std::nullopt},
    };
    for (const auto &c : cases) {
        // The cell itself labels the case, as this table has no names.
        SCOPED_TRACE(c.cell.toStdString());
        EXPECT_EQ(NotionImport::parseDate(c.cell), c.date);
    }
}

TEST(NotionImportText, CleansNames)
{
    // An id is cut only when it is exactly 32 digits after a blank. With a 0 in front there are
    // 33, so the name stays whole. Percent escapes are decoded, but the sign in "50% done" begins
    // no escape and is kept. The result can be empty, so callers need a title to fall back on.
    const struct
    {
        QString name;
        QString clean;
    } cases[] = {
        {u"Tasks%20abc "_s + id, u"Tasks abc"_s},
        {u"회의록 "_s + id, u"회의록"_s},
        {u"  plain name "_s, u"plain name"_s},
        {u"50% done "_s + id, u"50% done"_s},
        {u"no blank"_s + id, u"no blank"_s + id},
        {u"33 digits 0"_s + id, u"33 digits 0"_s + id},
        {u"🎉 파티 "_s + id, u"🎉 파티"_s},
        {u"%20"_s, u""_s},
        {u" "_s + id, u""_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(NotionImport::cleanName(c.name), c.clean);
    }
}

// Links are rewritten by their target. A relative path to a page or table becomes an in-app link,
// while a target with a scheme stays, even if it ends in .md or .csv. In "Folder/a:b.md" the colon
// follows a slash, so it marks no scheme. Images become a short text with the alt text or, failing
// that, the file name, and this also works inside a link's text.
TEST(NotionImportText, CleansPageBodies)
{
    // Layout tags vanish and their contents stay, but code is left untouched. A code span needs a
    // closing run of the same length on the same line, so in the unmatched case the tag between
    // the backticks is removed and three backticks remain. A fence closes only with a run at least
    // as long as its opening: "~~~" does not end "~~~~". An unclosed fence protects everything to
    // the end.
    const struct
    {
        const char *name;
        QString text;
        // Set for row pages, whose properties are already in the table. Only the block right after
        // the heading goes: in "A: 1", blank line, "B: 2" the blank line ends it, so "B: 2" stays.
        bool stripProperties;
        // Blank lines are trimmed at both ends and longer gaps shrink to one blank line, but the
        // indent of the first line is kept because it can carry meaning in Markdown.
        QString body;
    } cases[] = {
        {"row page", u"# Title\n\nStatus: Done\nTags: a, b\n\nText"_s, true, u"Text"_s},
        {"page keeps properties", u"# Title\n\nStatus: Done\nTags: a, b\n\nText"_s, false,
            u"Status: Done\nTags: a, b\n\nText"_s},
        {"properties further down stay", u"# T\nA: 1\n\nB: 2\nText"_s, true, u"B: 2\nText"_s},
        {"no heading keeps the first line", u"\n  first line\n# later"_s, false, u"  first line\n# later"_s},
        {"lines before the heading go", u"\n  \n  # Title  \nbody"_s, false, u"body"_s},
        {"a lone mark is no heading", u"#\nbody"_s, false, u"#\nbody"_s},
        {"image with empty alt text", u"![](Page%201/image%20one.png)"_s, false, u"(그림: image one)"_s},
        {"image with alt text", u"![ chart ](x.png)"_s, false, u"(그림: chart)"_s},
        {"page link", u"see [Meeting%20notes](Meeting%20notes%20"_s + id + u".md) now"_s, false,
            u"see [[Meeting notes]] now"_s},
        {"table link", u"[Tasks "_s + id + u"](Tasks%20"_s + id + u".csv)"_s, false, u"[[Tasks]]"_s},
        {"PDF link stays", u"[manual](manual.pdf)"_s, false, u"[manual](manual.pdf)"_s},
        {"web link stays", u"[site](https://example.com)"_s, false, u"[site](https://example.com)"_s},
        {"a web address ending in .md stays", u"[도움말](https://help.obsidian.md)"_s, false,
            u"[도움말](https://help.obsidian.md)"_s},
        {"an app link to a page file stays", u"[Note](obsidian://open?vault=v&file=Note.md)"_s, false,
            u"[Note](obsidian://open?vault=v&file=Note.md)"_s},
        {"any scheme is an address", u"[a](x-app:Page.csv) [b](mailto:b@c.md)"_s, false,
            u"[a](x-app:Page.csv) [b](mailto:b@c.md)"_s},
        {"a colon further in is a page", u"[a](Folder/a:b.md)"_s, false, u"[[a]]"_s},
        {"image inside a link text", u"[![](a.png) more](Page.md)"_s, false, u"[[(그림: a) more]]"_s},
        {"brackets that are no link, then a link", u"[a] [b] and [c](C.md)"_s, false, u"[a] [b] and [[c]]"_s},
        {"a link after an exclamation", u"wow! [x](X.md), wow![y](Y.md)"_s, false,
            u"wow! [[x]], wow(그림: y)"_s},
        {"a lone angle bracket, then a tag", u"a < b<br>c <div>"_s, false, u"a < bc"_s},
        {"layout tags", u"<ASIDE>💡 tip</aside><Span class=\"x\">s</span><br/>"_s, false, u"💡 tips"_s},
        {"other HTML stays", u"<script>x</script><img src=\"https://e.com/a.png\">"_s, false,
            u"<script>x</script><img src=\"https://e.com/a.png\">"_s},
        {"tags in a code span stay", u"`<br>` and ``a`<span>`` but<br>"_s, false,
            u"`<br>` and ``a`<span>`` but"_s},
        {"a code span ends with its line", u"`a<br>\nb<br>`"_s, false, u"`a\nb`"_s},
        {"an escaped backtick opens no span", u"\\`<br>`"_s, false, u"\\``"_s},
        {"an unmatched run is text", u"``<br>`"_s, false, u"```"_s},
        {"tags in a fenced block stay", u"```html\n<div>x</div><br>\n```\n<div>y</div>"_s, false,
            u"```html\n<div>x</div><br>\n```\ny"_s},
        {"an indented tilde fence", u"- a\n  ~~~~\n  <br>\n  ~~~\n  ~~~~\n<br>b"_s, false,
            u"- a\n  ~~~~\n  <br>\n  ~~~\n  ~~~~\nb"_s},
        {"an unclosed fence runs to the end", u"<br>a\n```\n<br>"_s, false, u"a\n```\n<br>"_s},
        {"backticks after a fence open no fence", u"``` a `b`\n<br>c"_s, false, u"``` a `b`\nc"_s},
        {"five breaks become two", u"a\n\n\n\n\nb"_s, false, u"a\n\nb"_s},
        {"ends trimmed", u"\n\n  a \n\t\n"_s, false, u"  a"_s},
        {"empty", u""_s, true, u""_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotionImport::pageBody(c.text, c.stripProperties), c.body);
    }
}
