#pragma once

#include "core/tasks/quick_add_result.h"
#include "ui/state/shell_environment.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class PaletteSearchIndex;

// The command palette without its drawing: one input line that filters the fixed commands,
// searches tasks, notes and calendar events, and offers to turn the line into a task or a note.
// `results` is built once per change of the line or of what it shows, and every handler (keys,
// clicks, the count) works on that same list. Choosing a row hides the palette, then runs the row
// on a later turn of the event loop. Main thread only.
class CommandPalette : public QObject
{
    Q_OBJECT

public:
    // One row of the list.
    struct Item
    {
        QString id; // unique within one list
        QString section; // "Commands", "Tasks", "Notes", "Events" or "Create"
        QString title;
        QString detail; // at the right end: a shortcut, a date, a state; may be empty
        QString glyph; // one symbol at the left end
        std::function<void()> action;
    };

    static constexpr int emptyQueryCommands = 8;
    static constexpr int commandLimit = 6;
    static constexpr int taskLimit = 6;
    static constexpr int noteLimit = 6;
    static constexpr int eventLimit = 8;

    // `index` is shared between showings so that a keystroke reuses the folded texts; it must
    // outlive the palette.
    CommandPalette(const ShellEnvironment &environment, PaletteSearchIndex *index, QObject *parent = nullptr);

    QString query() const { return m_query; }
    // Every change of the line highlights the first row again.
    void setQuery(const QString &query);
    int highlighted() const { return m_highlighted; }
    void setHighlighted(int index);
    // The list for the current line.
    const QList<Item> &results() const { return m_results; }

    // The registry's palette commands in their order, as they read now (16, 17 while signed in).
    QList<Item> commands() const;

    void moveDown();
    void moveUp();
    // Hides the palette and runs the highlighted row later; nothing when no row is highlighted.
    void run();
    // Hides the palette.
    void close();

Q_SIGNALS:
    void resultsChanged();
    void highlightedChanged(int index);

private:
    void refresh();
    void scheduleRefresh();
    QList<Item> search(const QString &q) const;
    void appendTasks(QList<Item> &items, const QString &folded) const;
    void appendNotes(QList<Item> &items, const QString &folded) const;
    void appendEvents(QList<Item> &items, const QString &q, const QDateTime &now) const;
    void appendCreateRows(QList<Item> &items, const QString &q, const QDateTime &now) const;

    ShellEnvironment m_env;
    PaletteSearchIndex *m_index;
    QString m_query;
    int m_highlighted = 0;
    QList<Item> m_results;
    QTimer m_refresh; // folds a burst of store changes into one rebuild, on the next turn
};
