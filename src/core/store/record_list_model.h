#pragma once

#include "core/store/model_context.h"
#include "core/store/row_diff.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

// The rows of one record type of a store context, chosen by a filter and kept in order, that follow
// the context's announcements row by row: an inserted record is placed where the order puts it, a
// removed one leaves its row without being read again, a change moves, removes or adds just that
// record's row. Rows with equal sort keys stand in the order the store holds the records, so the
// rows always equal a stable sort of the filtered store. A list of every record in store order, as
// a list is made, reads the store only when its rows are first asked for. Main thread only.
class RecordListModel : public DiffingListModel
{
    Q_OBJECT

public:
    // Gives the row's record as PersistentModel *.
    static constexpr int recordRole = Qt::UserRole + 1;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The record's title for Qt::DisplayRole, the record for recordRole.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    qsizetype size() const { return rows().size(); }
    // The row of a shown record; -1 for any other.
    int rowOf(const PersistentModel *record) const { return int(rows().indexOf(record)); }
    // The query's key (see RecordList::Query).
    QString queryKey() const { return m_query.key; }
    // Whether `a` stands before `b` in the list's order: the query's order, then store order.
    bool precedes(const PersistentModel *a, const PersistentModel *b) const;

protected:
    struct Query
    {
        std::function<bool(const PersistentModel &)> admits;
        std::function<bool(const PersistentModel &, const PersistentModel &)> less;
        std::function<double(const PersistentModel &)> sortKey;
        std::function<QList<PersistentModel *>(const QList<PersistentModel *> &)> sort;
        std::function<QList<PersistentModel *>(const QList<PersistentModel *> &)> arrange;
        PersistentModel::PropertyMask reads = ~PersistentModel::PropertyMask(0);
        PersistentModel::PropertyMask arrangeReads = ~PersistentModel::PropertyMask(0);
        QString key;
    };

    explicit RecordListModel(ModelContext *context, QObject *parent);

    ModelContext *context() const { return m_context; }
    PersistentModel *recordAt(int row) const { return rows().at(row); }
    // `admitted`, when given, are the records `query.admits` lets in, in store order, as the store
    // holds them now: the list is put in order without a pass over the store.
    void setErasedQuery(Query query, std::optional<QList<PersistentModel *>> admitted = std::nullopt);
    // Every record in store order, read when the rows are first asked for.
    void listEveryRecordLater();
    // The context's live records of the model's type that `admits` lets in (all for an empty
    // function), in store order. `reads` are the properties it reads: large ones are read from the
    // store in passes and not kept.
    virtual QList<PersistentModel *> storeRecords(const std::function<bool(const PersistentModel &)> &admits,
        PersistentModel::PropertyMask reads) const = 0;
    virtual bool holds(const PersistentModel &record) const = 0;
    virtual QString title(const PersistentModel &record) const = 0;

private:
    // The rows, read now where they were left to read.
    const QList<PersistentModel *> &rows() const;
    void rebuild(std::optional<QList<PersistentModel *>> admitted = std::nullopt);
    void forget();
    void onInserted(PersistentModel *record);
    void onRemoved(PersistentModel *record);
    void onChanged(PersistentModel *record, int property);
    // Where `record` goes among list[from, to): the index of the first entry it comes before.
    qsizetype placeOf(const QList<PersistentModel *> &list, qsizetype from, qsizetype to,
        const PersistentModel *record) const;
    void insertRow(PersistentModel *record);
    void removeRowAt(int row);
    // Moves the record at `row` to where the order puts it; gives its new row.
    int reposition(int row);
    // Turns the shown rows into `target` with few removals, moves and insertions.
    void showRows(const QList<PersistentModel *> &target);
    // Announces new data of a record whose place in the order did not change.
    void rowChanged(const PersistentModel *record);

    QPointer<ModelContext> m_context;
    Query m_query;
    QList<PersistentModel *> m_rows;
    // The rows are yet to be read: the store's announcements have nothing to change meanwhile.
    bool m_unread = false;
    // With an arrangement: the admitted records in order, before arranging.
    QList<PersistentModel *> m_sorted;
};

