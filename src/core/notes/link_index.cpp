/*
 * Finds which notes and tasks a text's links name, and which notes link to a title, through hash
 * tables keyed by the matching form of titles and link texts. Notes and tasks are known by slot
 * numbers, and each slot has a state with its rank and the keys it is listed under. Changing or
 * removing a slot first takes it off the lists named in its old state; when listing it, the new
 * state must already be in the table, because insertSlot() reads the rank from there. Lists are
 * put in rank order only when a query asks for that, so even a const look-up may rearrange them.
 */
#include "core/notes/link_index.h"

#include "core/notes/note_text.h"
#include "core/store/note.h"
#include "core/store/task_item.h"
#include "core/text/plain_text.h"

#include <QSet>
#include <algorithm>
#include <vector>

namespace {

// Picks the entry() overload by the model's type. The pointers are dereferenced, so none may be
// null.
template <typename Entry, typename Model> QList<Entry> entriesOf(const QList<Model *> &models)
{
    QList<Entry> entries;
    entries.reserve(models.size());
    for (const Model *model : models)
        entries.append(LinkIndex::entry(*model));
    return entries;
}

LinkIndex::Rank positionRank(qsizetype position)
{
    // The place in the given list serves as the rank, so among equal titles the list's order
    // decides.
    return {double(position), position};
}

} // namespace

LinkIndex::NoteEntry LinkIndex::entry(const Note &note)
{
    return {note.uid(), note.title(), note.content()};
}

LinkIndex::TaskEntry LinkIndex::entry(const TaskItem &task)
{
    return {task.title(), task.note(), task.isProject()};
}

LinkIndex::LinkIndex(const QList<Note *> &notes, const QList<TaskItem *> &tasks)
    : LinkIndex(entriesOf<NoteEntry>(notes), entriesOf<TaskEntry>(tasks))
{ }

// Slots are positions in the two lists, so the numbers that the queries return can index straight
// into them.
LinkIndex::LinkIndex(const QList<NoteEntry> &notes, const QList<TaskEntry> &tasks)
{
    m_notes.reserve(notes.size());
    m_tasks.reserve(tasks.size());
    for (qsizetype i = 0; i < notes.size(); ++i)
        setNote(i, notes[i], positionRank(i));
    for (qsizetype i = 0; i < tasks.size(); ++i)
        setTask(i, tasks[i], positionRank(i));
}

template <class State> LinkIndex::Rank LinkIndex::rankOf(qsizetype slot, const SlotTable<State> &states)
{
    // Looked up in place: a copy of the state would copy its texts' references with it.
    const State *found = states.find(slot);
    // A slot without a state gets a default rank.
    return found ? found->rank : Rank();
}

template <class State>
void LinkIndex::insertSlot(Slots &slots, qsizetype slot, const SlotTable<State> &states)
{
    // `ordered` counts the items at the front known to be in order. It grows only if all of them
    // are and the new one sorts after the last. With ranks 1 and 3 listed, adding 2 leaves it at 2
    // of 3 items, and it stays there until ordered() runs.
    const auto comesLast = [&] {
        const qsizetype last = slots.items.last();
        return std::pair(rankOf(last, states), last) < std::pair(rankOf(slot, states), slot);
    };
    if (slots.ordered == slots.items.size() && (slots.items.isEmpty() || comesLast()))
        ++slots.ordered;
    // Room grows twofold, so that a link that many notes share is not copied at every note.
    if (slots.items.size() == slots.items.capacity())
        slots.items.reserve(2 * slots.items.size());
    slots.items.append(slot);
}

template <class State>
const QVarLengthArray<qsizetype, 1> &LinkIndex::ordered(const Slots &slots, const SlotTable<State> &states)
{
    if (slots.ordered == slots.items.size())
        return slots.items;
    // Ranks are fetched once per slot, so comparing needs no look-ups, and pairs of equal rank
    // fall back to the slot number.
    std::vector<std::pair<Rank, qsizetype>> ranked;
    ranked.reserve(slots.items.size());
    for (const qsizetype slot : std::as_const(slots.items))
        ranked.emplace_back(rankOf(slot, states), slot);
    // Only the items added since the last ordering are sorted, then merged with the front. This
    // relies on listed slots keeping their rank, which holds because a slot is unlisted before its
    // rank changes.
    const auto waiting = ranked.begin() + slots.ordered;
    std::sort(waiting, ranked.end());
    std::inplace_merge(ranked.begin(), waiting, ranked.end());
    for (qsizetype i = 0; i < slots.items.size(); ++i)
        slots.items[i] = ranked[size_t(i)].second;
    slots.ordered = slots.items.size();
    return slots.items;
}

