/*
 * Announces a deletion, clears the selections that point at the notes, then removes memos and
 * notes and saves once for the whole list.
 */
#include "ui/notes/note_deletion.h"

#include "core/store/model_context.h"
#include "core/voice/voice_services.h"
#include "ui/state/app_state.h"

NoteDeletion::NoteDeletion(
    ModelContext *context, AppState *state, const VoiceServices &voice, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_state(state)
    , m_voice(voice)
{ }

void NoteDeletion::remove(const QList<Note *> &notes, bool phoneDetail)
{
    if (!m_context || !m_state)
        return;
    Q_EMIT aboutToRemove(notes);
    for (const Note *note : notes) {
        if (m_state->selectedNoteID() == note->uid())
            m_state->setSelectedNoteID(QUuid());
        if (phoneDetail && m_state->phoneNoteDetail() == note->uid())
            m_state->setPhoneNoteDetail(QUuid());
    }
    // Memos go while the notes are still in the context, since deleteMemosOf reads the same list
    // the loop below removes.
    m_voice.deleteMemosOf(notes, *m_context);
    for (Note *note : notes)
        m_context->remove(note);
    m_context->save();
}
