/*
 * Rewrites foreign line breaks in a single pass over the text.
 */
#include "core/store/line_ends.h"

namespace LineEnds {

QString normalized(const QString &text)
{
    if (!text.contains(u'\r'))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r') {
            out.append(c);
            continue;
        }
        out.append(u'\n');
        // The pair counts as one break, so "a\r\nb" gives "a\nb", while "\r\r" gives two.
        if (i + 1 < n && text[i + 1] == u'\n')
            ++i;
    }
    return out;
}

} // namespace LineEnds
