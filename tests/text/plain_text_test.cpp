/*
 * Holds the text functions of PlainText and the tag search of TextPattern to fixed results and to
 * Qt's own. Most tests walk a table of named inputs; for composing, lowering and folding, the
 * expected string is computed with QString's normalized(), toLower() and toCaseFolded(), so a row
 * gives just the input and whether the result must share its buffer. Sharing is seen by comparing
 * constData() pointers, which works because copies of a QString share their data until one is
 * changed. The tag tests run the pattern and the hand-written scan over the same texts and ask for
 * the same names.
 */
#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PlainText, TrimsBlanksButNeverLineBreaks)
{
    // Blanks go from both ends, the ideographic and the no-break space among them, but a line
    // break at an end stays: "\n제목\n" comes back whole.
    const struct
    {
        const char *name;
        QString in;
        QString out;
    } cases[] = {
        {"tab and ideographic space", u"\t\u3000제목 \u00a0"_s, u"제목"_s},
        {"line breaks stay", u"\n제목\n"_s, u"\n제목\n"_s},
        {"only blanks", u" \t "_s, u""_s},
        {"inner blanks stay", u" 두 단어 "_s, u"두 단어"_s},
    };
    for (const auto &c : cases) {
        // Adds the row's name to a failure message, since the line number is the same for each
        // row.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlainText::trimmed(c.in).toString(), c.out);
    }
}

TEST(PlainText, SearchKeyFindsDecomposedHangulAndOtherCases)
{
    // "한글" written as separate jamo, as some synced texts arrive.
    const QString decomposed = u"\u1112\u1161\u11ab\u1100\u1173\u11af 노트"_s;
    // Both sides must go through searchKey: the six jamo compose to the two syllables of "한글",
    // which a plain contains() can then find.
    EXPECT_TRUE(PlainText::searchKey(decomposed).contains(PlainText::searchKey(u"한글"_s)));
    EXPECT_TRUE(PlainText::searchKey(u"Straße MEETING"_s).contains(PlainText::searchKey(u"meeting"_s)));
    EXPECT_EQ(PlainText::matchKey(decomposed), PlainText::matchKey(u"한글 노트"_s));
    // The sigma stands at the start of the word, so its word-final form ς plays no part here.
    EXPECT_EQ(PlainText::matchKey(u"ΣΟΦΙΑ"_s), PlainText::matchKey(u"σοφια"_s));
}

TEST(PlainText, MatchKeyIsTheLowerCaseOfTheComposedText)
{
    // Texts the key is made of by lowering ASCII alone or given back as they are, and texts beside
    // them that need Unicode's tables.
    const struct
    {
        const char *name;
        QString text;
        // True where the key must be the text itself. A lone surrogate passes through unchanged,
        // while 가 followed by U+11A8 does not count as a key, because the two compose to 각.
        bool alreadyKey;
    } cases[] = {
        {"empty", u""_s, true},
        {"Hangul syllables and ASCII", u"회의록 2024-05 #a/b"_s, true},
        {"ASCII capitals", u"Weekly REVIEW 회의"_s, false},
        {"CRLF and controls", u"줄\r\n끝\t\u0001"_s, true},
        {"decomposed Hangul", u"\u1112\u1161\u11ab\u1100\u1173\u11af"_s, false},
        {"a syllable with a trailing jamo", u"가\u11a8"_s, false},
        {"a combining accent", u"Cafe\u0301"_s, false},
        {"Latin-1 capitals", u"\u00c9T\u00c9"_s, false},
        {"a dotted capital I", u"\u0130stanbul"_s, false},
        {"Greek capitals", u"ΣΟΦΙΑΣ"_s, false},
        {"the Kelvin sign", u"\u212a"_s, false},
        {"full-width capitals", u"\uff21\uff22"_s, false},
        {"surrogate pairs", u"😀 \U00010400\U00010428"_s, false},
        {"a lone surrogate", u"a\xd800z"_s, true},
        {"lower-case Latin-1 and CJK", u"caf\u00e9 漢字"_s, true},
        {"very long", u"회의 Project "_s.repeated(10000) + u"END"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = PlainText::matchKey(c.text);
        // Composing comes before lowering. The Kelvin sign U+212A shows both steps: NFC turns it
        // into a plain K, and lowering gives "k".
        EXPECT_EQ(key, c.text.normalized(QString::NormalizationForm_C).toLower());
        // The overload for views has no QString whose buffer it could hand back, so only its
        // content is compared.
        EXPECT_EQ(PlainText::matchKey(QStringView(c.text)), key);
        EXPECT_EQ(key.constData() == c.text.constData(), c.alreadyKey) << "no copy of a text that is its key";
    }
}

TEST(PlainText, ComposedTextIsSearchedWithoutRegardToCaseAsItsSearchKey)
{
    // Each text is long enough for the blocks the composition test reads at once, with the case in
    // question last.
    const QString lead = u"회의록 Project Review "_s.repeated(8);
    // The lead is 19 UTF-16 units repeated 8 times, 152 in all, and itself holds capitals; they do
    // not matter to alreadyComposed, which is about NFC alone.
    const struct
    {
        const char *name;
        QString text;
        bool alreadyComposed;
    } cases[] = {
        {"ASCII and Hangul syllables", lead + u"MEETING"_s, true},
        {"decomposed Hangul", lead + u"\u1112\u1161\u11ab\u1100\u1173\u11af"_s, false},
        {"a combining accent", lead + u"Cafe\u0301"_s, false},
        {"Greek capitals and a final sigma", lead + u"ΣΟΦΙΑΣ σοφίας"_s, true},
        {"a sharp s", lead + u"STRASSE Straße"_s, true},
        {"the Kelvin sign, which composes to K", lead + u"\u212A"_s, false},
        {"short", u"Ab가"_s, true},
        {"short and decomposed", u"e\u0301"_s, false},
    };
    // Queries rather than expected hits: "ä" occurs in none of the texts, and "project review 회의록"
    // matches only across the joint between two repetitions of the lead.
    const QStringList lines{u"meeting"_s, u"한글"_s, u"café"_s, u"σοφιασ"_s, u"σοφίας"_s, u"straße"_s, u"k"_s,
        u"ä"_s, u"project review 회의록"_s};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString composed = PlainText::composed(c.text);
        EXPECT_EQ(composed, c.text.normalized(QString::NormalizationForm_C));
        EXPECT_EQ(composed.constData() == c.text.constData(), c.alreadyComposed)
            << "no copy of composed text";
        for (const QString &line : lines) {
            SCOPED_TRACE(line.toStdString());
            const QString folded = PlainText::searchKey(line);
            // The rule callers can rely on: a folded query finds the same in composed text,
            // compared without case, as in the text's full search key. Only the yes or no is
            // compared, not the position.
            EXPECT_EQ(composed.contains(folded, Qt::CaseInsensitive),
                PlainText::searchKey(c.text).contains(folded));
        }
    }
}

