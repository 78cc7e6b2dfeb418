#include "core/voice/speaker.h"

#include "platform/api/sound_output.h"
#include "platform/api/speech_synthesizer.h"

Speaker::Speaker(SpeechSynthesizer &synthesizer, SoundOutput &output, QObject *parent)
    : QObject(parent)
    , m_synthesizer(synthesizer)
    , m_output(output)
{ }

void Speaker::speak(const QString &text)
{
    m_output.stop();
    m_preparing.cancel();
    const quint64 sentence = ++m_sentence;
    m_preparing = m_synthesizer.synthesize(text);
    m_preparing.then(this, [this, sentence](const std::optional<SpeechAudio> &audio) {
        // Only the newest sentence is heard.
        if (sentence != m_sentence || !audio || audio->frames() == 0)
            return;
        m_output.play(audio->afterSilence(leadInSeconds));
    });
}

void Speaker::stop()
{
    ++m_sentence;
    m_preparing.cancel();
    m_output.stop();
}
