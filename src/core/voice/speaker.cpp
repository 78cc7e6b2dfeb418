/*
 * Says one sentence at a time, offering it first to the live speech service and otherwise playing
 * synthesized audio behind a short silence.
 */
#include "core/voice/speaker.h"

#include "platform/api/live_speech.h"
#include "platform/api/sound_output.h"
#include "platform/api/speech_synthesizer.h"

Speaker::Speaker(SpeechSynthesizer &synthesizer, SoundOutput &output, LiveSpeech *live, QObject *parent)
    : QObject(parent)
    , m_synthesizer(synthesizer)
    , m_output(output)
    , m_live(live)
{ }

void Speaker::speak(const QString &text)
{
    m_output.stop();
    m_preparing.cancel();
    const quint64 sentence = ++m_sentence;
    if (m_live && !text.isEmpty() && m_live->say(text))
        return;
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
    // Cancelling alone may come too late for a continuation already on its way; the raised number
    // makes it find itself outdated and play nothing.
    ++m_sentence;
    m_preparing.cancel();
    m_output.stop();
    if (m_live)
        m_live->stop();
}
