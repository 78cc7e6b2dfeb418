#include "ui/tasks/tasks_screen.h"

using namespace Qt::StringLiterals;

TasksScreen::TasksScreen(const ShellEnvironment &, QWidget *parent)
    : PlaceholderScreen(u"할 일"_s, u"할 일과 프로젝트 목록이 곧 이곳에 열립니다."_s, parent)
{ }
