#pragma once

#include "platform/api/audio_input.h"

// The input level of one captured chunk, as the capture bar's dot shows it.
struct AudioLevel
{
    // 0 at -50 dBFS and below, 1 at 0 dBFS, linear in decibels between; from channel 0 alone.
    float level = 0;
    // Whether channel 0 held one sample other than zero.
    bool signal = false;

    static AudioLevel of(const AudioChunk &chunk);
};
