#include "core/store/note_body_pass.h"

#include "core/store/model_context.h"

#include <QChar>
#include <QTimer>
#include <QVarLengthArray>
#include <QtEndian>
#include <algorithm>

namespace {

// Notes read per slice: few, so that a turn of the event loop ends soon after its budget is spent
// however many readers take each slice in.
constexpr qsizetype sliceSize = 64;

constexpr int body = int(Note::Property::content);

void appendLength(QByteArray &bytes, qsizetype length)
{
    const quint32 stored = qToLittleEndian(quint32(length));
    bytes.append(reinterpret_cast<const char *>(&stored), sizeof stored);
}

// A note's digest holds each reader's, after its kind: the kind's length in one byte, the kind,
// the length of what follows in four bytes, and that.
void appendPart(QByteArray &digest, const QByteArray &kind, const QByteArray &part)
{
    Q_ASSERT(kind.size() <= 255);
    digest.append(char(kind.size()));
    digest.append(kind);
    appendLength(digest, part.size());
    digest.append(part);
}

// The part of each reader's kind in `digest`; false when a reader has none.
bool findParts(
    QByteArrayView digest, const QList<QByteArray> &kinds, QVarLengthArray<QByteArrayView, 4> &parts)
{
    parts.resize(kinds.size());
    std::fill(parts.begin(), parts.end(), QByteArrayView());
    qsizetype found = 0;
    qsizetype at = 0;
    while (at < digest.size()) {
        const qsizetype kindSize = quint8(digest[at++]);
        if (digest.size() - at < kindSize + 4)
            return false;
        const QByteArrayView kind = digest.sliced(at, kindSize);
        at += kindSize;
        const quint32 size = qFromLittleEndian<quint32>(digest.data() + at);
        at += 4;
        if (size > quint64(digest.size() - at))
            return false;
        const auto reader = std::find(kinds.cbegin(), kinds.cend(), kind);
        if (reader != kinds.cend() && parts[reader - kinds.cbegin()].isNull()) {
            parts[reader - kinds.cbegin()] = digest.sliced(at, size);
            ++found;
        }
        at += size;
    }
    return found == kinds.size();
}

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
        // A query that wants every note now waits for their reading alone.
        if (m_finishing)
            keepSoon();
        else
            keep();
        m_notes = {};
        m_next = 0;
        m_insertedSince = {};
        Q_EMIT done();
    });
    m_pending.setRecords(QList<PersistentModel *>(m_notes.cbegin(), m_notes.cend()));
    m_pending.start();
}

QList<Note *> NoteBodyPass::join(QObject *object, Reader reader)
{
    if (isDone())
        return m_store->fetch<Note>();
    // What a reader makes of a text may follow the Unicode tables of the Qt it runs on.
    const QString kind = reader.kind + u'/' + QString::number(int(QChar::currentUnicodeVersion()));
    bool recalls = true;
    QByteArray whole;
    if (reader.recallWhole) {
        whole = m_store->storeDigest(kind);
        recalls = !whole.isEmpty() && reader.recallWhole(whole);
    }
    m_readers.push_back({object, std::move(reader), kind.toUtf8(), recalls, std::move(whole)});
    connect(object, &QObject::destroyed, this,
        [this] { std::erase_if(m_readers, [](const Joined &each) { return !each.object; }); });
    QList<Note *> passed;
    for (Note *note : m_notes.first(m_next) + m_insertedSince) {
        if (!note->isDeleted())
            passed.append(note);
    }
    return passed;
}

void NoteBodyPass::finish()
{
    m_finishing = true;
    m_pending.finish();
    m_finishing = false;
}

void NoteBodyPass::read(const QList<PersistentModel *> &slice)
{
    if (slice.isEmpty())
        return;
    // The notes come in the order of m_notes, those deleted meanwhile left out.
    while (m_next < m_notes.size() && m_notes[m_next] != slice.last())
        ++m_next;
    ++m_next;
    // A reader may be destroyed while one takes a note in.
    std::vector<Joined> readers;
    for (const Joined &joined : m_readers) {
        if (joined.object)
            readers.push_back(joined);
    }
    if (readers.empty())
        return;
    QList<Note *> notes;
    notes.reserve(slice.size());
    for (PersistentModel *record : slice)
        notes.append(static_cast<Note *>(record));
    notes = recall(notes, readers);
    if (notes.isEmpty())
        return;
    // Taken before the bodies are read: a body written after that moves the count on.
    if (!m_madeSince)
        m_madeSince = m_store->bodyWrites();
    m_store->visitLoaded<Note>(notes, PersistentModel::mask(Note::Property::content), [&](Note &note) {
        QByteArray digest;
        for (const Joined &joined : readers) {
            if (joined.object)
                appendPart(digest, joined.kind, joined.reader.take(note));
        }
        // A body with changes not saved yet is not what the store holds.
        if (note.matchesStore(body))
            m_made.append({note.persistentID(), std::move(digest)});
    });
    if (m_made.size() >= digestsPerKeep)
        keepSoon();
}

