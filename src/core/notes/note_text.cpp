#include "core/notes/note_text.h"

#include "core/notes/markdown_line_marks.h"
#include "core/notes/note_lines.h"
#include "core/text/plain_text.h"
#include "core/text/text_pattern.h"

#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace NoteText {
namespace {

// The first offset from `from` on whose unit is no pattern white space (every such code point is
// in the basic plane).
qsizetype skipSpace(QStringView line, qsizetype from)
{
    while (from < line.size() && TextPattern::isSpace(line[from].unicode()))
        ++from;
    return from;
}

bool holdsLineEnd(QStringView text)
{
    return std::any_of(
        text.cbegin(), text.cend(), [](QChar c) { return TextPattern::isLineEnd(c.unicode()); });
}

const TextPattern &boxPattern()
{
    static const TextPattern pattern(uR"(\[[ xX]\])");
    return pattern;
}

// Appends `candidate` unless a text of the same lowercase form is already there.
void appendFirstWritten(QStringList &list, QSet<QString> &seen, QStringView candidate)
{
    QString key = PlainText::matchKey(candidate);
    if (seen.contains(key))
        return;
    seen.insert(std::move(key));
    list.append(candidate.toString());
}

} // namespace

QStringView nextLinkText(QStringView text, qsizetype &from)
{
    // Found by its first bracket, which a search finds many units at a time, unlike the pair.
    for (qsizetype at = text.indexOf(QChar(u'['), from); at >= 0; at = text.indexOf(QChar(u'['), from)) {
        if (at + 1 == text.size() || text[at + 1] != u'[') {
            from = at + 1;
            continue;
        }
        qsizetype end = at + 2;
        while (end < text.size() && text[end] != u'[' && text[end] != u']' && text[end] != u'\n')
            ++end;
        if (end > at + 2 && end + 1 < text.size() && text[end] == u']' && text[end + 1] == u']') {
            from = end + 2;
            return text.sliced(at + 2, end - at - 2);
        }
        // The pattern tries again one place on: "[[[a]]" holds "[[a]]".
        from = at + 1;
    }
    from = text.size();
    return {};
}

const TextPattern &linkPattern()
{
    static const TextPattern pattern(uR"(\[\[([^\[\]\n]+)\]\])");
    return pattern;
}

const TextPattern &headingPattern()
{
    static const TextPattern pattern(uR"((#{1,3})\s+(.+))");
    return pattern;
}

const TextPattern &checklistPattern()
{
    static const TextPattern pattern(uR"(\s*[-*]\s+\[([ xX])\]\s*(.*))");
    return pattern;
}

QStringList tags(QStringView text)
{
    // No tag holds a line break, so the whole text reads as its lines one after another.
    QStringList result;
    QSet<QString> seen;
    QSet<QStringView> spellings; // as written: most repeats are spared the compared form
    qsizetype from = 0;
    for (QStringView tag = TextPattern::nextTagName(text, from); !tag.isEmpty();
         tag = TextPattern::nextTagName(text, from)) {
        if (spellings.contains(tag) || PlainText::isAllNumbers(tag))
            continue;
        spellings.insert(tag);
        appendFirstWritten(result, seen, tag);
    }
    return result;
}

QStringList lineTags(QStringView line)
{
    QStringList result;
    qsizetype from = 0;
    for (QStringView tag = TextPattern::nextTagName(line, from); !tag.isEmpty();
         tag = TextPattern::nextTagName(line, from)) {
        if (!PlainText::isAllNumbers(tag))
            result.append(tag.toString());
    }
    return result;
}

QStringList lineLinks(QStringView line)
{
    QStringList result;
    for (const QStringView raw : linkTexts(line)) {
        const QStringView link = PlainText::trimmed(raw);
        if (!link.isEmpty())
            result.append(link.toString());
    }
    return result;
}

// The two line readers below read what headingPattern() and checklistPattern() match from the
// marks the editor styles by (MarkdownLineMarks), without the patterns: every line of a note is
// read when it opens.

