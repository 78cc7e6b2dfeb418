#include "core/notes/markdown_highlighter.h"
#include "core/notes/note_text_layout.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

MarkdownStyle style()
{
    return MarkdownStyle({Qt::black, Qt::gray, Qt::darkGreen, Qt::green, Qt::lightGray}, NoteFontSettings{});
}

// A note's text as the editor holds it: styled, each line at the height of its look, inset 4 above
// and below; laid out by the standard layout or by NoteTextLayout.
struct Note
{
    QTextDocument document;
    NoteTextLayout *lazy = nullptr;
    MarkdownHighlighter *highlighter = nullptr;

    Note(const QString &text, qreal width, bool useLazy)
    {
        QTextFrameFormat inset = document.rootFrame()->frameFormat();
        inset.setMargin(0);
        inset.setTopMargin(4);
        inset.setBottomMargin(4);
        document.rootFrame()->setFrameFormat(inset);
        document.setDefaultFont(style().font(style().baseSize(), false));
        if (useLazy)
            lazy = NoteTextLayout::install(&document);
        else
            document.documentLayout();
        highlighter = new MarkdownHighlighter(style(), &document);
        // As the editor puts a note in: setPlainText() would drop the inset.
        QTextCursor(&document).insertText(text);
        highlighter->applyLineHeights(true);
        document.setPageSize(QSizeF(width, -1));
    }

    QAbstractTextDocumentLayout *layout() const { return document.documentLayout(); }

    void type(int position, const QString &text)
    {
        QTextCursor cursor(&document);
        cursor.setPosition(position);
        cursor.insertText(text);
        highlighter->applyLineHeights(false);
    }

    // Every block's place and lines, each block measured in order.
    QStringList shape() const
    {
        // The standard layout finishes what it left for its background steps.
        layout()->documentSize();
        QStringList result;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QRectF rect = layout()->blockBoundingRect(block);
            QString line = u"%1: %2,%3 %4x%5 |"_s.arg(block.blockNumber())
                               .arg(rect.x())
                               .arg(rect.y())
                               .arg(rect.width())
                               .arg(rect.height());
            const QTextLayout *lines = block.layout();
            for (int i = 0; i < lines->lineCount(); ++i) {
                const QTextLine l = lines->lineAt(i);
                line += u" %1+%2@%3,%4"_s.arg(l.textStart()).arg(l.textLength()).arg(l.x()).arg(l.y());
            }
            result << line;
        }
        result
            << u"size %1x%2"_s.arg(layout()->documentSize().width()).arg(layout()->documentSize().height());
        return result;
    }
};

// Notes of headings, checklists, long wrapped paragraphs in Hangul and Latin, code, empty lines and
// line separators, from a seed.
QString generatedNote(quint32 seed)
{
    static const QStringList pieces
        = {u"## 주간 회의 정리"_s, u"# 큰 제목"_s, u"- [ ] [[예산 검토]] 자료 준비 #업무"_s,
            u"오늘은 *중요한* 일정이 ==세 개== 있고 `deploy` 명령을 다시 확인해야 한다."_s, QString(),
            u"```"_s, u"let total = items.reduce(0, +)"_s, u"| 이름 | 금액 |"_s,
            u"A long English sentence that wraps over the width of a narrow page, several times over."_s,
            u"그냥 긴 문장으로 이루어진 본문 줄이 여기에 이어진다. 별다른 표시는 없다. "_s.repeated(4),
            u"줄 안의\u2028줄 바꿈"_s, u"nospacesatallinthisveryveryverylongwordthatmustbreakanywhere"_s};
    QRandomGenerator random(seed);
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << pieces[random.bounded(pieces.size())];
    return lines.join(u'\n');
}

TEST(NoteTextLayout, LaysEveryBlockOutAsTheStandardLayout)
{
    for (const qreal width : {120.0, 333.0, 640.0}) {
        for (quint32 seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(u"width %1 seed %2"_s.arg(width).arg(seed).toStdString());
            const QString text = generatedNote(seed);
            const Note standard(text, width, false);
            const Note lazy(text, width, true);
            EXPECT_EQ(lazy.shape().join(u'\n').toStdString(), standard.shape().join(u'\n').toStdString());
        }
    }
}

