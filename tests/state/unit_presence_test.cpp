/*
 * Checks a filter over many texts that may answer yes wrongly but must not answer no for a line
 * one of them holds. Each set of texts is taken in by two routes, directly and while signatures
 * are built, and both results must give the same answers. One test cuts lines out of the texts,
 * the other tries lines with known answers.
 */
#include "ui/state/gram_signature.h"
#include "ui/state/unit_presence.h"

#include <QString>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The texts taken in on their own, and through their signatures: both hold the same units.
QList<UnitPresence> presencesOf(const QStringList &texts)
{
    QList<UnitPresence> presences(2);
    for (const QString &text : texts) {
        presences[0].add(text);
        // The signature itself is dropped at once; it is built for what it adds to the second
        // presence on the way.
        GramSignature(text, &presences[1]);
    }
    return presences;
}

} // namespace

TEST(UnitPresence, NeverRulesOutALineATextHolds)
{
    const QStringList texts
        = {u"회의록 정리"_s, u"# 다음 주 출시 일정과 #개인금융부 예산을 [[검토]]합니다 (12)"_s,
            u"école straße σοφίας 日本語"_s, u"𐐨𐐩 기록 🙂 끝"_s};
    for (const UnitPresence &presence : presencesOf(texts)) {
        for (const QString &text : texts) {
            for (qsizetype from = 0; from < text.size(); ++from) {
                for (qsizetype length = 1; length <= 12 && from + length <= text.size(); ++length) {
                    const QStringView line = QStringView(text).sliced(from, length);
                    ASSERT_TRUE(presence.mayHold(line)) << line.toString().toStdString();
                }
            }
        }
    }
}

TEST(UnitPresence, RulesOutALineWithAUnitOrAPairNoTextHas)
{
    // Pairs are pooled over the texts: 출시 from one and 시일 from another let 출시일 through, though
    // neither text holds it. The two emoji share their first surrogate, so only the second unit,
    // or the pair, can tell them apart.
    const struct
    {
        const char *name;
        QStringList texts;
        QString line;
        bool may;
    } cases[] = {
        {"a unit no text has", {u"출시 일정"_s, u"회의"_s}, u"출시q"_s, false},
        {"each unit in another text, a pair in none", {u"출시 일정"_s, u"q 목록"_s}, u"출시q"_s, false},
        {"every unit held, a pair none has", {u"출시 준비"_s, u"할 일"_s}, u"출시일"_s, false},
        {"every pair held, in different texts", {u"출시 준비"_s, u"시일 변경"_s}, u"출시일"_s, true},
        {"a pair held the other way round", {u"일시 출시"_s}, u"시일"_s, false},
        {"a letter of another case", {u"école"_s}, u"École"_s, false},
        {"half of a surrogate pair", {u"🙂"_s}, u"🙃"_s, false},
        {"no text, a line", {}, u"회"_s, false},
        {"no text, the empty line", {}, QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const UnitPresence &presence : presencesOf(c.texts))
            EXPECT_EQ(presence.mayHold(c.line), c.may);
    }
}
