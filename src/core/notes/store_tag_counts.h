#pragma once

#include "core/notes/tag_counts.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class ModelContext;
class PersistentModel;

// The tag counts of a store's notes, kept current from the context's announcements, for the
// notes list's top tags. A keystroke that adds or drops no tag costs a look at the lines it
// changed. The app keeps one for the life of the store, so showing the notes tab reads no text.
// Main thread only.
class StoreTagCounts : public QObject
{
    Q_OBJECT

public:
    // Reads every note of `context` once; the context must outlive the counts' use.
    explicit StoreTagCounts(ModelContext *context, QObject *parent = nullptr);

    const TagCounts &counts() const { return m_counts; }
    QStringList top(qsizetype limit) const { return m_counts.top(limit); }
    // How many notes had their tags read (for measurements).
    qsizetype tagReads() const { return m_tagReads; }

Q_SIGNALS:
    // A note's set of tags changed, or a note with tags came or went.
    void countsChanged();

private:
    void read(PersistentModel *record);
    void onRemoved(PersistentModel *record);
    void onChanged(PersistentModel *record, int property);

    TagCounts m_counts;
    QHash<qint64, QString> m_contents; // each note's content as its tags were last read
    qsizetype m_tagReads = 0;
};
