#pragma once

#include "platform/api/speech_audio.h"

#include <QFuture>
#include <QString>
#include <optional>

// Speech synthesis for every sentence the program speaks, aloud or into a sound file: the Korean
// voice at the program's speaking rate. The program runs on the espeak-ng voice; tests hand a
// ScriptedSpeechSynthesizer.
class SpeechSynthesizer
{
public:
    virtual ~SpeechSynthesizer() = default;
    SpeechSynthesizer(const SpeechSynthesizer &) = delete;
    SpeechSynthesizer &operator=(const SpeechSynthesizer &) = delete;

    // Speaks `text` away from the calling thread, which it never blocks; one sentence at a time,
    // in the order asked. The future gives nothing when no Korean voice is installed or synthesis
    // failed, and empty audio for a text with nothing to say. Cancelling the future drops the
    // sentence, or stops it early.
    virtual QFuture<std::optional<SpeechAudio>> synthesize(const QString &text) = 0;
    // The Korean voice's name; empty when none is installed. May wait for the voice to load.
    virtual QString voiceName() = 0;

protected:
    SpeechSynthesizer() = default;
};