// The list model of one record type (TaskItem, Note, PomodoroSession, DietLog).
template <class Model> class RecordList : public RecordListModel
{
public:
    // What the list shows. An empty function stands for "every record", "store order" and "no
    // arrangement".
    struct Query
    {
        // Whether the record is listed. It may read only the record and what it points to.
        std::function<bool(const Model &)> admits;
        // Strict weak order of the rows.
        std::function<bool(const Model &, const Model &)> less;
        // In place of `less`: the rows in ascending order of a number taken from each record, so
        // that ordering a whole store reads each record once.
        std::function<double(const Model &)> sortKey;
        // Beside `less`, which still places a single record: the records of a list in store order
        // sorted stably by `less`, at less cost than a sort calling `less` for every comparison.
        std::function<QList<Model *>(const QList<Model *> &)> sort;
        // A reordering of the whole ordered list (the parts of one note title kept together).
        std::function<QList<Model *>(const QList<Model *> &)> arrange;
        // The stored properties (bits of Model::Property) that admits, less and arrange read; a
        // change of any other property only announces the row's new data.
        PersistentModel::PropertyMask reads = ~PersistentModel::PropertyMask(0);
        // Those of them that arrange reads: a change of another one that leaves the record where
        // it stood in the order leaves the arrangement as it is.
        PersistentModel::PropertyMask arrangeReads = ~PersistentModel::PropertyMask(0);
        // Names what the query selects, day included where it depends on the day; setting a query
        // with the key in force keeps the rows. An empty key always rebuilds.
        QString key;
    };

    // Every record in store order.
    explicit RecordList(ModelContext *context, QObject *parent = nullptr)
        : RecordListModel(context, parent)
    {
        listEveryRecordLater();
    }

    void setQuery(Query query) { setErasedQuery(erased(std::move(query))); }
    // The same, given `admitted`: the records `query.admits` lets in, in store order, as the store
    // holds them now (read in an earlier turn of the event loop, with no record announced since),
    // so that reading them and putting them in order take a turn each.
    void setQuery(Query query, const QList<Model *> &admitted)
    {
        setErasedQuery(
            erased(std::move(query)), QList<PersistentModel *>(admitted.cbegin(), admitted.cend()));
    }

    Model *at(int row) const { return static_cast<Model *>(recordAt(row)); }

protected:
    // The query on records of any type.
    static RecordListModel::Query erased(Query query)
    {
        RecordListModel::Query erased;
        if (query.admits)
            erased.admits = [admits = std::move(query.admits)](
                                const PersistentModel &r) { return admits(static_cast<const Model &>(r)); };
        if (query.sortKey) {
            erased.sortKey = [key = std::move(query.sortKey)](
                                 const PersistentModel &r) { return key(static_cast<const Model &>(r)); };
            erased.less = [key = erased.sortKey](
                              const PersistentModel &a, const PersistentModel &b) { return key(a) < key(b); };
        } else if (query.less) {
            erased.less = [less = std::move(query.less)](const PersistentModel &a, const PersistentModel &b) {
                return less(static_cast<const Model &>(a), static_cast<const Model &>(b));
            };
        }
        if (query.sort)
            erased.sort = typedList(std::move(query.sort));
        if (query.arrange)
            erased.arrange = typedList(std::move(query.arrange));
        erased.reads = query.reads;
        erased.arrangeReads = query.arrangeReads;
        erased.key = std::move(query.key);
        return erased;
    }
    // `reorder` on lists of PersistentModel *.
    static std::function<QList<PersistentModel *>(const QList<PersistentModel *> &)> typedList(
        std::function<QList<Model *>(const QList<Model *> &)> reorder)
    {
        return [reorder = std::move(reorder)](const QList<PersistentModel *> &rows) {
            QList<Model *> typed;
            typed.reserve(rows.size());
            for (PersistentModel *r : rows)
                typed.append(static_cast<Model *>(r));
            QList<PersistentModel *> out;
            out.reserve(rows.size());
            for (Model *r : reorder(typed))
                out.append(r);
            return out;
        };
    }
    QList<PersistentModel *> storeRecords(const std::function<bool(const PersistentModel &)> &admits,
        PersistentModel::PropertyMask reads) const override
    {
        QList<PersistentModel *> rows;
        ModelContext *context = this->context();
        if (!context)
            return rows;
        PersistentModel::PropertyMask large = 0;
        if constexpr (requires { Model::largeProperties; })
            large = admits ? reads & Model::largeProperties : 0;
        // Without large properties to read, the filter goes with the one pass of the fetch.
        const QList<Model *> records = large || !admits
            ? context->fetch<Model>()
            : context->fetch<Model>([&admits](const Model &r) { return admits(r); });
        rows.reserve(records.size());
        if (large) {
            context->visitLoaded<Model>(records, large, [&rows, &admits](Model &r) {
                if (admits(r))
                    rows.append(&r);
            });
        } else {
            rows.append(QList<PersistentModel *>(records.cbegin(), records.cend()));
        }
        return rows;
    }
    bool holds(const PersistentModel &record) const override
    {
        return dynamic_cast<const Model *>(&record) != nullptr;
    }
    QString title(const PersistentModel &record) const override
    {
        const auto &model = static_cast<const Model &>(record);
        if constexpr (requires { model.displayTitle(); })
            return model.displayTitle();
        else
            return model.title();
    }
};
