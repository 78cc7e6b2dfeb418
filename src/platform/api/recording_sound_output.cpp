/*
 * Logs plays and stops in one list, with the audio of the n-th "play" at played[n].
 */
#include "platform/api/recording_sound_output.h"

using namespace Qt::StringLiterals;

void RecordingSoundOutput::play(const SpeechAudio &audio)
{
    events.append(u"play"_s);
    played.append(audio);
}

void RecordingSoundOutput::stop()
{
    events.append(u"stop"_s);
}
