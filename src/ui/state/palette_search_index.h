#pragma once

#include "core/store/pending_reads.h"
#include "core/store/record_list_model.h"
#include "ui/state/gram_signature.h"
#include "ui/state/unit_presence.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

class ModelContext;
class Note;
class NoteBodyPass;
class PersistentModel;
class TaskItem;

// What the command palette searches, kept ready between keystrokes: the texts of every task and
// the title of every note as PlainText::searchKey() gives them, also one after another for a pass
// over them all, and of every note's content only its grams (GramSignature), so that a line is
// looked for in the contents of just the notes whose grams do not rule it out. All are taken in
// in the background once foldInBackground is called (or a search begins it), a new record as it
// is inserted, a changed one again when next searched; a note searched before the background has
// taken it in is looked for in its content. Beside them the notes in the palette's order, the
// tasks in the default task order and the projects in sort order, the lists following the store's
// announcements row by row. Main thread, over one store context.
class PaletteSearchIndex : public QObject
{
    Q_OBJECT

public:
    // The two searched fields of a task, as PlainText::searchKey() gives them. Folded once here, a
    // keystroke compares them unit for unit.
    struct Texts
    {
        QString first; // a task's title
        QString second; // a task's note
        qsizetype slot = -1; // in the index's texts of every task

        // Whether either holds `folded`, a line as PlainText::searchKey() gives it; the same as a
        // case-insensitive test of the texts in NFC, since the folding maps each character on its
        // own and keeps its length.
        bool contain(QStringView folded) const;
    };
    // What is kept of a note: its title as PlainText::searchKey() gives it, and the grams of its
    // content so given.
    struct NoteTexts
    {
        QString first;
        GramSignature second;
    };
    // A line looked for: as PlainText::searchKey() gives it, and its grams.
    struct Line
    {
        explicit Line(const QString &folded)
            : folded(folded)
            , grams(folded)
        { }
        QString folded;
        GramSignature::Probe grams;
    };

    explicit PaletteSearchIndex(ModelContext *context, QObject *parent = nullptr);

    // Every live task but the projects, in the default task order (TaskQueries::ordered), so that a
    // search for the first few matches stops at them.
    const RecordList<TaskItem> &orderedTasks();
    // Every note, newest date first, with the parts of one title kept together in part order.
    const RecordList<Note> &orderedNotes();
    // The projects, smaller sortOrder first.
    const RecordList<TaskItem> &projects();

    // What the index holds of a live task or note of the context, taken in now when it was not.
    const Texts &texts(const TaskItem *task);
    NoteTexts texts(const Note *note);

    // The places in `records` (live records of the context, in the order they are searched) of the
    // first `limit` whose texts hold the line, in order; `examined` gets how many records, from the
    // first, were looked at for them: up to the last one found when there are `limit`, else all.
    // A note's content is read from the store (or its unsaved value taken) only where its title
    // does not hold the line and its grams do not rule it out, for several such notes at once.
    QList<qsizetype> firstHolding(
        const QList<TaskItem *> &records, const Line &line, qsizetype limit, qsizetype *examined);
    QList<qsizetype> firstHolding(
        const QList<Note *> &records, const Line &line, qsizetype limit, qsizetype *examined);

    // Every task, or every note, of the context whose texts hold the line (a note's content: whose
    // grams do not rule it out), found in one pass over the texts of them all; nothing while some
    // are not taken in yet, or for a line that holds U+0000.
    std::optional<QSet<const TaskItem *>> tasksThatMayHold(const Line &line);
    std::optional<QSet<const Note *>> notesThatMayHold(const Line &line);
    // Whether no task, or no note, of the context holds the line, told at once from the units of
    // all their texts; false while some are not taken in yet, or when that cannot tell.
    bool noTaskHolds(const Line &line);
    bool noNoteHolds(const Line &line);

    // How many records' texts, or notes' grams, were looked at for a line since the index was made,
    // once for every look (for measurements).
    qint64 recordsLookedAt() const { return m_recordsLookedAt; }

