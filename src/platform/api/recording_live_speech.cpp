/*
 * Logs accepted sentences and stops in one shared list; a refused sentence leaves no entry.
 */
#include "platform/api/recording_live_speech.h"

using namespace Qt::StringLiterals;

bool RecordingLiveSpeech::say(const QString &text)
{
    if (voice.isEmpty())
        return false;
    events.append(u"say "_s + text);
    return true;
}

void RecordingLiveSpeech::stop()
{
    events.append(u"stop"_s);
}
