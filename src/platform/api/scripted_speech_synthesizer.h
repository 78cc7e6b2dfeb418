#pragma once

#include "platform/api/speech_synthesizer.h"

#include <QHash>
#include <QPromise>
#include <QStringList>
#include <vector>

// Speech made up from the text alone, for tests: a constant sample at 16 kHz, 0.1 seconds for
// each character unless a length is set for the text. A sentence is answered at once or, while
// held, at release(). Records every text it was asked to speak. Main thread only.
class ScriptedSpeechSynthesizer : public SpeechSynthesizer
{
public:
    static constexpr int sampleRate = 16000;
    static constexpr double secondsPerCharacter = 0.1;
    static constexpr qint16 sampleValue = 4096;

    ScriptedSpeechSynthesizer() = default;
    ~ScriptedSpeechSynthesizer() override;

    QFuture<std::optional<SpeechAudio>> synthesize(const QString &text) override;
    QString voiceName() override;

    // What `text` is spoken as.
    SpeechAudio audio(const QString &text) const;
    void setSeconds(const QString &text, double seconds);
    // Without a voice every sentence gives nothing and the name is empty.
    void setVoiceInstalled(bool installed) { m_voiceInstalled = installed; }
    void setHeld(bool held) { m_held = held; }
    // Answers the held sentences in the order they were asked; cancelled ones give nothing.
    void release();
    const QStringList &texts() const { return m_texts; }

private:
    struct Held
    {
        QString text;
        QPromise<std::optional<SpeechAudio>> promise;
    };
    void answer(const QString &text, QPromise<std::optional<SpeechAudio>> &promise) const;

    QHash<QString, double> m_seconds;
    bool m_voiceInstalled = true;
    bool m_held = false;
    std::vector<Held> m_heldSentences;
    QStringList m_texts;
};
