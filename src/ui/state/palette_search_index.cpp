#include "ui/state/palette_search_index.h"

#include "core/notes/note_order.h"
#include "core/store/model_context.h"
#include "core/store/note_body_pass.h"
#include "core/tasks/task_queries.h"
#include "core/text/plain_text.h"

#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <limits>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Records taken in per turn of the event loop.
constexpr qsizetype sliceSize = 256;
// The most notes whose contents one search reads at once. It reads first as many as it looks for,
// then twice as many each time, so that a line found in the first few notes reads just those.
constexpr qsizetype largestReading = 256;

// The tasks of the palette's list: every one but the projects.
bool listedTask(const TaskItem &task)
{
    return !task.isProject();
}

// Whether `text` holds `part`, unit for unit. It jumps from one place of the first unit to the
// next, which the processor finds many units at a time, so a body that holds no part of the line
// costs little more than a read of it.
bool holds(QStringView text, QStringView part)
{
    if (part.isEmpty())
        return true;
    const QChar first = part.front();
    const QStringView rest = part.sliced(1);
    const qsizetype last = text.size() - part.size();
    for (qsizetype at = text.indexOf(first); at >= 0 && at <= last; at = text.indexOf(first, at + 1)) {
        if (text.sliced(at + 1, rest.size()) == rest)
            return true;
    }
    return false;
}

// The first place from `from` on where `text` holds `part` (not empty), looked for by its last
// unit: the unit typed last is the likeliest to be rare, and a search for one unit goes through
// many at a time.
qsizetype placeOf(QStringView text, QStringView part, qsizetype from)
{
    const QChar last = part.back();
    const qsizetype before = part.size() - 1;
    for (qsizetype at = text.indexOf(last, from + before); at >= 0; at = text.indexOf(last, at + 1)) {
        if (text.sliced(at - before, before) == part.first(before))
            return at - before;
    }
    return -1;
}

} // namespace

bool PaletteSearchIndex::Texts::contain(QStringView folded) const
{
    return holds(first, folded) || holds(second, folded);
}

