#include "ui/design/hex_color.h"

namespace HexColor {

namespace {

bool isTrimmed(QChar c)
{
    return c == u'#' || c == u' ';
}

int hexDigit(QChar c)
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

} // namespace

std::optional<QColor> parse(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isTrimmed(text.at(begin)))
        ++begin;
    while (end > begin && isTrimmed(text.at(end - 1)))
        --end;
    const QStringView digits = QStringView(text).sliced(begin, end - begin);
    if (digits.size() != 6)
        return std::nullopt;

    // The sign is allowed by the number reader the stored texts were written for.
    const qsizetype first = digits.front() == u'+' ? 1 : 0;
    quint32 value = 0;
    for (qsizetype i = first; i < digits.size(); ++i) {
        const int digit = hexDigit(digits.at(i));
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<quint32>(digit);
    }
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

} // namespace HexColor
