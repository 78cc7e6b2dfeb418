/*
 * Checks how text is cut into lines, how an offset is matched to its line, and how the lines
 * changed between two texts are found. The split serves as the measure for the rest: offsets and
 * changes have to agree with it. The change tests replace only the reported lines of the old text
 * and expect the new text's lines.
 */
#include "core/notes/note_lines.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The split gives views into `text`, so they are copied into strings that can outlive it.
QStringList lines(const QString &text)
{
    QStringList out;
    for (const QStringView line : NoteLines::split(text))
        out.append(line.toString());
    return out;
}

} // namespace

// A carriage return and the line feed after it count as one character that breaks nothing, so a
// line may contain both. Text always has at least one line, even when empty.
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
    // The breaks are at 7 and 8, as the line feed at 4 follows a carriage return. The lines
    // therefore span 0 to 7, 8 to 8 and 9 to 13.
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

namespace {

// The lines of `after`, made from those of `before` by replacing only the changed ones.
void expectChangeRebuilds(QStringView before, QStringView after)
{
    const NoteLines::Change change = NoteLines::changedLines(before, after);
    const QList<QStringView> old = NoteLines::split(before);
    const QList<QStringView> now = NoteLines::split(after);
    // Checked first because slicing a list beyond its end is not allowed and would stop the whole
    // program.
    ASSERT_LE(change.firstLine + change.beforeCount, old.size());
    ASSERT_LE(change.firstLine + change.afterCount, now.size());
    QList<QStringView> rebuilt = old.first(change.firstLine);
    rebuilt += now.sliced(change.firstLine, change.afterCount);
    rebuilt += old.sliced(change.firstLine + change.beforeCount);
    QStringList a, b;
    for (QStringView line : rebuilt)
        a.append(line.toString());
    for (QStringView line : now)
        b.append(line.toString());
    EXPECT_EQ(a, b);
    // The character bounds have to describe the same lines as the counts, so cutting either text
    // at them must give exactly that many lines.
    EXPECT_EQ(NoteLines::split(after.sliced(change.start, change.afterEnd - change.start)).size(),
        change.afterCount);
    EXPECT_EQ(NoteLines::split(before.sliced(change.start, change.beforeEnd - change.start)).size(),
        change.beforeCount);
}

} // namespace

TEST(NoteLines, ChangedLines)
{
    using Change = NoteLines::Change;
    const struct
    {
        const char *name;
        QString before;
        QString after;
        Change change;
    } cases[] = {
        {"typing at a line's end", u"ab\ncd\nef"_s, u"ab\ncdX\nef"_s, {1, 1, 1, 3, 5, 6}},
        {"typing inside a line", u"ab\ncd\nef"_s, u"ab\ncXd\nef"_s, {1, 1, 1, 3, 5, 6}},
        {"a new line", u"ab\ncd"_s, u"ab\n\ncd"_s, {1, 1, 2, 3, 5, 6}},
        {"joining two lines", u"ab\ncd\nef"_s, u"ab\ncdef"_s, {1, 2, 1, 3, 8, 7}},
        {"the first line", u"ab\ncd"_s, u"Xab\ncd"_s, {0, 1, 1, 0, 2, 3}},
        {"the last line", u"ab\ncd"_s, u"ab\ncd!"_s, {1, 1, 1, 3, 5, 6}},
        {"equal texts", u"ab\ncd"_s, u"ab\ncd"_s, {1, 1, 1, 3, 5, 5}},
        {"from empty", u""_s, u"a\nb"_s, {0, 1, 2, 0, 0, 3}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NoteLines::changedLines(c.before, c.after), c.change);
        expectChangeRebuilds(c.before, c.after);
    }
}

TEST(NoteLines, ChangedLinesRebuildEveryEdit)
{
    // Every single-unit insertion and deletion of a text with carriage returns, blank lines and
    // runs of breaks: a carriage return decides whether the line feed after it breaks a line.
    // And repeated: a long text, the edit in every place of it.
    const QString line = u"# 제목\r\n\n- [ ] a\n\n\nb\rc\n"_s;
    const QString inserted[] = {u"\n"_s, u"\r"_s, u"x"_s};
    for (const QString &text : {line, line.repeated(12)}) {
        // Runs up to and including the size, so that adding at the very end is tried too.
        for (qsizetype at = 0; at <= text.size(); ++at) {
            for (const QString &unit : inserted) {
                SCOPED_TRACE(at);
                QString after = text;
                after.insert(at, unit);
                expectChangeRebuilds(text, after);
                // The same pair the other way round is the deletion of that character.
                expectChangeRebuilds(after, text);
                // The line number past the inserted character must equal the breaks up to there,
                // which is one less than the lines of that part.
                EXPECT_EQ(NoteLines::lineNumber(after, at + 1),
                    NoteLines::split(QStringView(after).first(at + 1)).size() - 1);
            }
        }
    }
}
