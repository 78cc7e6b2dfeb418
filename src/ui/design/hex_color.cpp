#include "ui/design/hex_color.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace HexColor {

namespace {

bool isTrimmed(QChar c)
{
    return c == u'#' || c == u' ';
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
    const QString digits = text.sliced(begin, end - begin);
    if (digits.size() != 6)
        return std::nullopt;

    // The sign is allowed by the number reader the stored texts were written for; "0x" is not.
    static const QRegularExpression hexNumber(u"\\A\\+?[0-9A-Fa-f]+\\z"_s);
    if (!hexNumber.match(digits).hasMatch())
        return std::nullopt;
    const uint value = digits.toUInt(nullptr, 16);
    return QColor::fromRgb((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

} // namespace HexColor
