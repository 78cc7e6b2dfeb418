#include "core/voice/voice_services.h"

#include "core/store/model_context.h"
#include "core/store/note.h"
#include "core/voice/speech_input.h"
#include "platform/api/audio_input.h"
#include "platform/api/memo_recorder.h"

#include <QSet>

VoiceServices::VoiceServices(
    const Backends &backends, Clock &clock, const VoiceMemos &memos, VoiceMemoPlayer &player)
    : m_backends(backends)
    , m_clock(clock)
    , m_memos(memos)
    , m_player(player)
{ }

SpeechInput *VoiceServices::makeSpeechInput(QObject *owner) const
{
    std::unique_ptr<AudioInput> input = m_backends.makeInput();
    std::unique_ptr<MemoRecorder> recorder = m_backends.makeRecorder ? m_backends.makeRecorder() : nullptr;
    auto *speech = new SpeechInput(*input, m_backends.recognizer, recorder.get(), m_clock, owner);
    // Children of the engine: they go after its destructor has stopped them.
    input.release()->setParent(speech);
    if (recorder)
        recorder.release()->setParent(speech);
    return speech;
}

void VoiceServices::deleteMemosOf(const QList<Note *> &deleted, const ModelContext &context) const
{
    const QSet<Note *> gone(deleted.begin(), deleted.end());
    QSet<QString> stillLinked;
    for (Note *note : context.fetch<Note>()) {
        if (!gone.contains(note))
            for (const QString &name : VoiceMemos::linkedNames(note->content()))
                stillLinked.insert(name);
    }
    for (const Note *note : deleted)
        m_memos.deleteFiles(note->content(), stillLinked);
}
