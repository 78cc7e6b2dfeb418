#include "ui/diet/diet_screen.h"

using namespace Qt::StringLiterals;

DietScreen::DietScreen(const ShellEnvironment &, QWidget *parent)
    : PlaceholderScreen(u"식단"_s, u"식단 계획과 식사·체중 기록이 곧 이곳에 열립니다."_s, parent)
{ }
