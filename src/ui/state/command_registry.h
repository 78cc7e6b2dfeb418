#pragma once

#include "ui/state/shell_environment.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;

// The program's commands as actions, each under an id: its Korean text (held here once), the
// shortcut from the shortcut table, its icon, and its text, visibility and enabled state kept
// current. The menus are built from these actions and the command palette lists them. A screen adds
// its own commands when it is built; they leave the registry when their actions are destroyed.
// Main thread only.
class CommandRegistry : public QObject
{
    Q_OBJECT

public:
    struct Command
    {
        QString id;
        QPointer<QAction> action;
        // The palette's symbol at the left end of the row; empty for a command the palette leaves out.
        QString glyph;
        // The palette's title when it differs from the action's text ("캘린더 탭" for "캘린더").
        QString paletteTitle;
        // The palette's text at the right end, read when the list is built; without it the hint of
        // the action's shortcut.
        std::function<QString()> detail;
    };

    // The shell's own commands over `environment` (whose `commands` it does not read).
    explicit CommandRegistry(const ShellEnvironment &environment, QObject *parent = nullptr);

    // Adds a command whose action belongs to someone else; a command of the same id is replaced.
    void add(const Command &command);
    // The action of `id`; null when there is none.
    QAction *action(const QString &id) const;
    // Every command, in the order they were added.
    const QList<Command> &commands() const { return m_commands; }
    // The palette's title and detail of a command, as they read now.
    QString paletteTitle(const Command &command) const;
    QString detail(const Command &command) const;

Q_SIGNALS:
    // A command came or went, or an action's text, shortcut, icon or state changed.
    void commandsChanged();

private:
    QAction *make(const QString &id, const QString &text, const QKeySequence &shortcut, const QString &glyph,
        std::function<void()> run);
    void remove(const QAction *action);

    ShellEnvironment m_env;
    QList<Command> m_commands;
};
