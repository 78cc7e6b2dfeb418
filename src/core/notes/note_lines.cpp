#include "core/notes/note_lines.h"

#include <algorithm>

namespace NoteLines {

bool isBreak(QStringView text, qsizetype index)
{
    return index >= 0 && index < text.size() && text[index] == u'\n'
        && (index == 0 || text[index - 1] != u'\r');
}

QList<QStringView> split(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isBreak(text, i)) {
            lines.append(text.sliced(start, i - start));
            start = i + 1;
        }
    }
    lines.append(text.sliced(start));
    return lines;
}

qsizetype lineNumber(QStringView text, qsizetype offset)
{
    const qsizetype end = std::clamp<qsizetype>(offset, 0, text.size());
    qsizetype count = 0;
    for (qsizetype i = 0; i < end; ++i) {
        if (isBreak(text, i))
            ++count;
    }
    return count;
}

qsizetype lineStart(QStringView text, qsizetype offset)
{
    qsizetype i = std::clamp<qsizetype>(offset, 0, text.size());
    while (i > 0 && !isBreak(text, i - 1))
        --i;
    return i;
}

qsizetype lineEnd(QStringView text, qsizetype offset)
{
    qsizetype i = std::clamp<qsizetype>(offset, 0, text.size());
    while (i < text.size() && !isBreak(text, i))
        ++i;
    return i;
}

} // namespace NoteLines
