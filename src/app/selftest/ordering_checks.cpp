/*
 * Checks the ordering of numbered note parts, the parsing of their titles and the comparison of
 * version numbers.
 */
#include "app/selftest/logic_checks.h"
#include "core/notes/note_order.h"
#include "core/sync/app_update.h"

using namespace Qt::StringLiterals;

namespace LogicChecks {

void titleOrder(LogicSelfTest::Run &run)
{
    const QStringList titles = {u"기출 (3/3)"_s, u"회의록"_s, u"기출 (1/3)"_s, u"영어 (2/2)"_s,
        u"기출 (2/3)"_s, u"영어 (1/2)"_s, u"메모 (1/1)"_s};
    // A set takes the place of its first member, so 기출 stays ahead of 회의록.
    const QStringList ordered = NoteOrder::groupingParts(titles, [](const QString &t) { return t; });
    run.check(ordered
            == QStringList{u"기출 (1/3)"_s, u"기출 (2/3)"_s, u"기출 (3/3)"_s, u"회의록"_s, u"영어 (1/2)"_s,
                u"영어 (2/2)"_s, u"메모 (1/1)"_s},
        u"PDF 조각 순서: "_s + Printed::of(ordered));

    // Parts compare as numbers, so 10 beats 9, and a missing part counts as zero.
    run.check(AppUpdate::isNewer(u"1.5"_s, u"1.4"_s) && AppUpdate::isNewer(u"1.4.10"_s, u"1.4.9"_s)
            && !AppUpdate::isNewer(u"1.5"_s, u"1.5.0"_s) && !AppUpdate::isNewer(u"1.4"_s, u"1.5"_s),
        u"새 버전 비교"_s);

    const auto math = NoteOrder::part(u"수학 (12/30)"_s);
    const auto glued = NoteOrder::part(u"수학(2/3)"_s);
    // Part 3 of 2 is impossible, so that title stays whole.
    run.check(
        math && math->index == 12 && glued && glued->base == u"수학" && !NoteOrder::part(u"비율 (3/2)"_s),
        u"조각 이름 해석"_s);
}

} // namespace LogicChecks
