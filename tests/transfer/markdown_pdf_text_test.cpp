/*
 * Checks the text document that MarkdownPDFText::build lays out from a note's title, day and
 * markdown. The helpers turn that QTextDocument into plain lists: paragraphs() copies out the
 * blocks with their runs of equal format, body() drops the two leading lines, and pieceWith()
 * finds the run that holds a given text. The tests then compare text, point sizes, colours and
 * margins exactly, so a changed layout number in the builder has to be changed here too. The
 * system face is the default; the last test also takes the pen face, whose body text is larger.
 */
#include "core/store/dates.h"
#include "core/transfer/markdown_pdf_text.h"
#include "qstring_printing.h"

#include <QTextBlock>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDateTime day = Dates::make(2026, 10, 16);
const NoteFontSettings systemFont{NoteFontChoice::system, 1, 1};

// One run of a single character format, as Qt splits a block into fragments. Neighbouring text of
// the same format shares a piece, so a piece can be longer than the words a test looks for.
struct Piece
{
    QString text;
    QTextCharFormat format;
};

struct Paragraph
{
    QString text;
    QTextBlockFormat format;
    QTextCharFormat emptyFormat; // what an empty paragraph is drawn with
    QList<Piece> pieces;
};

// Texts and formats are copied by value, so the list does not depend on the document after the
// call.
QList<Paragraph> paragraphs(const QTextDocument &document)
{
    QList<Paragraph> list;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        Paragraph paragraph{block.text(), block.blockFormat(), block.charFormat(), {}};
        // An empty block has no fragments, so its pieces stay empty and pieces[0] must not be read
        // for it; emptyFormat holds its look instead.
        for (auto it = block.begin(); !it.atEnd(); ++it)
            paragraph.pieces.append({it.fragment().text(), it.fragment().charFormat()});
        list.append(paragraph);
    }
    return list;
}

// The paragraphs of the note body alone, after the title and day lines.
QList<Paragraph> body(const QString &markdown, const NoteFontSettings &fonts = systemFont)
{
    // The title must not be empty: an untitled note begins with its day line alone, and mid(2)
    // would then drop the first body paragraph too.
    QList<Paragraph> list = paragraphs(*MarkdownPDFText::build(u"t"_s, day, markdown, fonts));
    return list.mid(2);
}

// The piece that holds `text`; an empty piece when none does.
Piece pieceWith(const Paragraph &paragraph, const QString &text)
{
    for (const Piece &piece : paragraph.pieces) {
        if (piece.text.contains(text))
            return piece;
    }
    // ADD_FAILURE does not stop the test, so the caller goes on with a default format and its own
    // checks may fail as well.
    ADD_FAILURE() << "no piece with " << text.toStdString() << " in " << paragraph.text.toStdString();
    return {};
}

double size(const QTextCharFormat &format)
{
    return format.font().pointSizeF();
}

bool isMono(const QTextCharFormat &format)
{
    // value(0) gives an empty string for a format without families, so such text counts as not
    // mono.
    return format.font().families().value(0) == u"NanumGothicCoding"_s;
}

} // namespace

