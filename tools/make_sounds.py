#!/usr/bin/env python3
"""Writes the game's sound effects (assets/Sounds/*.wav, 16-bit mono, 44.1 kHz) from simple
synthesis: noise bursts, pitch sweeps and tones with short envelopes. Deterministic (fixed seed).
    python3 tools/make_sounds.py [output_dir]
"""
import math
import os
import random
import struct
import sys
import wave

RATE = 44100


def env(t, attack, decay):
    """A quick rise, then an exponential fall with time constant `decay` (seconds)."""
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    return rise * math.exp(-t / decay)


def lowpass(samples, alpha):
    out, y = [], 0.0
    for x in samples:
        y += alpha * (x - y)
        out.append(y)
    return out


def render(seconds, voice):
    return [voice(i / RATE) for i in range(int(seconds * RATE))]


def hit(rng):
    # A dull thump: a falling sine under a short burst of filtered noise.
    noise = lowpass([rng.uniform(-1, 1) for _ in range(int(0.25 * RATE))], 0.15)
    return [0.8 * math.sin(2 * math.pi * (140 - 200 * t) * t) * env(t, 0.002, 0.06) + 0.5 * noise[i] * env(t, 0.001, 0.03)
            for i, t in enumerate(i / RATE for i in range(len(noise)))]


def break_(rng):
    # A crack: bright noise crackles that thin out.
    out = []
    for i in range(int(0.4 * RATE)):
        t = i / RATE
        crackle = rng.uniform(-1, 1) if rng.random() < 0.6 * math.exp(-t / 0.12) + 0.05 else 0.0
        out.append(0.7 * crackle * env(t, 0.001, 0.12))
    return lowpass(out, 0.6)


def explosion(rng):
    # A boom: low-passed noise with a long tail and a sub-bass drop.
    noise = lowpass(lowpass([rng.uniform(-1, 1) for _ in range(int(1.4 * RATE))], 0.08), 0.2)
    peak = max(abs(x) for x in noise) or 1
    return [0.9 * noise[i] / peak * env(i / RATE, 0.005, 0.35) + 0.4 * math.sin(2 * math.pi * (60 - 25 * i / RATE) * i / RATE) *
            env(i / RATE, 0.005, 0.25) for i in range(len(noise))]


def click(rng):
    return render(0.06, lambda t: 0.6 * math.sin(2 * math.pi * 1800 * t) * env(t, 0.0005, 0.008))


def whoosh(rng):
    # Noise through a filter that opens and closes: air going past.
    raw = [rng.uniform(-1, 1) for _ in range(int(0.45 * RATE))]
    out, y = [], 0.0
    for i, x in enumerate(raw):
        t = i / 0.45 / RATE
        alpha = 0.02 + 0.25 * math.sin(math.pi * t)
        y += alpha * (x - y)
        out.append(1.6 * y * math.sin(math.pi * t))
    return out


def clear(rng):
    # A rising major arpeggio with a held top note.
    notes = [(523.25, 0.0), (659.25, 0.12), (783.99, 0.24), (1046.5, 0.36)]
    def voice(t):
        v = 0.0
        for f, start in notes:
            if t >= start:
                u = t - start
                hold = 0.5 if start == notes[-1][1] else 0.12
                v += 0.25 * (math.sin(2 * math.pi * f * u) + 0.3 * math.sin(4 * math.pi * f * u)) * env(u, 0.005, hold)
        return v
    return render(1.4, voice)


SOUNDS = {"Hit": hit, "Break": break_, "Explosion": explosion, "Click": click, "Whoosh": whoosh, "Clear": clear}


def write(path, samples):
    peak = max(1.0, max(abs(s) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s / peak)) * 32767)) for s in samples))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        write(os.path.join(out, name + ".wav"), make(random.Random(name)))


if __name__ == "__main__":
    main()
