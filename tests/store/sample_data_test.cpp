#include "core/store/sample_data.h"
#include "core/store/uuid_text.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SampleData, NameBasedIDIsTheTruncatedDigestWithVersionAndVariant)
{
    EXPECT_EQ(UuidText::format(SampleData::nameBasedID(u"abc"_s)), u"BA7816BF-8F01-5FEA-8141-40DE5DAE2223"_s);
}

TEST(SampleData, FixedIDDerivesFromThePrefixedName)
{
    EXPECT_EQ(SampleData::fixedID(u"물 마시기"_s), SampleData::fixedID(u"물 마시기"_s));
    EXPECT_EQ(
        SampleData::fixedID(u"물 마시기"_s), SampleData::nameBasedID(u"brindlewick.sample.물 마시기"_s));
    EXPECT_NE(SampleData::fixedID(u"a"_s), SampleData::fixedID(u"b"_s));
    for (const QString &name : {u"a"_s, u"b"_s, u"Brindlewick 둘러보기"_s, u"⌘K로 검색과 명령 열어 보기"_s}) {
        const QString text = UuidText::format(SampleData::fixedID(name));
        EXPECT_EQ(text[14], u'5') << text.toStdString();
        EXPECT_TRUE(QStringLiteral("89AB").contains(text[19])) << text.toStdString();
    }
}