TEST(MarkdownPDFText, TitleAndDayLead)
{
    const QList<Paragraph> withTitle
        = paragraphs(*MarkdownPDFText::build(u"*제목*"_s, day, u"본문"_s, systemFont));
    // Stops the test before the indexing below could run past the end of the list.
    ASSERT_EQ(withTitle.size(), 3);
    EXPECT_EQ(withTitle[0].text, u"*제목*"_s); // marks in the title stay as written
    EXPECT_EQ(size(withTitle[0].pieces[0].format), 22);
    EXPECT_EQ(withTitle[0].pieces[0].format.font().weight(), QFont::DemiBold);
    EXPECT_EQ(withTitle[0].format.bottomMargin(), 4);
    EXPECT_EQ(withTitle[1].text, u"2026-10-16"_s);
    EXPECT_TRUE(isMono(withTitle[1].pieces[0].format));
    EXPECT_EQ(size(withTitle[1].pieces[0].format), 10);
    EXPECT_EQ(withTitle[1].pieces[0].format.foreground().color(), MarkdownPDFText::muted());
    EXPECT_EQ(withTitle[1].format.bottomMargin(), 18);
    // With LineDistanceHeight the 3 is extra space between lines, not a line height of 3.
    EXPECT_EQ(withTitle[1].format.lineHeight(), 3);
    EXPECT_EQ(withTitle[1].format.lineHeightType(), int(QTextBlockFormat::LineDistanceHeight));

    // Without a title the day line moves up to first place, and empty content still adds one empty
    // paragraph: 2 in all.
    const QList<Paragraph> untitled
        = paragraphs(*MarkdownPDFText::build(QString(), day, QString(), systemFont));
    ASSERT_EQ(untitled.size(), 2);
    EXPECT_EQ(untitled[0].text, u"2026-10-16"_s);
    EXPECT_EQ(untitled[1].text, QString()); // the blank line of empty content
}

