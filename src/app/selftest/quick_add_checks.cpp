/*
 * Checks how one typed or spoken Korean line becomes a task: title, due time, project, priority,
 * repetition and reminder. Everything is read relative to the fixed Friday in run.now, so the
 * expected dates are constants. quickAdd covers single lines, while spokenCapture also writes a
 * result back as an editable line and tests the closing words that save at once.
 */
#include "app/selftest/logic_checks.h"
#include "core/store/dates.h"
#include "core/tasks/quick_add_parser.h"
#include "core/tasks/task_interpreter.h"

using namespace Qt::StringLiterals;

namespace {

QDateTime at(const QDateTime &day, int hour, int minute)
{
    return Dates::at(day, hour, minute);
}

} // namespace

namespace LogicChecks {

void quickAdd(LogicSelfTest::Run &run)
{
    const QDateTime now = run.now;
    const QDateTime today = run.today;
    // Project names default to none; only the lines that test "#" pass the shared list.
    const auto parse = [&](const QString &line, const QStringList &projects = {}) {
        return QuickAddParser::parse(line, now, projects);
    };
    const auto plusDays = [&](int n) { return Dates::addingDays(today, n); };
    const auto dueOf = [&](const QuickAddResult &r) { return r.dueDate(now); };
    const auto sameDay = [&](const QuickAddResult &r, const QDateTime &day) {
        return dueOf(r).isValid() && Dates::isSameDay(dueOf(r), day);
    };
    const auto title = [](const QuickAddResult &r) { return r.title; };
    const auto due = [&](const QuickAddResult &r) { return u' ' + Printed::ofOptional(dueOf(r)); };
    const auto reminder = [](const QuickAddResult &r) { return u' ' + Printed::of(r.remindMinutes); };

    // `r` is reused for every line, so the checks of a line must come before the next parse.
    QuickAddResult r = parse(u"내일 14시 출시 일정 회의 #개인금융부 !p1"_s, run.projects);
    run.check(r.title == u"출시 일정 회의", u"제목에서 속성 제거: "_s + title(r));
    run.check(dueOf(r) == at(plusDays(1), 14, 0), u"내일 14시"_s);
    run.check(r.projectName == u"개인금융부"_s && r.priority == TaskPriority::high, u"#프로젝트 · !p1"_s);

    r = parse(u"보고서 제출 금요일 오후 3시반"_s);
    // Today is itself a Friday, and the plain weekday must mean the coming one, seven days on.
    run.check(dueOf(r) == at(plusDays(7), 15, 30), u"금요일(오늘이 금요일이면 다음 주) 오후 3시반"_s);

    r = parse(u"다다음주 수요일 3시 회의"_s);
    // The week after next starts on Monday 26 October, so its Wednesday is the 28th; a bare 3 is
    // read as 15:00.
    run.check(r.title == u"회의" && dueOf(r) == Dates::make(2026, 10, 28, 15),
        u"다다음주 수요일: "_s + title(r) + due(r));

    r = parse(u"다음 다음주 화요일 치과"_s);
    // The spelled-out form must reach the same week: 16 + 11 gives Tuesday the 27th.
    run.check(r.title == u"치과" && sameDay(r, plusDays(11)), u"다음 다음주 화요일"_s);

    r = parse(u"보고서 다다음주까지"_s);
    // Without a weekday the phrase simply adds 14 days.
    run.check(r.title == u"보고서" && sameDay(r, plusDays(14)), u"다다음주까지: "_s + title(r));

    r = parse(u"치과 10/20 9:30"_s);
    run.check(dueOf(r) == Dates::make(2026, 10, 20, 9, 30), u"10/20 9:30"_s);

    r = parse(u"물 마시기 매일 오늘"_s);
    run.check(
        r.repeatType == RepeatType::daily && dueOf(r) == today && !r.hasTime(), u"매일 · 오늘(시각 없음)"_s);

    r = parse(u"3시 커피 #없는프로젝트"_s, run.projects);
    // An unknown project name must not vanish from the line, so it stays in the title, mark
    // included.
    run.check(r.hour == 15 && r.title == u"커피 #없는프로젝트", u"3시 = 오후 3시, 모르는 #은 제목에 남김"_s);

    r = parse(u"1월 5일 신년 계획"_s);
    // 5 January 2026 is already past, so the date moves to the next year.
    run.check(dueOf(r) == Dates::make(2027, 1, 5), u"지난 날짜는 내년"_s);

    r = parse(u"내일 오후 3시에 회의 있어. 1시간 전에 알려줘."_s);
    run.check(r.title == u"회의" && dueOf(r) == at(plusDays(1), 15, 0),
        u"음성: 내일 오후 3시에 회의 있어: "_s + title(r));
    run.check(
        r.remindMinutes == 60 && r.alertDate(now) == at(plusDays(1), 14, 0), u"음성: 1시간 전에 알려줘"_s);

    r = parse(u"금요일에 치과 예약 10시 30분 전에 알려 줘"_s);
    // "10시 30분 전에" could be read as 10:30. The 30 minutes belong to the reminder, which leaves the
    // hour at 10.
    run.check(r.title == u"치과 예약" && r.hour == 10 && r.remindMinutes == 30,
        u"금요일에 · 10시 · 30분 전: "_s + title(r) + reminder(r));

    r = parse(u"10월 20일에 엄마 생신 하루 전에 알려줘"_s);
    run.check(r.title == u"엄마 생신" && r.remindMinutes == 1440 && !r.hasTime(), u"10월 20일에 · 하루 전"_s);
    // With no time given, the reminder counts from 9:00 on the due day: 20 October 9:00 less 1440
    // minutes is 19 October 9:00.
    run.check(r.alertDate(now) == Dates::make(2026, 10, 19, 9), u"시각 없으면 9시 기준 알림"_s);

    r = parse(u"모레 2시 팀 미팅 잡아줘 한 시간 전 알림"_s);
    run.check(r.title == u"팀 미팅" && r.hour == 14 && r.remindMinutes == 60,
        u"한 시간 전 알림 · 잡아줘 제거: "_s + title(r));

    r = parse(u"오늘 5시에 운동 알려줘"_s);
    // A request to be reminded without a lead time gives 0, a reminder at the due time itself.
    run.check(r.title == u"운동" && r.remindMinutes == 0 && r.hour == 17, u"알려줘만 있으면 정시"_s);

    const QString plain = u"알림 설정 점검 회의 전에 자료 준비"_s;
    r = parse(plain);
    // The same words inside a title are no command: no reminder is set and the title comes back
    // unchanged.
    run.check(!r.remindMinutes && r.title == plain, u"제목 속 알림·전에는 그대로"_s);

    r = parse(u"오늘 저녁 7시 15분회의 한시간전 알려줘"_s);
    // Nothing separates the time from the title or the number from its unit, yet 15분 must go to
    // the time and 한시간 to the reminder.
    run.check(r.title == u"회의" && dueOf(r) == at(today, 19, 15) && r.remindMinutes == 60,
        u"저녁 7시 15분회의 한시간전: "_s + title(r) + due(r));

    r = parse(u"내일 아침 8시반에 운동"_s);
    run.check(r.title == u"운동" && dueOf(r) == at(plusDays(1), 8, 30), u"아침 8시반에"_s);

    r = parse(u"오후3시 회의 준비"_s);
    run.check(r.title == u"회의 준비" && r.hour == 15, u"오후3시(붙여 씀) 다음 단어 유지: "_s + title(r));

    r = parse(u"밤 10시 30분 독서 10분 전 알림"_s);
    // Here 30분 does belong to the time, because a separate "10분 전" follows later in the line.
    run.check(r.title == u"독서" && r.hour == 22 && r.minute == 30 && r.remindMinutes == 10,
        u"밤 10시 30분 · 10분 전: "_s + title(r));

    r = parse(u"저녁7시회의"_s);
    run.check(r.title == u"회의" && r.hour == 19, u"저녁7시회의 붙여 씀: "_s + title(r));

    r = parse(u"아침 운동"_s);
    // A word for a part of the day counts only beside an hour; alone it is part of the title.
    run.check(r.title == u"아침 운동" && !r.hour, u"시각 없는 '아침'은 제목"_s);
}

void spokenCapture(LogicSelfTest::Run &run)
{
    const QDateTime now = run.now;
    const QuickAddResult first
        = QuickAddParser::parse(u"다음 주 수요일 치과 예약 오후 2시 반 30분 전에 알려줘"_s, now, {});
    // Next week's Wednesday is five days from this Friday. "반" makes it 14:30, and the 30 minutes
    // after it are the reminder.
    run.check(first.title == u"치과 예약"
            && first.dueDate(now) == Dates::at(Dates::addingDays(run.today, 5), 14, 30)
            && first.remindMinutes == 30,
        u"다음 주 수요일: "_s + first.title + u' ' + Printed::ofOptional(first.dueDate(now)));

    // The line shown for editing must read back as the same task, otherwise opening and saving it
    // unchanged would alter the title, time or reminder.
    const QString line = TaskInterpreter::editableLine(first, now, {});
    const QuickAddResult again = QuickAddParser::parse(line, now, {});
    run.check(again.title == first.title && again.dueDate(now) == first.dueDate(now)
            && again.remindMinutes == first.remindMinutes,
        u"수정 줄 왕복: "_s + line);

    run.check(
        QuickAddParser::endsWithCommand(u"오늘 저녁 7시 회의 10분전에 알려줘!"_s), u"…알려줘! → 바로 저장"_s);
    run.check(QuickAddParser::endsWithCommand(u"내일 3시 치과 예약 추가."_s)
            && QuickAddParser::endsWithCommand(u"모레 장보기 저장 해줘"_s),
        u"…추가 / 저장 해줘"_s);
    // The command word counts only at the end of the line; at the start it is ordinary title text.
    run.check(!QuickAddParser::endsWithCommand(u"추가 자료 준비"_s)
            && !QuickAddParser::endsWithCommand(u"내일 3시 회의"_s),
        u"끝말 없음 → 카드"_s);

    // The closing word is also cut from the title, so it does not end up in the saved task.
    const QuickAddResult added = QuickAddParser::parse(u"내일 3시 치과 예약 추가"_s, now, {});
    run.check(added.title == u"치과 예약", u"끝말 '추가'는 제목에서 뺌: "_s + added.title);
}

} // namespace LogicChecks