void LinkIndex::removeSlot(QHash<QString, Slots> &byKey, const QString &key, qsizetype slot)
{
    const auto found = byKey.find(key);
    if (found == byKey.end())
        return;
    const auto at = std::find(found->items.cbegin(), found->items.cend(), slot);
    if (at == found->items.cend())
        return;
    // Taking an item out of the ordered front makes that front one shorter; the rest of it stays
    // in order.
    if (at - found->items.cbegin() < found->ordered)
        --found->ordered;
    found->items.erase(at);
    // No empty list is left behind, which lets noteNamed() and taskNamed() take the first item of
    // a list they find.
    if (found->items.isEmpty())
        byKey.erase(found);
}

template <class State>
void LinkIndex::sortByRank(QList<qsizetype> &slots, const SlotTable<State> &states) const
{
    std::sort(slots.begin(), slots.end(), [&states](qsizetype a, qsizetype b) {
        const Rank ra = rankOf(a, states);
        const Rank rb = rankOf(b, states);
        // The same tie-break as in ordered(), so results sorted here agree with the lists.
        return ra != rb ? ra < rb : a < b;
    });
}

void LinkIndex::reserve(qsizetype notes, qsizetype tasks)
{
    m_notes.reserve(notes);
    m_notesByTitle.reserve(notes);
    m_tasks.reserve(tasks);
    m_tasksByTitle.reserve(tasks);
}

void LinkIndex::setNote(qsizetype slot, const NoteEntry &note, Rank rank)
{
    setNote(slot, note.uid, note.title, note.content, rank);
}

// Calls `take` once for each different key, in the order of first appearance. The list handed over
// may have just been made and still be empty, so the caller has to see that the note is put on it.
template <class Take> void LinkIndex::forEachLinkKey(QStringView content, Take take)
{
    // A reading of its own tells a key this note came to already, however many keys it has.
    const quint64 reading = ++m_readings;
    QStringView previous;
    qsizetype from = 0;
    for (QStringView raw = NoteText::nextLinkText(content, from); !raw.isEmpty();
         raw = NoteText::nextLinkText(content, from)) {
        // A note writes few links, most of them more than once: a repeat is spared the rest.
        if (raw == previous)
            continue;
        previous = raw;
        // The last link text and its key are kept between calls, so notes that repeat the same
        // link one after another have its key worked out once.
        if (raw != m_lastLink) {
            m_lastLink = raw.toString();
            const QStringView link = PlainText::trimmed(m_lastLink);
            m_lastLinkKey = link.isEmpty() ? QString() : PlainText::matchKey(link);
        }
        // A link of nothing but white space names nothing.
        if (m_lastLinkKey.isEmpty())
            continue;
        // Every note that links to a title keeps the one text of its key, not a copy of its own.
        auto linkers = m_linkers.find(m_lastLinkKey);
        if (linkers == m_linkers.end())
            linkers = m_linkers.emplace(m_lastLinkKey);
        // Marks the key and tests the mark in one step. For links A, B, A the third differs from
        // the one before it and gets this far, but its key already bears this reading's number and
        // is not taken again.
        if (std::exchange(linkers->seen, reading) != reading)
            take(*linkers, linkers.key());
    }
}

void LinkIndex::setNote(
    qsizetype slot, const QUuid &uid, const QString &title, QStringView content, Rank rank)
{
    QString titleKey = title.isEmpty() ? QString() : PlainText::matchKey(title);
    if (m_notes.contains(slot)) {
        // For a known slot the keys are gathered first, without listing anything, so that
        // setNoteKeys() can compare them with the old state and leave the lists alone if nothing
        // changed.
        QStringList keys;
        forEachLinkKey(content, [&keys](Slots &, const QString &key) { keys.append(key); });
        setNoteKeys(slot, {uid, std::move(titleKey), std::move(keys), rank});
        return;
    }
    // A note new to the index is listed under each key as the key is found, with no second look-up.
    bool made = false;
    NoteState &placed = m_notes.findOrMake(slot, made);
    // Placed before any listing, because insertSlot() looks up the rank in m_notes. The link keys
    // are added below as they are found.
    placed = {uid, std::move(titleKey), {}, rank};
    if (!placed.titleKey.isEmpty())
        insertSlot(m_notesByTitle[placed.titleKey], slot, m_notes);
    forEachLinkKey(content, [&](Slots &linkers, const QString &key) {
        insertSlot(linkers, slot, m_notes);
        placed.linkKeys.append(key);
    });
}

