/*
 * Edits a QTextDocument through a cursor and checks that KeptLineBreaks still gives back the
 * stored text with its own kinds of line break, though the document itself holds only blocks.
 * Edited inserts the text and then hands the same string to reset; after that the tests change the
 * document alone and read text(). Positions are those of the document, where a stored carriage
 * return and line feed pair takes one place.
 */
#include "core/notes/kept_line_breaks.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QChar paragraph = QChar::ParagraphSeparator;

// A stored text put into a document as the editor puts it, then one edit of it.
struct Edited
{
    // Declared before breaks, which gets its address, so it is built first and destroyed last.
    QTextDocument document;
    KeptLineBreaks breaks{&document};

    explicit Edited(const QString &stored)
    {
        // Qt creates the layout on this call; a document without one does not emit contentsChange.
        document.documentLayout();
        QTextCursor(&document).insertText(stored);
        breaks.reset(stored);
    }

    void replace(int from, int length, const QString &typed)
    {
        QTextCursor cursor(&document);
        cursor.setPosition(from);
        cursor.setPosition(from + length, QTextCursor::KeepAnchor);
        // Replaces the selection in one edit; with an empty typed text it just deletes.
        cursor.insertText(typed);
    }
};

} // namespace

TEST(KeptLineBreaks, KeepsEveryBreakThatNoEditReached)
{
    // The numbers count document positions, not stored characters. In a\r\nb\rc the pair is one
    // block break, so position 5 is the end of the text although the string has six characters.
    const struct
    {
        const char *name;
        QString stored;
        int from;
        int length;
        QString typed;
        QString text;
    } cases[] = {
        {"a character after a lone carriage return", u"첫 줄\r둘째 줄"_s, 8, 0, u"!"_s, u"첫 줄\r둘째 줄!"_s},
        {"a character before a paragraph separator", u"a"_s + paragraph + u"b"_s, 0, 0, u"x"_s,
            u"xa"_s + paragraph + u"b"_s},
        {"both kinds around a replaced word", u"a\rb"_s + paragraph + u"c"_s, 2, 1, u"xyz"_s,
            u"a\rxyz"_s + paragraph + u"c"_s},
        {"a typed break is a line feed", u"a\rb"_s, 1, 0, u"\n"_s, u"a\n\rb"_s},
        // The two must not read as one break: the line feed goes first, every line stays.
        {"a typed break after the carriage return", u"a\rb"_s, 2, 0, u"\n"_s, u"a\n\rb"_s},
        {"a deleted break is gone, the others stay", u"a\rb\rc"_s, 1, 1, u""_s, u"ab\rc"_s},
        {"noncharacters that also break lines", u"a"_s + QChar(0xFDD0) + u"b"_s + QChar(0xFDD1) + u"c"_s, 5,
            0, u"!"_s, u"a"_s + QChar(0xFDD0) + u"b"_s + QChar(0xFDD1) + u"c!"_s},
        {"carriage return and line feed read as a line feed", u"a\r\nb\rc"_s, 5, 0, u"!"_s, u"a\nb\rc!"_s},
        {"a lone carriage return before a stored pair", u"a\r\r\nb"_s, 0, 0, u"!"_s, u"!a\n\rb"_s},
        {"the whole text replaced", u"a\rb"_s, 0, 3, u"x\ny"_s, u"x\ny"_s},
        {"a typed no-break space stays one", u"a\rb"_s, 3, 0, QString(QChar::Nbsp), u"a\rb"_s + QChar::Nbsp},
        {"the last carriage return deleted", u"a\r\r\nb"_s, 1, 1, u""_s, u"a\nb"_s},
        {"a pair replaced by a typed break", u"a\r\nb"_s, 1, 1, u"\n"_s, u"a\nb"_s},
        {"text without carriage returns", u"a\nb"_s + paragraph + u"c"_s, 1, 0, u"!"_s,
            u"a!\nb"_s + paragraph + u"c"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Edited e(c.stored);
        e.replace(c.from, c.length, c.typed);
        EXPECT_EQ(e.breaks.text(), c.text);
    }
}

TEST(KeptLineBreaks, FormatsAndUndoLeaveTheBreaksAsStored)
{
    const QString stored = u"# 제목\r본문"_s + paragraph + u"끝"_s;
    Edited e(stored);
    QTextCursor all(&e.document);
    all.select(QTextCursor::Document);
    QTextBlockFormat taller;
    taller.setLineHeight(27, QTextBlockFormat::FixedHeight);
    all.mergeBlockFormat(taller);
    EXPECT_EQ(e.breaks.text(), stored);

    // Position 5 is right after the first break (four characters, then the break), so the
    // insertion borders on the carriage return that has to survive it.
    e.replace(5, 0, u"의"_s);
    EXPECT_EQ(e.breaks.text(), u"# 제목\r의본문"_s + paragraph + u"끝"_s);
    e.document.undo();
    EXPECT_EQ(e.breaks.text(), stored);
}
