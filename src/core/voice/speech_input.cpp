#include "core/voice/speech_input.h"

#include "core/text/plain_text.h"

#include <QStringList>

namespace {

QString firstWord(const QString &text)
{
    const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    return words.isEmpty() ? QString() : words.first();
}

} // namespace

bool SpeechInput::looksRestarted(const QString &old, const QString &now)
{
    const QString o = PlainText::trimmed(old).toString();
    const QString n = PlainText::trimmed(now).toString();
    const qsizetype oldCount = PlainText::characterCount(o);
    if (oldCount < 4 || n.isEmpty())
        return false;
    if (double(PlainText::characterCount(n)) >= 0.7 * double(oldCount))
        return false;
    if (firstWord(o) == firstWord(n))
        return false;
    return !o.startsWith(n);
}
