#include "core/notes/store_tag_counts.h"

#include "core/notes/note_lines.h"
#include "core/notes/note_text.h"
#include "core/store/model_context.h"
#include "core/store/note_body_pass.h"
#include "core/text/plain_text.h"

using namespace Qt::StringLiterals;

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

// Notes read per slice while the counts are made in the background: few, so that a turn of the
// event loop ends soon after its budget is spent.
constexpr qsizetype sliceSize = 64;

} // namespace

StoreTagCounts::StoreTagCounts(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_pending(
          context,
          [this](const QList<PersistentModel *> &slice) {
              QList<Note *> notes;
              notes.reserve(slice.size());
              for (PersistentModel *record : slice)
                  notes.append(static_cast<Note *>(record));
              m_context->visitLoaded<Note>(
                  notes, PersistentModel::mask(Note::Property::content), [this](Note &note) { read(note); });
          },
          sliceSize)
    , m_bodies(context)
{
    if (!context)
        return;
    connect(context, &ModelContext::inserted, this, &StoreTagCounts::onInserted);
    connect(context, &ModelContext::removed, this, &StoreTagCounts::onRemoved);
    connect(context, &ModelContext::changed, this, &StoreTagCounts::onChanged);
    connect(context, &ModelContext::didSave, this, [this] { m_bodies.saved(); });
    connect(&m_pending, &PendingReads::done, this, &StoreTagCounts::maybeCounted);
}

bool StoreTagCounts::isCounted() const
{
    return m_begun && m_pending.isDone() && (!m_pass || m_pass->isDone());
}

void StoreTagCounts::maybeCounted()
{
    if (isCounted())
        Q_EMIT countsChanged();
}

void StoreTagCounts::countInBackground()
{
    begin();
    m_pending.start();
}

void StoreTagCounts::begin()
{
    if (std::exchange(m_begun, true) || !m_context)
        return;
    // The notes' bodies are read once for every index over them; the counts read themselves only
    // the notes that pass will not bring them.
    m_pass = NoteBodyPass::of(m_context);
    connect(m_pass, &NoteBodyPass::done, this, &StoreTagCounts::maybeCounted);
    NoteBodyPass::Reader reader;
    // Raise the number when what a note's tags are kept as changes.
    reader.kind = u"tags.1"_s;
    reader.take = [this](Note &note) {
        read(note);
        return NoteBodyPass::packTexts(m_counts.keys(note.persistentID()));
    };
    // Recalled notes hold what the store does, whose bodies are read back from there when a change
    // needs them.
    reader.recall = [this](Note &note, QByteArrayView digest) {
        m_counts.set(note.persistentID(), NoteBodyPass::unpackTexts(digest));
    };
    const QList<Note *> notes = m_pass->join(this, std::move(reader));
    m_counts.reserve(m_context->fetch<Note>().size());
    m_pending.setRecords(QList<PersistentModel *>(notes.cbegin(), notes.cend()));
}

void StoreTagCounts::complete() const
{
    if (isCounted())
        return;
    auto *self = const_cast<StoreTagCounts *>(this);
    self->begin();
    if (m_pass)
        m_pass->finish();
    self->m_pending.finish();
}

const TagCounts &StoreTagCounts::counts() const
{
    complete();
    return m_counts;
}

qsizetype StoreTagCounts::tagReads() const
{
    complete();
    return m_tagReads;
}

void StoreTagCounts::read(Note &note)
{
    const QString content = note.content();
    m_bodies.read(note, content);
    m_counts.setText(note.persistentID(), content);
    ++m_tagReads;
}

void StoreTagCounts::onInserted(PersistentModel *record)
{
    // Before the counting begins, the new note is among those it will read.
    if (auto *note = dynamic_cast<Note *>(record); note && m_begun) {
        read(*note);
        Q_EMIT countsChanged();
    }
}

void StoreTagCounts::onRemoved(PersistentModel *record)
{
    auto *note = dynamic_cast<Note *>(record);
    if (!note || !m_begun)
        return;
    m_bodies.forget(note);
    m_counts.remove(record->persistentID());
    Q_EMIT countsChanged();
}

void StoreTagCounts::onChanged(PersistentModel *record, int property)
{
    auto *note = dynamic_cast<Note *>(record);
    if (!note || Note::Property(property) != Note::Property::content || !m_begun)
        return;
    const QString before = m_bodies.last(*note);
    const QString after = note->content();
    m_bodies.read(*note, after);
    const NoteLines::Change change = NoteLines::changedLines(before, after);
    if (tagKeys(QStringView(before).sliced(change.start, change.beforeEnd - change.start))
        == tagKeys(QStringView(after).sliced(change.start, change.afterEnd - change.start)))
        return;
    read(*note);
    Q_EMIT countsChanged();
}
