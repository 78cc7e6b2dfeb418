#pragma once

#include "ui/design/placeholder_screen.h"
#include "ui/state/shell_environment.h"

// The notes tab: the note list and the editor.
class NotesScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit NotesScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
