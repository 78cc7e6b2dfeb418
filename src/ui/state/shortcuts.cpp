/*
 * Builds a key sequence afresh on each call, and turns one into display text; only the tab
 * shortcut depends on an argument.
 */
#include "ui/state/shortcuts.h"

namespace Shortcuts {

QKeySequence newTask()
{
    return QKeySequence(Qt::CTRL | Qt::Key_N);
}

QKeySequence newNote()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
}

QKeySequence newEvent()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E);
}

QKeySequence palette()
{
    return QKeySequence(Qt::CTRL | Qt::Key_K);
}

QKeySequence tab(MainTab tab)
{
    // The digit keys have consecutive codes, so a tab number of 2 gives Key_2 and thus Ctrl+2; the
    // number must stay within 0 to 9.
    return QKeySequence(Qt::CTRL | static_cast<Qt::Key>(Qt::Key_0 + MainTabs::shortcut(tab)));
}

QKeySequence today()
{
    // Ctrl+Alt+T opens a terminal on common Linux desktops.
    return QKeySequence(Qt::CTRL | Qt::Key_T);
}

QKeySequence previous()
{
    return QKeySequence(Qt::CTRL | Qt::Key_BracketLeft);
}

QKeySequence next()
{
    return QKeySequence(Qt::CTRL | Qt::Key_BracketRight);
}

QKeySequence settings()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Comma);
}

QKeySequence quit()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Q);
}

QKeySequence deleteShown()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Delete);
}

QKeySequence undo()
{
    return QKeySequence(Qt::CTRL | Qt::Key_Z);
}

QKeySequence redo()
{
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

QString hint(const QKeySequence &sequence)
{
    // PortableText keeps the key names the same in every locale, where NativeText could translate
    // them.
    return sequence.toString(QKeySequence::PortableText);
}

} // namespace Shortcuts
