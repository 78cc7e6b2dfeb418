#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// The texts of the note editor's last line: the note's size and checklist count on the left, when
// it last changed and whether that change reached the sync server on the right.
namespace NoteFooter {

// "<characters> CHARS · <checklist items> TASKS", and " · ✎" for a note with handwriting.
QString sizeText(qsizetype characters, qsizetype checklistItems, bool hasDrawing);

// What the footer knows of the sync engine.
struct SyncState
{
    enum class Activity { idle, syncing, failed };
    bool signedIn = false;
    Activity activity = Activity::idle;
    std::optional<QDateTime> lastSync; // the end of the last finished sync
};

// "로컬" signed out; "동기화 중" while syncing; "동기화 실패" after a failure; "동기화됨" when the
// last sync ended at or after the note's change, else "동기화 대기".
QString syncLabel(const SyncState &sync, const QDateTime &noteUpdatedAt);
// "M " + the change as "MM-dd HH:mm" + " · " + the sync label.
QString changeText(const QDateTime &noteUpdatedAt, const QString &syncLabel);

inline const QString stopPlaybackTitle = QStringLiteral("■ 재생 정지");
inline const QString missingMemoNotice = QStringLiteral("녹음 파일은 녹음한 기기에만 있습니다");

} // namespace NoteFooter
