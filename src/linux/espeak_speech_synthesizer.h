#pragma once

#include "platform/api/speech_synthesizer.h"

// The Korean voice ("ko") of espeak-ng, a little faster than its default rate. espeak-ng keeps
// global state and is not reentrant: every instance hands its sentences to the one worker thread
// that owns it, where they run one after another in the order asked.
class EspeakSpeechSynthesizer : public SpeechSynthesizer
{
public:
    // espeak-ng's normal 175 words a minute, 5 % faster.
    static constexpr int wordsPerMinute = 184;

    EspeakSpeechSynthesizer() = default;

    QFuture<std::optional<SpeechAudio>> synthesize(const QString &text) override;
    QString voiceName() override;
};
