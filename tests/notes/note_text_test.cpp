/*
 * Checks the functions that read headings, tags, links, checklist items and excerpts out of a
 * note's plain text, and the one that ticks a box. Many tests run a table of short texts with
 * their expected results. Others take the text patterns as the definition and compare the scanning
 * functions with them, over every short text that firstDisagreeing() can build from a few deciding
 * letters, over seeded random texts and over chosen awkward ones. The last test holds the note
 * reader, the tag counter, the preview and the editor's styling to one answer on what a tag is.
 */
#include "core/notes/markdown_style.h"
#include "core/notes/note_text.h"
#include "core/notes/preview_inline.h"
#include "core/notes/tag_counts.h"
#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"

#include <QRandomGenerator>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using NoteText::ChecklistItem;
using NoteText::Heading;

namespace {

// Lines count from 0: the headings stand on 0, 2 and 5, the checklist items on 3 and 4. The "#1"
// at the end is all digits and so no tag.
const QString sample = u"# 펀드 권유자\n일정 : 개인금융부 미팅 후 정리 #개인금융부 #회의\n## 체크\n"
                       u"- [ ] [[주담대 심사 체크리스트]]\n- [x] 투자권유대행인 등록 요건 확인\n## 참고\n"
                       u"[[개인금융부 미팅]] ↗ 이슈 #1"_s;

// The first of every text of up to `longest` characters from `letters`, shortest first, that
// `agree` says no to.
std::optional<QString> firstDisagreeing(
    const QString &letters, int longest, const std::function<bool(const QString &)> &agree)
{
    for (int length = 0; length <= longest; ++length) {
        int combinations = 1;
        // The number of texts of this length, letters to the power of length, has to fit an int: 9
        // letters at length 6 give 531441, but at length 10 they would overflow.
        for (int i = 0; i < length; ++i)
            combinations *= int(letters.size());
        // Reads n as a number in base letters.size(), lowest digit first, so each n gives a
        // different text. With the letters "[]a \n", length 2 and n = 7, the digits are 2 and 1
        // and the text is "a]".
        for (int n = 0; n < combinations; ++n) {
            QString text;
            for (int i = 0, rest = n; i < length; ++i, rest /= int(letters.size()))
                text += letters[rest % letters.size()];
            if (!agree(text))
                return text;
        }
    }
    return std::nullopt;
}

} // namespace

TEST(NoteText, ReadsTheSampleNote)
{
    EXPECT_EQ(NoteText::tags(sample), (QStringList{u"개인금융부"_s, u"회의"_s}));
    EXPECT_EQ(NoteText::links(sample), (QStringList{u"주담대 심사 체크리스트"_s, u"개인금융부 미팅"_s}));
    EXPECT_EQ(NoteText::headings(sample),
        (QList<Heading>{{1, u"펀드 권유자"_s, 0}, {2, u"체크"_s, 2}, {2, u"참고"_s, 5}}));
    const QList<ChecklistItem> items = NoteText::checklist(sample);
    // Stops the test on a mismatch, because items[0] is used below and the list could be empty.
    ASSERT_EQ(items,
        (QList<ChecklistItem>{
            {3, false, u"[[주담대 심사 체크리스트]]"_s}, {4, true, u"투자권유대행인 등록 요건 확인"_s}}));
    EXPECT_EQ(NoteText::linkedTitle(items[0].text), u"주담대 심사 체크리스트"_s);

    const QString ticked = NoteText::settingChecklist(sample, 3, true);
    EXPECT_EQ(ticked, QString(sample).replace(u"- [ ] [["_s, u"- [x] [["_s));
    EXPECT_TRUE(NoteText::checklist(ticked).first().done);
}

