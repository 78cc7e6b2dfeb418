#pragma once

#include "core/store/pending_reads.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>

class Defaults;
class ModelContext;
class PersistentModel;

// The first-launch sample set and the ids derived from names.
namespace SampleData {

// The record id derived from a text: the first 16 bytes of the SHA-256 of its UTF-8 bytes, with
// the version nibble set to 5 and the RFC 4122 variant bits. Records the program generates on its
// own (sample records, the day's study and workout tasks) get ids this way, so that the same
// record made on two devices carries the same uid.
QUuid nameBasedID(const QString &text);

// The id of a sample record: nameBasedID of "brindlewick.sample." followed by its name.
QUuid fixedID(const QString &name);
// The id the sample record titled `title` is inserted with: fixedID of its title, or of the title
// an earlier version gave it (a title that named the other platform's keys), so that one sample
// keeps one id across versions.
QUuid sampleID(const QString &title);

// Set once the sample set was inserted on this installation.

inline const QString projectTitle = QStringLiteral("Brindlewick 둘러보기");
inline const QString welcomeNoteTitle = QStringLiteral("Brindlewick에 오신 것을 환영합니다");
// The six sample task titles in order.
const QStringList &taskTitles();
// The welcome note's markdown text.
QString welcomeNoteText();

// Inserts the tour project, the six sample tasks and the welcome note once per installation and
// saves; the flag is written once that save succeeded. After a failed save the records wait for
// the next save of the context, and the next start inserts them again (removeDuplicates then
// keeps one of each). The due days count from the day of `now`, the program's clock.
void insertIfNeeded(ModelContext &context, Defaults &defaults, const QDateTime &now);

// Keeps one copy of each sample record, moves the tasks of a dropped tour project to the kept one,
// deletes the other copies and saves. A copy carries the sample's title and still is the sample:
// its fixed id, or every field the user sees as the sample was inserted; a record of the user's
// that only shares a title is never touched. `cancelReminders` gets the notification id of every
// sample task copy before it is deleted. A moved task is stamped as changed at `now`, the program's
// clock. True when anything was moved or deleted. The look through every record happens now;
// DuplicateRemoval spreads it over turns of the event loop.
bool removeDuplicates(ModelContext &context, const QDateTime &now,
    const std::function<void(const QString &notificationID)> &cancelReminders = {});

// removeDuplicates in slices: the look for records titled like a sample record goes through the
// tasks and notes a slice at a time (PendingReads, within the store's turn budget), and the copies
// among them are removed on one turn once every record was looked at. What the store does between
// slices counts as it would for removeDuplicates at that moment: records inserted or retitled
// meanwhile are looked at too, and whether a record is a copy, and which copy stays, is decided
// at the end from what the records hold then. A store that goes meanwhile ends the look with
// nothing changed. Main thread.
class DuplicateRemoval : public QObject
{
    Q_OBJECT

public:
    // `cancelReminders` as for removeDuplicates; `now` reads the program's clock when the copies
    // are removed.
    DuplicateRemoval(ModelContext *context, std::function<QDateTime()> now,
        std::function<void(const QString &notificationID)> cancelReminders = {}, QObject *parent = nullptr);

    // Looks through the records from the next turn on; finished follows the removal (within this
    // call when there is nothing to look through).
    void start();
    // Looks through what is left now and removes the copies at once; gives what finished tells.
    bool finish();

Q_SIGNALS:
    // The copies were removed (saved when `changed`: anything was moved or deleted). Once.
    void finished(bool changed);

private:
    void begin();
    void look(PersistentModel *record);
    void lookAtTitle(PersistentModel *record, int property);
    void removeCopies();

    QPointer<ModelContext> m_context;
    std::function<QDateTime()> m_now;
    std::function<void(const QString &)> m_cancelReminders;
    PendingReads m_pending;
    bool m_begun = false;
    bool m_finished = false;
    bool m_changed = false;
    // Records whose title was a sample title when looked at.
    QSet<PersistentModel *> m_found;
};

} // namespace SampleData