    // Joins the pass over the notes' bodies now, then puts the lists in order, one a turn of the
    // event loop from the next on, then takes in the records a slice per turn. It costs a few plain scans of
    // the store: the window calls it once it is up, so that neither its first paint nor a keystroke pays it.
    void foldInBackground();

private:
    // The texts of the records taken in, one after another in the order they were taken in, so
    // that a pass over them all reads memory in order instead of record by record.
    struct Slots
    {
        QString texts; // each record's searched texts, each ended by U+0000
        QList<qsizetype> ends; // where each record's texts end in `texts`
        QList<const PersistentModel *> records; // null once taken in again or gone
        // A note's content: the words of its GramSignature, one after another.
        QList<quint64> grams;
        QList<qsizetype> gramEnds;
        qsizetype forgotten = 0;
        // The units of every text above, of records since gone too: a line with a unit that none
        // has is in none of them, and the texts are not searched.
        UnitPresence textUnits;

        // The slot's texts, without the U+0000 that ends them.
        QStringView textsOf(qsizetype slot) const;
        bool mayHold(qsizetype slot, const GramSignature::Probe &probe) const;
    };
    // Appends the texts of a record (its content's grams besides for a note) as a new slot.
    static qsizetype addSlot(Slots &slots, const PersistentModel *record,
        std::initializer_list<QStringView> texts, const GramSignature *grams = nullptr);
    // Drops the slot; the texts of the slots left are moved together once most are dropped, and
    // `moved` is told each record's new slot.
    static void dropSlot(Slots &slots, qsizetype slot,
        const std::function<void(const PersistentModel *record, qsizetype slot)> &moved);
    // The slots of live records whose texts hold the line, in order.
    QList<qsizetype> holdingSlots(const Slots &slots, const Line &line);
    // Whether every live record is taken in for a pass over the slots to find `line`; takes in
    // again the records changed since.
    bool readyToPass(const Line &line);
    void forget(PersistentModel *record);
    void foldTask(const TaskItem *task);
    // Takes in the notes of `notes` that the index does not hold, their contents read in passes.
    void foldNotes(const QList<Note *> &notes);
    void foldNote(const Note &note);
    // The same from the note's digest kept in the store (NoteBodyPass): the words of its content's
    // signature.
    void recallNote(const Note &note, QByteArrayView digest);
    // The words of the signature of the note's content, as its digest.
    QByteArray digestOf(const Note &note) const;
    void foldSlice(const QList<PersistentModel *> &slice);
    enum List : unsigned { notesList = 1, tasksList = 2, projectsList = 4 };
    // Puts `list` in order when first asked for or once the window is up, so that making the index
    // costs the first paint nothing.
    void arrange(List list);
    // Sets the records to fold and starts taking them in, once.
    void beginFolding();
    // Joins the pass over the notes, once.
    void joinPass();
    // Every record of the store is taken in.
    bool isFolded() const;

    QPointer<ModelContext> m_context;
    PendingReads m_pending; // the tasks, and the notes the pass does not bring
    QPointer<NoteBodyPass> m_pass; // which reads the rest of the notes
    QList<Note *> m_notesNotPassed; // those the pass does not bring, until the folding begins
    bool m_backgroundAsked = false; // foldInBackground was called
    bool m_begun = false; // the records to fold are set
    QHash<const TaskItem *, Texts> m_tasksTexts;
    QHash<const Note *, qsizetype> m_noteSlotOf;
    Slots m_taskSlots;
    Slots m_noteSlots;
    // The units of every note's content taken in: a line with one that none has skips the pass
    // over the notes' signatures.
    UnitPresence m_contentUnits;
    QSet<PersistentModel *> m_changed; // live records forgotten since they changed
    unsigned m_arranged = 0; // the Lists in order
    qint64 m_recordsLookedAt = 0;
    // The tasks of the task list in store order, read a turn before the list is put in order; let
    // go once a task is announced meanwhile.
    std::optional<QList<TaskItem *>> m_tasksToOrder;
    RecordList<Note> m_notes;
    RecordList<TaskItem> m_tasks;
    RecordList<TaskItem> m_projects;
};
