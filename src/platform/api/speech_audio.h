#pragma once

#include <QByteArray>

// Synthesised speech: 16-bit signed mono samples in the machine's byte order.
struct SpeechAudio
{
    QByteArray samples;
    int sampleRate = 0;

    qint64 frames() const { return samples.size() / qsizetype(sizeof(qint16)); }
    // 0 without a sample rate.
    double seconds() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
    // The same speech after `seconds` of silence.
    SpeechAudio afterSilence(double seconds) const;

    bool operator==(const SpeechAudio &) const = default;
};