TEST(MarkdownPDFText, LineForms)
{
    const QColor ink = MarkdownPDFText::ink();
    const QColor muted = MarkdownPDFText::muted();
    const struct
    {
        const char *name;
        QString line;
        QString text;
        double size; // of the piece holding `marked`
        QString marked;
        QColor color;
        // Both are distances from the left edge: firstLine is where the first line starts, head
        // where wrapped lines start. An open item has 0 and 16, a hanging indent that keeps
        // wrapped text clear of the box. Two leading spaces make one step of 14 and an odd one is
        // dropped, so three spaces give 14 and four give 28; a quote ignores its leading spaces.
        double top, bottom, firstLine, head;
    } cases[] = {
        {"heading 1", u"# 큰 제목"_s, u"큰 제목"_s, 18, u"큰"_s, ink, 10, 4, 0, 0},
        {"heading 2", u"##  중간"_s, u"중간"_s, 15, u"중간"_s, ink, 10, 4, 0, 0},
        {"heading 6", u"###### 작은"_s, u"작은"_s, 13, u"작은"_s, ink, 6, 4, 0, 0},
        {"seven hashes are text", u"####### 일곱"_s, u"####### 일곱"_s, 11.5, u"일곱"_s, ink, 0, 5, 0, 0},
        {"a tag at the line start", u"#태그 뒤"_s, u"#태그 뒤"_s, 11.5, u"#태그"_s, muted, 0, 5, 0, 0},
        {"open item", u"- [ ] 할 일"_s, u"☐ 할 일"_s, 11.5, u"할 일"_s, ink, 0, 3, 0, 16},
        {"done item", u"* [X] 끝난 일"_s, u"☑ 끝난 일"_s, 11.5, u"끝난"_s, muted, 0, 3, 0, 16},
        {"other box is a bullet", u"- [?] 다른"_s, u"•  [?] 다른"_s, 11.5, u"[?]"_s, ink, 0, 3, 0, 14},
        {"bullet marker", u"+ 점"_s, u"•  점"_s, 11.5, u"•"_s, muted, 0, 3, 0, 14},
        {"four spaces indent 28", u"    - 안쪽"_s, u"•  안쪽"_s, 11.5, u"안쪽"_s, ink, 0, 3, 28, 42},
        {"three spaces indent 14", u"   - 안쪽"_s, u"•  안쪽"_s, 11.5, u"안쪽"_s, ink, 0, 3, 14, 28},
        {"a tab is four spaces", u"\t- 탭"_s, u"•  탭"_s, 11.5, u"탭"_s, ink, 0, 3, 28, 42},
        {"numbered", u"12. 열둘"_s, u"12. 열둘"_s, 10, u"12."_s, muted, 0, 3, 0, 18},
        {"numbered with a parenthesis", u"3) 셋"_s, u"3) 셋"_s, 11.5, u"셋"_s, ink, 0, 3, 0, 18},
        {"quote", u"  > 인용"_s, u"┃ 인용"_s, 11.5, u"인용"_s, muted, 0, 4, 4, 4},
        {"rule line is text", u"---"_s, u"---"_s, 11.5, u"---"_s, ink, 0, 5, 0, 0},
        {"indented paragraph", u"  둘"_s, u"둘"_s, 11.5, u"둘"_s, ink, 0, 5, 14, 14},
        {"links stay as written", u"[글](https://a.example)"_s, u"[글](https://a.example)"_s, 11.5, u"글"_s,
            ink, 0, 5, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Paragraph> list = body(c.line);
        ASSERT_EQ(list.size(), 1);
        const Paragraph &p = list[0];
        EXPECT_EQ(p.text, c.text);
        const Piece piece = pieceWith(p, c.marked);
        EXPECT_EQ(size(piece.format), c.size);
        EXPECT_EQ(piece.format.foreground().color(), c.color);
        EXPECT_EQ(p.format.topMargin(), c.top);
        EXPECT_EQ(p.format.bottomMargin(), c.bottom);
        // Qt adds textIndent to the left margin for the first line alone. A bullet after four
        // spaces has margin 42 and indent -14, so its first line starts at 28.
        EXPECT_EQ(p.format.leftMargin() + p.format.textIndent(), c.firstLine);
        EXPECT_EQ(p.format.leftMargin(), c.head);
    }
}

TEST(MarkdownPDFText, CheckItemsStrikeOnlyWhenDone)
{
    const QList<Paragraph> list = body(u"- [x] 끝 `코드`\n- [ ] 남음"_s);
    ASSERT_EQ(list.size(), 2);
    // The box is a piece of its own and stays unstruck; the strike covers the item's text, inline
    // code included.
    EXPECT_FALSE(pieceWith(list[0], u"☑"_s).format.fontStrikeOut());
    EXPECT_TRUE(pieceWith(list[0], u"끝"_s).format.fontStrikeOut());
    EXPECT_TRUE(pieceWith(list[0], u"코드"_s).format.fontStrikeOut());
    EXPECT_FALSE(pieceWith(list[1], u"남음"_s).format.fontStrikeOut());
}

TEST(MarkdownPDFText, InlineMarks)
{
    // A link shows the part after the bar. With nothing after it the target is shown, and a link
    // holding just a bar shows that bar.
    const QList<Paragraph> list = body(
        u"**굵게** *기울임* `코드` [[대상|보이는 글]] (#태그) a#b ~~지움~~ ==형광== [[|]] [[대상|]]"_s);
    ASSERT_EQ(list.size(), 1);
    const Paragraph &p = list[0];
    EXPECT_EQ(p.text, u"굵게 기울임 코드 보이는 글 (#태그) a#b 지움 형광 | 대상"_s);
    EXPECT_EQ(pieceWith(p, u"굵게"_s).format.font().weight(), QFont::DemiBold);
    EXPECT_EQ(size(pieceWith(p, u"굵게"_s).format), 11.5);
    EXPECT_TRUE(pieceWith(p, u"기울임"_s).format.fontItalic());
    const Piece code = pieceWith(p, u"코드"_s);
    EXPECT_TRUE(isMono(code.format));
    // Code is 1.5 points smaller than the text around it: 11.5 - 1.5 = 10.
    EXPECT_EQ(size(code.format), 10);
    EXPECT_EQ(code.format.background().color(), MarkdownPDFText::codeBackground());
    EXPECT_EQ(pieceWith(p, u"#태그"_s).format.foreground().color(), MarkdownPDFText::muted());
    // A hash inside a word starts no tag, so this text keeps the ink colour.
    EXPECT_EQ(pieceWith(p, u"a#b"_s).format.foreground().color(), MarkdownPDFText::ink());
    // The parenthesis before a tag stays plain.
    EXPECT_EQ(pieceWith(p, u"글 ("_s).format.foreground().color(), MarkdownPDFText::ink());
    EXPECT_TRUE(pieceWith(p, u"지움"_s).format.fontStrikeOut());
    EXPECT_EQ(pieceWith(p, u"지움"_s).format.foreground().color(), MarkdownPDFText::muted());
    EXPECT_EQ(pieceWith(p, u"형광"_s).format.background().color(), MarkdownPDFText::highlight());
}

TEST(MarkdownPDFText, FencedCodeAndTables)
{
    // The fence lines leave no paragraphs. What remains is the text before, two code lines of
    // which the second is empty, one line for the empty fence, and the text after: 5.
    const QList<Paragraph> fenced = body(u"앞\n```swift\n  let a = 1\n\n```\n```\n```\n뒤"_s);
    ASSERT_EQ(fenced.size(), 5);
    EXPECT_EQ(fenced[1].text, u"  let a = 1"_s);
    EXPECT_EQ(fenced[2].text, QString());
    EXPECT_EQ(fenced[3].text, QString()); // an empty fence leaves one shaded line
    EXPECT_TRUE(isMono(fenced[1].pieces[0].format));
    EXPECT_EQ(fenced[1].pieces[0].format.background().color(), MarkdownPDFText::codeBackground());
    EXPECT_EQ(fenced[1].format.bottomMargin(), 8);
    EXPECT_EQ(fenced[4].text, u"뒤"_s);

    const QList<Paragraph> open = body(u"```\n코드\n  둘째"_s);
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(open[1].text, u"  둘째"_s);
    EXPECT_EQ(open[1].format.bottomMargin(), 0); // an unclosed fence has no paragraph spacing
    EXPECT_EQ(open[1].pieces[0].format.background().color(), MarkdownPDFText::codeBackground());

    const QList<Paragraph> table = body(u"| 이름 | 값 |\n|---|---|\n| 가 | 1 |\n끝"_s);
    ASSERT_EQ(table.size(), 4);
    // Cells are padded by drawn width, with a Hangul syllable counting as two columns of the mono
    // face. The first column is 4 wide, so the one-syllable cell below gets two spaces of padding
    // besides the one before its bar; the second column is 3 wide.
    EXPECT_EQ(table[0].text, u"| 이름 | 값  |"_s);
    EXPECT_EQ(table[1].text, u"| ---- | --- |"_s);
    EXPECT_EQ(table[2].text, u"| 가   | 1   |"_s);
    EXPECT_EQ(size(table[0].pieces[0].format), 9.5);
    EXPECT_TRUE(isMono(table[0].pieces[0].format));
    EXPECT_EQ(table[0].format.topMargin(), 4);
    EXPECT_EQ(table[3].text, u"끝"_s);
}

TEST(MarkdownPDFText, BlankLinesAndThePenFace)
{
    const QList<Paragraph> blank = body(u"가\n\n나"_s);
    ASSERT_EQ(blank.size(), 3);
    EXPECT_EQ(blank[1].text, QString());
    // A blank line is drawn at 0.6 of the text size: 11.5 × 0.6 = 6.9.
    EXPECT_EQ(size(blank[1].emptyFormat), 6.9);

    const NoteFontSettings pen{NoteFontChoice::pen, 1, 1};
    const QList<Paragraph> list = body(u"# 제목\n본문 `코드`\n1. 하나\n"_s, pen);
    // The line feed at the end opens a fourth, empty paragraph, which is checked last.
    ASSERT_EQ(list.size(), 4);
    // The pen face enlarges by 1.25: heading 18 to 22.5, text 11.5 to 14.375, and a blank line to
    // 14.375 × 0.6 = 8.625. The list number keeps its 10 points.
    EXPECT_EQ(size(list[0].pieces[0].format), 22.5);
    EXPECT_EQ(size(pieceWith(list[1], u"본문"_s).format), 14.375);
    EXPECT_EQ(size(pieceWith(list[1], u"코드"_s).format), 14.375 - 1.5);
    EXPECT_EQ(size(pieceWith(list[2], u"1."_s).format), 10);
    EXPECT_EQ(size(list[3].emptyFormat), 8.625);
}
