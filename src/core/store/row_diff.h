#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <functional>

// How a list model turns the rows it shows into new ones in few steps, so that views keep their
// scroll position and rows that stay are neither rebuilt nor repainted needlessly.
namespace RowDiff {

// The calls a model makes around each step (its begin/end row announcements).
struct Announce
{
    std::function<void(int first, int last)> beginRemove;
    std::function<void()> endRemove;
    // Moves the row at `from` in front of the row now at `destination` (or to the end).
    std::function<void(int from, int destination)> beginMove;
    std::function<void()> endMove;
    // Inserts rows first to last, in front of the row now at `first` (or at the end).
    std::function<void(int first, int last)> beginInsert;
    std::function<void()> endInsert;
};

// The positions of a longest strictly increasing run (not necessarily contiguous) of `values`.
inline QSet<qsizetype> longestIncreasing(const QList<qsizetype> &values)
{
    QList<qsizetype> tails; // tails[k]: position of the smallest last value of a run of length k + 1
    QList<qsizetype> previous(values.size(), -1);
    for (qsizetype i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
            [&values](qsizetype position, qsizetype value) { return values[position] < value; });
        const qsizetype length = at - tails.begin();
        if (length > 0)
            previous[i] = tails[length - 1];
        if (at == tails.end())
            tails.append(i);
        else
            *at = i;
    }
    QSet<qsizetype> run;
    for (qsizetype i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[i])
        run.insert(i);
    return run;
}

// Turns `rows` into `target` (neither holds an item twice): the rows that leave go in runs from
// the end, the longest run of rows already in the target's order stays, and every other row moves
// or is inserted once. `rows` changes between each begin and end call. Rows that already agree at
// either end are left out of the work, so moving one row costs little more than finding it.
template <class T> void apply(QList<T> &rows, const QList<T> &target, const Announce &announce)
{
    qsizetype head = 0;
    while (head < rows.size() && head < target.size() && rows.at(head) == target.at(head))
        ++head;
    qsizetype tail = 0;
    while (tail < rows.size() - head && tail < target.size() - head
        && rows.at(rows.size() - 1 - tail) == target.at(target.size() - 1 - tail))
        ++tail;
    if (head == rows.size() && head == target.size())
        return;
    // The rows in [head, end()) become `middle`; the rows around them are the same in both.
    const QList<T> middle = target.mid(head, target.size() - head - tail);
    const auto end = [&rows, tail] { return int(rows.size() - tail); };
    if (end() == int(head)) {
        // No row stands between: the new ones go in together (a first fill is one insertion).
        if (!middle.isEmpty()) {
            announce.beginInsert(int(head), int(head + middle.size()) - 1);
            rows.insert(head, middle.size(), T());
            std::copy(middle.begin(), middle.end(), rows.begin() + head);
            announce.endInsert();
        }
        return;
    }

    const QSet<T> wanted(middle.begin(), middle.end());
    for (int last = end() - 1; last >= int(head);) {
        if (wanted.contains(rows.at(last))) {
            --last;
            continue;
        }
        int first = last;
        while (first > int(head) && !wanted.contains(rows.at(first - 1)))
            --first;
        announce.beginRemove(first, last);
        rows.remove(first, last - first + 1);
        announce.endRemove();
        last = first - 1;
    }

    QHash<T, qsizetype> targetIndex;
    targetIndex.reserve(middle.size());
    for (qsizetype i = 0; i < middle.size(); ++i)
        targetIndex.insert(middle.at(i), i);
    QList<qsizetype> order;
    order.reserve(end() - head);
    for (qsizetype row = head; row < end(); ++row)
        order.append(targetIndex.value(rows.at(row)));
    QSet<T> kept;
    for (const qsizetype position : longestIncreasing(order))
        kept.insert(rows.at(head + position));

    // From the end: each row that is not kept goes right before its successor in the target; new
    // rows that follow one another in the target go in together.
    const QSet<T> present(rows.begin() + head, rows.begin() + end());
    for (qsizetype i = middle.size() - 1; i >= 0; --i) {
        const T &row = middle.at(i);
        if (kept.contains(row))
            continue;
        const int destination = i + 1 < middle.size() ? int(rows.indexOf(middle.at(i + 1))) : end();
        if (!present.contains(row)) {
            qsizetype first = i;
            while (first > 0 && !present.contains(middle.at(first - 1)))
                --first;
            announce.beginInsert(destination, destination + int(i - first));
            rows.insert(destination, i - first + 1, T());
            std::copy(middle.begin() + first, middle.begin() + i + 1, rows.begin() + destination);
            announce.endInsert();
            i = first;
            continue;
        }
        const int from = int(rows.indexOf(row));
        if (from != destination - 1) {
            announce.beginMove(from, destination);
            rows.move(from, from < destination ? destination - 1 : destination);
            announce.endMove();
        }
    }
}

} // namespace RowDiff

// A list model whose rows are a list of keys it turns into new ones with RowDiff, announcing
// every step as its own.
class DiffingListModel : public QAbstractListModel
{
protected:
    using QAbstractListModel::QAbstractListModel;

    template <class T> void applyRows(QList<T> &rows, const QList<T> &target)
    {
        RowDiff::apply(rows, target,
            {[this](int first, int last) { beginRemoveRows(QModelIndex(), first, last); },
                [this] { endRemoveRows(); },
                [this](int from, int destination) {
                    beginMoveRows(QModelIndex(), from, from, QModelIndex(), destination);
                },
                [this] { endMoveRows(); },
                [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); },
                [this] { endInsertRows(); }});
    }
};
