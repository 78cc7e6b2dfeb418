#include "core/notes/kept_line_breaks.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool isBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0)
        || c == QChar(0xFDD1);
}

// `shown` as the document gives it (every break a paragraph separator), its breaks taken from
// `stored` where the two agree from the start or from the end; the breaks between are new: "\n".
QString aligned(QStringView shown, QStringView stored)
{
    const auto same
        = [](QChar s, QChar t) { return s == t || (s == QChar::ParagraphSeparator && isBreak(t)); };
    const qsizetype n = shown.size();
    const qsizetype m = stored.size();
    const qsizetype shorter = std::min(n, m);
    qsizetype head = 0;
    while (head < shorter && same(shown[head], stored[head]))
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && same(shown[n - 1 - tail], stored[m - 1 - tail]))
        ++tail;
    QString result = shown.toString();
    for (qsizetype i = 0; i < n; ++i) {
        if (result[i] != QChar::ParagraphSeparator)
            continue;
        if (i < head)
            result[i] = stored[i];
        else if (i >= n - tail)
            result[i] = stored[m - (n - i)];
        else
            result[i] = u'\n';
    }
    return result;
}

} // namespace

KeptLineBreaks::KeptLineBreaks(QTextDocument *document)
    : QObject(document)
    , m_document(document)
{
    reset(document->toRawText());
    connect(document, &QTextDocument::contentsChange, this, &KeptLineBreaks::onContentsChange);
}

void KeptLineBreaks::reset(const QString &text)
{
    m_paused = false;
    // Unit for unit as the document holds it: a "\r\n" pair is one break.
    m_known = text;
    // Most texts hold no carriage return: one pass finds that, and the text stays shared.
    m_returns = m_known.count(u'\r');
    if (m_returns == 0)
        return;
    m_known.replace(u"\r\n"_s, u"\n"_s);
    m_returns = m_known.count(u'\r');
}

QString KeptLineBreaks::text() const
{
    // Most notes hold no carriage return: their text is shared as it stands, not copied.
    if (m_returns == 0)
        return m_known;
    QString text = m_known;
    // A carriage return right before a line feed would make the two one break. Within a run of
    // breaks (empty lines between them) the line feeds go first, which keeps every line.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'\r' || text[i + 1] != u'\n')
            continue;
        qsizetype start = i;
        while (start > 0 && isBreak(text[start - 1]))
            --start;
        qsizetype end = i + 2;
        while (end < text.size() && isBreak(text[end]))
            ++end;
        std::stable_partition(text.begin() + start, text.begin() + end, [](QChar c) { return c == u'\n'; });
        i = end - 1;
    }
    return text;
}

void KeptLineBreaks::onContentsChange(int position, int removed, int added)
{
    if (!m_document || m_paused)
        return;
    // The document counts its closing paragraph separator in its length and in some changes; the
    // text has none.
    const qsizetype size = m_document->characterCount() - 1;
    const qsizetype from = position;
    const qsizetype gone = std::clamp<qsizetype>(removed, 0, std::max<qsizetype>(0, m_known.size() - from));
    const qsizetype come = std::clamp<qsizetype>(added, 0, std::max<qsizetype>(0, size - from));
    if (from < 0 || from > m_known.size() || m_known.size() - gone + come != size) {
        m_known = aligned(m_document->toRawText(), m_known);
        m_returns = m_known.count(u'\r');
        return;
    }
    // Only the changed span is read: a keystroke or a restyled line must not copy the whole text.
    // Formats changed alone give the same units back; edits are aligned within the span.
    QTextCursor span(m_document);
    span.setPosition(int(from));
    span.setPosition(int(from + come), QTextCursor::KeepAnchor);
    const QStringView was = QStringView(m_known).sliced(from, gone);
    const QString now = aligned(span.selectedText(), was);
    m_returns += now.count(u'\r') - was.count(u'\r');
    m_known.replace(from, gone, now);
}
