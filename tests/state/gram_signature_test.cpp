#include "ui/state/gram_signature.h"

#include <QSet>
#include <QString>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A text of more distinct grams than the widest signature keeps well: syllables and digits in
// an order that rarely repeats a pair.
QString crowdedText()
{
    QString text;
    for (int i = 0; i < 20'000; ++i)
        text += QChar(char16_t(0xAC00 + (i * 7919) % 11172)) + QString::number(i % 97);
    return text;
}

// Lines of a list, alike but for their numbers, and an ending of its own: most of the text
// repeats what came before.
QString repeatingList()
{
    QString text;
    for (int i = 1; i <= 300; ++i)
        text += u"- [ ] 항목 %1: 다음 주 출시 일정과 #개인금융부 예산을 [[검토]]합니다 (7)\n"_s.arg(i);
    return text + u"끝맺음 ✓"_s;
}

} // namespace

TEST(GramSignature, NeverRulesOutALineTheTextHolds)
{
    const QString texts[] = {
        u"q"_s,
        u"ab"_s,
        u"aba"_s,
        u"abab"_s,
        u"abcab"_s,
        u"abcdabcd"_s,
        u"abcdabce"_s,
        u"abcdeabcdf"_s,
        u"abababababab"_s,
        u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaax"_s, // a run that repeats itself, then a unit of its own
        u"abcabcabcabcabd"_s,
        u"회의록 정리"_s,
        u"회의록 정리 회의록 정리"_s, // repeated up to the end
        u"# 회의록 12\n\n- [ ] 항목 1: 다음 주 출시 일정과 #개인금융부 예산을 [[검토]]합니다 (12)\n"_s,
        u"- [ ] 항목 1\r\n- [ ] 항목 2\r\n- [ ] 항목 3\r\n- [ ] 항목 10\r\n"_s,
        u"école straße σοφίας ｎｏｔｅ 日本語"_s,
        // 한글 한글로, its syllables taken apart
        u"\u1112\u1161\u11AB\u1100\u1173\u11AF \u1112\u1161\u11AB\u1100\u1173\u11AF\u1105\u1169"_s,
        u"𐐨𐐩 기록 🙂 끝"_s, // pairs of surrogates
        u"🙂🙃🙂🙃🙂😀 𐐨𐐩𐐨𐐩𐐨"_s,
        repeatingList(),
        crowdedText(),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        const GramSignature signature(text);
        // Every unit and pair, and every part of the text up to twelve units long from each place.
        for (qsizetype from = 0; from < text.size(); ++from) {
            const qsizetype longest = text.size() > 1000 && from % 97 ? 2 : 12;
            for (qsizetype length = 1; length <= longest && from + length <= text.size(); ++length) {
                const QStringView line = QStringView(text).sliced(from, length);
                ASSERT_TRUE(signature.mayHold(GramSignature::Probe(line))) << line.toString().toStdString();
            }
        }
    }
}

// A signature has room for the text's distinct grams, each counted once however often it is met.
TEST(GramSignature, HasRoomForEachDistinctGramOnce)
{
    const QString texts[] = {
        u"q"_s,
        u"aaaaaaaa"_s,
        u"abababababab"_s,
        u"회의록 정리 회의록 정리"_s,
        u"- [ ] 항목 1\r\n- [ ] 항목 2\r\n- [ ] 항목 3\r\n- [ ] 항목 10\r\n"_s,
        u"🙂🙃🙂🙃🙂😀 𐐨𐐩𐐨𐐩𐐨"_s,
        repeatingList(),
        crowdedText().left(3'000),
        crowdedText(),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.left(40).toStdString());
        QSet<QStringView> grams;
        for (qsizetype i = 0; i < text.size(); ++i) {
            grams.insert(QStringView(text).sliced(i, 1));
            if (i > 0)
                grams.insert(QStringView(text).sliced(i - 1, 2));
        }
        // Eight bits a gram, in whole words of 64, at most 1,024 of them.
        EXPECT_EQ(
            GramSignature(text).words().size(), std::min<qsizetype>((grams.size() * 8 + 63) / 64, 1024));
    }
}

TEST(GramSignature, RulesOutALineWithAGramTheTextLacks)
{
    const struct
    {
        const char *name;
        QString text;
        QString line;
        bool may;
    } cases[] = {
        {"a unit the text lacks", u"회의록 정리"_s, u"q"_s, false},
        {"the line's last unit", u"출시 일정"_s, u"출시q"_s, false},
        {"a pair in the other order", u"회의록 정리"_s, u"록의"_s, false},
        {"units apart, never side by side", u"회의록 정리"_s, u"회정"_s, false},
        {"a letter of another case", u"école"_s, u"École"_s, false},
        {"each pair elsewhere in the text", u"ab ba"_s, u"aba"_s, true},
        {"the empty line", u"회의"_s, QString(), true},
        {"the empty text", QString(), u"회"_s, false},
        {"the empty text, the empty line", QString(), QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GramSignature(c.text).mayHold(GramSignature::Probe(c.line)), c.may);
    }
}

TEST(GramSignature, IsTheSameWhateverTextsCameBefore)
{
    const QString texts[] = {
        u"회의록 정리"_s,
        crowdedText(),
        u"- [ ] 항목 1\n- [ ] 항목 2\n- [ ] 항목 3\n"_s,
        u"q"_s,
        u"𐐨𐐩 기록 🙂 끝"_s,
        u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s,
    };
    QList<QList<quint64>> alone;
    for (const QString &text : texts)
        alone.append(GramSignature(text).words());
    // Each again, after every other text, in the other order.
    for (qsizetype i = std::size(texts) - 1; i >= 0; --i) {
        SCOPED_TRACE(texts[i].left(40).toStdString());
        for (const QString &other : texts)
            GramSignature{other};
        EXPECT_EQ(GramSignature(texts[i]).words(), alone[i]);
    }
}