TEST(NoteText, Tags)
{
    // Spellings that differ in case count once, as first written. A "#" right after a letter or
    // another "#" opens no tag, so "#a#b" gives only a. A name of number characters alone is none
    // either, be they full-width, Chinese numerals or a fraction; one hyphen or letter more makes
    // it a tag. Fenced code is read like other text.
    const struct
    {
        QString text;
        QStringList tags;
    } cases[] = {
        {u"#Tag #tag #TAG"_s, {u"Tag"_s}},
        {u"x#tag ##tag"_s, {}},
        {u"(#tag)"_s, {u"tag"_s}},
        {u"#2024 #１２ #一二 #½"_s, {}},
        {u"#2024-05 #1차 #a/b #snake_case"_s, {u"2024-05"_s, u"1차"_s, u"a/b"_s, u"snake_case"_s}},
        {u"## 체크 #할일"_s, {u"할일"_s}},
        {u"#a#b\t#c\n#d"_s, {u"a"_s, u"c"_s, u"d"_s}},
        {u"```\n#코드\n```"_s, {u"코드"_s}},
        {u"#\u00c9t\u00e9 #\u00e9t\u00e9"_s, {u"\u00c9t\u00e9"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NoteText::tags(c.text), c.tags);
    }
}

TEST(NoteText, Links)
{
    // Titles are trimmed, and one left empty is dropped, an ideographic space counting as blank. A
    // title holds no bracket and no line break, so of a link opened inside another only the inner
    // one counts. Repeats are found by composed, lower-case form: "Café" and "CAFE" with a
    // combining accent are one link.
    const struct
    {
        QString text;
        QStringList links;
    } cases[] = {
        {u"[[ 회의 ]]"_s, {u"회의"_s}},
        {u"[[ ]] [[\u3000]]"_s, {}},
        {u"[[a]b]]"_s, {}},
        {u"[[[a]]"_s, {u"a"_s}},
        {u"[[Weekly]] [[weekly]] [[ WEEKLY ]]"_s, {u"Weekly"_s}},
        {u"[[a\nb]] [[c]]"_s, {u"c"_s}},
        {u"[[열림 [[닫힘]] ]]"_s, {u"닫힘"_s}},
        {u"[[Caf\u00e9]] [[CAFE\u0301]]"_s, {u"Caf\u00e9"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NoteText::links(c.text), c.links);
    }
}

TEST(NoteText, Headings)
{
    // A heading is one to three "#" at the very start of the line and then a blank or a tab. The
    // title is trimmed and may be empty, as in "#  ", while a bare "#" is no heading.
    const struct
    {
        QString line;
        std::optional<Heading> heading;
    } cases[] = {
        {u"#### 제목"_s, std::nullopt},
        {u" # 제목"_s, std::nullopt},
        {u"#제목"_s, std::nullopt},
        {u"#"_s, std::nullopt},
        {u"#\t제목"_s, Heading{1, u"제목"_s, 0}},
        {u"#  "_s, Heading{1, u""_s, 0}},
        {u"# a # b"_s, Heading{1, u"a # b"_s, 0}},
        {u"### 셋 "_s, Heading{3, u"셋"_s, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QList<Heading> found = NoteText::headings(c.line);
        // One line gives at most one heading; an empty list becomes std::nullopt so that both
        // outcomes fit one comparison.
        EXPECT_EQ(found.isEmpty() ? std::nullopt : std::optional(found.first()), c.heading);
    }
}

TEST(NoteText, ChecklistItems)
{
    // The bullet is "-" or "*" with a blank before the box; no blank is needed after it. White
    // space of other kinds may come first, such as a vertical tab. Unlike a heading's title, the
    // item's text keeps its trailing blanks.
    const struct
    {
        QString line;
        std::optional<ChecklistItem> item;
    } cases[] = {
        {u"* [X] a"_s, ChecklistItem{0, true, u"a"_s}},
        {u"  - [ ] a"_s, ChecklistItem{0, false, u"a"_s}},
        {u"- [ ]a"_s, ChecklistItem{0, false, u"a"_s}},
        {u"- [ ]"_s, ChecklistItem{0, false, u""_s}},
        {u"- [ ] a  "_s, ChecklistItem{0, false, u"a  "_s}},
        {u"-[ ] a"_s, std::nullopt},
        {u"+ [ ] a"_s, std::nullopt},
        {u"- [] a"_s, std::nullopt},
        {u"1. [ ] a"_s, std::nullopt},
        {u"\t* [x] a"_s, ChecklistItem{0, true, u"a"_s}},
        {u"\u3000- [ ] 전각 공백 뒤"_s, ChecklistItem{0, false, u"전각 공백 뒤"_s}},
        {u"\v- [ ] a"_s, ChecklistItem{0, false, u"a"_s}},
        {u"x - [ ] a"_s, std::nullopt},
        {u"   "_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QList<ChecklistItem> found = NoteText::checklist(c.line);
        EXPECT_EQ(found.isEmpty() ? std::nullopt : std::optional(found.first()), c.item);
        // The line reader the notes screen counts items with says the same.
        EXPECT_EQ(NoteText::isChecklistLine(c.line), c.item.has_value());
    }
}

TEST(NoteText, LinkedTitleOfChecklistText)
{
    // The text has to be one link and nothing else but blanks around it. The title comes back with
    // its inner blanks, " 회의 ", where links() would trim it.
    const struct
    {
        QString text;
        std::optional<QString> title;
    } cases[] = {
        {u"[[ 회의 ]]"_s, u" 회의 "_s},
        {u"  [[Plan]] "_s, u"Plan"_s},
        {u"[[회의]] 준비"_s, std::nullopt},
        {u"[[a]] [[b]]"_s, std::nullopt},
        {u"메모"_s, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NoteText::linkedTitle(c.text), c.title);
    }
}

TEST(NoteText, SettingChecklist)
{
    const struct
    {
        const char *name;
        QString text;
        qsizetype line;
        bool done;
        QString result;
    } cases[] = {
        {"before the first line", u"- [ ] a"_s, -1, true, u"- [ ] a"_s},
        {"past the last line", u"- [ ] a"_s, 1, true, u"- [ ] a"_s},
        {"capital X written canonical", u"- [X] a\n- [X] b"_s, 0, true, u"- [x] a\n- [X] b"_s},
        {"cleared", u"x\n- [x] b\n"_s, 1, false, u"x\n- [ ] b\n"_s},
        {"no box", u"그냥 글"_s, 0, false, u"그냥 글"_s},
        {"first box of the line", u"[ ] 과 [ ]"_s, 0, true, u"[x] 과 [ ]"_s},
        {"last line after a final break", u"a\n"_s, 1, true, u"a\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteText::settingChecklist(c.text, c.line, c.done), c.result);
    }
}

TEST(NoteText, Excerpt)
{
    // The excerpt is the first line that still has text once its heading or checklist mark is off,
    // so an empty item is passed over. Bold, underline and code marks go too; "+", ">", single
    // asterisks, "~~" and a run of seven "#" stay.
    const struct
    {
        QString text;
        QString excerpt;
    } cases[] = {
        {u"## 체크\n- [ ] 항목"_s, u"체크"_s},
        {u"\n\n- [ ] \n**굵게** 메모"_s, u"굵게 메모"_s},
        {u"\n  \n\t\n"_s, u""_s},
        {u"  * [x] `코드` __밑줄__"_s, u"코드 밑줄"_s},
        {u"+ 더하기 *기울임* ~~취소~~"_s, u"+ 더하기 *기울임* ~~취소~~"_s},
        {u"> 인용"_s, u"> 인용"_s},
        {u"####### 일곱"_s, u"####### 일곱"_s},
        {u"\n\n  \n끝"_s, u"끝"_s},
        {u""_s, u""_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NoteText::excerpt(c.text), c.excerpt);
    }
}

TEST(NoteText, BadInputGivesAResult)
{
    QString lone = u"#태그 [[링크]] - [ ] "_s;
    // Half a surrogate pair makes the string invalid UTF-16; what follows it must still be read.
    lone.append(QChar(0xD800));
    lone.append(u" #뒤 [[끝]]"_s);
    EXPECT_EQ(NoteText::tags(lone), (QStringList{u"태그"_s, u"뒤"_s}));
    EXPECT_EQ(NoteText::links(lone), (QStringList{u"링크"_s, u"끝"_s}));

    // 1 << 20 is 1048576 characters. The link is never closed, so the reader has to get past all
    // of them and still find the tag at the end.
    const QString longLine = u"[["_s + QString(1 << 20, u'a') + u" #끝"_s;
    EXPECT_EQ(NoteText::tags(longLine), QStringList{u"끝"_s});
    EXPECT_TRUE(NoteText::links(longLine).isEmpty());
    const QString spaces = QString(1 << 20, u' ') + u"- [ ] x"_s;
    EXPECT_EQ(NoteText::checklist(spaces).size(), 1);
    // One heading mark is taken off, and the rest is text although it is all "#".
    EXPECT_EQ(NoteText::excerpt(u"# "_s + QString(1 << 20, u'#')).size(), 1 << 20);
    EXPECT_EQ(NoteText::headings(u"# "_s + QString(1 << 20, u'x')).size(), 1);
}

TEST(NoteText, LinkTextsAgreeWithThePattern)
{
    // Every text of up to seven characters from the letters that decide a link, and a few long
    // random ones.
    const QString letters = u"[]a \n"_s;
    // Group 1 is compared as captured, neither trimmed nor rid of repeats, since linkTexts() gives
    // the raw texts as well.
    auto byPattern = [](QStringView text) {
        QStringList found;
        for (const TextPattern::Match &m : NoteText::linkPattern().findAll(text))
            found.append(m.captured(text, 1).toString());
        return found;
    };
    auto byScan = [](QStringView text) {
        QStringList found;
        for (const QStringView link : NoteText::linkTexts(text))
            found.append(link.toString());
        return found;
    };
    // Five letters at lengths 0 to 7 make 97656 texts.
    const std::optional<QString> wrong
        = firstDisagreeing(letters, 7, [&](const QString &text) { return byScan(text) == byPattern(text); });
    // The message is built only when the check fails, which is when wrong holds a text to
    // dereference.
    EXPECT_FALSE(wrong) << wrong->toStdString();
    // The fixed seed gives the same texts on each run, so a failure can be repeated.
    QRandomGenerator random(5);
    for (int n = 0; n < 2000; ++n) {
        QString text;
        // bounded() leaves out its upper end: lengths run from 0 to 39.
        for (int i = random.bounded(40); i > 0; --i)
            text += letters[random.bounded(int(letters.size()))];
        ASSERT_EQ(byScan(text), byPattern(text)) << text.toStdString();
    }
}

TEST(NoteText, LinksAndTagsAgreeWithThePatterns)
{
    // Each reading as the patterns and the compared form define it: every match in turn, one per
    // lower case of the composed text, the first as written.
    const auto key
        = [](QStringView text) { return text.toString().normalized(QString::NormalizationForm_C).toLower(); };
    // The order is that of first appearance: b, a, B gives b, a. With asKeys the result holds the
    // compared form, as TagCounts::keysOf() returns it, and otherwise the spelling first met.
    const auto firstOfEachKey = [&](const QStringList &found, bool asKeys) {
        QStringList result;
        QStringList keys;
        for (const QString &text : found) {
            if (keys.contains(key(text)))
                continue;
            keys.append(key(text));
            result.append(asKeys ? key(text) : text);
        }
        return result;
    };
    const auto patternLinks = [&](QStringView text) {
        QStringList found;
        for (const TextPattern::Match &m : NoteText::linkPattern().findAll(text)) {
            // Trimmed before the keys are compared, or "[[ a]]" and "[[a ]]" would count as two
            // links.
            const QStringView link = PlainText::trimmed(m.captured(text, 1));
            if (!link.isEmpty())
                found.append(link.toString());
        }
        return firstOfEachKey(found, false);
    };
    const auto patternTags = [&](QStringView text, bool asKeys) {
        QStringList found;
        for (const TextPattern::Match &m : TextPattern::tag().findAll(text)) {
            // Group 3 is the name without its "#". The pattern itself lets names of numbers
            // through, so they are sorted out here.
            if (!PlainText::isAllNumbers(m.captured(text, 3)))
                found.append(m.captured(text, 3).toString());
        }
        return firstOfEachKey(found, asKeys);
    };
    const QString line = u"- [ ] 항목: 다음 주 출시 일정과 #개인금융부 예산을 [[검토]]합니다\n"_s;
    // Texts on which a scanner that takes shortcuts could part from the patterns. The jamo U+1112
    // U+1161 U+11AB compose to 한, and U+10400 has U+10428 as its lower case, so each pair must
    // count as one although the units differ. The lone surrogates and the unclosed link of 65536
    // characters must not upset what is read around them.
    const struct
    {
        const char *name;
        QString text;
    } cases[] = {
        {"empty", u""_s},
        {"code spans and fences", u"`[[코드]]` `#코드`\n```\n[[펜스]] #펜스\n```\n[[코드]]"_s},
        {"escaped brackets and marks", u"\\[[a]] \\#b [\\[c]] [[d\\]] \\[\\[e]]"_s},
        {"# in addresses and headings",
            u"https://example.com/#anchor (#괄호) ## 제목 #태그 a#b http://x.kr/#/path #태그"_s},
        {"decomposed Hangul", u"[[\u1112\u1161\u11ab]] [[한]] #\u1112\u1161\u11ab #한 [[가\u11a8]] [[각]]"_s},
        {"CRLF", u"[[a]]\r\n#b\r\n[[A]]\r\n#B\r\n[[c\r]]"_s},
        {"surrogate pairs", u"[[😀 웃음]] #😀 #𝐀𝐁 [[\U00010400]] [[\U00010428]] #\U00010400 #\U00010428"_s},
        {"unclosed links", u"[[열림 #태그 [[닫힘]] [[a] [[b\n]] [[c]"_s},
        {"brackets in a row", u"[[[a]]] [[[[b]]]] [ [c]] []] [[]] [[ ]]"_s},
        {"repeats in other spellings", u"[[b]] [[ a]] [[B]] [[a ]] [[a]] #X #x #Ä #ä #A\u0308"_s},
        {"a dotted capital I", u"[[\u0130stanbul]] [[istanbul]] #\u0130 #i"_s},
        {"a lone surrogate", u"[[a\xd800z]] #a\xd800z [[\xdc00]]"_s},
        {"numbers", u"#2024 #１２ #1차 [[2024]]"_s},
        {"very long",
            u"[["_s + QString(1 << 16, u'가') + u"]] #"_s + QString(1 << 16, u'a') + u" [["_s
                + QString(1 << 16, u'b')},
        {"a bench note", line.repeated(30)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteText::links(c.text), patternLinks(c.text));
        EXPECT_EQ(NoteText::tags(c.text), patternTags(c.text, false));
        EXPECT_EQ(TagCounts::keysOf(c.text), patternTags(c.text, true));
    }
}

TEST(NoteText, LineReadersAgreeWithThePatterns)
{
    // Every line of up to six characters from the letters that decide a heading or a checklist
    // item (white space that is a blank and that is a line end, a Hangul syllable), and lines with
    // emoji, combining marks and other white space.
    const QString letters = u"#-[] x\u3000\u2028가"_s;
    // The level is the length of the "#" run in group 1, 2 for "## a". The 4 is just a line
    // number: byScan hands the same one to lineHeading(), which has to put it into its heading.
    auto byPattern = [](QStringView line) {
        std::optional<Heading> heading;
        if (const auto m = NoteText::headingPattern().matchWhole(line))
            heading = Heading{
                int(m->end(1) - m->start(1)), PlainText::trimmed(m->captured(line, 2)).toString(), 4};
        return std::pair(heading, NoteText::checklistPattern().matchWhole(line).has_value());
    };
    auto byScan = [](QStringView line) {
        return std::pair(NoteText::lineHeading(line, 4), NoteText::isChecklistLine(line));
    };
    const auto agree = [&](const QString &line) {
        const auto [heading, item] = byScan(line);
        const auto [patternHeading, patternItem] = byPattern(line);
        return heading == patternHeading && item == patternItem;
    };
    // Nine letters at lengths 0 to 6 make 597871 lines, each tried as a heading and as a checklist
    // item.
    const std::optional<QString> wrong = firstDisagreeing(letters, 6, agree);
    EXPECT_FALSE(wrong) << wrong->toStdString();
    // Some of these carry their line end, "\r\n" or U+2029, which the scanners must treat as the
    // patterns do.
    const QString lines[] = {
        u"## 주간 회의 정리"_s,
        u"### 👍🏽 이모지 제목  "_s,
        u"# e\u0301te\u0301 요약\u3000"_s,
        u"#\u3000\u3000"_s,
        u"## 제목\r\n"_s,
        u"- [ ] [[예산 검토]] 자료 준비 #업무"_s,
        u"* [X] 👩‍👩‍👧 가족 일정"_s,
        u"\u00a0- [x]\u3000끝\u2029"_s,
        u"- [ ]\r\n"_s,
        u"- [ ] 다음 줄\vx"_s,
    };
    for (const QString &line : lines)
        EXPECT_TRUE(agree(line)) << line.toStdString();
}

// A link to a heading of the note, "[개요](#개요)" as a table of contents writes it, carries its
// anchor in its address: no reader takes it for a tag, while a tag beside it stays one.
TEST(NoteText, ALinksAnchorIsATagToNoReader)
{
    // The "(" has to follow the "]" directly to make a link: with a blank between them, "(#개요)" is
    // plain text in brackets and its tag counts. A "#" inside the link's own text gives no tag
    // either.
    const struct
    {
        const char *name;
        QString line;
        QStringList tags;
    } cases[] = {
        {"a table of contents entry", u"- [개요](#개요)"_s, {}},
        {"entries and a tag", u"[설치](#설치) · [사용법](#사용법) #문서 (#괄호)"_s, {u"문서"_s, u"괄호"_s}},
        {"a blank after the bracket", u"[개요] (#개요)"_s, {u"개요"_s}},
        {"an anchor of a web address", u"[웹](https://example.com/#위) #웹"_s, {u"웹"_s}},
        {"a tag in the link's text", u"[#개요](#개요)"_s, {}},
        {"a wiki link before the anchor", u"[[개요]](#개요)"_s, {}},
    };
    const MarkdownStyle style({Qt::black, Qt::gray, Qt::blue, Qt::cyan, Qt::lightGray}, NoteFontSettings{});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteText::tags(c.line), c.tags);
        EXPECT_EQ(NoteText::lineTags(c.line), c.tags);
        QStringList keys;
        // Keys are in lower case; Hangul has no case, so here they equal the tags.
        for (const QString &tag : c.tags)
            keys.append(tag.toLower());
        EXPECT_EQ(TagCounts::keysOf(c.line), keys);
        // The preview makes a tag link of each tag and nothing else.
        QStringList linked;
        for (const StyledRun &run : PreviewInline::styled(c.line)) {
            // Runs that link elsewhere, to a web address for instance, are passed over. The run's
            // text begins with "#", which sliced(1) takes off.
            if (run.link.startsWith(u"brindlewick://tag/"))
                linked.append(run.text.sliced(1));
        }
        EXPECT_EQ(linked, c.tags);
        // The editor gives each tag, "#" and all, the accent, and no anchor.
        QStringList accented;
        for (const MarkdownStyle::Span &span : style.styleLine(c.line, -1).spans) {
            const QStringView text = QStringView(c.line).sliced(span.start, span.length);
            // Accented spans that do not start with "#" are left out, so the accent may serve
            // other things too.
            if (span.attributes.foreground == MarkdownStyle::Color::Accent && text.startsWith(u'#'))
                accented.append(text.sliced(1).toString());
        }
        EXPECT_EQ(accented, c.tags);
    }
    // A long table of contents gives its note no tags.
    QString contents;
    // Every entry has an anchor of its own, from "#제목-0" to "#제목-101", so a reader that took
    // anchors for tags would find 102 of them.
    for (int i = 0; i < 102; ++i)
        contents += u"- [제목 %1](#제목-%1)\n"_s.arg(i);
    EXPECT_TRUE(NoteText::tags(contents).isEmpty());
}
