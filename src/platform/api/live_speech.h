#pragma once

#include <QString>

// The desktop's speech service, for sentences said aloud at once: it speaks in the voice, rate and
// output module the user set for the desktop. Main thread only.
class LiveSpeech
{
public:
    virtual ~LiveSpeech() = default;
    LiveSpeech(const LiveSpeech &) = delete;
    LiveSpeech &operator=(const LiveSpeech &) = delete;

    // Cuts off what is being said and says `text`, returning at once. False when the service is
    // not there or has no Korean voice: nothing is said, and the caller speaks another way.
    virtual bool say(const QString &text) = 0;
    // Silences what is being said at once.
    virtual void stop() = 0;
    // The engine and the Korean voice that speak ("speechd Yumi"); empty when say() would refuse.
    virtual QString voiceName() = 0;

protected:
    LiveSpeech() = default;
};