// Takes the link keys as given, without reading any content. They must be matching keys, with no
// repeats: a key given twice would list the note twice under it.
void LinkIndex::setNote(
    qsizetype slot, const QUuid &uid, const QString &title, QStringList linkKeys, Rank rank)
{
    setNoteKeys(
        slot, {uid, title.isEmpty() ? QString() : PlainText::matchKey(title), std::move(linkKeys), rank});
}

QStringList LinkIndex::linkKeys(qsizetype slot) const
{
    const NoteState *found = m_notes.find(slot);
    return found ? found->linkKeys : QStringList();
}

// For a changed title, uid or rank while the content stays the same: the link keys are taken from
// the old state, so no text is read again. A slot not yet known is added without links.
void LinkIndex::updateNote(qsizetype slot, const QUuid &uid, const QString &title, Rank rank)
{
    const NoteState *found = m_notes.find(slot);
    setNoteKeys(slot,
        {uid, title.isEmpty() ? QString() : PlainText::matchKey(title),
            found ? found->linkKeys : QStringList(), rank});
}

void LinkIndex::setNoteKeys(qsizetype slot, NoteState state)
{
    bool made = false;
    NoteState &placed = m_notes.findOrMake(slot, made);
    if (!made) {
        // Nothing that the index holds has changed, so the lists and their order can stay as they
        // are.
        if (placed.uid == state.uid && placed.titleKey == state.titleKey && placed.linkKeys == state.linkKeys
            && placed.rank == state.rank)
            return;
        // Must come before the state is overwritten, since the old keys tell which lists to take
        // the note off.
        unlistNote(slot, placed);
    }
    placed = std::move(state);
    // A link key just made for this note has no note yet; it gets this one below.
    if (!placed.titleKey.isEmpty())
        insertSlot(m_notesByTitle[placed.titleKey], slot, m_notes);
    for (QString &key : placed.linkKeys) {
        auto linkers = m_linkers.find(key);
        if (linkers == m_linkers.end())
            linkers = m_linkers.emplace(key);
        // Every note that links to a title keeps the one text of its key.
        key = linkers.key();
        insertSlot(*linkers, slot, m_notes);
    }
}

// Clears the lists but leaves the state itself in m_notes; the callers then replace or remove it.
void LinkIndex::unlistNote(qsizetype slot, const NoteState &state)
{
    if (!state.titleKey.isEmpty())
        removeSlot(m_notesByTitle, state.titleKey, slot);
    for (const QString &key : state.linkKeys)
        removeSlot(m_linkers, key, slot);
}

void LinkIndex::removeNote(qsizetype slot)
{
    const NoteState *found = m_notes.find(slot);
    if (!found)
        return;
    // Unlisted first, as the keys it needs go away with the state.
    unlistNote(slot, *found);
    m_notes.remove(slot);
}

// A project gets an empty key too: it has a state but is on no list, so no link finds it. The text
// of the task's note is not indexed here; notesLinkedTo() reads it when asked.
void LinkIndex::setTask(qsizetype slot, const TaskEntry &task, Rank rank)
{
    // An untitled task would sit under the empty key, which no link can name.
    TaskState state{
        task.isProject || task.title.isEmpty() ? QString() : PlainText::matchKey(task.title), rank};
    bool made = false;
    TaskState &placed = m_tasks.findOrMake(slot, made);
    if (!made) {
        if (placed.titleKey == state.titleKey && placed.rank == state.rank)
            return;
        // Done while the old key and rank are still in place; listing under the new key waits
        // until the new state is stored.
        if (!placed.titleKey.isEmpty())
            removeSlot(m_tasksByTitle, placed.titleKey, slot);
    }
    placed = std::move(state);
    if (!placed.titleKey.isEmpty())
        insertSlot(m_tasksByTitle[placed.titleKey], slot, m_tasks);
}

