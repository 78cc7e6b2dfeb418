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

// "[^*\w]": the unit before an opening mark and after a closing one.
bool isMarkBoundary(char32_t c)
{
    return c != U'*' && !TextPattern::isWordCharacter(c);
}

// The emphasis whose opening mark stands at `at`, if one does: where it ends.
std::optional<qsizetype> emphasisAt(QStringView line, qsizetype at)
{
    if (at + 1 >= line.size() || (line[at] != u'*' && line[at] != u'_'))
        return std::nullopt;
    const QChar mark = line[at];
    const auto [first, width] = TextPattern::codePointAt(line, at + 1);
    if (first == U'*' || first == U'_' || TextPattern::isSpace(first))
        return std::nullopt;
    // The inside holds no mark of either kind, so the first one after it must close it.
    qsizetype close = at + 1 + width;
    while (close < line.size() && line[close] != u'*' && line[close] != u'_' && line[close] != u'\n')
        ++close;
    if (close >= line.size() || line[close] != mark)
        return std::nullopt;
    if (close + 1 < line.size() && !isMarkBoundary(TextPattern::codePointAt(line, close + 1).first))
        return std::nullopt;
    return close + 1;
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
            const auto [c, width] = TextPattern::codePointAt(line, at);
            if (!TextPattern::isDigit(c))
                break;
            at += width;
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

QList<std::pair<qsizetype, qsizetype>> emphases(QStringView line)
{
    QList<std::pair<qsizetype, qsizetype>> found;
    qsizetype at = 0;
    while (at < line.size()) {
        // At the line's start the mark may open it; elsewhere, and failing that, the unit at `at`
        // must be a boundary with the mark after it.
        qsizetype open = 0;
        std::optional<qsizetype> end = at == 0 ? emphasisAt(line, 0) : std::nullopt;
        const auto [c, width] = TextPattern::codePointAt(line, at);
        if (!end && isMarkBoundary(c)) {
            open = at + width;
            end = emphasisAt(line, open);
        }
        const qsizetype after = end.value_or(-1);
        if (after < 0) {
            at += width;
            continue;
        }
        found.append({open, after});
        at = after;
    }
    return found;
}

} // namespace MarkdownLineMarks
