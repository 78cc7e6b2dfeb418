#!/usr/bin/env python3
"""Writes the short chime the focus timer plays when a phase runs out (src/linux/sounds)."""
import math
import struct
import sys
import wave

RATE = 22050
SECONDS = 0.7
# A struck glass: a fundamental, a bright partial and a faint high one, each dying away.
PARTIALS = [(1318.5, 0.55, 5.0), (1975.5, 0.30, 7.0), (3951.0, 0.08, 11.0)]


def sample(t):
    attack = min(1.0, t / 0.004)
    return attack * sum(a * math.exp(-d * t) * math.sin(2 * math.pi * f * t) for f, a, d in PARTIALS)


def main(path):
    frames = bytearray()
    for n in range(int(RATE * SECONDS)):
        value = int(round(sample(n / RATE) * 0.8 * 32767))
        frames += struct.pack('<h', max(-32768, min(32767, value)))
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'src/linux/sounds/phase-end.wav')
