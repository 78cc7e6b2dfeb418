#include "ui/focus/focus_screen.h"

using namespace Qt::StringLiterals;

FocusScreen::FocusScreen(const ShellEnvironment &, QWidget *parent)
    : PlaceholderScreen(u"집중"_s, u"뽀모도로 타이머가 곧 이곳에 열립니다."_s, parent)
{ }
