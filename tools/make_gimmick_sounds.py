#!/usr/bin/env python3
"""Writes the sound effects of the explosive, weapon, mover, rope, soft-body, hazard and motion gimmicks
(assets/Sounds/explosion_*, shot_*, mover_*, rope_*, soft_*, hazard_*, motion_*.wav) with the synthesis helpers of make_sounds.py. Deterministic (fixed seeds).
    python3 tools/make_gimmick_sounds.py [output_dir]
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(__file__))
from make_sounds import RATE, env, highpass, lowpass, render, write  # noqa: E402


def noise(rng, seconds):
    return [rng.uniform(-1, 1) for _ in range(int(seconds * RATE))]


def boom(rng, seconds, tail, sub, cutoff):
    # Low-passed noise with a sub-bass drop under it; `tail` is the decay time constant.
    n = lowpass(lowpass(noise(rng, seconds), cutoff), 0.2)
    peak = max(abs(x) for x in n) or 1
    return [0.9 * n[i] / peak * env(i / RATE, 0.004, tail) +
            0.5 * math.sin(2 * math.pi * (sub - 0.4 * sub * i / RATE) * i / RATE) * env(i / RATE, 0.004, tail * 0.7)
            for i in range(len(n))]


def blast(rng):
    return boom(rng, 1.3, 0.3, 55, 0.09)


def bomb(rng):
    # A boom with crackling debris on its tail.
    out = boom(rng, 1.6, 0.4, 45, 0.07)
    for i in range(len(out)):
        t = i / RATE
        if t > 0.05 and rng.random() < 0.02 * math.exp(-t / 0.5):
            out[i] += rng.uniform(-0.8, 0.8)
    return out


def barrel(rng):
    # A boom with a hollow metal ring.
    out = boom(rng, 1.2, 0.3, 60, 0.1)
    return [s + 0.25 * math.sin(2 * math.pi * 310 * i / RATE) * env(i / RATE, 0.002, 0.25) for i, s in enumerate(out)]


def pop(rng):
    return boom(rng, 0.5, 0.09, 90, 0.2)


def button(rng):
    # Two clicks: the press and the latch.
    def voice(t):
        v = 0.6 * math.sin(2 * math.pi * 900 * t) * env(t, 0.0005, 0.01)
        if t > 0.07:
            u = t - 0.07
            v += 0.5 * math.sin(2 * math.pi * 600 * u) * env(u, 0.0005, 0.015)
        return v
    return render(0.2, voice)


def core(rng):
    # An electric zap: a buzzing saw sweeping down over noise.
    n = noise(rng, 0.7)
    return [(0.5 * ((i * (220 - 150 * i / len(n)) / RATE) % 1.0 - 0.5) + 0.3 * n[i]) * env(i / RATE, 0.002, 0.2)
            for i in range(len(n))]


def drop(rng):
    # A falling whistle.
    return render(0.5, lambda t: 0.4 * math.sin(2 * math.pi * (1400 - 1600 * t) * t) * env(t, 0.01, 0.3))


def cannon(rng):
    return boom(rng, 0.9, 0.18, 70, 0.15)


def turret(rng):
    # A sharp crack.
    n = lowpass(noise(rng, 0.2), 0.5)
    return [n[i] * env(i / RATE, 0.0005, 0.025) + 0.4 * math.sin(2 * math.pi * 180 * i / RATE) * env(i / RATE, 0.001, 0.03)
            for i in range(len(n))]


def beep(rng):
    return render(0.09, lambda t: 0.5 * math.sin(2 * math.pi * 1500 * t) * (1 if t < 0.07 else 0))


def minigun(rng):
    # A short rattle of four cracks.
    out = [0.0] * int(0.3 * RATE)
    for k in range(4):
        start = int(k * 0.06 * RATE)
        n = lowpass(noise(rng, 0.05), 0.45)
        for i, x in enumerate(n):
            if start + i < len(out):
                out[start + i] += x * env(i / RATE, 0.0005, 0.012)
    return out


def rocket(rng):
    # A roaring hiss that swells in.
    n = lowpass(noise(rng, 0.9), 0.3)
    return [0.8 * n[i] * min(1.0, i / RATE / 0.15) * math.exp(-max(0.0, i / RATE - 0.4) / 0.25) for i in range(len(n))]


def launch(rng):
    # A spring: a wobbling tone that rises.
    return render(0.45, lambda t: 0.5 * math.sin(2 * math.pi * (200 + 500 * t) * t + 3 * math.sin(2 * math.pi * 18 * t)) *
                  env(t, 0.003, 0.18))


def impact(rng):
    return render(0.08, lambda t: 0.6 * math.sin(2 * math.pi * 2600 * t) * env(t, 0.0003, 0.006) +
                  0.3 * rng.uniform(-1, 1) * env(t, 0.0003, 0.004))


def clunk(rng):
    n = lowpass(noise(rng, 0.25), 0.12)
    return [0.7 * math.sin(2 * math.pi * 120 * i / RATE) * env(i / RATE, 0.001, 0.05) + 0.6 * n[i] * env(i / RATE, 0.001, 0.03)
            for i in range(len(n))]


def fizz(rng):
    # A bright hiss with bubbles popping in it, fading as the pressure goes.
    n = noise(rng, 0.9)
    high = [x - y for x, y in zip(n, lowpass(n, 0.35))]
    out = []
    for i, x in enumerate(high):
        t = i / RATE
        v = 0.7 * x * min(1.0, t / 0.02) * math.exp(-t / 0.6)
        if rng.random() < 0.004:
            v += rng.uniform(-0.6, 0.6)
        out.append(v)
    return out


def sizzle(rng):
    # Hot metal on skin: a crackling hiss.
    n = noise(rng, 0.6)
    high = [x - y for x, y in zip(n, lowpass(n, 0.25))]
    return [0.6 * x * env(i / RATE, 0.005, 0.25) * (1.6 if rng.random() < 0.03 else 1.0) for i, x in enumerate(high)]


def roar(rng):
    # A growl: a low buzzing tone that rises and falls, with breath under it.
    n = lowpass(noise(rng, 0.8), 0.15)
    out = []
    for i in range(len(n)):
        t = i / RATE
        f = 90 + 40 * math.sin(math.pi * t / 0.8)
        buzz = ((f * t) % 1.0) * 2 - 1
        out.append((0.5 * buzz * (1 + 0.4 * math.sin(2 * math.pi * 23 * t)) + 0.4 * n[i]) * min(1.0, t / 0.08) * math.exp(-max(0.0, t - 0.45) / 0.12))
    return lowpass(out, 0.3)


def rope_tear(rng):
    # A rope snapping: a hard crack, then fibres letting go one after another.
    n = noise(rng, 0.45)
    out = [0.9 * n[i] * env(i / RATE, 0.0003, 0.012) for i in range(len(n))]
    for _ in range(14):
        start = int(rng.uniform(0.01, 0.22) * RATE)
        bright = highpass(noise(rng, 0.02), 0.3)
        for i, x in enumerate(bright):
            if start + i < len(out):
                out[start + i] += 0.35 * x * env(i / RATE, 0.0002, 0.004)
    return [s + 0.3 * math.sin(2 * math.pi * 140 * i / RATE) * env(i / RATE, 0.001, 0.04) for i, s in enumerate(out)]


def rope_creak(rng):
    # A loaded rope creaking: stick-slip ticks whose rate sags and rises, through a woody resonance.
    out = [0.0] * int(0.55 * RATE)
    t, k = 0.0, 0
    while t < 0.5:
        rate = 55 + 25 * math.sin(2 * math.pi * 2.2 * t + 0.5) + rng.uniform(-4, 4)
        start = int(t * RATE)
        for i in range(int(0.012 * RATE)):
            if start + i < len(out):
                u = i / RATE
                out[start + i] += math.sin(2 * math.pi * (420 + 30 * k % 3) * u) * env(u, 0.0004, 0.003)
        t += 1 / rate
        k += 1
    shaped = lowpass(out, 0.35)
    return [0.8 * x * min(1.0, i / RATE / 0.05) * min(1.0, (len(shaped) - i) / RATE / 0.1) for i, x in enumerate(shaped)]


def soft_squish(rng):
    # A jelly squashed: a wet low squelch that bends down, with a bubbly smack on top.
    n = lowpass(noise(rng, 0.4), 0.08)
    peak = max(abs(x) for x in n) or 1
    return [0.6 * n[i] / peak * env(i / RATE, 0.01, 0.09) +
            0.5 * math.sin(2 * math.pi * (260 - 320 * i / RATE) * i / RATE + 2 * math.sin(2 * math.pi * 31 * i / RATE)) *
            env(i / RATE, 0.006, 0.08)
            for i in range(len(n))]


def soft_hit(rng):
    # A body landing on something soft: a muffled thud, no click.
    n = lowpass(noise(rng, 0.3), 0.05)
    peak = max(abs(x) for x in n) or 1
    return [0.7 * math.sin(2 * math.pi * (95 - 40 * i / RATE) * i / RATE) * env(i / RATE, 0.004, 0.07) +
            0.4 * n[i] / peak * env(i / RATE, 0.003, 0.04)
            for i in range(len(n))]


SOUNDS = {
    "explosion_blast": blast, "explosion_bomb": bomb, "explosion_barrel": barrel, "explosion_pop": pop,
    "explosion_button": button, "explosion_core": core, "explosion_drop": drop,
    "shot_cannon": cannon, "shot_turret": turret, "shot_turret_beep": beep, "shot_minigun": minigun,
    "shot_rocket": rocket, "shot_launch": launch, "shot_impact": impact,
    "mover_button": clunk,
    "hazard_fizz": fizz, "hazard_sizzle": sizzle, "motion_roar": roar,
    "rope_tear": rope_tear, "rope_creak": rope_creak, "soft_squish": soft_squish, "soft_hit": soft_hit,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "assets", "Sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        write(os.path.join(out, name + ".wav"), make(random.Random(name)))


if __name__ == "__main__":
    main()
