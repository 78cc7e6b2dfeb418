#pragma once

#include "platform/api/speech_audio.h"

#include <QFuture>
#include <QObject>
#include <optional>

class LiveSpeech;
class SoundOutput;
class SpeechSynthesizer;

// Says a sentence aloud at once: through the desktop's speech service when it has a Korean voice,
// so that the user's own voice settings hold, and otherwise in the voice of the spoken sound files
// after a short lead-in pause. A new sentence cuts off the one being said. Main thread only.
class Speaker : public QObject
{
    Q_OBJECT

public:
    static constexpr double leadInSeconds = 0.2;

    // All must outlive the speaker; without `live` every sentence goes through `synthesizer`.
    Speaker(SpeechSynthesizer &synthesizer, SoundOutput &output, LiveSpeech *live = nullptr,
        QObject *parent = nullptr);

    // Stops what is being said, or still being prepared, and says `text`. Returns at once: the
    // voice works on its own thread and the sound plays while the interface goes on.
    void speak(const QString &text);
    // Silences what is being said at once; a sentence still being prepared is never heard.
    void stop();

private:
    SpeechSynthesizer &m_synthesizer;
    SoundOutput &m_output;
    LiveSpeech *m_live;
    QFuture<std::optional<SpeechAudio>> m_preparing;
    quint64 m_sentence = 0;
};
