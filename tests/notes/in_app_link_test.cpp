/*
 * Checks how note names become in-app addresses and back, and what a tap on an address leads to.
 * Names pass through encodeName and decodeName, which linkURL and tagURL build on with a prefix;
 * read goes the other way, from a whole address to a Tap holding a kind and a decoded name. A
 * default Tap is the expected result for addresses that are refused.
 */
#include "core/notes/in_app_link.h"

#include <gtest/gtest.h>
#include <ostream>

using namespace Qt::StringLiterals;
using InAppLink::Tap;
using Kind = Tap::Kind;

// The kind is written as its number, and the quotes keep an empty name visible.
void PrintTo(const Tap &t, std::ostream *os)
{
    *os << "{kind " << int(t.kind) << ", '" << t.name.toStdString() << "'}";
}

TEST(InAppLink, EncodesNamesForAPath)
{
    // Each row is checked in both directions. Escapes are per UTF-8 byte, so a Hangul syllable
    // takes three and the emoji four. The percent sign must itself be escaped, or "50%" would not
    // survive decoding.
    const struct
    {
        QString name;
        QString encoded;
    } cases[] = {
        {u"주간 보고"_s, u"%EC%A3%BC%EA%B0%84%20%EB%B3%B4%EA%B3%A0"_s},
        {u"Weekly plan"_s, u"Weekly%20plan"_s},
        {u"a/b"_s, u"a/b"_s},
        {u"50%"_s, u"50%25"_s},
        {u" 회의 "_s, u"%20%ED%9A%8C%EC%9D%98%20"_s},
        {u"-._~!$&'()*+,/:=@"_s, u"-._~!$&'()*+,/:=@"_s},
        {u"\"#;<>?[\\]^`{|}"_s, u"%22%23%3B%3C%3E%3F%5B%5C%5D%5E%60%7B%7C%7D"_s},
        {u"\t😀"_s, u"%09%F0%9F%98%80"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(InAppLink::encodeName(c.name), c.encoded);
        EXPECT_EQ(InAppLink::decodeName(c.encoded), c.name);
    }
    EXPECT_EQ(
        InAppLink::linkURL(u"주간 보고"), u"brindlewick://link/%EC%A3%BC%EA%B0%84%20%EB%B3%B4%EA%B3%A0"_s);
    EXPECT_EQ(InAppLink::tagURL(u"개인금융부"),
        u"brindlewick://tag/%EA%B0%9C%EC%9D%B8%EA%B8%88%EC%9C%B5%EB%B6%80"_s);
}

TEST(InAppLink, DecodingKeepsCharactersThatAreNotEscaped)
{
    // Names may mix raw characters with escapes. A plus sign stays a plus; only %20 stands for a
    // space here.
    const struct
    {
        QString encoded;
        QString name;
    } cases[] = {
        {u"😀 파티%20준비"_s, u"😀 파티 준비"_s},
        {u"%F0%9F%98%80😀"_s, u"😀😀"_s},
        {u"a+b"_s, u"a+b"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoded.toStdString());
        EXPECT_EQ(InAppLink::decodeName(c.encoded), c.name);
    }
}

TEST(InAppLink, DecodingRefusesBrokenEncoding)
{
    // Bad hex digits, cut-off escapes and bytes that are not valid UTF-8 reject the whole name,
    // with no partial result. QString compares null and empty as equal, so either passes.
    for (const QString &bad : {u"50%"_s, u"%2"_s, u"%zz"_s, u"%C3"_s, u"%FF%FE"_s}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_EQ(InAppLink::decodeName(bad), QString());
    }
}

TEST(InAppLink, OpensOnlyOurSchemeAndWebAndMail)
{
    // The app's own scheme is matched by exact case, while "HTTP:" is still external and keeps its
    // full address as the name. A link whose name fails to decode remains a link with an empty
    // name.
    const struct
    {
        QString url;
        Tap tap;
    } cases[] = {
        {u"brindlewick://link/Weekly%20plan"_s, {Kind::link, u"Weekly plan"_s}},
        {u"brindlewick://link/a/b"_s, {Kind::link, u"a/b"_s}},
        {u"brindlewick://tag/%EA%B0%9C%EC%9D%B8"_s, {Kind::tag, u"개인"_s}},
        {u"brindlewick://audio/4F1C2A.m4a"_s, {Kind::audio, u"4F1C2A.m4a"_s}},
        {u"brindlewick://audio/..%2F..%2Fa.m4a"_s, {Kind::unknownMemo, u"../../a.m4a"_s}},
        {u"brindlewick://audio/"_s, {}},
        {u"brindlewick://link/50%"_s, {Kind::link, u""_s}},
        {u"brindlewick://other/x"_s, {}},
        {u"brindlewick://link"_s, {Kind::link, u""_s}},
        {u"Brindlewick://link/x"_s, {}},
        {u"https://example.com/a?b=1"_s, {Kind::external, u"https://example.com/a?b=1"_s}},
        {u"HTTP://example.com"_s, {Kind::external, u"HTTP://example.com"_s}},
        {u"mailto:me@example.com"_s, {Kind::external, u"mailto:me@example.com"_s}},
        {u"file:///etc/passwd"_s, {}},
        {u"javascript:alert(1)"_s, {}},
        {u"data:text/html,x"_s, {}},
        {u"smb://host/share"_s, {}},
        {u"relative/path"_s, {}},
        {u""_s, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        EXPECT_EQ(InAppLink::read(c.url), c.tap);
    }
}

TEST(InAppLink, AudioNamesStayInsideTheMemoFolder)
{
    // The check applies to the decoded name: "a%2Fb.m4a" becomes "a/b.m4a" and is refused. A
    // playable name needs something before a lowercase ".m4a".
    const struct
    {
        QString url;
        bool plays;
    } cases[] = {
        {u"brindlewick://audio/4F1C2A9E-0B7D-4C35-9E0F-3A2B1C0D9E8F.m4a"_s, true},
        {u"brindlewick://audio/../secret.m4a"_s, false},
        {u"brindlewick://audio/%2E%2E"_s, false},
        {u"brindlewick://audio/."_s, false},
        {u"brindlewick://audio/a%2Fb.m4a"_s, false},
        {u"brindlewick://audio/a%5Cb.m4a"_s, false},
        {u"brindlewick://audio/%2Fetc%2Fpasswd"_s, false},
        {u"brindlewick://audio/a%0Ab.m4a"_s, false},
        {u"brindlewick://audio/"_s, false},
        {u"brindlewick://audio/memo-1.m4a"_s, true},
        {u"brindlewick://audio/.m4a"_s, false},
        {u"brindlewick://audio/notes.txt"_s, false},
        {u"brindlewick://audio/memo.m4a.sh"_s, false},
        {u"brindlewick://audio/%2e%2e%2fx.m4a"_s, false},
        {u"brindlewick://audio/my%20memo.m4a"_s, false},
        {u"brindlewick://audio/%EB%A9%94%EB%AA%A8.m4a"_s, false},
        {u"brindlewick://audio/memo.M4A"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // Only the kind is compared, so a refused row may be unknownMemo or a default Tap.
        EXPECT_EQ(InAppLink::read(c.url).kind == Kind::audio, c.plays);
    }
}
