#include "ui/notes/notes_screen.h"

using namespace Qt::StringLiterals;

NotesScreen::NotesScreen(const ShellEnvironment &, QWidget *parent)
    : PlaceholderScreen(u"노트"_s, u"노트 목록과 편집기가 곧 이곳에 열립니다."_s, parent)
{ }
