#include "ui/calendar/calendar_screen.h"

using namespace Qt::StringLiterals;

CalendarScreen::CalendarScreen(const ShellEnvironment &, QWidget *parent)
    : PlaceholderScreen(
        u"캘린더"_s, u"일, 주, 월 보기로 일정과 할 일을 함께 보는 화면이 곧 이곳에 열립니다."_s, parent)
{ }
