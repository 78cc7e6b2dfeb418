#include "ui/state/start_screen.h"

#include "core/store/task_codes.h"

using namespace Qt::StringLiterals;

namespace StartScreens {

std::optional<StartScreen> fromCode(qint64 code)
{
    // Codes far out of range must not wrap into range on the way to int.
    return TaskCodes::caseOf(all, int(qBound<qint64>(-1, code, qint64(all.size()))));
}

QString label(StartScreen screen)
{
    switch (screen) {
    case StartScreen::todayTasks:
        return u"오늘 (할 일)"_s;
    case StartScreen::calendarDay:
        return u"캘린더 · 일"_s;
    case StartScreen::calendarMonth:
        return u"캘린더 · 월"_s;
    case StartScreen::notes:
        return u"노트"_s;
    case StartScreen::focus:
        return u"집중"_s;
    case StartScreen::diet:
        return u"식단"_s;
    }
    return {};
}

} // namespace StartScreens
