#include "app/selftest/logic_checks.h"
#include "core/store/dates.h"
#include "core/store/repeat_rules.h"
#include "core/store/task_item.h"
#include "core/tasks/quick_add_parser.h"
#include "core/tasks/task_interpreter.h"

using namespace Qt::StringLiterals;

namespace LogicChecks {

void repeatRules(LogicSelfTest::Run &run)
{
    using Dates::make;
    const auto next
        = [](RepeatType type, const QDateTime &from, int every) { return Repeat::next(type, from, every); };
    const auto nth = [](RepeatType type, int n, const QDateTime &from, int every) {
        return Repeat::occurrence(type, n, from, every);
    };

    run.check(next(RepeatType::monthlyWeekday, make(2026, 10, 6, 9), 1) == make(2026, 11, 3, 9),
        u"매월 첫째 주 화요일 → 11/3 9시"_s);
    run.check(nth(RepeatType::monthlyWeekday, 2, make(2026, 10, 6), 1) == make(2026, 12, 1), u"→ 12/1"_s);
    run.check(next(RepeatType::monthlyLastWeekday, make(2026, 10, 30), 1) == make(2026, 11, 27),
        u"매월 마지막 주 금요일 → 11/27"_s);
    run.check(
        nth(RepeatType::monthlyLastWeekday, 2, make(2026, 10, 30), 1) == make(2026, 12, 25), u"→ 12/25"_s);
    run.check(next(RepeatType::weekly, make(2026, 10, 16), 2) == make(2026, 10, 30), u"2주마다"_s);
    run.check(nth(RepeatType::monthly, 2, make(2027, 1, 31), 1) == make(2027, 3, 31),
        u"매월 31일이 2월을 지나도 31일로"_s);
    run.check(Repeat::describe(RepeatType::monthlyWeekday, 1, make(2026, 10, 6)) == u"매월 첫째 주 화요일",
        u"설명: 매월 첫째 주 화요일"_s);
    run.check(next(RepeatType::monthlyWeekday, make(2026, 10, 21, 19), 1) == make(2026, 11, 4, 19),
        u"Due 수요일 + 첫째 주 → 11/4 19시"_s);
    run.check(nth(RepeatType::monthlyWeekday, 2, make(2026, 10, 21), 1) == make(2026, 12, 2), u"→ 12/2"_s);
    run.check(next(RepeatType::monthlyWeekday, make(2026, 10, 1), 3) == make(2026, 10, 15),
        u"Due 10/1(목) + 셋째 주 → 같은 달 10/15"_s);
    run.check(Repeat::describe(RepeatType::monthlyWeekday, 3, make(2026, 10, 22)) == u"매월 셋째 주 목요일",
        u"설명: Due를 목요일로 바꾸면 목요일"_s);
    run.check(Repeat::describe(RepeatType::weekly, 3, QDateTime()) == u"3주마다", u"설명: 3주마다"_s);

    TaskItem weekly(u"주간 회의"_s, make(2026, 10, 16, 10), TaskPriority::none, false, run.now);
    weekly.setHasDueTime(true);
    weekly.setBlockMinutes(60);
    weekly.setRepeatType(RepeatType::weekly);
    run.check(
        weekly.repeats(make(2026, 10, 23)) == make(2026, 10, 23, 10), u"매주: 다음 주 금요일에도 보임"_s);
    run.check(!weekly.repeats(make(2026, 10, 22)).isValid() && !weekly.repeats(make(2026, 10, 16)).isValid(),
        u"다른 날·원래 마감일은 회차 아님"_s);
    const auto block = weekly.timeBlock(make(2026, 11, 6));
    run.check(block && block->start == make(2026, 11, 6, 10), u"캘린더 블록도 그 날에"_s);
    weekly.setRepeatInterval(2);
    run.check(!weekly.repeats(make(2026, 10, 23)).isValid() && weekly.repeats(make(2026, 10, 30)).isValid(),
        u"2주마다: 23일은 없고 30일에"_s);

    const auto parse = [&](const QString &line) { return QuickAddParser::parse(line, run.now, {}); };
    QuickAddResult r = parse(u"매월 첫째 주 화요일 팀회의"_s);
    run.check(r.repeatType == RepeatType::monthlyWeekday && r.dueDate(run.now) == make(2026, 11, 3)
            && r.title == u"팀회의",
        u"말: 매월 첫째 주 화요일 → 11/3 · "_s + r.title);
    r = parse(u"매월 마지막주 금요일 오후 4시 월말 정산"_s);
    run.check(r.repeatType == RepeatType::monthlyLastWeekday && r.dueDate(run.now) == make(2026, 10, 30, 16)
            && r.title == u"월말 정산",
        u"말: 매월 마지막주 금요일 오후 4시 · "_s + r.title);
    r = parse(u"2주마다 월요일 운동"_s);
    run.check(r.repeatType == RepeatType::weekly && r.repeatInterval == 2
            && r.dueDate(run.now) == make(2026, 10, 19) && r.title == u"운동",
        u"말: 2주마다 월요일 · "_s + r.title);
    r = parse(u"격주 금요일 청소"_s);
    run.check(
        r.repeatType == RepeatType::weekly && r.repeatInterval == 2 && r.title == u"청소", u"말: 격주"_s);
    r = parse(u"3주에 한 번 화분 물주기"_s);
    run.check(r.repeatType == RepeatType::weekly && r.repeatInterval == 3 && r.title == u"화분 물주기",
        u"말: 3주에 한 번 · "_s + r.title);
    r = parse(u"마지막 주 금요일 회식"_s);
    run.check(
        r.repeatType == RepeatType::none && r.dueDate(run.now) == make(2026, 10, 30) && r.title == u"회식",
        u"반복 없이 '마지막 주 금요일'은 날짜만"_s);

    const QString line
        = TaskInterpreter::editableLine(parse(u"매월 첫째 주 화요일 오전 10시 팀회의"_s), run.now, {});
    r = parse(line);
    run.check(r.repeatType == RepeatType::monthlyWeekday && r.dueDate(run.now) == make(2026, 11, 3, 10),
        u"수정 칸 왕복: "_s + line);
}

} // namespace LogicChecks
