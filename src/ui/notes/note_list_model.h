#pragma once

#include "core/store/note.h"
#include "core/store/record_list_model.h"
#include "ui/state/note_filter.h"

#include <QObject>
#include <QPointer>
#include <QUuid>

class StoreTagCounts;

// What the notes list shows: the notes that pass the filter, pinned first, then the later day,
// then the later edit, with the parts of one title kept together; and the tags most notes carry,
// counted over all notes. Both follow the store by what changed: a keystroke in a note moves or
// repaints its row, and its tags are recounted only when the lines it changed hold other ones.
// Main thread only.
class NoteListModel : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype topTagCount = 6;

    // `rows` is the store's note list, which this model sets the query of, and `tags` the store's
    // tag counts; both must outlive the model.
    NoteListModel(RecordList<Note> *rows, StoreTagCounts *tags, QObject *parent = nullptr);

    // The query of a filter: which notes it lists, their order and what it reads.
    static RecordList<Note>::Query query(const NoteFilter &filter);
    // A tag filter lists a note when one of its tags equals the tag, letter case ignored.
    static bool admits(const NoteFilter &filter, const Note &note);

    void setFilter(const NoteFilter &filter);
    NoteFilter filter() const { return m_filter; }

    RecordList<Note> *rows() const { return m_rows; }
    qsizetype size() const { return m_rows ? m_rows->size() : 0; }
    Note *at(int row) const { return m_rows->at(row); }
    // The uids of the listed notes, in list order.
    QList<QUuid> listedIDs() const;
    // The row of the note with that uid, or -1.
    int rowOf(const QUuid &uid) const;

    // At most topTagCount tags (in lower case): carried by more notes first, then by their text.
    QStringList topTags() const { return m_topTags; }

Q_SIGNALS:
    void topTagsChanged();

private:
    void readTopTags();

    QPointer<RecordList<Note>> m_rows;
    QPointer<StoreTagCounts> m_tags;
    NoteFilter m_filter;
    QStringList m_topTags;
};