// Folding without Unicode's tables, where the text allows it, gives what Unicode's folding gives,
// and the text itself, not a copy, when nothing changes.
TEST(PlainText, CaseFoldingAgreesWithUnicodes)
{
    const struct
    {
        const char *name;
        QString text;
        // "@AZ[`az{" has the characters just outside both letter ranges, so a range one too wide
        // would change @, [, ` or { as well.
        bool unchanged;
    } cases[] = {
        {"lower ASCII and Hangul syllables", u"회의록 project review"_s, true},
        {"capitals among Hangul syllables", u"회의록 Project REVIEW"_s, false},
        {"a capital after a long run", u"회의록 "_s.repeated(40) + u"Z"_s, false},
        {"the letters beside A to Z", u"@AZ[`az{"_s, false},
        {"a sharp s", u"Straße"_s, false},
        {"Greek capitals", u"ΣΟΦΙΑΣ"_s, false},
        {"full-width capitals", u"ＡＢＣ"_s, false},
        {"a Latin-1 capital", u"Émile"_s, false},
        {"Hangul jamo and Han", u"\u1112\u1161 漢字"_s, true},
        {"empty", QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Folding does not compose: the two jamo U+1112 U+1161 stay two units here and count as
        // unchanged, whereas searchKey would join them.
        const QString folded = PlainText::caseFolded(c.text);
        EXPECT_EQ(folded, c.text.toCaseFolded());
        EXPECT_EQ(folded.constData() == c.text.constData(), c.unchanged) << "no copy of unchanged text";
    }
}

// The search key of a whole text is Unicode's folding of its NFC, and the text itself, not a copy,
// where neither changes it.
TEST(PlainText, SearchKeyIsTheFoldedComposedText)
{
    // 15 units repeated 200 times, 3000 in all, so that in two rows the one thing that changes the
    // key comes after a long stretch that does not.
    const QString longRun = u"회의록 다음 주 출시 일정\n"_s.repeated(200);
    const struct
    {
        const char *name;
        QString text;
        bool unchanged;
    } cases[] = {
        {"lower ASCII and Hangul syllables", u"회의록 project review (12)"_s, true},
        {"line breaks of both kinds", u"첫 줄\r\n둘째 줄\n"_s, true},
        {"a long run", longRun, true},
        {"a capital after a long run", longRun + u"Q"_s, false},
        {"decomposed Hangul after a long run", longRun + u"\u1112\u1161\u11ab"_s, false},
        {"a combining accent", u"Cafe\u0301"_s, false},
        {"the Kelvin sign", u"\u212A"_s, false},
        {"pairs of surrogates", u"𐐨𐐩 기록 🙂"_s, true},
        {"capitals beyond ASCII", u"ΣΟΦΙΑΣ Straße"_s, false},
        {"Latin-1 in lower case", u"école"_s, true},
        {"empty", QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = PlainText::searchKey(c.text);
        // The order matters as in matchKey, compose and then fold; three jamo at the end of the
        // long run become the single syllable 한.
        EXPECT_EQ(key, c.text.normalized(QString::NormalizationForm_C).toCaseFolded());
        EXPECT_EQ(key, PlainText::searchKey(QStringView(c.text)));
        EXPECT_EQ(key.constData() == c.text.constData(), c.unchanged)
            << "no copy of a text that is its own key";
    }
}

TEST(PlainText, CountsWhatTheReaderSeesAndKnowsNumbers)
{
    EXPECT_EQ(PlainText::characterCount(u"회의가"_s), 3);
    // Three jamo, one syllable on screen.
    EXPECT_EQ(PlainText::characterCount(u"\u1112\u1161\u11ab"_s), 1);
    // The thumb and its skin tone are four UTF-16 units but one character, and the exclamation
    // mark is the second.
    EXPECT_EQ(PlainText::characterCount(u"👍🏽!"_s), 2);
    // Letters with the marks and jamo that join them, among plain ones.
    EXPECT_EQ(PlainText::characterCount(u"e\u0301 가\u11a8 a"_s), 5);
    // CR LF counts as one character, giving 줄, the break and 끝.
    EXPECT_EQ(PlainText::characterCount(u"줄\r\n끝"_s), 3);
    // Markdown marks are counted like other text: 6 for "- [ ] ", 3 for "회의 ", 5 for "*준비* " with
    // its blank, 3 for "#업무".
    EXPECT_EQ(PlainText::characterCount(u"- [ ] 회의 *준비* #업무"_s), 17);
    // Arabic-Indic digits, a Roman numeral and a fraction all pass, so the test is for Unicode
    // numbers and not for 0 to 9.
    EXPECT_TRUE(PlainText::isAllNumbers(u"٣٤Ⅻ½"_s));
    EXPECT_FALSE(PlainText::isAllNumbers(u"2025년"_s));
}

TEST(TextPattern, TagKeepsItsLeadItsMarkAndItsName)
{
    // "a#no" must give nothing, since its # follows a letter.
    const QString line = u"#첫 (#둘/셋) a#no #끝_"_s;
    QStringList leads, tags, names;
    // A match is read against the text it was found in, so captured() has to be given that same
    // line.
    for (const TextPattern::Match &m : TextPattern::tag().findAll(line)) {
        leads.append(m.captured(line, 1).toString());
        tags.append(m.captured(line, 2).toString());
        names.append(m.captured(line, 3).toString());
    }
    // Group 1 is the character before the mark, and it is empty where the tag opens the text.
    EXPECT_EQ(leads, (QStringList{u""_s, u"("_s, u" "_s}));
    EXPECT_EQ(tags, (QStringList{u"#첫"_s, u"#둘/셋"_s, u"#끝_"_s}));
    EXPECT_EQ(names, (QStringList{u"첫"_s, u"둘/셋"_s, u"끝_"_s}));
}

TEST(TextPattern, TagNamesAgreeWithThePattern)
{
    auto byPattern = [](QStringView text) {
        QStringList names;
        for (const TextPattern::Match &m : TextPattern::tag().findAll(text))
            names.append(m.captured(text, 3).toString());
        return names;
    };
    // The names come as views into the text, so they are copied into strings before they are
    // compared.
    auto byScan = [](QStringView text) {
        QStringList names;
        for (const QStringView name : TextPattern::tagNames(text))
            names.append(name.toString());
        return names;
    };
    // Which names come out is not stated here, only that both ways agree on link targets, doubled
    // marks, unusual blanks, surrogates, and the kinds of line break.
    const QString texts[] = {
        u"#첫 (#둘/셋) 끝#아님 #끝_"_s,
        u"[개요](#개요) [a] (#b) ](#c) [[d]](#e) (#f) ]]#g ]( #h) ((#i"_s,
        u"##a # #b #-x- #1 a#b #c#d"_s,
        u"\u3000#전각 \u00a0#nbsp \u2028#줄 \t#탭 \u200b#폭없음 \u0085#nel \v#vt"_s,
        u"#cafe\u0301 #😀 #𝐀𝐁 #\U00020000자 #x\xd800y"_s,
        u"#a\n#b\r\n#c\r#d"_s,
        u""_s,
        u"#"_s,
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(byScan(text), byPattern(text));
    }
    // Every code point of the basic plane as the lead and as a name character.
    for (char32_t c = 1; c < 0xD800; ++c) {
        // c stays below the surrogates, so it is one UTF-16 unit in both strings. For c = '#' they
        // are "##a" and "#a#b".
        const QString lead = QString::fromUcs4(&c, 1) + u"#a"_s;
        const QString inside = u"#a"_s + QString::fromUcs4(&c, 1) + u'b';
        // ASSERT ends the test at the first code point that differs, and the message gives its
        // number.
        ASSERT_EQ(byScan(lead), byPattern(lead)) << unsigned(c);
        ASSERT_EQ(byScan(inside), byPattern(inside)) << unsigned(c);
    }
}
