#include "core/store/note_body_pass.h"

#include "core/store/model_context.h"

namespace {

// Notes read per slice: few, so that a turn of the event loop ends soon after its budget is spent
// however many readers take each slice in.
constexpr qsizetype sliceSize = 64;

} // namespace

NoteBodyPass *NoteBodyPass::of(ModelContext *store)
{
    if (auto *pass = store->findChild<NoteBodyPass *>(QString(), Qt::FindDirectChildrenOnly))
        return pass;
    return new NoteBodyPass(store);
}

NoteBodyPass::NoteBodyPass(ModelContext *store)
    : QObject(store)
    , m_store(store)
    , m_pending(
          store, [this](const QList<PersistentModel *> &slice) { read(slice); }, sliceSize)
    , m_notes(store->fetch<Note>())
{
    connect(store, &ModelContext::inserted, this, [this](PersistentModel *record) {
        if (auto *note = dynamic_cast<Note *>(record); note && !isDone())
            m_insertedSince.append(note);
    });
    // Once done, a reader that joins takes in every note itself.
    connect(&m_pending, &PendingReads::done, this, [this] {
        m_notes = {};
        m_next = 0;
        m_insertedSince = {};
        Q_EMIT done();
    });
    m_pending.setRecords(QList<PersistentModel *>(m_notes.cbegin(), m_notes.cend()));
    m_pending.start();
}

QList<Note *> NoteBodyPass::join(QObject *reader, Visit visit)
{
    if (isDone())
        return m_store->fetch<Note>();
    m_readers.push_back({reader, std::move(visit)});
    connect(reader, &QObject::destroyed, this,
        [this] { std::erase_if(m_readers, [](const Reader &each) { return !each.object; }); });
    QList<Note *> passed;
    for (Note *note : m_notes.first(m_next) + m_insertedSince) {
        if (!note->isDeleted())
            passed.append(note);
    }
    return passed;
}

void NoteBodyPass::finish()
{
    m_pending.finish();
}

void NoteBodyPass::read(const QList<PersistentModel *> &slice)
{
    if (slice.isEmpty())
        return;
    // The notes come in the order of m_notes, those deleted meanwhile left out.
    while (m_next < m_notes.size() && m_notes[m_next] != slice.last())
        ++m_next;
    ++m_next;
    if (m_readers.empty())
        return;
    QList<Note *> notes;
    notes.reserve(slice.size());
    for (PersistentModel *record : slice)
        notes.append(static_cast<Note *>(record));
    // A reader may be destroyed while one takes a note in.
    const std::vector<Reader> readers = m_readers;
    m_store->visitLoaded<Note>(notes, PersistentModel::mask(Note::Property::content), [&readers](Note &note) {
        for (const Reader &reader : readers) {
            if (reader.object)
                reader.visit(note);
        }
    });
}
