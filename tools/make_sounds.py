#!/usr/bin/env python3
"""Writes the game's sound effects (assets/Sounds/*.wav, 16-bit mono, 44.1 kHz) from simple
synthesis: noise bursts, pitch sweeps and tones with short envelopes, and the table of how many
variants each kind has (assets/Sounds/Variants.json). A kind's first variant carries the kind's
own name ("Hit"), the others a number after it ("Hit2", "Hit3"); the game picks one at random for
every request, so a repeated effect does not sound the same each time. Deterministic (fixed seeds).
    python3 tools/make_sounds.py [output_dir]
"""
import json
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


def highpass(samples, alpha):
    low = lowpass(samples, alpha)
    return [x - l for x, l in zip(samples, low)]


def render(seconds, voice):
    return [voice(i / RATE) for i in range(int(seconds * RATE))]


def noise(rng, seconds):
    return [rng.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def hit(rng, k):
    # A dull thump: a falling sine under a short burst of filtered noise.
    base = 110 + 25 * k + rng.uniform(-8, 8)
    n = lowpass(noise(rng, 0.25), 0.12 + 0.03 * k)
    return [0.8 * math.sin(2 * math.pi * (base - 180 * t) * t) * env(t, 0.002, 0.06) + 0.5 * n[i] * env(t, 0.001, 0.03)
            for i, t in enumerate(i / RATE for i in range(len(n)))]


def break_(rng, k):
    # A crack: bright noise crackles that thin out, with a woody knock under them.
    out = []
    knock = 300 + 60 * k
    for i in range(int(0.35 * RATE)):
        t = i / RATE
        crackle = rng.uniform(-1, 1) if rng.random() < 0.6 * math.exp(-t / (0.08 + 0.02 * k)) + 0.04 else 0.0
        out.append(0.7 * crackle * env(t, 0.001, 0.1) + 0.35 * math.sin(2 * math.pi * knock * t) * env(t, 0.001, 0.025))
    return lowpass(out, 0.55)


def stab(rng, k):
    # Spikes: a sharp metallic tick and a wet, short squelch.
    n = lowpass(noise(rng, 0.3), 0.3)
    ring = 1900 + 300 * k
    return [0.5 * math.sin(2 * math.pi * ring * t) * env(t, 0.0005, 0.03) + 0.7 * n[i] * env(t, 0.004, 0.05) *
            (0.6 + 0.4 * math.sin(2 * math.pi * 40 * t)) for i, t in enumerate(i / RATE for i in range(len(n)))]


def punch(rng, k):
    # A glove: a deep body blow with a slap on top.
    n = highpass(noise(rng, 0.3), 0.2)
    base = 90 + 15 * k
    return [1.0 * math.sin(2 * math.pi * (base - 120 * t) * t) * env(t, 0.001, 0.07) + 0.6 * n[i] * env(t, 0.0005, 0.012)
            for i, t in enumerate(i / RATE for i in range(len(n)))]


def zap(rng, k):
    # Electricity: a buzzing saw at mains rate, crackling bursts and a falling whine.
    out = []
    buzz = 100 + 20 * k
    for i in range(int(0.6 * RATE)):
        t = i / RATE
        saw = 2 * ((buzz * t) % 1.0) - 1
        whine = math.sin(2 * math.pi * (2400 - 1800 * t) * t)
        crackle = rng.uniform(-1, 1) if rng.random() < 0.25 else 0.0
        gate = 1.0 if (int(t * (30 + 7 * k)) % 3) else 0.3
        out.append((0.45 * saw + 0.2 * whine + 0.5 * crackle) * gate * env(t, 0.002, 0.22))
    return out


def splash(rng, k):
    # Water: a plop, then noise that opens and decays like spray, with bubbles.
    n = noise(rng, 0.8)
    out, y = [], 0.0
    for i, x in enumerate(n):
        t = i / RATE
        alpha = 0.05 + 0.35 * math.exp(-t / 0.15)
        y += alpha * (x - y)
        bubble = sum(0.15 * math.sin(2 * math.pi * (500 + 250 * j + 40 * k) * (t - 0.1 * j)) * env(t - 0.1 * j, 0.002, 0.03)
                     for j in range(4) if t > 0.1 * j)
        plop = 0.7 * math.sin(2 * math.pi * (180 + 400 * t) * t) * env(t, 0.001, 0.04)
        out.append(plop + 1.2 * y * env(t, 0.01, 0.25) + bubble)
    return out


def clang(rng, k):
    # An anvil: inharmonic partials of struck metal ringing out.
    base = 420 + 50 * k
    partials = [(1.0, 1.0, 0.9), (2.76, 0.6, 0.5), (5.4, 0.4, 0.3), (8.9, 0.25, 0.15)]
    return render(1.1, lambda t: sum(a * math.sin(2 * math.pi * base * r * t) * env(t, 0.0005, d) for r, a, d in partials) * 0.5)


def pop(rng, k):
    # A pop: a fast upward blip.
    f = 500 + 120 * k
    return render(0.12, lambda t: 0.8 * math.sin(2 * math.pi * (f + 6000 * t) * t) * env(t, 0.0005, 0.025))


def swish(rng, k):
    # The hoop's net: soft high noise brushing past.
    n = highpass(noise(rng, 0.4), 0.05)
    return [0.6 * x * math.sin(math.pi * i / len(n)) ** 2 * (0.5 + 0.5 * math.sin(2 * math.pi * (18 + 3 * k) * i / RATE))
            for i, x in enumerate(lowpass(n, 0.4))]


def explosion(rng, k):
    # A boom: low-passed noise with a long tail and a sub-bass drop.
    n = lowpass(lowpass(noise(rng, 1.4), 0.07 + 0.01 * k), 0.2)
    peak = max(abs(x) for x in n) or 1
    sub = 55 + 6 * k
    return [0.9 * n[i] / peak * env(i / RATE, 0.005, 0.35) + 0.4 * math.sin(2 * math.pi * (sub - 25 * i / RATE) * i / RATE) *
            env(i / RATE, 0.005, 0.25) for i in range(len(n))]


def click(rng, k):
    f = 1800 + 300 * k
    return render(0.06, lambda t: 0.6 * math.sin(2 * math.pi * f * t) * env(t, 0.0005, 0.008))


def whoosh(rng, k):
    # Noise through a filter that opens and closes: air going past.
    seconds = 0.35 + 0.08 * k
    raw = noise(rng, seconds)
    out, y = [], 0.0
    for i, x in enumerate(raw):
        t = i / seconds / RATE
        alpha = 0.02 + (0.2 + 0.05 * k) * math.sin(math.pi * t)
        y += alpha * (x - y)
        out.append(1.6 * y * math.sin(math.pi * t))
    return out


def clear(rng, k):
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


def cheer(rng, k):
    # The kill's sparkle: a bright glissando of bell tones.
    notes = [1318.5, 1568.0, 2093.0, 2637.0, 3136.0]
    def voice(t):
        v = 0.0
        for j, f in enumerate(notes):
            start = 0.05 * j
            if t >= start:
                u = t - start
                v += 0.2 * math.sin(2 * math.pi * f * u) * env(u, 0.002, 0.18)
        return v
    return render(0.9, voice)


def wipe(rng, k):
    # The change of level: a soft rising sweep of filtered noise.
    raw = noise(rng, 0.5)
    out, y = [], 0.0
    for i, x in enumerate(raw):
        t = i / len(raw)
        y += (0.01 + 0.3 * t) * (x - y)
        out.append(0.9 * y * math.sin(math.pi * t))
    return out


# kind: (voice, number of variants)
SOUNDS = {
    "Hit": (hit, 4), "Break": (break_, 4), "Stab": (stab, 3), "Punch": (punch, 3), "Zap": (zap, 3),
    "Splash": (splash, 3), "Clang": (clang, 3), "Pop": (pop, 3), "Swish": (swish, 2), "Explosion": (explosion, 3),
    "Click": (click, 2), "Whoosh": (whoosh, 3), "Clear": (clear, 1), "Cheer": (cheer, 1), "Wipe": (wipe, 1),
}


def write(path, samples):
    peak = max(1.0, max(abs(s) for s in samples))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s / peak)) * 32767)) for s in samples))


def variant_name(kind, index):
    return kind if index == 0 else kind + str(index + 1)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Sounds")
    os.makedirs(out, exist_ok=True)
    for kind, (make, count) in SOUNDS.items():
        for index in range(count):
            name = variant_name(kind, index)
            write(os.path.join(out, name + ".wav"), make(random.Random(name), index))
    with open(os.path.join(out, "Variants.json"), "w") as f:
        json.dump({kind: count for kind, (_, count) in SOUNDS.items()}, f, indent=2, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
