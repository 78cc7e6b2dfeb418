#include "core/notes/note_lines.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList lines(const QString &text)
{
    QStringList out;
    for (const QStringView line : NoteLines::split(text))
        out.append(line.toString());
    return out;
}

} // namespace

TEST(NoteLines, SplitsAtLineFeedsOnly)
{
    const struct
    {
        const char *name;
        QString text;
        QStringList lines;
    } cases[] = {
        {"empty text is one empty line", u""_s, {u""_s}},
        {"final break gives a final empty line", u"a\n"_s, {u"a"_s, u""_s}},
        {"empty lines kept", u"a\n\nb"_s, {u"a"_s, u""_s, u"b"_s}},
        {"carriage return and line feed is one character", u"a\r\nb\nc"_s, {u"a\r\nb"_s, u"c"_s}},
        {"lone carriage return separates nothing", u"a\rb"_s, {u"a\rb"_s}},
        {"line feed first", u"\na"_s, {u""_s, u"a"_s}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(c.text), c.lines);
    }
}

TEST(NoteLines, CountsAndBoundsAgreeWithSplit)
{
    const QString text = u"앞 글\r\n다음\n\n| 이름"_s;
    const struct
    {
        qsizetype offset;
        qsizetype line, start, end;
    } cases[] = {
        {-5, 0, 0, 7},
        {3, 0, 0, 7},
        {7, 0, 0, 7},
        {8, 1, 8, 8},
        {9, 2, 9, 13},
        {99, 2, 9, 13},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(NoteLines::lineNumber(text, c.offset), c.line);
        EXPECT_EQ(NoteLines::lineStart(text, c.offset), c.start);
        EXPECT_EQ(NoteLines::lineEnd(text, c.offset), c.end);
    }
}
