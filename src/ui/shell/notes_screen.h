#pragma once

#include "ui/shell/placeholder_screen.h"

// The notes tab: the note list and the editor.
class NotesScreen : public PlaceholderScreen
{
    Q_OBJECT

public:
    explicit NotesScreen(const ShellEnvironment &environment, QWidget *parent = nullptr);
};