void LinkIndex::removeTask(qsizetype slot)
{
    const TaskState *found = m_tasks.find(slot);
    if (!found)
        return;
    if (!found->titleKey.isEmpty())
        removeSlot(m_tasksByTitle, found->titleKey, slot);
    m_tasks.remove(slot);
}

std::optional<qsizetype> LinkIndex::noteNamed(QStringView linkText) const
{
    const auto found = m_notesByTitle.constFind(PlainText::matchKey(PlainText::trimmed(linkText)));
    if (found == m_notesByTitle.cend())
        return std::nullopt;
    // Several notes may share a title; the first by rank, then by slot, stands for all of them.
    return ordered(*found, m_notes).first();
}

std::optional<qsizetype> LinkIndex::taskNamed(QStringView linkText) const
{
    const QStringView title = PlainText::trimmed(linkText);
    if (title.isEmpty())
        return std::nullopt;
    const auto found = m_tasksByTitle.constFind(PlainText::matchKey(title));
    if (found == m_tasksByTitle.cend())
        return std::nullopt;
    return ordered(*found, m_tasks).first();
}

QList<qsizetype> LinkIndex::linkedNotes(const NoteEntry &note) const
{
    return linkedNotes(NoteText::links(note.content), note.uid);
}

// Keeps the order of the links. A note named by two links appears once, at the place of the first,
// and links that name no note are passed over.
QList<qsizetype> LinkIndex::linkedNotes(const QStringList &links, const QUuid &self) const
{
    QList<qsizetype> result;
    for (const QString &link : links) {
        const std::optional<qsizetype> target = noteNamed(link);
        // The state can be read without a null check, because a slot found on a title list has one
        // in m_notes.
        if (target && m_notes.find(*target)->uid != self && !result.contains(*target))
            result.append(*target);
    }
    return result;
}

QList<qsizetype> LinkIndex::linkedTasks(QStringView content) const
{
    return linkedTasks(NoteText::links(content));
}

QList<qsizetype> LinkIndex::linkedTasks(const QStringList &links) const
{
    QList<qsizetype> result;
    for (const QString &link : links) {
        const std::optional<qsizetype> target = taskNamed(link);
        if (target && !result.contains(*target))
            result.append(*target);
    }
    return result;
}

QList<qsizetype> LinkIndex::backlinks(const NoteEntry &note) const
{
    return backlinks(note.title, note.uid);
}

// Goes by the title alone. Notes that share a title therefore get the same linkers, apart from
// themselves, although noteNamed() resolves such a link to just one of them.
QList<qsizetype> LinkIndex::backlinks(const QString &title, const QUuid &self) const
{
    QList<qsizetype> result;
    if (title.isEmpty())
        return result;
    const auto linkers = m_linkers.constFind(PlainText::matchKey(title));
    if (linkers == m_linkers.cend())
        return result;
    for (const qsizetype i : ordered(*linkers, m_notes)) {
        if (m_notes.find(i)->uid != self)
            result.append(i);
    }
    return result;
}

// Joins both directions: notes that the task's own note links to, and notes that link to the
// task's title. Unlike noteNamed(), it takes all the notes that share a linked title, not just the
// first.
QList<qsizetype> LinkIndex::notesLinkedTo(const TaskEntry &task) const
{
    QList<qsizetype> result;
    const auto take = [&result](const QHash<QString, Slots> &byKey, const QString &key) {
        if (const auto found = byKey.constFind(key); found != byKey.cend()) {
            // In any order: the result is put in rank order below.
            for (const qsizetype slot : std::as_const(found->items))
                result.append(slot);
        }
    };
    for (const QString &link : NoteText::links(task.note))
        take(m_notesByTitle, PlainText::matchKey(link));
    if (!task.title.isEmpty())
        take(m_linkers, PlainText::matchKey(task.title));
    // Sorted by slot first, because std::unique() drops only neighbours: 3, 1, 3 becomes 1, 3, 3
    // and then 1, 3. A note found in both directions is thus listed once before the rank order is
    // applied.
    std::sort(result.begin(), result.end());
    result.erase(std::unique(result.begin(), result.end()), result.end());
    sortByRank(result, m_notes);
    return result;
}
