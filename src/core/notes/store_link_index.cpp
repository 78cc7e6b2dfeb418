#include "core/notes/store_link_index.h"

#include "core/notes/note_lines.h"
#include "core/notes/note_text.h"
#include "core/store/model_context.h"
#include "core/store/note_body_pass.h"
#include "core/text/plain_text.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Records read per slice while the index is made in the background: few, so that a turn of the
// event loop ends soon after its budget is spent.
constexpr qsizetype sliceSize = 64;

// The link keys of a piece of text, sorted, repeats kept: two pieces with the same keys leave the
// links of the whole text as they were.
QStringList linkKeys(QStringView text)
{
    QStringList keys;
    for (const QStringView line : NoteLines::split(text)) {
        for (const QString &link : NoteText::lineLinks(line))
            keys.append(PlainText::matchKey(link));
    }
    keys.sort();
    return keys;
}

} // namespace

StoreLinkIndex::StoreLinkIndex(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_pending(
          context, [this](const QList<PersistentModel *> &slice) { read(slice); }, sliceSize)
    , m_bodies(context)
{
    if (!context)
        return;
    connect(context, &ModelContext::inserted, this, &StoreLinkIndex::onInserted);
    connect(context, &ModelContext::removed, this, &StoreLinkIndex::onRemoved);
    connect(context, &ModelContext::changed, this, &StoreLinkIndex::onChanged);
    connect(context, &ModelContext::didSave, this, [this] { m_bodies.saved(); });
}

void StoreLinkIndex::buildInBackground()
{
    begin();
    m_pending.start();
}

void StoreLinkIndex::begin()
{
    if (std::exchange(m_begun, true) || !m_context)
        return;
    // The notes' bodies are read once for every index over them; the index reads itself only the
    // notes that pass will not bring it, and the tasks.
    m_pass = NoteBodyPass::of(m_context);
    NoteBodyPass::Reader reader;
    // Raise the number when what a note's links are kept as changes.
    reader.kind = u"links.1"_s;
    reader.take = [this](Note &note) {
        addNote(&note);
        return NoteBodyPass::packTexts(m_index.linkKeys(note.persistentID()));
    };
    reader.recall = [this](Note &note, QByteArrayView digest) { recallNote(&note, digest); };
    const QList<Note *> notes = m_pass->join(this, std::move(reader));
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    const qsizetype noteCount = m_context->fetch<Note>().size();
    QList<PersistentModel *> records;
    records.reserve(notes.size() + tasks.size());
    // Room for every record at once: a table that grows copies what it holds, in one turn.
    m_notes.reserve(noteCount);
    m_tasks.reserve(tasks.size());
    m_index.reserve(noteCount, tasks.size());
    records.append(QList<PersistentModel *>(notes.cbegin(), notes.cend()));
    records.append(QList<PersistentModel *>(tasks.cbegin(), tasks.cend()));
    m_pending.setRecords(std::move(records));
}

bool StoreLinkIndex::isComplete() const
{
    return m_begun && m_pending.isDone() && (!m_pass || m_pass->isDone());
}

void StoreLinkIndex::complete() const
{
    auto *self = const_cast<StoreLinkIndex *>(this);
    if (isComplete())
        return;
    self->begin();
    if (m_pass)
        m_pass->finish();
    self->m_pending.finish();
}

void StoreLinkIndex::read(const QList<PersistentModel *> &slice)
{
    QList<Note *> notes;
    for (PersistentModel *record : slice) {
        if (auto *note = dynamic_cast<Note *>(record))
            notes.append(note);
        else if (auto *task = dynamic_cast<TaskItem *>(record))
            addTask(task);
    }
    m_context->visitLoaded<Note>(
        notes, PersistentModel::mask(Note::Property::content), [this](Note &note) { addNote(&note); });
}

const LinkIndex &StoreLinkIndex::index() const
{
    complete();
    return m_index;
}

Note *StoreLinkIndex::note(qsizetype slot) const
{
    complete();
    return m_notes.value(slot);
}

TaskItem *StoreLinkIndex::task(qsizetype slot) const
{
    complete();
    return m_tasks.value(slot);
}

qsizetype StoreLinkIndex::linkReads() const
{
    complete();
    return m_linkReads;
}

LinkIndex::Rank StoreLinkIndex::rank(const Note &note)
{
    // The newest day first, then store order.
    return {note.date().isValid() ? -double(note.date().toMSecsSinceEpoch()) : 0.0, note.persistentID()};
}

LinkIndex::Rank StoreLinkIndex::rank(const TaskItem &task)
{
    return {task.sortOrder(), task.persistentID()};
}

QList<Note *> StoreLinkIndex::notes(const QList<qsizetype> &slots) const
{
    QList<Note *> result;
    result.reserve(slots.size());
    for (const qsizetype slot : slots) {
        if (Note *record = note(slot))
            result.append(record);
    }
    return result;
}

QList<TaskItem *> StoreLinkIndex::tasks(const QList<qsizetype> &slots) const
{
    QList<TaskItem *> result;
    result.reserve(slots.size());
    for (const qsizetype slot : slots) {
        if (TaskItem *record = task(slot))
            result.append(record);
    }
    return result;
}

Note *StoreLinkIndex::noteNamed(QStringView linkText) const
{
    const std::optional<qsizetype> slot = index().noteNamed(linkText);
    return slot ? note(*slot) : nullptr;
}

TaskItem *StoreLinkIndex::taskNamed(QStringView linkText) const
{
    const std::optional<qsizetype> slot = index().taskNamed(linkText);
    return slot ? task(*slot) : nullptr;
}

QList<Note *> StoreLinkIndex::backlinks(const Note &note) const
{
    return notes(index().backlinks(note.title(), note.uid()));
}

bool StoreLinkIndex::hold(Note *note)
{
    // One look-up tells a note taken in before and makes room for a new one.
    bool made = false;
    Note *&held = m_notes.findOrMake(note->persistentID(), made);
    return std::exchange(held, note) != note;
}

void StoreLinkIndex::addNote(Note *note)
{
    if (!hold(note))
        return;
    const QString content = note->content();
    ++m_linkReads;
    m_bodies.read(*note, content);
    m_index.setNote(note->persistentID(), note->uid(), note->title(), content, rank(*note));
}

void StoreLinkIndex::recallNote(Note *note, QByteArrayView digest)
{
    // The pass recalls only notes that hold what the store does, whose bodies are read back from
    // there when a change needs them.
    if (hold(note))
        m_index.setNote(
            note->persistentID(), note->uid(), note->title(), NoteBodyPass::unpackTexts(digest), rank(*note));
}

void StoreLinkIndex::addTask(TaskItem *task)
{
    const qsizetype slot = task->persistentID();
    bool made = false;
    TaskItem *&held = m_tasks.findOrMake(slot, made);
    if (held == task)
        return;
    held = task;
    m_index.setTask(slot, LinkIndex::entry(*task), rank(*task));
}

void StoreLinkIndex::onInserted(PersistentModel *record)
{
    // Before the index begins reading, the new record is among those it will read.
    if (!m_begun)
        return;
    if (auto *note = dynamic_cast<Note *>(record))
        addNote(note);
    else if (auto *task = dynamic_cast<TaskItem *>(record))
        addTask(task);
    else
        return;
    Q_EMIT changed();
}

void StoreLinkIndex::onRemoved(PersistentModel *record)
{
    const qsizetype slot = record->persistentID();
    if (dynamic_cast<Note *>(record) && m_notes.value(slot) == record) {
        m_notes.remove(slot);
        m_bodies.forget(static_cast<Note *>(record));
        m_index.removeNote(slot);
    } else if (dynamic_cast<TaskItem *>(record) && m_tasks.value(slot) == record) {
        m_tasks.remove(slot);
        m_index.removeTask(slot);
    } else {
        return;
    }
    Q_EMIT changed();
}

void StoreLinkIndex::onChanged(PersistentModel *record, int property)
{
    if (auto *note = dynamic_cast<Note *>(record)) {
        using P = Note::Property;
        const auto p = P(property);
        if (m_notes.value(note->persistentID()) == note
            && (p == P::title || p == P::content || p == P::date || p == P::uid))
            noteChanged(note, p == P::content);
    } else if (auto *task = dynamic_cast<TaskItem *>(record)) {
        using P = TaskItem::Property;
        const auto p = P(property);
        if (m_tasks.value(task->persistentID()) == task
            && (p == P::title || p == P::isProject || p == P::sortOrder)) {
            m_index.setTask(task->persistentID(), LinkIndex::entry(*task), rank(*task));
            Q_EMIT changed();
        }
    }
}

void StoreLinkIndex::noteChanged(Note *note, bool contentChanged)
{
    const qsizetype slot = note->persistentID();
    if (contentChanged) {
        const QString before = m_bodies.last(*note);
        const QString after = note->content();
        m_bodies.read(*note, after);
        const NoteLines::Change change = NoteLines::changedLines(before, after);
        const QStringView was = QStringView(before).sliced(change.start, change.beforeEnd - change.start);
        const QStringView now = QStringView(after).sliced(change.start, change.afterEnd - change.start);
        // Typing that adds or drops no link leaves everything as it is.
        if (linkKeys(was) == linkKeys(now))
            return;
        ++m_linkReads;
        m_index.setNote(slot, note->uid(), note->title(), after, rank(*note));
    } else {
        m_index.updateNote(slot, note->uid(), note->title(), rank(*note));
    }
    Q_EMIT changed();
}
