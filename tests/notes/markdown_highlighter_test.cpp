#include "core/notes/markdown_highlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

MarkdownStyle style()
{
    return MarkdownStyle({Qt::black, Qt::gray, Qt::darkGreen, Qt::green, Qt::lightGray}, NoteFontSettings{});
}

QString longNote(int lines)
{
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << (i % 10 == 0 ? u"## 제목 %1"_s.arg(i) : u"- [ ] 항목 %1 #태그 **굵게**"_s.arg(i));
    return text.join(u'\n');
}

struct Fixture
{
    QTextDocument document;
    MarkdownHighlighter *highlighter;
    qint64 styledBefore = 0;

    explicit Fixture(const QString &text)
    {
        // Without a layout the document reports no changes, and nothing would be restyled.
        document.documentLayout();
        highlighter = new MarkdownHighlighter(style(), &document);
        document.setPlainText(text);
        styledBefore = highlighter->linesStyled();
    }

    // The lines styled since the text was set or the last call.
    qint64 restyled()
    {
        const qint64 lines = highlighter->linesStyled() - styledBefore;
        styledBefore = highlighter->linesStyled();
        return lines;
    }

    void type(int position, const QString &text)
    {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.insertText(text);
    }

    QList<int> states() const
    {
        QList<int> result;
        for (QTextBlock b = document.begin(); b.isValid(); b = b.next())
            result << b.userState();
        return result;
    }
};

} // namespace

TEST(MarkdownHighlighter, OneKeystrokeRestylesOnlyItsLine)
{
    Fixture f(longNote(2000));
    const int middle = f.document.findBlockByNumber(1000).position() + 3;
    f.type(middle, u"가"_s);
    EXPECT_EQ(f.restyled(), 1);
    f.type(middle, u"\n"_s);
    // The split line, the new one, and the line below, which is checked once because the new line
    // started without a state.
    EXPECT_EQ(f.restyled(), 3);
}

TEST(MarkdownHighlighter, AFenceRestylesTheLinesItChanges)
{
    Fixture f(u"a\nb\nc\nd"_s);
    f.type(f.document.findBlockByNumber(1).position(), u"```"_s);
    // The fence now runs to the end: its own line and every line below change state.
    EXPECT_EQ(f.restyled(), 3);
    EXPECT_EQ(f.states(), (QList<int>{0, 1, 1, 1}));

    f.type(f.document.findBlockByNumber(3).position(), u"```"_s);
    // Closing it changes only the closing line's state; the lines above stay as they are.
    EXPECT_EQ(f.restyled(), 1);
    EXPECT_EQ(f.states(), (QList<int>{0, 1, 1, 0}));
}

