#pragma once

#include "ui/state/main_tab.h"

#include <QKeySequence>
#include <QString>

// Every keyboard shortcut of the shell, and the hint texts shown for them, in one place. Hints use
// the Linux names ("Ctrl+K").
namespace Shortcuts {

QKeySequence newTask(); // Ctrl+N
QKeySequence newNote(); // Ctrl+Shift+N
QKeySequence newEvent(); // Ctrl+Shift+E
QKeySequence palette(); // Ctrl+K
QKeySequence tab(MainTab tab); // Ctrl+1 ... Ctrl+5
QKeySequence today(); // Ctrl+T
QKeySequence previous(); // Ctrl+[
QKeySequence next(); // Ctrl+]
QKeySequence settings(); // Ctrl+,
QKeySequence quit(); // Ctrl+Q
// The handwriting editor's history, with the toolbar open or collapsed.
QKeySequence undo(); // Ctrl+Z
QKeySequence redo(); // Ctrl+Shift+Z
// Deleting the task or note shown (Ctrl+Backspace stays the editors' word deletion).
QKeySequence deleteShown(); // Ctrl+Delete

// The text of a shortcut as the interface shows it.
QString hint(const QKeySequence &sequence);

} // namespace Shortcuts
