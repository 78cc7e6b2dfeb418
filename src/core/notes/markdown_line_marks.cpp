#include "core/notes/markdown_line_marks.h"

#include "core/text/text_pattern.h"

namespace MarkdownLineMarks {

namespace {

// Every blank is in the basic plane: a unit of a surrogate pair is never one.
bool isBlank(QChar c)
{
    return TextPattern::isSpace(c.unicode());
}

qsizetype skipBlanks(QStringView line, qsizetype at)
{
    while (at < line.size() && isBlank(line[at]))
        ++at;
    return at;
}

// One or more blanks from `at`: where they end, or none when `at` holds no blank.
std::optional<qsizetype> blanks(QStringView line, qsizetype at)
{
    const qsizetype end = skipBlanks(line, at);
    if (end == at)
        return std::nullopt;
    return end;
}

// Units that belong to a word whatever the script tables say: ASCII letters, digits and "_", and
// the Hangul syllables.
bool surelyWordUnit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_'
        || (u >= 0xAC00 && u <= 0xD7A3);
}

} // namespace

std::optional<Heading> heading(QStringView line)
{
    qsizetype marks = 0;
    while (marks < line.size() && line[marks] == u'#')
        ++marks;
    if (marks < 1 || marks > 3)
        return std::nullopt;
    const std::optional<qsizetype> end = blanks(line, marks);
    if (!end)
        return std::nullopt;
    return Heading{marks, *end};
}

std::optional<Box> checklistBox(QStringView line)
{
    const qsizetype bullet = skipBlanks(line, 0);
    if (bullet >= line.size() || (line[bullet] != u'-' && line[bullet] != u'*'))
        return std::nullopt;
    const std::optional<qsizetype> open = blanks(line, bullet + 1);
    if (!open || *open + 2 >= line.size() || line[*open] != u'[' || line[*open + 2] != u']')
        return std::nullopt;
    const QChar mark = line[*open + 1];
    if (mark != u' ' && mark != u'x' && mark != u'X')
        return std::nullopt;
    qsizetype end = *open + 3;
    if (end < line.size() && isBlank(line[end]))
        ++end;
    return Box{mark, end};
}

std::optional<qsizetype> listMarker(QStringView line)
{
    const qsizetype start = skipBlanks(line, 0);
    if (start >= line.size())
        return std::nullopt;
    const QChar first = line[start];
    qsizetype after = start + 1;
    if (first != u'-' && first != u'*' && first != u'+') {
        // Digits, each a code point, then "." or ")".
        qsizetype at = start;
        while (at < line.size()) {
            const QChar c = line[at];
            const bool pair = c.isHighSurrogate() && at + 1 < line.size() && line[at + 1].isLowSurrogate();
            const char32_t code = pair ? QChar::surrogateToUcs4(c, line[at + 1]) : c.unicode();
            if (!TextPattern::isDigit(code))
                break;
            at += pair ? 2 : 1;
        }
        if (at == start || at >= line.size() || (line[at] != u'.' && line[at] != u')'))
            return std::nullopt;
        after = at + 1;
    }
    return blanks(line, after);
}

std::optional<qsizetype> quoteMarker(QStringView line)
{
    if (!line.startsWith(u'>'))
        return std::nullopt;
    return line.size() > 1 && isBlank(line[1]) ? 2 : 1;
}

bool mayHoldEmphasis(QStringView line)
{
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QChar marker = line[i];
        if (marker != u'*' && marker != u'_')
            continue;
        const QChar next = line[i + 1];
        if (next == u'*' || next == u'_' || isBlank(next))
            continue;
        if (i > 0 && (line[i - 1] == u'*' || surelyWordUnit(line[i - 1])))
            continue;
        return true;
    }
    return false;
}

} // namespace MarkdownLineMarks
