#pragma once

#include <QList>
#include <QSize>
#include <array>
#include <functional>

class QWidget;

// The views of a preview's blocks one below the other, each as wide as the column and `spacing`
// apart, as a vertical box places them, for notes of thousands of blocks. A view costs what is on
// screen: the column makes, measures and shows only the views that stand in or near the shown
// area; every other block stands at a guessed height, corrected when its view first comes near.
// A view's height is kept per width, so it is measured once per width. When corrected heights
// above the shown area move what is shown, the column says how far the area must follow, so that
// the first view shown stays where it stood. The views sit in hosts of about a hundred each,
// children of the owner, and are placed directly rather than by a QLayout, which would measure
// every item again on each pass: a view that grows moves the hosts below it, not the views, and
// repainting one view looks at the views of its own host only. Main thread.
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
    // Makes the view of the entry at `at` as a child of the host given, when it first comes near
    // the shown area.
    using MakeAt = std::function<View(qsizetype at, QWidget *host)>;
    // The height the entry at `at` is guessed to take at `width`, with neither a view made nor one
    // measured.
    using Guess = std::function<int(qsizetype at, int width)>;

    // The hosts are children of `owner`, which must outlive the column's use of them and forward
    // its layout requests to invalidate() and place().
    BlockColumn(QWidget *owner, MakeAt makeAt, Guess guess);

    qsizetype count() const { return m_entries.size(); }
    // The view of the entry at `at`, or nullptr while none was made for it.
    QWidget *widget(qsizetype at) const { return m_entries[at].widget; }

    // The room between two views, and the height of one line of text, which the guess of a column
    // never placed counts once per view.
    void setMetrics(int spacing, int lineHeight);
    // Makes `count` views before `at`, in order, each hidden until it is placed.
    void insert(qsizetype at, qsizetype count, const Make &make);
    // Puts `count` entries before `at` whose views the column's MakeAt makes once they come near
    // the shown area. Hosts that take() left empty hold the new entries first, those still empty
    // go at the next placing.
    void insert(qsizetype at, qsizetype count);
    // The `count` views from `at` go: hidden at once and deleted once control returns to the event
    // loop, since one of them may be running its own handler. A host they leave empty goes with
    // them as a whole.
    void remove(qsizetype at, qsizetype count);
    // The `count` views from `at` leave the column as remove() takes them, but stay where they are,
    // shown, to be given to a MakeAt again: a view given back to the host it sits in is neither
    // hidden nor shown again, which for a paste over a long note is most of its cost. Until the
    // next placing the caller must not return to the event loop; what is not given back by then it
    // disposes of. An entry without a view gives nullptr.
    QList<QWidget *> take(qsizetype at, qsizetype count);
    // The views that change in place may have changed: they are measured again.
    void invalidate();

    // The column's height at `width` as placed, when it stands placed at that width. Otherwise a
    // guess that measures nothing: the last placing's height with its text reflowed to the width,
    // or a line per view before the first placing. Placing at the width gives the real height;
    // asking for heights never lays out the text of a single view, so a layout that only probes a
    // width (for its size hint, say) costs nothing.
    int heightForWidth(int width) const;
    // Lays the column out at `width` from y = 0 for a shown area from `top` to `bottom` (column
    // coordinates, `bottom` exclusive): the views in or within one area's height of it are made,
    // measured, placed and shown; views shown before keep their places; the column's height. When
    // the area was scrolled down from the top, the area moves by shift() so that the first view
    // shown before stays where it stood, or so that the end stays shown when the area showed it.
    int place(int width, int top, int bottom);
    // How far down the shown area must move after the last placing (0 when it stays).
    int shift() const { return m_shift; }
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
        // Changes in place and changed since it was measured: measured again once near the area.
        bool stale = false;
        Measures heights{QSize(-1, -1), QSize(-1, -1)};
        QSize guess{-1, -1}; // a width and the height guessed at it
        int top = -1; // in the column at the last placing; -1 for an entry not placed since it came
        int height = 0; // at the last placing
    };
    // A run of consecutive entries whose views are children of `widget`.
    struct Host
    {
        QWidget *widget = nullptr;
        qsizetype first = 0;
        qsizetype count = 0;
        bool placed = false;
    };

    // The height taken at `width` without measuring: the last measure at the width, else a guess.
    int knownHeight(qsizetype at, int width);
    // Makes the entry's view when it has none and measures it at `width` unless it was measured
    // there; whether its height changed from `known`.
    bool measure(qsizetype at, int width, int known);
    // Gives every entry its top and height at `width` from what is known; the column's height.
    int stack(int width, QList<int> &tops);
    // The host holding entry `at`, or the last one for the end.
    qsizetype hostAt(qsizetype at) const;
    QWidget *newHost();
    // insert() of at least one entry; made by `make` when one is given.
    void add(qsizetype at, qsizetype count, const Make *make);
    // Takes the entries out; their views are deleted with them when `deleteViews`.
    void drop(qsizetype at, qsizetype count, bool deleteViews);
    // Host `host` ends before entry `at`: the views from there go to a new host after it.
    void split(qsizetype host, qsizetype at);
    // Sets the views of `host` where `tops` puts them, showing those from `from` to `to` (column
    // coordinates); the host's height.
    int placeIn(Host &host, const QList<int> &tops, int from, int to);

    QWidget *m_owner;
    MakeAt m_makeAt;
    Guess m_guess;
    QList<Entry> m_entries;
    QList<Host> m_hosts; // in order, none empty
    QList<Host> m_vacant; // emptied by take(), in order, until the next placing
    int m_spacing = 0;
    int m_lineHeight = 0;
    // Something changed since the last placing: entries came or went, or a view changed in place.
    bool m_changed = true;
    int m_placedWidth = -1;
    int m_height = 0; // at m_placedWidth
    // The part of the column made and measured at the last placing.
    int m_readyTop = 0;
    int m_readyBottom = 0;
    int m_shift = 0;
    qsizetype m_measured = 0;
};
