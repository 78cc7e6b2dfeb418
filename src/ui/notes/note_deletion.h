#pragma once

#include "core/store/note.h"

#include <QList>
#include <QObject>
#include <QPointer>

class AppState;
class ModelContext;
class VoiceServices;

// Deleting notes, the one way every delete command of the notes tab takes: the selection lets go
// of them, their voice memos go unless a surviving note still links the same file, the notes
// leave the store and the store is saved (a failed save is left to the next one). Main thread.
class NoteDeletion : public QObject
{
    Q_OBJECT

public:
    // The context and the state are observed and must outlive the deletion's use; `voice` holds
    // the memo folder and must outlive the deletion.
    NoteDeletion(
        ModelContext *context, AppState *state, const VoiceServices &voice, QObject *parent = nullptr);

    // Deletes `notes`. The selected note is let go when it is among them; with `phoneDetail` the
    // phone layout's shown note too (the list's and the editor's delete; the row menu's leaves it).
    void remove(const QList<Note *> &notes, bool phoneDetail);

Q_SIGNALS:
    // Before anything is removed: where a voice memo being recorded into one of the notes is
    // cancelled, so its file does not outlive the note.
    void aboutToRemove(const QList<Note *> &notes);

private:
    QPointer<ModelContext> m_context;
    QPointer<AppState> m_state;
    const VoiceServices &m_voice;
};
