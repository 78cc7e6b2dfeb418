#include "core/notes/markdown_line_marks.h"
#include "core/text/text_pattern.h"

#include <QString>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The regular expressions the scans stand for, as the editor styled lines with them before.
const TextPattern &headingPattern()
{
    static const TextPattern p(uR"((#{1,3})\s+)");
    return p;
}

const TextPattern &checklistPattern()
{
    static const TextPattern p(uR"(\s*[-*]\s+\[([ xX])\]\s?)");
    return p;
}

const TextPattern &listPattern()
{
    static const TextPattern p(uR"(\s*([-*+]|\d+[.)])\s+)");
    return p;
}

const TextPattern &quotePattern()
{
    static const TextPattern p(uR"(>\s?)");
    return p;
}

const TextPattern &emphasisPattern()
{
    static const TextPattern p(uR"((^|[^*\w])([*_])([^*_\s][^*_\n]*?)\2(?=[^*\w]|$))");
    return p;
}

// Lines near every edge of the marks: blanks of other kinds (a vertical tab, U+0085, the
// ideographic space, a no-break space), digits of other scripts and outside the basic plane,
// marks just too many or missing their blank, and emphasis beside words, bold and snake_case.
const QString lines[] = {
    u""_s,
    u"#"_s,
    u"# 제목"_s,
    u"## 주간 회의 정리"_s,
    u"### 세부"_s,
    u"#### 넷"_s,
    u"#제목"_s,
    u"##\t\t탭 뒤"_s,
    u"#\u3000전각 공백"_s,
    u"#\u00a0붙지 않는 공백"_s,
    u"#\v세로 탭"_s,
    u"#\u0085다음 줄"_s,
    u"#   "_s,
    u"- [ ] 할 일"_s,
    u"- [x] 끝낸 일"_s,
    u"* [X] 대문자"_s,
    u"  -   [ ]붙음"_s,
    u"- [y] 아님"_s,
    u"-[ ] 붙은 글머리"_s,
    u"- [ ]"_s,
    u"- ["_s,
    u"-\u3000[x] 전각"_s,
    u"- 목록"_s,
    u"+ 더하기"_s,
    u"* 별"_s,
    u"-목록 아님"_s,
    u"1. 첫째"_s,
    u"12) 열둘"_s,
    u"1.붙음"_s,
    u"１. 전각 숫자"_s,
    u"١. 아라비아 숫자"_s,
    u"1\U0001D7D0. 수학 숫자"_s,
    u"\U0001D7CF. 수학 숫자"_s,
    u"   3. 들여 씀"_s,
    u"\t- 탭 들여 씀"_s,
    u"1"_s,
    u"1."_s,
    u"> 인용"_s,
    u">붙은 인용"_s,
    u">"_s,
    u">\u3000전각"_s,
    u"오늘은 *중요한* 일정"_s,
    u"*처음부터* 기울임"_s,
    u"- [x] ~~보고서~~ 초안 **마감** 확인"_s,
    u"**굵게만**"_s,
    u"snake_case_name 그대로"_s,
    u"단어*안에* 별"_s,
    u"a*b* 영문 사이"_s,
    u"(*괄호*) 안"_s,
    u"é*악센트* 뒤"_s,
    u"\U0001D400*수학 글자* 뒤"_s,
    u"* 공백 뒤 별*"_s,
    u"_밑줄_ 기울임"_s,
    u"끝에 별*"_s,
    u"*"_s,
    u"1 * 2 * 3"_s,
};

} // namespace

TEST(MarkdownLineMarks, EachScanReadsWhatItsPatternMatches)
{
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        const auto heading = headingPattern().matchStart(line);
        const auto scannedHeading = MarkdownLineMarks::heading(line);
        ASSERT_EQ(scannedHeading.has_value(), heading.has_value());
        if (heading) {
            EXPECT_EQ(scannedHeading->marks, heading->end(1) - heading->start(1));
            EXPECT_EQ(scannedHeading->end, heading->end());
        }

        const auto box = checklistPattern().matchStart(line);
        const auto scannedBox = MarkdownLineMarks::checklistBox(line);
        ASSERT_EQ(scannedBox.has_value(), box.has_value());
        if (box) {
            EXPECT_EQ(QString(scannedBox->mark), box->captured(line, 1).toString());
            EXPECT_EQ(scannedBox->end, box->end());
        }

        const auto list = listPattern().matchStart(line);
        const auto scannedList = MarkdownLineMarks::listMarker(line);
        ASSERT_EQ(scannedList.has_value(), list.has_value());
        if (list) {
            EXPECT_EQ(*scannedList, list->end());
        }

        // The scan reads a quote only where the line starts with its mark, as the editor asks.
        const auto quote = quotePattern().matchStart(line);
        const auto scannedQuote = MarkdownLineMarks::quoteMarker(line);
        ASSERT_EQ(scannedQuote.has_value(), quote.has_value());
        if (quote) {
            EXPECT_EQ(*scannedQuote, quote->end());
        }
    }
}

TEST(MarkdownLineMarks, EmphasesAreWhatTheirPatternFinds)
{
    // Beside the lines above: marks after and before units of every kind the pattern tells apart
    // (letters of other scripts and outside the basic plane, combining marks, digits, joiners,
    // an emoji), runs that the next mark cuts short, and several on one line.
    const QString more[] = {
        u"é*x* 뒤"_s,
        u"a\u0301*x*"_s,
        u"٣*x*"_s,
        u"\u200d*x*"_s,
        u"😀*x*"_s,
        u"*x*😀"_s,
        u"*x*\u0301"_s,
        u"*x*y"_s,
        u"*x*_"_s,
        u"**x*"_s,
        u"_x_ _y_"_s,
        u"*a*b*c*"_s,
        u"*a_b*"_s,
        u"x *a* *b* _c_"_s,
        u"\r*x*"_s,
        u"*\U0001D400*"_s,
        u"*x\ry*"_s,
        u"*\u3000x*"_s,
        u"*x *"_s,
    };
    QList<QString> all(std::begin(lines), std::end(lines));
    all.append(QList<QString>(std::begin(more), std::end(more)));
    for (const QString &line : std::as_const(all)) {
        SCOPED_TRACE(line.toStdString());
        QList<std::pair<qsizetype, qsizetype>> expected;
        for (const TextPattern::Match &m : emphasisPattern().findAll(line))
            expected.append({m.start(2), m.end()});
        EXPECT_EQ(MarkdownLineMarks::emphases(line), expected);
    }
}