TEST(MarkdownHighlighter, GivesEachLineItsHeightOnceBackInTheEventLoop)
{
    Fixture f(u"# 제목\n본문\n| 이름 | 금액 |\n```\n# 코드\n```"_s);
    const auto heights = [&f] {
        QList<double> result;
        for (QTextBlock b = f.document.begin(); b.isValid(); b = b.next()) {
            const QTextBlockFormat format = b.blockFormat();
            result << (format.lineHeightType() == QTextBlockFormat::FixedHeight ? format.lineHeight() : 0);
        }
        return result;
    };
    EXPECT_EQ(heights(), (QList<double>{0, 0, 0, 0, 0, 0})) << "never from inside the highlighting";
    QCoreApplication::processEvents();
    // A heading at 22 × 1.8; the body, the table and the code (a heading mark included) at 15 × 1.8.
    EXPECT_EQ(heights(), (QList<double>{22 * 1.8, 27, 27, 27, 27, 27}));

    f.type(f.document.findBlockByNumber(1).position(), u"## "_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(heights(), (QList<double>{22 * 1.8, 17 * 1.8, 27, 27, 27, 27}));
}

TEST(MarkdownHighlighter, AHeightNotedFollowsTheEditsMadeBeforeItIsSet)
{
    // "## 다음" is noted to stand taller; before the height is set, another edit comes.
    const struct
    {
        const char *name;
        int position; // in "본문\n가\n## 다음\n끝" after the heading mark went in
        int removed;
        QString typed;
        QList<double> heights;
    } cases[] = {
        {"lines put in above", 0, 0, u"위\n위\n"_s, {27, 27, 27, 27, 17 * 1.8, 27}},
        {"a line taken out above", 2, 2, QString(), {27, 17 * 1.8, 27}},
        {"typing below", 13, 0, u"요"_s, {27, 27, 17 * 1.8, 27}},
        {"the heading's own line edited", 6, 0, u"#"_s, {27, 27, 15 * 1.8, 27}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(u"본문\n가\n다음\n끝"_s);
        QCoreApplication::processEvents();
        f.type(f.document.findBlockByNumber(2).position(), u"## "_s);
        QTextCursor edit(&f.document);
        edit.setPosition(c.position);
        edit.setPosition(c.position + c.removed, QTextCursor::KeepAnchor);
        edit.insertText(c.typed);
        QCoreApplication::processEvents();
        QList<double> heights;
        for (QTextBlock b = f.document.begin(); b.isValid(); b = b.next())
            heights << b.blockFormat().lineHeight();
        EXPECT_EQ(heights, c.heights);
    }
}

TEST(MarkdownHighlighter, SetsDisplayFormatsOnly)
{
    Fixture f(u"# 제목\n본문 [[링크]]"_s);
    const QTextBlock heading = f.document.firstBlock();
    const QList<QTextLayout::FormatRange> formats = heading.layout()->formats();
    ASSERT_EQ(formats.size(), 2);
    EXPECT_EQ(formats[0].start, 0);
    EXPECT_EQ(formats[0].length, 2);
    EXPECT_EQ(formats[0].format.font().pixelSize(), 22);
    EXPECT_EQ(formats[1].format.font().pixelSize(), 22);
    EXPECT_EQ(formats[1].format.font().weight(), QFont::DemiBold);
    const QList<QTextLayout::FormatRange> link = heading.next().layout()->formats();
    ASSERT_EQ(link.size(), 1);
    EXPECT_EQ(link[0].format.foreground().color(), QColor(Qt::darkGreen));
    // The stored text formats are untouched: the styling lives in the layout only.
    EXPECT_FALSE(QTextCursor(heading).charFormat().hasProperty(QTextFormat::FontPixelSize));
}

TEST(MarkdownHighlighter, StylesEachLineOfABlockWithLineSeparators)
{
    Fixture f(u"본문"_s + QChar(QChar::LineSeparator) + u"# 제목"_s + QChar(QChar::LineSeparator) + u"```"_s);
    const QList<QTextLayout::FormatRange> formats = f.document.firstBlock().layout()->formats();
    ASSERT_EQ(formats.size(), 3);
    EXPECT_EQ(formats[0].start, 3); // the heading's marks, after "본문" and the separator
    EXPECT_EQ(formats[0].length, 2);
    EXPECT_EQ(formats[0].format.font().pixelSize(), 22);
    EXPECT_EQ(formats[1].start, 5);
    EXPECT_EQ(formats[2].start, 8); // the fence line
    EXPECT_EQ(f.states(), (QList<int>{MarkdownStyle::insideFence}));
}

TEST(MarkdownHighlighter, KeepsTheLooksOfAComposition)
{
    // An input method composing "가" inside the bold word, as a text edit shows it: the composition
    // and its underline stand in the line's layout, set in one edit.
    Fixture f(u"**굵게** 글"_s);
    const QTextBlock line = f.document.firstBlock();
    QTextCharFormat underline;
    underline.setFontUnderline(true);
    QTextCursor edit(&f.document);
    edit.beginEditBlock();
    line.layout()->setPreeditArea(3, u"가"_s);
    line.layout()->setFormats({{3, 1, underline}});
    edit.endEditBlock();
    EXPECT_EQ(f.restyled(), 1);

    QList<std::pair<int, int>> runs;
    for (const QTextLayout::FormatRange &range : line.layout()->formats())
        runs << std::pair(range.start, range.length);
    // The composition's underline, then the marks and the word, the word and the closing marks
    // moved past the composed character.
    EXPECT_EQ(runs, (QList<std::pair<int, int>>{{3, 1}, {0, 2}, {2, 3}, {5, 2}}));
    EXPECT_TRUE(line.layout()->formats()[0].format.fontUnderline());
    EXPECT_EQ(line.layout()->formats()[2].format.font().weight(), QFont::DemiBold);
}

TEST(MarkdownHighlighter, ANewStyleRestylesEverything)
{
    Fixture f(longNote(50));
    f.highlighter->setStyle(style());
    EXPECT_EQ(f.restyled(), 0); // the same look: nothing to do
    f.highlighter->setStyle(
        MarkdownStyle({Qt::black, Qt::gray, Qt::blue, Qt::green, Qt::lightGray}, NoteFontSettings{}));
    EXPECT_EQ(f.restyled(), 50);
}

TEST(MarkdownHighlighter, HeightsOfAWholeTextRestyleNoLineAgain)
{
    // Headings near both ends: their heights are one edit spanning nearly the whole text.
    Fixture f(longNote(200) + u"\n## 끝"_s);
    const int lines = f.document.blockCount();
    f.highlighter->rehighlight();
    ASSERT_EQ(f.restyled(), lines);
    f.highlighter->applyLineHeights(true);
    EXPECT_EQ(f.restyled(), 0);
    EXPECT_EQ(f.document.firstBlock().blockFormat().lineHeight(), 17 * 1.8);
    EXPECT_EQ(f.document.lastBlock().blockFormat().lineHeight(), 17 * 1.8);
    EXPECT_FALSE(f.document.isUndoAvailable());
}
