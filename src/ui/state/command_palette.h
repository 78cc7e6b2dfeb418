#pragma once

#include "core/store/record_list_model.h"
#include "core/tasks/quick_add_result.h"
#include "ui/state/palette_search_index.h"
#include "ui/state/shell_environment.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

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
    // What one search of one list found: it looked at the rows [0, examined) and `found` are those
    // whose texts held `folded`. A line that holds that one can match only among them and the rows
    // not looked at yet, so a line that grows narrows what an earlier keystroke found.
    struct Scan
    {
        QString folded;
        QList<int> found;
        int examined = 0;
    };
    // The searches of one list since the store last changed, the latest last; a line that shrinks
    // back (a deleted character) or grows again from there narrows the nearest of them instead of
    // starting over.
    using Scans = QList<Scan>;
    // How many searches of one list are kept: a few lines typed and corrected.
    static constexpr qsizetype keptScans = 16;

    void refresh();
    void scheduleRefresh();
    void onStoreChanged();
    QList<Item> search(const QString &q);
    // The first `limit` records of `list` whose texts hold `line`, in the list's order; `scans`
    // are that list's searches, and this one joins them.
    template <class Model>
    QList<Model *> firstMatches(
        const RecordList<Model> &list, Scans &scans, const PaletteSearchIndex::Line &line, int limit);
    void appendTasks(QList<Item> &items, const PaletteSearchIndex::Line &line);
    void appendNotes(QList<Item> &items, const PaletteSearchIndex::Line &line);
    void appendEvents(QList<Item> &items, const QString &q, const QDateTime &now) const;
    void appendCreateRows(QList<Item> &items, const QString &q, const QDateTime &now) const;

    ShellEnvironment m_env;
    PaletteSearchIndex *m_index;
    QString m_query;
    int m_highlighted = 0;
    QList<Item> m_results;
    QTimer m_refresh; // folds a burst of store changes into one rebuild, on the next turn
    // The rows of the index's lists stand as they are until the store changes, which drops these.
    Scans m_taskScans;
    Scans m_noteScans;
};
