#pragma once

#include <QList>
#include <QSize>
#include <array>
#include <functional>
#include <limits>

class QWidget;

// The views of a preview's blocks one below the other, each as wide as the column and `spacing`
// apart, as a vertical box places them, for notes of thousands of blocks. Every view's height is
// kept per width: a view made for one block keeps its size, so it is measured once per width, and
// placing the column after an edit measures only the views made since (and the few that change
// in place) and moves only what the edit moved. The views sit in hosts of about a hundred each,
// children of the owner, and are placed directly rather than by a QLayout, which would measure
// every item again on each pass and lay the whole column out again for every view shown: a view
// that grows moves the hosts below it, not the views, and repainting one view looks at the views
// of its own host only. Main thread.
class BlockColumn
{
public:
    struct View
    {
        QWidget *widget = nullptr;
        // The view keeps the size it was made with; false for one that changes in place (a table
        // being edited), which is measured again at every placing.
        bool sizeFixed = true;
    };
    // Makes one view as a child of the host given.
    using Make = std::function<View(QWidget *host)>;

    // The hosts are children of `owner`, which must outlive the column's use of them and forward
    // its layout requests to invalidate() and place().
    explicit BlockColumn(QWidget *owner);

    qsizetype count() const { return m_entries.size(); }
    QWidget *widget(qsizetype at) const { return m_entries[at].widget; }

    // The room between two views, and the height of one line of text, which the guess of a column
    // never placed counts once per view.
    void setMetrics(int spacing, int lineHeight);
    // Makes `count` views before `at`, in order, each hidden until it is placed. Hosts that take()
    // left empty hold the new views first; those still empty then go.
    void insert(qsizetype at, qsizetype count, const Make &make);
    // The `count` views from `at` go: hidden at once and deleted once control returns to the event
    // loop, since one of them may be running its own handler. A host they leave empty goes with
    // them as a whole.
    void remove(qsizetype at, qsizetype count);
    // The `count` views from `at` leave the column as remove() takes them, but stay where they are,
    // shown, to be given to insert() again: a view given back to the host it sits in is neither
    // hidden nor shown again, which for a paste over a long note is most of its cost. Until then
    // the caller must not return to the event loop; what it does not give back it disposes of.
    QList<QWidget *> take(qsizetype at, qsizetype count);
    // The views that change in place may have changed: they are measured again.
    void invalidate();

    // The column's height at `width` as placed, when it stands placed at that width. Otherwise a
    // guess that measures nothing: the last placing's height with its text reflowed to the width,
    // or a line per view before the first placing. Placing at the width gives the real height;
    // asking for heights never lays out the text of a single view, so a layout that only probes a
    // width (for its size hint, say) costs nothing.
    int heightForWidth(int width) const;
    // Puts every view at its place in a column of `width` from y = 0 and shows those placed for
    // the first time; the column's height.
    int place(int width);
    // How many times a view was measured (for measurements).
    qsizetype measured() const { return m_measured; }

private:
    // A width and the height measured at it; up to two are kept, for a viewport with and without
    // its scroll bar.
    using Measures = std::array<QSize, 2>;
    struct Entry
    {
        QWidget *widget = nullptr;
        bool sizeFixed = true;
        bool placed = false;
        Measures heights{QSize(-1, -1), QSize(-1, -1)};
    };
    // A run of consecutive entries whose views are children of `widget`.
    struct Host
    {
        QWidget *widget = nullptr;
        qsizetype first = 0;
        qsizetype count = 0;
        bool placed = false;
    };

    static constexpr qsizetype clean = std::numeric_limits<qsizetype>::max();

    // Entries from `from` up to `to` (exclusive) may have to move or be measured again.
    void markDirty(qsizetype from, qsizetype to);
    int heightOf(Entry &entry, int width);
    // The host holding entry `at`, or the last one for the end.
    qsizetype hostAt(qsizetype at) const;
    QWidget *newHost();
    // insert() of at least one view.
    void add(qsizetype at, qsizetype count, const Make &make);
    // Takes the entries out; their views are deleted with them when `deleteViews`.
    void drop(qsizetype at, qsizetype count, bool deleteViews);
    // Host `host` ends before entry `at`: the views from there go to a new host after it.
    void split(qsizetype host, qsizetype at);
    // Places the entries of one host from `from` on; the host's height.
    int placeIn(const Host &host, qsizetype from, int width);

    QWidget *m_owner;
    QList<Entry> m_entries;
    QList<Host> m_hosts; // in order, none empty
    QList<Host> m_vacant; // emptied by take(), in order, until the next insert()
    int m_spacing = 0;
    int m_lineHeight = 0;
    // What changed since the last placing: nothing while m_dirtyFrom is `clean`.
    qsizetype m_dirtyFrom = clean;
    qsizetype m_dirtyTo = 0;
    int m_placedWidth = -1;
    int m_height = 0; // at m_placedWidth
    qsizetype m_measured = 0;
};
