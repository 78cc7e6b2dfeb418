#include "core/store/uuid_text.h"

#include <array>
#include <utility>

namespace UuidText {
namespace {

char16_t unit(QChar c)
{
    return c.unicode();
}

char16_t unit(QLatin1Char c)
{
    return c.unicode();
}

char16_t unit(char c)
{
    return char16_t(uchar(c));
}

// The value of each Latin-1 character as a hexadecimal digit of either case; -1 for the others.
constexpr std::array<qint8, 256> hexDigits = [] {
    std::array<qint8, 256> digits{};
    digits.fill(-1);
    for (int i = 0; i < 10; ++i)
        digits[std::size_t('0' + i)] = qint8(i);
    for (int i = 0; i < 6; ++i) {
        digits[std::size_t('a' + i)] = qint8(10 + i);
        digits[std::size_t('A' + i)] = qint8(10 + i);
    }
    return digits;
}();

int digitOf(char16_t c)
{
    return c < hexDigits.size() ? hexDigits[c] : -1;
}

// Where the hyphens of the 36-character form stand, and the runs of digits between them.
constexpr std::array<qsizetype, 4> hyphens{8, 13, 18, 23};
constexpr std::array<std::pair<qsizetype, qsizetype>, 5> digitRuns{
    {{0, 8}, {9, 13}, {14, 18}, {19, 23}, {24, 36}}};

} // namespace

QString format(const QUuid &uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parse(QAnyStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    // Read by hand: a store holds one id per record, and opening it reads them all.
    return text.visit([](auto view) -> std::optional<QUuid> {
        for (const qsizetype at : hyphens) {
            if (unit(view[at]) != u'-')
                return std::nullopt;
        }
        // Two digits to a byte, each byte apart from the others.
        std::array<uchar, 16> bytes{};
        std::size_t byte = 0;
        int invalid = 0;
        for (const auto &[from, to] : digitRuns) {
            for (qsizetype i = from; i < to; i += 2) {
                const int high = digitOf(unit(view[i]));
                const int low = digitOf(unit(view[i + 1]));
                invalid |= high | low;
                bytes[byte++] = uchar((high & 0xF) << 4 | (low & 0xF));
            }
        }
        if (invalid < 0)
            return std::nullopt;
        return QUuid(uint(bytes[0]) << 24 | uint(bytes[1]) << 16 | uint(bytes[2]) << 8 | bytes[3],
            ushort(bytes[4] << 8 | bytes[5]), ushort(bytes[6] << 8 | bytes[7]), bytes[8], bytes[9], bytes[10],
            bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    });
}

} // namespace UuidText