std::optional<Heading> lineHeading(QStringView line, qsizetype number)
{
    const std::optional<MarkdownLineMarks::Heading> marks = MarkdownLineMarks::heading(line);
    if (!marks)
        return std::nullopt;
    // The title takes at least one character: after marks and nothing but white space, the last of
    // it, when there are two or more.
    const qsizetype start = marks->end < line.size() ? marks->end : marks->end - 1;
    if (start == marks->marks || holdsLineEnd(line.sliced(start)))
        return std::nullopt;
    return Heading{int(marks->marks), PlainText::trimmed(line.sliced(start)).toString(), number};
}

bool isChecklistLine(QStringView line)
{
    const std::optional<MarkdownLineMarks::Box> box = MarkdownLineMarks::checklistBox(line);
    return box && !holdsLineEnd(line.sliced(skipSpace(line, box->end)));
}

QList<QStringView> linkTexts(QStringView text)
{
    QList<QStringView> result;
    qsizetype from = 0;
    for (QStringView link = nextLinkText(text, from); !link.isEmpty(); link = nextLinkText(text, from))
        result.append(link);
    return result;
}

QStringList links(QStringView text)
{
    QStringList result;
    QSet<QString> seen;
    // Link texts as written, untrimmed: a note writes few links, most of them more than once, and
    // a repeat is spared the trimming and the compared form.
    QSet<QStringView> spellings;
    qsizetype from = 0;
    for (QStringView raw = nextLinkText(text, from); !raw.isEmpty(); raw = nextLinkText(text, from)) {
        if (spellings.contains(raw))
            continue;
        spellings.insert(raw);
        const QStringView link = PlainText::trimmed(raw);
        if (!link.isEmpty())
            appendFirstWritten(result, seen, link);
    }
    return result;
}

QList<Heading> headings(QStringView text)
{
    QList<Heading> result;
    const QList<QStringView> lines = NoteLines::split(text);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (std::optional<Heading> heading = lineHeading(lines[n], n))
            result.append(std::move(*heading));
    }
    return result;
}

QList<ChecklistItem> checklist(QStringView text)
{
    QList<ChecklistItem> result;
    const QList<QStringView> lines = NoteLines::split(text);
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (const auto m = checklistPattern().matchWhole(lines[n]))
            result.append({n, m->captured(lines[n], 1) != u" ", m->captured(lines[n], 2).toString()});
    }
    return result;
}

std::optional<QString> linkedTitle(QStringView checklistText)
{
    const QStringView item = PlainText::trimmed(checklistText);
    if (const auto m = linkPattern().matchWhole(item))
        return m->captured(item, 1).toString();
    return std::nullopt;
}

QString settingChecklist(QStringView text, qsizetype line, bool done)
{
    const QList<QStringView> lines = NoteLines::split(text);
    if (line < 0 || line >= lines.size())
        return text.toString();
    const auto box = boxPattern().findFirst(lines[line]);
    if (!box)
        return text.toString();
    // Lines are views into `text`, so the box's offset in the whole text is known directly.
    const qsizetype at = (lines[line].data() - text.data()) + box->start();
    QString result = text.toString();
    result.replace(at, 3, done ? u"[x]"_s : u"[ ]"_s);
    return result;
}

QString excerpt(QStringView text)
{
    static const TextPattern headingMarks(uR"(^#{1,6}\s+)");
    static const TextPattern listMarker(uR"(^[-*]\s+(\[[ xX]\]\s*)?)");
    static const TextPattern emphasisMarks(uR"(\*\*|__|`)");
    // Line by line from the top: a long note's row is painted at every keystroke in it, and its
    // first written line is seldom far down.
    for (qsizetype start = 0;;) {
        const qsizetype end = NoteLines::lineEnd(text, start);
        const QStringView line = text.sliced(start, end - start);
        if (!line.isEmpty()) {
            const QString plain = emphasisMarks.removingAll(
                listMarker.removingAll(headingMarks.removingAll(PlainText::trimmed(line))));
            if (!plain.isEmpty())
                return plain;
        }
        if (end == text.size())
            return QString();
        start = end + 1;
    }
}

} // namespace NoteText
