#pragma once

#include "core/voice/voice_memos.h"

#include <QList>
#include <functional>
#include <memory>

class AudioInput;
class Clock;
class MemoRecorder;
class ModelContext;
class Note;
class QObject;
class SpeechInput;
class SpeechRecognizer;
class VoiceMemoPlayer;

// What the views that dictate share: a dictation engine of their own for each (with its own
// microphone capture and memo recorder, the recorder made when the engine first records), and the
// memo folder and player. Main thread only.
class VoiceServices
{
public:
    struct Backends
    {
        std::function<std::unique_ptr<AudioInput>()> makeInput;
        std::function<std::unique_ptr<MemoRecorder>()> makeRecorder;
        SpeechRecognizer &recognizer;
    };

    // All must outlive this object.
    VoiceServices(const Backends &backends, Clock &clock, const VoiceMemos &memos, VoiceMemoPlayer &player);

    // A new engine that `owner` owns, its capture and recorder with it.
    SpeechInput *makeSpeechInput(QObject *owner) const;
    const VoiceMemos &memos() const { return m_memos; }
    VoiceMemoPlayer &player() const { return m_player; }
    Clock &clock() const { return m_clock; }

    // Deletes the memo files that the notes `deleted` link and no other note of
    // `context` does; gives the names removed.
    QStringList deleteMemosOf(const QList<Note *> &deleted, const ModelContext &context) const;

private:
    Backends m_backends;
    Clock &m_clock;
    VoiceMemos m_memos;
    VoiceMemoPlayer &m_player;
};