TEST(NoteTextLayout, FollowsEditsAsTheStandardLayout)
{
    const QString text = generatedNote(9);
    Note standard(text, 300, false);
    Note lazy(text, 300, true);
    // Each edit comes to a text laid out, as it is within moments of opening in either layout.
    EXPECT_EQ(lazy.shape().join(u'\n').toStdString(), standard.shape().join(u'\n').toStdString());
    const struct
    {
        const char *name;
        int position;
        QString typed;
    } edits[] = {
        {"a character", 10, u"가"_s},
        {"a line break", 40, u"\n"_s},
        {"a heading mark", 0, u"# "_s},
        {"lines pasted", 200, u"첫째\n둘째 줄은 조금 더 길게 써서 한 줄을 넘기도록 한다\n\n셋째"_s},
        {"at the end", int(text.size()), u"\n끝"_s},
    };
    for (const auto &edit : edits) {
        SCOPED_TRACE(edit.name);
        standard.type(edit.position, edit.typed);
        lazy.type(edit.position, edit.typed);
        EXPECT_EQ(lazy.shape().join(u'\n').toStdString(), standard.shape().join(u'\n').toStdString());
    }
    // And a width of its own again.
    standard.document.setPageSize(QSizeF(500, -1));
    lazy.document.setPageSize(QSizeF(500, -1));
    EXPECT_EQ(lazy.shape().join(u'\n').toStdString(), standard.shape().join(u'\n').toStdString());
}

TEST(NoteTextLayout, KeepsNoMeasureTakenInTheMiddleOfAnEdit)
{
    // A text view asks where the caret stands before the edit that moved it ends: the blocks are
    // already the new ones, more of them than the layout has heard of.
    const QString text = generatedNote(11);
    Note standard(text, 300, false);
    Note lazy(text, 300, true);
    EXPECT_EQ(lazy.shape().join(u'\n').toStdString(), standard.shape().join(u'\n').toStdString());
    // New lines of heights unlike those they push down, in the middle and past the end.
    const QString lines = u"# 큰 제목\n"_s + u"여러 줄로 넘어가도록 길게 쓴 새 줄, "_s.repeated(12) + u"\n"_s;
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd);
        for (Note *note : {&standard, &lazy}) {
            QTextCursor edit(&note->document);
            edit.beginEditBlock();
            edit.setPosition(atEnd ? note->document.characterCount() - 1
                                   : note->document.findBlockByNumber(60).position());
            edit.insertText(atEnd ? u"\n"_s + lines : lines);
            for (QTextBlock block = note->document.begin(); block.isValid(); block = block.next())
                note->layout()->blockBoundingRect(block);
            edit.endEditBlock();
            note->highlighter->applyLineHeights(false);
        }
        EXPECT_EQ(lazy.shape().join(u'\n').toStdString(), standard.shape().join(u'\n').toStdString());
    }
}

TEST(NoteTextLayout, HitsThePositionsTheStandardLayoutHits)
{
    const QString text = generatedNote(3);
    const Note standard(text, 280, false);
    const Note lazy(text, 280, true);
    const qreal height = standard.layout()->documentSize().height();
    for (qreal y = -5; y < height + 20; y += 3.7) {
        for (const qreal x : {-3.0, 0.0, 17.5, 140.0, 279.0, 400.0}) {
            for (const Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit}) {
                SCOPED_TRACE(u"%1,%2 %3"_s.arg(x).arg(y).arg(int(accuracy)).toStdString());
                ASSERT_EQ(
                    lazy.layout()->hitTest({x, y}, accuracy), standard.layout()->hitTest({x, y}, accuracy));
            }
        }
    }
}

