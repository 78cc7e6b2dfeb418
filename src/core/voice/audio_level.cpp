/*
 * Measures the loudness of a chunk as the RMS of its first channel and maps it onto a 50 dB scale.
 */
#include "core/voice/audio_level.h"

#include <algorithm>
#include <cmath>

AudioLevel AudioLevel::of(const AudioChunk &chunk)
{
    const qsizetype frames = chunk.frames();
    if (frames == 0)
        return {};
    float peak = 0;
    float squares = 0;
    for (qsizetype i = 0; i < frames; ++i) {
        const float sample = chunk.samples[i * chunk.channels];
        peak = std::max(peak, std::abs(sample));
        squares += sample * sample;
    }
    const float rms = std::sqrt(squares / float(frames));
    // The floor keeps silence from reaching log10(0). An RMS of 0.1 gives -20 dB, hence a level of
    // 0.6.
    const float decibels = 20 * std::log10(std::max(rms, 0.000001f));
    return {std::clamp((decibels + 50) / 50, 0.0f, 1.0f), peak > 0};
}
