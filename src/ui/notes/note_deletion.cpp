#include "ui/notes/note_deletion.h"

#include "core/notes/voice_memo_files.h"
#include "core/store/model_context.h"
#include "ui/state/app_state.h"

#include <QSet>

NoteDeletion::NoteDeletion(ModelContext *context, AppState *state, QObject *parent)
    : QObject(parent)
    , m_context(context)
    , m_state(state)
{ }

void NoteDeletion::remove(const QList<Note *> &notes, bool phoneDetail)
{
    if (!m_context || !m_state)
        return;
    Q_EMIT aboutToRemove(notes);
    const QSet<const Note *> gone(notes.cbegin(), notes.cend());
    QList<QString> deletedTexts;
    QList<QString> survivingTexts;
    for (const Note *note : m_context->fetch<Note>())
        (gone.contains(note) ? deletedTexts : survivingTexts).append(note->content());
    for (const Note *note : notes) {
        if (m_state->selectedNoteID() == note->uid())
            m_state->setSelectedNoteID(QUuid());
        if (phoneDetail && m_state->phoneNoteDetail() == note->uid())
            m_state->setPhoneNoteDetail(QUuid());
    }
    VoiceMemoFiles::remove(
        VoiceMemoFiles::unsharedNames(deletedTexts, survivingTexts), VoiceMemoFiles::folder());
    for (Note *note : notes)
        m_context->remove(note);
    m_context->save();
}