void NoteBodyPass::keepSoon()
{
    // On a turn of its own, which a slice's turn would otherwise add to.
    if (!std::exchange(m_keepAsked, true))
        QTimer::singleShot(0, this, [this] {
            m_keepAsked = false;
            keep();
        });
}

QList<Note *> NoteBodyPass::recall(const QList<Note *> &notes, const std::vector<Joined> &readers)
{
    QList<QByteArray> kinds;
    for (const Joined &joined : readers) {
        if (!joined.recalls)
            return notes;
        kinds.append(joined.kind);
    }
    // The notes that hold what the store does, by row id, and where they stand in `notes`.
    std::vector<std::pair<qint64, qsizetype>> stored;
    stored.reserve(std::size_t(notes.size()));
    for (qsizetype at = 0; at < notes.size(); ++at) {
        if (notes[at]->matchesStore(body))
            stored.emplace_back(notes[at]->persistentID(), at);
    }
    if (stored.empty())
        return notes;
    std::sort(stored.begin(), stored.end());
    std::vector<bool> recalled(std::size_t(notes.size()));
    QVarLengthArray<QByteArrayView, 4> parts;
    m_store->readNoteDigests(
        stored.front().first, stored.back().first, [&](qint64 id, QByteArrayView digest) {
            const auto found = std::lower_bound(stored.cbegin(), stored.cend(), std::pair(id, qsizetype(0)));
            if (found == stored.cend() || found->first != id || !findParts(digest, kinds, parts))
                return;
            Note &note = *notes[found->second];
            for (std::size_t reader = 0; reader < readers.size(); ++reader)
                readers[reader].reader.recall(note, parts[qsizetype(reader)]);
            recalled[std::size_t(found->second)] = true;
        });
    QList<Note *> rest;
    for (qsizetype at = 0; at < notes.size(); ++at) {
        if (!recalled[std::size_t(at)])
            rest.append(notes[at]);
    }
    return rest;
}

void NoteBodyPass::keep()
{
    if (!m_made.isEmpty() && m_madeSince) {
        // What a reader keeps of the whole store seldom changes once its first notes are in: kept
        // again only when it did, the store's copy covers the notes kept now as well.
        QList<std::pair<QString, QByteArray>> whole;
        std::vector<Joined *> renewed;
        for (Joined &joined : m_readers) {
            if (!joined.object || !joined.reader.whole)
                continue;
            QByteArray digest = joined.reader.whole();
            if (digest == joined.keptWhole)
                continue;
            whole.append({QString::fromUtf8(joined.kind), std::move(digest)});
            renewed.push_back(&joined);
        }
        const bool kept = m_store->keepDigests(*m_madeSince, m_made, whole);
        for (std::size_t at = 0; at < renewed.size(); ++at)
            renewed[at]->keptWhole = kept ? whole[qsizetype(at)].second : QByteArray();
    }
    m_made.clear();
    m_madeSince.reset();
}

QByteArray NoteBodyPass::packTexts(const QStringList &texts)
{
    QByteArray digest;
    for (const QString &text : texts) {
        appendLength(digest, text.size());
        if (text.isEmpty())
            continue;
        const qsizetype at = digest.size();
        digest.resize(at + text.size() * 2);
        qToLittleEndian<quint16>(text.utf16(), text.size(), digest.data() + at);
    }
    return digest;
}

QStringList NoteBodyPass::unpackTexts(QByteArrayView digest)
{
    QStringList texts;
    qsizetype at = 0;
    while (digest.size() - at >= 4) {
        const quint32 units = qFromLittleEndian<quint32>(digest.data() + at);
        at += 4;
        if (units > quint64(digest.size() - at) / 2)
            break;
        QString text(qsizetype(units), Qt::Uninitialized);
        if (units > 0)
            qFromLittleEndian<quint16>(digest.data() + at, units, text.data());
        at += qsizetype(units) * 2;
        texts.append(std::move(text));
    }
    return texts;
}