TEST(NoteTextLayout, DrawsWhatTheStandardLayoutDraws)
{
    const QString text = generatedNote(5);
    const Note standard(text, 300, false);
    const Note lazy(text, 300, true);
    // Every block measured, as when the view was scrolled down to each clip: above a clip not yet
    // shown, the blocks stand at their guessed heights.
    ASSERT_EQ(lazy.shape(), standard.shape());
    const auto picture = [](const Note &note, QRectF clip) {
        QImage image(300, 400, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.translate(0, -clip.top());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = clip;
        context.cursorPosition = 120;
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = QTextCursor(const_cast<QTextDocument *>(&note.document));
        selection.cursor.setPosition(90);
        selection.cursor.setPosition(400, QTextCursor::KeepAnchor);
        selection.format.setBackground(Qt::blue);
        selection.format.setForeground(Qt::white);
        context.selections = {selection};
        note.layout()->draw(&painter, context);
        return image;
    };
    for (const qreal top : {0.0, 250.0, 1000.0}) {
        SCOPED_TRACE(top);
        EXPECT_EQ(picture(lazy, QRectF(0, top, 300, 400)), picture(standard, QRectF(0, top, 300, 400)));
    }
}

TEST(NoteTextLayout, LaysOutOnlyWhatIsShown)
{
    QStringList lines;
    for (int i = 0; i < 20000; ++i)
        lines << (i % 10 == 0 ? u"## 제목 %1"_s.arg(i)
                              : u"본문 줄 %1, 길이가 조금 있는 문장으로 된 줄"_s.arg(i));
    const Note lazy(lines.join(u'\n'), 600, true);
    const Note standard(lines.join(u'\n'), 600, false);
    QImage image(600, 800, QImage::Format_ARGB32);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = QRectF(0, 0, 600, 800);
    lazy.layout()->draw(&painter, context);
    // A screen of lines and the one above and below it.
    EXPECT_LT(lazy.lazy->blocksLaidOut(), 40);
    // Lines that fit the width are guessed at their own height.
    EXPECT_EQ(lazy.layout()->documentSize(), standard.layout()->documentSize());
}

TEST(NoteTextLayout, PrepareMeasuresAroundTheViewAndSaysHowFarItsTopLineMoved)
{
    // Paragraphs of narrow letters in a narrow page: each is guessed to take more lines than it does.
    QStringList lines;
    for (int i = 0; i < 2000; ++i)
        lines << (i % 3 == 0 ? u"## 제목 %1"_s.arg(i) : u"lili ill lil, il %1 "_s.arg(i).repeated(4));
    Note lazy(lines.join(u'\n'), 200, true);
    const qreal top = lazy.layout()->documentSize().height() / 2;
    const int shown = lazy.layout()->hitTest({0, top}, Qt::FuzzyHit);
    const qreal lineTop = lazy.layout()->blockBoundingRect(lazy.document.findBlock(shown)).top();
    const qsizetype laidOut = lazy.lazy->blocksLaidOut();
    QSignalSpy sized(lazy.layout(), &QAbstractTextDocumentLayout::documentSizeChanged);
    const qreal moved = lazy.lazy->prepare(top, top + 600, 300);
    EXPECT_GT(lazy.lazy->blocksLaidOut() - laidOut, 10);
    const QTextBlock block = lazy.document.findBlock(shown);
    EXPECT_EQ(lazy.layout()->blockBoundingRect(block).top(), lineTop + moved);
    EXPECT_NE(moved, 0);
    // The new height is told at once, so that a scroll range grown with it holds the moved view.
    EXPECT_EQ(sized.size(), 1);
    // Measured, the blocks around the view stand as the standard layout puts them relative to
    // each other.
    Note standard(lines.join(u'\n'), 200, false);
    const QTextBlock same = standard.document.findBlock(shown);
    EXPECT_EQ(
        lazy.layout()->blockBoundingRect(block.next()).top() - lazy.layout()->blockBoundingRect(block).top(),
        standard.layout()->blockBoundingRect(same.next()).top()
            - standard.layout()->blockBoundingRect(same).top());
}

} // namespace
