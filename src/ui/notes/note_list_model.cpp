/*
 * Turns a note filter into the query of the store's note list, and keeps the short list of top
 * tags. The notes are neither copied nor sorted here: setFilter hands over a new query, and the
 * readers below ask the record list for its current rows. The tags take a path of their own, from
 * the store's counts through readTopTags to topTagsChanged.
 */
#include "ui/notes/note_list_model.h"

#include "core/notes/note_list_order.h"
#include "core/notes/note_order.h"
#include "core/notes/store_tag_counts.h"
#include "core/notes/tag_counts.h"
#include "core/text/plain_text.h"

using namespace Qt::StringLiterals;

NoteListModel::NoteListModel(RecordList<Note> *rows, StoreTagCounts *tags, QObject *parent)
    : QObject(parent)
    , m_rows(rows)
    , m_tags(tags)
{
    if (m_tags) {
        connect(m_tags, &StoreTagCounts::countsChanged, this, &NoteListModel::readTopTags);
        m_topTags = m_tags->top(topTagCount);
    }
    if (m_rows)
        m_rows->setQuery(query(m_filter));
}

void NoteListModel::readTopTags()
{
    QStringList top = m_tags->top(topTagCount);
    // Counts can change without altering the top tags or their order; returning here spares
    // listeners a rebuild.
    if (top == m_topTags)
        return;
    m_topTags = std::move(top);
    Q_EMIT topTagsChanged();
}

bool NoteListModel::admits(const NoteFilter &filter, const Note &note)
{
    switch (filter.kind) {
    case NoteFilter::Kind::all:
        return true;
    case NoteFilter::Kind::pinned:
        return note.isPinned();
    case NoteFilter::Kind::daily:
        return note.isDaily();
    case NoteFilter::Kind::tag:
        return TagCounts::keysOf(note.content()).contains(PlainText::matchKey(filter.tag));
    }
    return false;
}

RecordList<Note>::Query NoteListModel::query(const NoteFilter &filter)
{
    using P = Note::Property;
    RecordList<Note>::Query query;
    query.less = [](const Note &a, const Note &b) { return NoteListOrder::before(a, b); };
    query.arrange = [](const QList<Note *> &notes) { return NoteOrder::grouped(notes); };
    // Whatever the order or the filter looks at belongs in this mask. The pinned filter adds
    // nothing below because isPinned is already here, while daily and tag each add their own
    // property.
    query.reads = PersistentModel::mask(P::isPinned, P::date, P::updatedAt, P::title);
    query.arrangeReads = PersistentModel::mask(P::title);
    switch (filter.kind) {
    case NoteFilter::Kind::all:
        query.key = u"notes.all"_s;
        break;
    case NoteFilter::Kind::pinned:
        query.key = u"notes.pinned"_s;
        break;
    case NoteFilter::Kind::daily:
        query.key = u"notes.daily"_s;
        query.reads |= PersistentModel::mask(P::isDaily);
        break;
    case NoteFilter::Kind::tag:
        // The tag is part of the key, so two tag filters have different keys.
        query.key = u"notes.tag."_s + filter.tag;
        query.reads |= PersistentModel::mask(P::content);
        break;
    }
    if (filter.kind != NoteFilter::Kind::all)
        query.admits = [filter](const Note &note) { return admits(filter, note); };
    return query;
}

void NoteListModel::setFilter(const NoteFilter &filter)
{
    m_filter = filter;
    if (m_rows)
        m_rows->setQuery(query(filter));
}

QList<QUuid> NoteListModel::listedIDs() const
{
    QList<QUuid> ids;
    ids.reserve(size());
    for (int row = 0; row < size(); ++row)
        ids.append(at(row)->uid());
    return ids;
}

int NoteListModel::rowOf(const QUuid &uid) const
{
    // Searches row by row, so the cost grows with the list. Without rows size() is 0 and at() is
    // never reached.
    for (int row = 0; row < size(); ++row) {
        if (at(row)->uid() == uid)
            return row;
    }
    return -1;
}
