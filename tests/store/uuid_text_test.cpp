/*
 * Pins which texts UuidText::parse takes: the bare 36-character hyphenated form in either letter
 * case, read alike from UTF-16, Latin-1 and UTF-8, with nullopt for other shapes and format
 * writing capitals.
 */
#include "core/store/uuid_text.h"

#include <QUuid>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(UuidTextTest, ReadsTheHyphenatedFormOnly)
{
    const QUuid id(0x0123ABCDu, 0x4567, 0x89EF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF);
    // Several refused rows keep the length of 36 and break one thing only: a hyphen moved by one
    // place, an underscore for a hyphen, a G, a trailing space.
    const struct
    {
        const char *text;
        std::optional<QUuid> read;
    } cases[] = {
        {"0123ABCD-4567-89EF-0123-456789ABCDEF", id},
        {"0123abcd-4567-89ef-0123-456789abcdef", id},
        {"0123aBcD-4567-89Ef-0123-456789AbCdEf", id},
        {"00000000-0000-0000-0000-000000000000", QUuid()},
        {"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF", QUuid(u"ffffffff-ffff-ffff-ffff-ffffffffffff"_s)},
        {"{0123ABCD-4567-89EF-0123-456789ABCDE}", std::nullopt},
        {"0123ABCD-4567-89EF-0123-456789ABCDE", std::nullopt},
        {"0123ABCD-4567-89EF-0123-456789ABCDEF0", std::nullopt},
        {"0123ABCD-4567-89EF-0123_456789ABCDEF", std::nullopt},
        {"0123ABCD4-567-89EF-0123-456789ABCDEF", std::nullopt},
        {"0123ABCG-4567-89EF-0123-456789ABCDEF", std::nullopt},
        {"0123ABCD-4567-89EF-0123-456789ABCDE ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(UuidText::parse(text), c.read) << "as UTF-16";
        EXPECT_EQ(UuidText::parse(QLatin1StringView(c.text)), c.read) << "as Latin-1";
        EXPECT_EQ(UuidText::parse(QUtf8StringView(c.text)), c.read) << "as UTF-8";
        // The lower and mixed case rows come back in capitals, hence the comparison with the
        // upper-cased text.
        if (c.read) {
            EXPECT_EQ(UuidText::format(*c.read), text.toUpper()) << "formats back";
        }
    }
    // A non-ASCII character where a digit belongs, in a text of the right length.
    EXPECT_EQ(UuidText::parse(u"0123ABC한-4567-89EF-0123-456789ABCDEF"_s), std::nullopt);
    // The two bytes of é fill two digit places, so the count of bytes is still 36 and the length
    // alone cannot refuse this text.
    EXPECT_EQ(UuidText::parse(QUtf8StringView("0123AB\xc3\xa9-4567-89EF-0123-456789ABCDEF")), std::nullopt);
}

} // namespace
