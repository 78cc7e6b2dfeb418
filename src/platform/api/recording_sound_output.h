#pragma once

#include "platform/api/sound_output.h"

#include <QList>
#include <QStringList>

// A speaker that only writes down what it was told, for tests: "play" and "stop" in order, and
// the audio of every play.
class RecordingSoundOutput : public SoundOutput
{
public:
    RecordingSoundOutput() = default;

    void play(const SpeechAudio &audio) override;
    void stop() override;

    QStringList events;
    QList<SpeechAudio> played;
};
