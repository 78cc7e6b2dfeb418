/*
 * Puts zero samples before speech: 0.5 s at 16000 Hz adds 8000 frames; negative lengths add none.
 */
#include "platform/api/speech_audio.h"

#include <cmath>

SpeechAudio SpeechAudio::afterSilence(double seconds) const
{
    const auto frames = static_cast<qsizetype>(std::lround(std::max(seconds, 0.0) * sampleRate));
    return {QByteArray(frames * qsizetype(sizeof(qint16)), '\0') + samples, sampleRate};
}
