#include "app/selftest/logic_checks.h"
#include "core/store/dates.h"
#include "core/text/spoken_text.h"

using namespace Qt::StringLiterals;

namespace LogicChecks {

void spokenSentences(LogicSelfTest::Run &run)
{
    const auto todayAt = [&](int hour, int minute) { return Dates::at(run.today, hour, minute); };

    run.check(SpokenText::time(todayAt(19, 15)) == u"저녁 7시 15분", u"시각 읽기: 저녁 7시 15분"_s);
    run.check(SpokenText::time(todayAt(9, 0)) == u"오전 9시"
            && SpokenText::time(todayAt(12, 30)) == u"오후 12시 30분",
        u"오전 9시 · 오후 12시 30분"_s);

    const QString timed = SpokenText::reminder(u"회의"_s, todayAt(19, 15), true, todayAt(18, 15));
    run.check(timed == u"1시간 뒤, 오늘 저녁 7시 15분에 회의 일정이 있습니다.", u"알림 문장: "_s + timed);
    const QString allDay
        = SpokenText::reminder(u"엄마 생신"_s, Dates::addingDays(run.today, 1), false, todayAt(9, 0));
    run.check(allDay == u"내일 할 일 알림입니다. 엄마 생신.", u"시각 없는 알림 문장: "_s + allDay);

    // The one check on the real day: the answer names the due day as seen from now.
    const QDateTime realNow = run.clock.now();
    const QString answer = SpokenText::confirmation(
        u"회의"_s, Dates::at(Dates::startOfDay(realNow), 19, 0), true, 10, false, realNow);
    run.check(
        answer == u"네, 오늘 저녁 7시 회의 등록했습니다. 10분 전에 알려 드릴게요.", u"등록 답: "_s + answer);
}

} // namespace LogicChecks
