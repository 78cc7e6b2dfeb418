/*
 * Builds the footer strings from values passed in, keeping no state; changeText() expects the
 * label that syncLabel() made.
 */
#include "core/notes/note_footer.h"

#include "core/store/fmt.h"

using namespace Qt::StringLiterals;

namespace NoteFooter {

QString sizeText(qsizetype characters, qsizetype checklistItems, bool hasDrawing)
{
    QString text
        = QString::number(characters) + u" CHARS · "_s + QString::number(checklistItems) + u" TASKS"_s;
    if (hasDrawing)
        text += u" · ✎"_s;
    return text;
}

QString syncLabel(const SyncState &sync, const QDateTime &noteUpdatedAt)
{
    // Tested first, so a signed-out note shows this label whatever the activity or last sync.
    if (!sync.signedIn)
        return u"로컬"_s;
    switch (sync.activity) {
    case SyncState::Activity::syncing:
        return u"동기화 중"_s;
    case SyncState::Activity::failed:
        return u"동기화 실패"_s;
    case SyncState::Activity::idle:
        break;
    }
    // Equal times count as synced; an idle engine that has never finished a sync falls through to
    // waiting.
    if (sync.lastSync && *sync.lastSync >= noteUpdatedAt)
        return u"동기화됨"_s;
    return u"동기화 대기"_s;
}

QString changeText(const QDateTime &noteUpdatedAt, const QString &syncLabel)
{
    return u"M "_s + Fmt::mmddTime(noteUpdatedAt) + u" · "_s + syncLabel;
}

} // namespace NoteFooter
