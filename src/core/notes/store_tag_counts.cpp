#include "core/notes/store_tag_counts.h"

#include "core/notes/note_lines.h"
#include "core/notes/note_text.h"
#include "core/store/model_context.h"
#include "core/text/plain_text.h"

namespace {

// The tag keys of a piece of text, repeats kept, sorted: two pieces with the same keys leave the
// tags of the whole text as they were.
QStringList tagKeys(QStringView text)
{
    QStringList keys;
    for (const QStringView line : NoteLines::split(text)) {
        for (const QString &tag : NoteText::lineTags(line))
            keys.append(PlainText::matchKey(tag));
    }
    keys.sort();
    return keys;
}

} // namespace

StoreTagCounts::StoreTagCounts(ModelContext *context, QObject *parent)
    : QObject(parent)
{
    if (!context)
        return;
    const QList<Note *> notes = context->fetch<Note>();
    m_contents.reserve(notes.size());
    for (Note *note : notes)
        read(note);
    connect(context, &ModelContext::inserted, this, [this](PersistentModel *record) {
        if (dynamic_cast<Note *>(record)) {
            read(record);
            Q_EMIT countsChanged();
        }
    });
    connect(context, &ModelContext::removed, this, &StoreTagCounts::onRemoved);
    connect(context, &ModelContext::changed, this, &StoreTagCounts::onChanged);
}

void StoreTagCounts::read(PersistentModel *record)
{
    const QString content = static_cast<const Note *>(record)->content();
    m_contents.insert(record->persistentID(), content);
    m_counts.set(record->persistentID(), TagCounts::keysOf(content));
    ++m_tagReads;
}

void StoreTagCounts::onRemoved(PersistentModel *record)
{
    if (!dynamic_cast<Note *>(record))
        return;
    m_contents.remove(record->persistentID());
    m_counts.remove(record->persistentID());
    Q_EMIT countsChanged();
}

void StoreTagCounts::onChanged(PersistentModel *record, int property)
{
    auto *note = dynamic_cast<Note *>(record);
    if (!note || Note::Property(property) != Note::Property::content)
        return;
    const QString before = m_contents.value(note->persistentID());
    const QString after = note->content();
    m_contents.insert(note->persistentID(), after);
    const NoteLines::Change change = NoteLines::changedLines(before, after);
    if (tagKeys(QStringView(before).sliced(change.start, change.beforeEnd - change.start))
        == tagKeys(QStringView(after).sliced(change.start, change.afterEnd - change.start)))
        return;
    read(note);
    Q_EMIT countsChanged();
}
