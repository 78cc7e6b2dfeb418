/*
 * Puts texts on a single line with backslash escapes and reads them back. Quoted values and task
 * list texts share one helper for writing and one for decoding, so a change to either needs its
 * match in the other. No state is kept between calls.
 */
#include "core/transfer/backup_format.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace BackupFormat {
namespace {

// "\", line breaks and each character of `also`, after a "\" each.
QString withEscapes(const QString &text, QStringView also)
{
    const auto escapes
        = [also](QChar c) { return c == u'\n' || c == u'\r' || c == u'\\' || also.contains(c); };
    if (std::none_of(text.begin(), text.end(), escapes))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (escapes(c))
            out += u'\\' + c;
        else
            out += c;
    }
    return out;
}

// The character that "\" and `c` stand for.
QChar escapedCharacter(QChar c)
{
    return c == u'n' ? QChar(u'\n') : c == u'r' ? QChar(u'\r') : c;
}

} // namespace

QString quoted(const QString &text)
{
    return u'"' + withEscapes(text, u"\"") + u'"';
}

std::optional<QString> unquoted(QStringView value)
{
    if (!value.startsWith(u'"'))
        return value.toString();
    QString text;
    for (qsizetype i = 1; i < value.size(); ++i) {
        if (value[i] == u'"')
            return text;
        if (value[i] == u'\\' && i + 1 < value.size())
            text += escapedCharacter(value[++i]);
        else
            text += value[i];
    }
    return std::nullopt;
}

QString escaped(const QString &text, QStringView placeholder)
{
    if (text.isEmpty())
        return placeholder.toString();
    // A real text equal to the placeholder gets a leading backslash, so unescaped() does not read
    // it as empty. The rest is not escaped, so a placeholder must hold no backslash or line break,
    // nor begin with n or r.
    if (!placeholder.isEmpty() && text == placeholder)
        return u'\\' + text;
    return withEscapes(text, {});
}

QString unescaped(QStringView text, QStringView placeholder)
{
    if (!placeholder.isEmpty() && text == placeholder)
        return {};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A backslash with nothing after it is kept as it stands.
        if (text[i] == u'\\' && i + 1 < text.size())
            out += escapedCharacter(text[++i]);
        else
            out += text[i];
    }
    return out;
}

QString taskTitle(const QString &title)
{
    QString text = escaped(title, untitledTask);
    // escaped() doubles backslashes, so the run before the parenthesis is even and this one makes
    // it odd: a\) becomes a\\\), where endsInAttributes() counts three.
    if (text.endsWith(u')'))
        text.insert(text.size() - 1, u'\\');
    return text;
}

bool endsInAttributes(QStringView text)
{
    if (!text.endsWith(u')'))
        return false;
    qsizetype backslashes = 0;
    for (qsizetype i = text.size() - 2; i >= 0 && text[i] == u'\\'; --i)
        ++backslashes;
    return backslashes % 2 == 0;
}

} // namespace BackupFormat
