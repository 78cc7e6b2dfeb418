/*
 * Keeps a flat list of a context's records in step with the context's signals. A query decides
 * which records are admitted, how they are ordered and which properties it reads; rebuild()
 * applies it to the whole list, and the signal handlers then patch single rows. With an
 * arrangement, m_sorted holds the admitted records in order and m_rows what the arrangement makes
 * of them; without one, m_rows is itself the ordered list and m_sorted stays empty. A list may
 * also stay unread until its rows are first asked for.
 */
#include "core/store/record_list_model.h"

#include <algorithm>
#include <utility>
#include <vector>

RecordListModel::RecordListModel(ModelContext *context, QObject *parent)
    : DiffingListModel(parent)
    , m_context(context)
{
    if (!context)
        return;
    connect(context, &ModelContext::inserted, this, &RecordListModel::onInserted);
    connect(context, &ModelContext::removed, this, &RecordListModel::onRemoved);
    connect(context, &ModelContext::changed, this, &RecordListModel::onChanged);
    // The records go with their context; the rows must not outlive them.
    connect(context, &QObject::destroyed, this, &RecordListModel::forget);
}

int RecordListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows().size());
}

QVariant RecordListModel::data(const QModelIndex &index, int role) const
{
    // checkIndex holds the row against rowCount(), which also fills an unread list, so the access
    // below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    PersistentModel *record = rows().at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return title(*record);
    case recordRole:
        return QVariant::fromValue(record);
    default:
        return {};
    }
}

void RecordListModel::setErasedQuery(Query query, std::optional<QList<PersistentModel *>> admitted)
{
    // A query with the same key as the current one leaves the rows alone and drops the admitted
    // list given with it. One with an empty key rebuilds each time.
    if (!query.key.isEmpty() && query.key == m_query.key)
        return;
    m_query = std::move(query);
    rebuild(std::move(admitted));
}

// Puts off reading the store until rows() is first called. Clearing the query also clears its key,
// so a later setErasedQuery with the earlier key rebuilds instead of returning early.
void RecordListModel::listEveryRecordLater()
{
    beginResetModel();
    m_query = {};
    m_rows.clear();
    m_sorted.clear();
    m_unread = true;
    endResetModel();
}

const QList<PersistentModel *> &RecordListModel::rows() const
{
    // No view has seen a row yet, so the rows appear without an announcement.
    if (m_unread) {
        auto *self = const_cast<RecordListModel *>(this);
        // The query was emptied when the reading was put off, so no filter or order applies here.
        self->m_unread = false;
        self->m_rows = storeRecords({}, m_query.reads);
    }
    return m_rows;
}

