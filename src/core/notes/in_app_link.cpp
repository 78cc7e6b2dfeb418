/*
 * Builds the program's own link addresses and decides what a tapped address may do. linkURL() and
 * tagURL() put an encoded name behind a fixed host, and read() takes such an address apart again
 * through decodeName(). read() checks the scheme first, so that an address is either passed on
 * unchanged, split into host and name, or turned into a tap that does nothing. Failures are
 * reported by empty names or by that tap.
 */
#include "core/notes/in_app_link.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace InAppLink {
namespace {

const QString scheme = u"brindlewick"_s;

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

Tap::Kind hostKind(QStringView host)
{
    if (host == u"link")
        return Tap::Kind::link;
    if (host == u"tag")
        return Tap::Kind::tag;
    if (host == u"audio")
        return Tap::Kind::audio;
    return Tap::Kind::none;
}

} // namespace

QString encodeName(QStringView name)
{
    // Qt keeps ASCII letters, digits and "-._~" as they are; the rest of those a path keeps are named.
    return QString::fromLatin1(QUrl::toPercentEncoding(name.toString(), "!$&'()*+,/:=@"));
}

QString decodeName(QStringView encoded)
{
    QByteArray bytes;
    bytes.reserve(encoded.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != u'%') {
            // A whole run at once, so that a character outside the basic plane keeps both halves.
            qsizetype end = encoded.indexOf(u'%', i);
            if (end < 0)
                end = encoded.size();
            bytes += encoded.sliced(i, end - i).toUtf8();
            // The loop's own increment then lands on the "%" or on the end.
            i = end - 1;
            continue;
        }
        // An escape needs two digits after the "%", so text ending in "%4" is refused.
        if (i + 2 >= encoded.size())
            return {};
        const int high = hexValue(encoded[i + 1]);
        const int low = hexValue(encoded[i + 2]);
        if (high < 0 || low < 0)
            return {};
        bytes += char(high * 16 + low);
        i += 2;
    }
    // Broken UTF-8 gives no name.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoded only once all bytes are gathered, since one character may span several escapes:
    // "%C3%A9" is the bytes 195 and 169, a single letter.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    return text;
}

QString linkURL(QStringView title)
{
    return scheme + u"://link/"_s + encodeName(title);
}

QString tagURL(QStringView tag)
{
    return scheme + u"://tag/"_s + encodeName(tag);
}

bool isVoiceMemoName(QStringView name)
{
    const QStringView suffix = u".m4a";
    // The bare suffix is not a name; at least one character must stand before it.
    if (name.size() <= suffix.size() || !name.endsWith(suffix))
        return false;
    for (const QChar c : name.first(name.size() - suffix.size())) {
        const char16_t u = c.unicode();
        if (!((u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'-'))
            return false;
    }
    return true;
}

Tap read(QStringView url)
{
    const qsizetype colon = url.indexOf(u':');
    // A scheme is a letter followed by letters, digits, "+", "-" or "."; anything else has none.
    const QStringView urlScheme = colon > 0 ? url.first(colon) : QStringView();
    bool validScheme = !urlScheme.isEmpty() && urlScheme[0].isLetter() && urlScheme[0].unicode() < 0x80;
    for (const QChar c : urlScheme)
        validScheme = validScheme && c.unicode() < 0x80
            && (c.isLetterOrNumber() || c == u'+' || c == u'-' || c == u'.');
    if (!validScheme)
        return {};
    // The program's own scheme must match in letter case, while "HTTPS" is accepted below. The
    // external address is handed on as written.
    if (urlScheme != scheme) {
        const QString lower = urlScheme.toString().toLower();
        if (lower == u"http" || lower == u"https" || lower == u"mailto")
            return {Tap::Kind::external, url.toString()};
        return {};
    }

    // brindlewick://<host>/<name>: the path ends at a query or fragment, as in any URL.
    QStringView rest = url.sliced(colon + 1);
    if (!rest.startsWith(u"//"))
        return {};
    rest = rest.sliced(2);
    const qsizetype end = [&] {
        const qsizetype query = rest.indexOf(u'?');
        const qsizetype fragment = rest.indexOf(u'#');
        if (query < 0)
            return fragment < 0 ? rest.size() : fragment;
        return fragment < 0 ? query : std::min(query, fragment);
    }();
    rest = rest.first(end);
    const qsizetype slash = rest.indexOf(u'/');
    // Only the first slash separates host and name, so "link/a/b" names "a/b". Without a slash the
    // name is empty.
    const QStringView host = slash < 0 ? rest : rest.first(slash);
    const QStringView path = slash < 0 ? QStringView() : rest.sliced(slash + 1);

    Tap tap{hostKind(host), decodeName(path)};
    // The name is empty both when it is missing and when it cannot be decoded; either way the
    // audio link does nothing. A link or tag keeps its kind even with an empty name.
    if (tap.kind == Tap::Kind::audio && !isVoiceMemoName(tap.name))
        return tap.name.isEmpty() ? Tap{} : Tap{Tap::Kind::unknownMemo, tap.name};
    // Clearing the name makes the result for an unknown host equal to a default Tap.
    if (tap.kind == Tap::Kind::none)
        tap.name.clear();
    return tap;
}

} // namespace InAppLink
