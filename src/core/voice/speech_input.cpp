#include "core/voice/speech_input.h"

#include <QStringList>
#include <QTextBoundaryFinder>

namespace {

QString trimmedOfBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from);
}

qsizetype characters(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

QString firstWord(const QString &text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

} // namespace

bool SpeechInput::looksRestarted(const QString &old, const QString &now)
{
    const QString o = trimmedOfBlanks(old);
    const QString n = trimmedOfBlanks(now);
    const qsizetype oldCount = characters(o);
    if (oldCount < 4 || n.isEmpty())
        return false;
    if (double(characters(n)) >= 0.7 * double(oldCount))
        return false;
    if (firstWord(o) == firstWord(n))
        return false;
    return !o.startsWith(n);
}