// Takes the records from the admitted list when one is given, without testing them again, and
// otherwise from the store through the query's filter. The first ordering present wins: sortKey,
// then sort, then less.
void RecordListModel::rebuild(std::optional<QList<PersistentModel *>> admitted)
{
    beginResetModel();
    m_unread = false;
    QList<PersistentModel *> rows
        = admitted ? std::move(*admitted) : storeRecords(m_query.admits, m_query.reads);
    // Store order breaks ties, as the stable sort keeps it.
    if (m_query.sortKey) {
        // Each key is worked out once per record, not at every comparison of the sort.
        std::vector<std::pair<double, PersistentModel *>> keyed;
        keyed.reserve(std::size_t(rows.size()));
        for (PersistentModel *record : rows)
            keyed.emplace_back(m_query.sortKey(*record), record);
        std::stable_sort(
            keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (std::size_t i = 0; i < keyed.size(); ++i)
            rows[qsizetype(i)] = keyed[i].second;
    } else if (m_query.sort) {
        rows = m_query.sort(rows);
    } else if (m_query.less) {
        std::stable_sort(rows.begin(), rows.end(),
            [this](const PersistentModel *a, const PersistentModel *b) { return m_query.less(*a, *b); });
    }
    if (m_query.arrange) {
        m_sorted = rows;
        m_rows = m_query.arrange(m_sorted);
    } else {
        m_sorted.clear();
        m_rows = std::move(rows);
    }
    endResetModel();
}

void RecordListModel::forget()
{
    beginResetModel();
    // Keeps rows() from going back to a context that is being destroyed.
    m_unread = false;
    m_rows.clear();
    m_sorted.clear();
    endResetModel();
}

// A strict order over the records: less decides where it tells the two apart, and the row id
// settles a tie. Two stored records are therefore never equal, which lets binary search find one
// exact record.
bool RecordListModel::precedes(const PersistentModel *a, const PersistentModel *b) const
{
    if (m_query.less) {
        if (m_query.less(*a, *b))
            return true;
        if (m_query.less(*b, *a))
            return false;
    }
    return a->persistentID() < b->persistentID();
}

// Gives the index in the whole list, not an offset from `from`. The range searched must already be
// in order and must not contain the record itself.
qsizetype RecordListModel::placeOf(
    const QList<PersistentModel *> &list, qsizetype from, qsizetype to, const PersistentModel *record) const
{
    const auto at = std::upper_bound(list.begin() + from, list.begin() + to, record,
        [this](const PersistentModel *a, const PersistentModel *b) { return precedes(a, b); });
    return at - list.begin();
}

void RecordListModel::onInserted(PersistentModel *record)
{
    // An unread list needs no patching, as its first reading takes in the store as it is then.
    if (m_unread || !holds(*record) || (m_query.admits && !m_query.admits(*record)))
        return;
    if (m_query.arrange) {
        m_sorted.insert(placeOf(m_sorted, 0, m_sorted.size(), record), record);
        showRows(m_query.arrange(m_sorted));
    } else {
        insertRow(record);
    }
}

void RecordListModel::onRemoved(PersistentModel *record)
{
    if (m_unread)
        return;
    // The record is looked up by identity and the filter is not asked: what matters is whether it
    // was listed.
    if (m_query.arrange) {
        if (const qsizetype at = m_sorted.indexOf(record); at >= 0) {
            m_sorted.removeAt(at);
            showRows(m_query.arrange(m_sorted));
        }
    } else if (const int row = rowOf(record); row >= 0) {
        removeRowAt(row);
    }
}

void RecordListModel::onChanged(PersistentModel *record, int property)
{
    if (m_unread || !holds(*record))
        return;
    // A property the query does not read cannot alter membership or order, so the row is only
    // announced as changed.
    if (!(m_query.reads & (PersistentModel::PropertyMask(1) << property))) {
        rowChanged(record);
        return;
    }
    const bool admitted = !m_query.admits || m_query.admits(*record);
    if (m_query.arrange) {
        const qsizetype at = m_sorted.indexOf(record);
        // A record still in order between its neighbours keeps its place: the list is not moved
        // around it, which in a long list would cost every keystroke in a note at the top of it.
        const bool stays = admitted && at >= 0 && (at == 0 || precedes(m_sorted[at - 1], record))
            && (at + 1 == m_sorted.size() || precedes(record, m_sorted[at + 1]));
        if (at >= 0 && !stays)
            m_sorted.removeAt(at);
        // Both at and place count positions with the record taken out, so they can be compared; -1
        // means not listed. A record moving from 2 to 0 has at 2 and place 0, and the rows are
        // arranged again; one no longer admitted has place -1, with the same result.
        const qsizetype place = stays ? at : admitted ? placeOf(m_sorted, 0, m_sorted.size(), record) : -1;
        if (admitted && !stays)
            m_sorted.insert(place, record);
        // Typing stamps a note's update time at every keystroke; where the record keeps its place
        // and the arrangement reads nothing that changed, the rows stand as they are.
        const bool arranged = m_query.arrangeReads & (PersistentModel::PropertyMask(1) << property);
        if ((at >= 0 || admitted) && (at != place || arranged))
            showRows(m_query.arrange(m_sorted));
        rowChanged(record);
        return;
    }
    // The record may now stand out of order, so the binary search of rowChanged() cannot be relied
    // on to find it.
    const int row = rowOf(record);
    if (row < 0) {
        if (admitted)
            insertRow(record);
    } else if (!admitted) {
        removeRowAt(row);
    } else {
        // The move comes first, so that dataChanged names the row where the record now stands.
        const int now = reposition(row);
        Q_EMIT dataChanged(index(now), index(now));
    }
}

void RecordListModel::insertRow(PersistentModel *record)
{
    const int row = int(placeOf(m_rows, 0, m_rows.size(), record));
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, record);
    endInsertRows();
}

void RecordListModel::removeRowAt(int row)
{
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

// Moves one row whose record may have changed its order and gives its new index. The other rows
// must still be in order, since only the side the record moves towards is searched.
int RecordListModel::reposition(int row)
{
    PersistentModel *record = m_rows.at(row);
    if (row > 0 && precedes(record, m_rows.at(row - 1))) {
        const int target = int(placeOf(m_rows, 0, row, record));
        beginMoveRows(QModelIndex(), row, row, QModelIndex(), target);
        m_rows.move(row, target);
        endMoveRows();
        return target;
    }
    if (row + 1 < m_rows.size() && precedes(m_rows.at(row + 1), record)) {
        // The row goes in front of the first later row that it precedes.
        const int destination = int(placeOf(m_rows, row + 1, m_rows.size(), record));
        // beginMoveRows counts the destination with the row still in place, while QList::move
        // takes the final index. Moving row 1 behind row 2 gives destination 3, so the list moves
        // it to 2 and 2 is returned.
        beginMoveRows(QModelIndex(), row, row, QModelIndex(), destination);
        m_rows.move(row, destination - 1);
        endMoveRows();
        return destination - 1;
    }
    return row;
}

void RecordListModel::showRows(const QList<PersistentModel *> &target)
{
    applyRows(m_rows, target);
}

void RecordListModel::rowChanged(const PersistentModel *record)
{
    // Without an arrangement the rows stand in the list's order, and the record's place has not
    // moved: it is found in a few steps instead of a walk through every row.
    int row = -1;
    if (m_query.arrange) {
        row = rowOf(record);
    } else {
        const auto at = std::lower_bound(m_rows.cbegin(), m_rows.cend(), record,
            [this](const PersistentModel *a, const PersistentModel *b) { return precedes(a, b); });
        // The search stops at the first row that does not precede the record, which is another
        // record's when this one is not listed; hence the identity test.
        row = at != m_rows.cend() && *at == record ? int(at - m_rows.cbegin()) : -1;
    }
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
}
