#include "core/text/number_text.h"

#include "core/text/plain_text.h"

#include <QList>
#include <cmath>
#include <unicode/uchar.h>

namespace NumberText {

namespace {

// The sign and digits of a typed number in ASCII, the grouping marks dropped, or nothing when
// anything else is in it. `allowPoint` lets one '.' through.
std::optional<QString> numeral(QStringView text, bool allowPoint)
{
    const QString ascii = asciiDigits(PlainText::trimmed(text));
    QString out;
    bool digits = false;
    bool point = false;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        const QChar c = ascii[i];
        if (c >= u'0' && c <= u'9') {
            out.append(c);
            digits = true;
        } else if ((c == u'-' || c == u'+') && i == 0) {
            out.append(c);
        } else if (c == u'.' && allowPoint && !point) {
            out.append(c);
            point = true;
        } else if (c != u',') {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    return out;
}

} // namespace

QString asciiDigits(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        const UChar32 u = UChar32(c);
        if (u_charType(u) == U_DECIMAL_DIGIT_NUMBER) {
            out.append(QChar(u'0' + u_charDigitValue(u)));
            continue;
        }
        if (u_getIntPropertyValue(u, UCHAR_NUMERIC_TYPE) != U_NT_NONE)
            continue;
        switch (c) {
        case U'\uFF0B': // full-width plus
            out.append(u'+');
            break;
        case U'\uFF0D': // full-width hyphen-minus
        case U'\u2212': // minus sign
            out.append(u'-');
            break;
        case U'\uFF0E': // full-width full stop
            out.append(u'.');
            break;
        case U'\uFF0C': // full-width comma
            out.append(u',');
            break;
        default:
            out.append(QString::fromUcs4(&c, 1));
        }
    }
    return out;
}

std::optional<int> integer(QStringView text, int min, int max)
{
    const std::optional<QString> digits = numeral(text, false);
    if (!digits)
        return std::nullopt;
    const bool negative = digits->startsWith(u'-');
    // Accumulate with a stop past the bounds, so any number of digits is read without overflow.
    const qint64 limit = std::max(qAbs(qint64(min)), qAbs(qint64(max))) + 1;
    qint64 value = 0;
    for (const QChar c : *digits) {
        if (c.isDigit())
            value = std::min(limit, value * 10 + (c.unicode() - u'0'));
    }
    const qint64 signedValue = negative ? -value : value;
    return int(std::clamp(signedValue, qint64(min), qint64(max)));
}

std::optional<double> decimal(QStringView text)
{
    const std::optional<QString> digits = numeral(text, true);
    if (!digits)
        return std::nullopt;
    bool ok = false;
    const double value = digits->toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace NumberText
