#pragma once

#include "core/sync/sync_record.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class ModelContext;
class TaskReminders;

// One entry of a snapshot: the record that would describe a model object now, and the SHA-256
// of its payload as 64 lower-case hexadecimal digits. The hash covers the payload alone, so an
// object whose `updatedAt` moved while its content stayed keeps its hash.
struct LocalRecord
{
    SyncRecord record;
    QString hash;

    bool operator==(const LocalRecord &) const = default;
};

// Record key -> entry, for every task, note, focus session, diet profile and diet log.
using LocalSnapshot = QHash<QString, LocalRecord>;

// The mapping between the local store and synced records. Main thread, on the context's thread.
namespace SyncMapper {

// "<type>:<id>", such as "task:" and the upper-case uid text of a task.
QString recordKey(const QString &type, const QString &id);

// Every object of the five kinds as a record: `type` the kind's text, `id` the upper-case uid
// text, `updatedAt` in whole milliseconds (halves away from zero), not deleted, `data` the
// payload text, no `seq`. Of two objects of one kind with the same uid the later one stored wins.
// Inline diet-log photos are put into the blob store on the way. None when an object's payload
// cannot be written (a number that is not finite, a date out of range); then `error` names it.
std::optional<LocalSnapshot> snapshot(const ModelContext &context, QString *error = nullptr);

// The pages document a note payload carries; none for no text, a text that is not a JSON
// object, or one without a "pages" text. Texts that do not mention "pages" are not parsed.
std::optional<QByteArray> pagesData(const std::optional<QString> &payload);

// Applies pulled records to the context, without saving it. Of several records with one key the
// one with the highest `seq` counts (an absent `seq` is 0; the later one of equal `seq`); they
// are applied in `seq` order. A record is skipped when its type is none of the five, its id is no
// UUID text in the 8-4-4-4-12 form, its time is out of range, its payload does not read, or the
// local object's `updatedAt` in whole milliseconds is later than the record's. A deletion also
// applies to an object this device never had; deleting a project leaves its tasks without a
// project. Ids of either letter case name the same object. Once all are applied, every task
// written is linked to the project its payload names (a project in the same batch included;
// itself, a task that is not a project, or one unknown here give no project) and its reminders
// are brought in line through `reminders`. Gives the keys of the records applied, with the
// upper-case id; `keptLocal`, when given, gets the keys of the records that lost to a local object
// changed later, whose local state the server may not hold.
QSet<QString> apply(const QList<SyncRecord> &records, ModelContext &context, TaskReminders &reminders,
    QSet<QString> *keptLocal = nullptr);

} // namespace SyncMapper