PaletteSearchIndex::PaletteSearchIndex(ModelContext *context, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_pending(
          context, [this](const QList<PersistentModel *> &slice) { foldSlice(slice); }, sliceSize)
    , m_notes(context)
    , m_tasks(context)
    , m_projects(context)
{
    if (m_context) {
        connect(m_context, &ModelContext::inserted, this, [this](PersistentModel *record) {
            if (const auto *task = dynamic_cast<const TaskItem *>(record)) {
                m_tasksToOrder.reset();
                foldTask(task);
            } else if (auto *note = dynamic_cast<Note *>(record)) {
                foldNotes({note});
            }
        });
        connect(m_context, &ModelContext::changed, this, [this](PersistentModel *record) {
            if (dynamic_cast<const TaskItem *>(record))
                m_tasksToOrder.reset();
            forget(record);
            m_changed.insert(record);
        });
        connect(m_context, &ModelContext::removed, this, [this](PersistentModel *record) {
            if (dynamic_cast<const TaskItem *>(record))
                m_tasksToOrder.reset();
            forget(record);
            m_changed.remove(record);
        });
    }
}

void PaletteSearchIndex::foldTask(const TaskItem *task)
{
    // One look-up: a task taken in already leaves the count as it was.
    const qsizetype taken = m_tasksTexts.size();
    Texts &texts = m_tasksTexts[task];
    if (m_tasksTexts.size() == taken)
        return;
    texts.first = PlainText::searchKey(task->title());
    texts.second = PlainText::searchKey(task->note());
    texts.slot = addSlot(m_taskSlots, task, {texts.first, texts.second});
}

void PaletteSearchIndex::foldNote(const Note &note)
{
    // One look-up, as for a task.
    const qsizetype taken = m_noteSlotOf.size();
    qsizetype &slot = m_noteSlotOf[&note];
    if (m_noteSlotOf.size() == taken)
        return;
    const GramSignature grams(PlainText::searchKey(note.content()), &m_contentUnits);
    slot = addSlot(m_noteSlots, &note, {PlainText::searchKey(note.title())}, &grams);
}

void PaletteSearchIndex::recallNote(const Note &note, QByteArrayView digest)
{
    const qsizetype taken = m_noteSlotOf.size();
    qsizetype &slot = m_noteSlotOf[&note];
    if (m_noteSlotOf.size() == taken)
        return;
    slot = addSlot(m_noteSlots, &note, {PlainText::searchKey(note.title())});
    const qsizetype words = digest.size() / qsizetype(sizeof(quint64));
    const qsizetype start = m_noteSlots.grams.size();
    // The empty content has no words, and an empty digest may have no bytes to point at.
    if (words > 0) {
        m_noteSlots.grams.resize(start + words);
        qFromLittleEndian<quint64>(digest.data(), words, m_noteSlots.grams.data() + start);
    }
    m_noteSlots.gramEnds.append(m_noteSlots.grams.size());
}

QByteArray PaletteSearchIndex::digestOf(const Note &note) const
{
    const qsizetype slot = m_noteSlotOf.value(&note, -1);
    if (slot < 0)
        return {};
    const qsizetype start = slot ? m_noteSlots.gramEnds[slot - 1] : 0;
    const qsizetype words = m_noteSlots.gramEnds[slot] - start;
    QByteArray digest(words * qsizetype(sizeof(quint64)), Qt::Uninitialized);
    if (words > 0)
        qToLittleEndian<quint64>(m_noteSlots.grams.constData() + start, words, digest.data());
    return digest;
}

qsizetype PaletteSearchIndex::addSlot(Slots &slots, const PersistentModel *record,
    std::initializer_list<QStringView> texts, const GramSignature *grams)
{
    for (const QStringView text : texts) {
        slots.texts += text;
        slots.texts += QChar(u'\0');
        slots.textUnits.add(text);
    }
    slots.ends.append(slots.texts.size());
    slots.records.append(record);
    if (grams) {
        slots.grams.append(grams->words());
        slots.gramEnds.append(slots.grams.size());
    }
    return slots.records.size() - 1;
}

QStringView PaletteSearchIndex::Slots::textsOf(qsizetype slot) const
{
    const qsizetype start = slot ? ends[slot - 1] : 0;
    return QStringView(texts).sliced(start, ends[slot] - start - 1);
}

bool PaletteSearchIndex::Slots::mayHold(qsizetype slot, const GramSignature::Probe &probe) const
{
    const qsizetype start = slot ? gramEnds[slot - 1] : 0;
    return GramSignature::mayHold(grams.constData() + start, gramEnds[slot] - start, probe);
}

void PaletteSearchIndex::dropSlot(Slots &slots, qsizetype slot,
    const std::function<void(const PersistentModel *record, qsizetype slot)> &moved)
{
    slots.records[slot] = nullptr;
    // A store edited for long keeps at most about twice the texts it holds.
    if (++slots.forgotten < 1024 || 2 * slots.forgotten < slots.records.size())
        return;
    Slots packed;
    packed.textUnits = std::move(slots.textUnits);
    for (qsizetype i = 0; i < slots.records.size(); ++i) {
        const PersistentModel *record = slots.records[i];
        if (!record)
            continue;
        packed.texts += slots.textsOf(i);
        packed.texts += QChar(u'\0');
        packed.ends.append(packed.texts.size());
        packed.records.append(record);
        if (!slots.gramEnds.isEmpty()) {
            const qsizetype start = i ? slots.gramEnds[i - 1] : 0;
            packed.grams.append(slots.grams.sliced(start, slots.gramEnds[i] - start));
            packed.gramEnds.append(packed.grams.size());
        }
        moved(record, packed.records.size() - 1);
    }
    slots = std::move(packed);
}

QList<qsizetype> PaletteSearchIndex::holdingSlots(const Slots &slots, const Line &line)
{
    // The line holds no U+0000, so each place it is found lies within the texts of one slot.
    QList<qsizetype> found;
    const QStringView texts(slots.texts);
    if (!slots.textUnits.mayHold(line.folded))
        return found;
    m_recordsLookedAt += slots.records.size() - slots.forgotten;
    for (qsizetype at = placeOf(texts, line.folded, 0); at >= 0;) {
        const qsizetype slot
            = std::upper_bound(slots.ends.cbegin(), slots.ends.cend(), at) - slots.ends.cbegin();
        if (slots.records[slot])
            found.append(slot);
        at = placeOf(texts, line.folded, slots.ends[slot]);
    }
    return found;
}

bool PaletteSearchIndex::readyToPass(const Line &line)
{
    if (!isFolded() || line.folded.isEmpty() || line.folded.contains(QChar(u'\0')))
        return false;
    QList<Note *> notes;
    for (PersistentModel *record : std::as_const(m_changed)) {
        if (auto *note = dynamic_cast<Note *>(record))
            notes.append(note);
        else if (const auto *task = dynamic_cast<const TaskItem *>(record))
            foldTask(task);
    }
    foldNotes(notes);
    m_changed.clear();
    return true;
}

std::optional<QSet<const TaskItem *>> PaletteSearchIndex::tasksThatMayHold(const Line &line)
{
    if (!readyToPass(line))
        return std::nullopt;
    QSet<const TaskItem *> found;
    for (const qsizetype slot : holdingSlots(m_taskSlots, line))
        found.insert(static_cast<const TaskItem *>(m_taskSlots.records[slot]));
    return found;
}

std::optional<QSet<const Note *>> PaletteSearchIndex::notesThatMayHold(const Line &line)
{
    if (!readyToPass(line))
        return std::nullopt;
    QSet<const Note *> found;
    for (const qsizetype slot : holdingSlots(m_noteSlots, line))
        found.insert(static_cast<const Note *>(m_noteSlots.records[slot]));
    const qsizetype signatures = m_contentUnits.mayHold(line.folded) ? m_noteSlots.records.size() : 0;
    for (qsizetype slot = 0; slot < signatures; ++slot) {
        if (!m_noteSlots.records[slot])
            continue;
        ++m_recordsLookedAt;
        if (m_noteSlots.mayHold(slot, line.grams))
            found.insert(static_cast<const Note *>(m_noteSlots.records[slot]));
    }
    return found;
}

bool PaletteSearchIndex::noTaskHolds(const Line &line)
{
    return readyToPass(line) && !m_taskSlots.textUnits.mayHold(line.folded);
}

bool PaletteSearchIndex::noNoteHolds(const Line &line)
{
    return readyToPass(line) && !m_noteSlots.textUnits.mayHold(line.folded)
        && !m_contentUnits.mayHold(line.folded);
}

void PaletteSearchIndex::foldNotes(const QList<Note *> &notes)
{
    QList<Note *> missing;
    for (Note *note : notes) {
        if (!m_noteSlotOf.contains(note))
            missing.append(note);
    }
    if (!missing.isEmpty() && m_context)
        m_context->visitLoaded<Note>(
            missing, PersistentModel::mask(Note::Property::content), [this](Note &note) { foldNote(note); });
}

void PaletteSearchIndex::arrange(List list)
{
    if (m_arranged & list)
        return;
    m_arranged |= list;
    switch (list) {
    case notesList: {
        RecordList<Note>::Query notes;
        // The newest day first; notes without a day last.
        notes.sortKey = [](const Note &note) {
            return note.date().isValid() ? -double(note.date().toMSecsSinceEpoch())
                                         : std::numeric_limits<double>::infinity();
        };
        notes.arrange = &NoteOrder::grouped;
        notes.reads = PersistentModel::mask(Note::Property::date, Note::Property::title);
        m_notes.setQuery(std::move(notes));
        break;
    }
    case tasksList: {
        RecordList<TaskItem>::Query tasks;
        tasks.admits = &listedTask;
        tasks.less = [](const TaskItem &a, const TaskItem &b) { return TaskQueries::ordered(&a, &b); };
        tasks.sort
            = [](const QList<TaskItem *> &list) { return TaskQueries::sort(list, TaskSort::priority); };
        tasks.reads = PersistentModel::mask(TaskItem::Property::isProject, TaskItem::Property::statusRaw,
            TaskItem::Property::priorityRaw, TaskItem::Property::dueDate, TaskItem::Property::sortOrder);
        if (m_tasksToOrder)
            m_tasks.setQuery(std::move(tasks), *std::exchange(m_tasksToOrder, std::nullopt));
        else
            m_tasks.setQuery(std::move(tasks));
        break;
    }
    case projectsList: {
        RecordList<TaskItem>::Query projects;
        projects.admits = [](const TaskItem &task) { return task.isProject(); };
        projects.sortKey = &TaskItem::sortOrder;
        projects.reads = PersistentModel::mask(TaskItem::Property::isProject, TaskItem::Property::sortOrder);
        m_projects.setQuery(std::move(projects));
        break;
    }
    }
}

const RecordList<Note> &PaletteSearchIndex::orderedNotes()
{
    arrange(notesList);
    return m_notes;
}

const RecordList<TaskItem> &PaletteSearchIndex::projects()
{
    arrange(projectsList);
    return m_projects;
}

const RecordList<TaskItem> &PaletteSearchIndex::orderedTasks()
{
    arrange(tasksList);
    return m_tasks;
}

void PaletteSearchIndex::foldInBackground()
{
    if (std::exchange(m_backgroundAsked, true) || !m_context)
        return;
    // The pass over the notes brings them from its first slice on: joined later, the palette would
    // read itself every note the pass brought the other indexes meanwhile.
    joinPass();
    // A list a turn, each on a turn of its own: on a large store, ordering the three in one turn
    // held it far longer than any turn of the folding. The tasks are read from the store in one
    // turn and put in order in the next, which on a large store took longer together than any
    // other turn after the first paint.
    QTimer::singleShot(0, this, [this] {
        arrange(notesList);
        QTimer::singleShot(0, this, [this] {
            if (!(m_arranged & tasksList) && m_context)
                m_tasksToOrder = m_context->fetch<TaskItem>(&listedTask);
            QTimer::singleShot(0, this, [this] {
                arrange(tasksList);
                QTimer::singleShot(0, this, [this] {
                    arrange(projectsList);
                    beginFolding();
                });
            });
        });
    });
}

void PaletteSearchIndex::joinPass()
{
    if (m_pass || !m_context)
        return;
    m_noteSlotOf.reserve(m_context->fetch<Note>().size());
    // The notes' bodies are read once for every index over them; the palette reads itself only the
    // notes that pass will not bring it, after the tasks.
    m_pass = NoteBodyPass::of(m_context);
    NoteBodyPass::Reader reader;
    // Raise the number when what GramSignature or PlainText::searchKey make of a text changes.
    reader.kind = u"palette.1"_s;
    reader.take = [this](Note &note) {
        foldNote(note);
        return digestOf(note);
    };
    reader.recall = [this](Note &note, QByteArrayView digest) { recallNote(note, digest); };
    // The units of the contents of every note whose digest is kept.
    reader.whole = [this] { return m_contentUnits.bytes(); };
    reader.recallWhole = [this](QByteArrayView digest) { return m_contentUnits.addBytes(digest); };
    m_notesNotPassed = m_pass->join(this, std::move(reader));
}

void PaletteSearchIndex::beginFolding()
{
    if (std::exchange(m_begun, true) || !m_context)
        return;
    const QList<TaskItem *> tasks = m_context->fetch<TaskItem>();
    m_tasksTexts.reserve(tasks.size());
    joinPass();
    QList<PersistentModel *> records(tasks.cbegin(), tasks.cend());
    records.append(QList<PersistentModel *>(m_notesNotPassed.cbegin(), m_notesNotPassed.cend()));
    m_notesNotPassed = {};
    m_pending.setRecords(std::move(records));
    m_pending.start();
}

bool PaletteSearchIndex::isFolded() const
{
    return m_begun && m_pending.isDone() && (!m_pass || m_pass->isDone());
}

void PaletteSearchIndex::foldSlice(const QList<PersistentModel *> &slice)
{
    QList<Note *> notes;
    for (PersistentModel *record : slice) {
        if (auto *note = dynamic_cast<Note *>(record))
            notes.append(note);
        else if (const auto *task = dynamic_cast<const TaskItem *>(record))
            foldTask(task);
    }
    foldNotes(notes);
}

const PaletteSearchIndex::Texts &PaletteSearchIndex::texts(const TaskItem *task)
{
    auto it = m_tasksTexts.constFind(task);
    if (it == m_tasksTexts.cend()) {
        foldTask(task);
        it = m_tasksTexts.constFind(task);
    }
    return *it;
}

PaletteSearchIndex::NoteTexts PaletteSearchIndex::texts(const Note *note)
{
    foldNotes({const_cast<Note *>(note)});
    const qsizetype slot = m_noteSlotOf.value(note, -1);
    if (slot < 0)
        return {};
    const qsizetype start = slot ? m_noteSlots.gramEnds[slot - 1] : 0;
    return {m_noteSlots.textsOf(slot).toString(),
        GramSignature::fromWords(m_noteSlots.grams.mid(start, m_noteSlots.gramEnds[slot] - start))};
}

QList<qsizetype> PaletteSearchIndex::firstHolding(
    const QList<TaskItem *> &records, const Line &line, qsizetype limit, qsizetype *examined)
{
    QList<qsizetype> found;
    qsizetype at = 0;
    for (; at < records.size() && found.size() < limit; ++at) {
        if (texts(records[at]).contain(line.folded))
            found.append(at);
    }
    m_recordsLookedAt += at;
    *examined = at;
    return found;
}

QList<qsizetype> PaletteSearchIndex::firstHolding(
    const QList<Note *> &records, const Line &line, qsizetype limit, qsizetype *examined)
{
    if (!m_context) {
        *examined = records.size();
        return {};
    }
    // The notes not taken in yet are read as they are searched, until the background reaches them.
    beginFolding();
    enum Verdict : char { holding, lacking, unread };
    std::vector<Verdict> verdicts;
    verdicts.reserve(std::size_t(records.size()));
    qsizetype held = 0;
    QList<Note *> toRead;
    QList<qsizetype> toReadAt;
    qsizetype reading = limit;
    const auto read = [&] {
        qsizetype next = 0;
        m_context->visitLoaded<Note>(toRead, PersistentModel::mask(Note::Property::content), [&](Note &note) {
            const bool holds = ::holds(PlainText::searchKey(note.content()), line.folded);
            verdicts[std::size_t(toReadAt[next++])] = holds ? holding : lacking;
            held += holds;
        });
        toRead.clear();
        toReadAt.clear();
        reading = std::min(2 * reading, largestReading);
    };
    qsizetype at = 0;
    for (; at < records.size() && held < limit; ++at) {
        Note *note = records[at];
        qsizetype slot = m_noteSlotOf.value(note, -1);
        if (slot < 0 && isFolded()) {
            // Changed since it was taken in.
            foldNotes({note});
            slot = m_noteSlotOf.value(note, -1);
        }
        Verdict verdict = unread;
        if (slot >= 0)
            verdict = holds(m_noteSlots.textsOf(slot), line.folded) ? holding
                : m_noteSlots.mayHold(slot, line.grams)             ? unread
                                                                    : lacking;
        else if (holds(PlainText::searchKey(note->title()), line.folded))
            verdict = holding;
        verdicts.push_back(verdict);
        if (verdict == holding) {
            ++held;
        } else if (verdict == unread) {
            toRead.append(note);
            toReadAt.append(at);
            if (toRead.size() >= reading)
                read();
        }
    }
    if (!toRead.isEmpty())
        read();
    m_recordsLookedAt += at;
    QList<qsizetype> found;
    for (qsizetype i = 0; i < at && found.size() < limit; ++i) {
        if (verdicts[std::size_t(i)] == holding)
            found.append(i);
    }
    *examined = found.size() == limit ? found.last() + 1 : at;
    return found;
}

void PaletteSearchIndex::forget(PersistentModel *record)
{
    if (const auto *task = dynamic_cast<const TaskItem *>(record)) {
        const qsizetype slot = m_tasksTexts.value(task).slot;
        if (m_tasksTexts.remove(task)) {
            dropSlot(m_taskSlots, slot, [this](const PersistentModel *kept, qsizetype moved) {
                m_tasksTexts[static_cast<const TaskItem *>(kept)].slot = moved;
            });
        }
    } else if (const auto *note = dynamic_cast<const Note *>(record)) {
        const qsizetype slot = m_noteSlotOf.value(note, -1);
        if (m_noteSlotOf.remove(note)) {
            dropSlot(m_noteSlots, slot, [this](const PersistentModel *kept, qsizetype moved) {
                m_noteSlotOf[static_cast<const Note *>(kept)] = moved;
            });
        }
    }
}
