#pragma once

#include "platform/api/speech_audio.h"

// The speaker of the machine, for speech the program says aloud. Main thread only.
class SoundOutput
{
public:
    virtual ~SoundOutput() = default;
    SoundOutput(const SoundOutput &) = delete;
    SoundOutput &operator=(const SoundOutput &) = delete;

    // Cuts off what is playing and starts `audio` at once, without waiting for it to end. Without
    // a sound device nothing is heard.
    virtual void play(const SpeechAudio &audio) = 0;
    // Cuts off what is playing at once.
    virtual void stop() = 0;

protected:
    SoundOutput() = default;
};
