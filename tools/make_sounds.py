#!/usr/bin/python3
"""Makes every sound clip of the game by synthesis: assets/clips/<name>.wav, 16-bit mono at the mixer's
48 kHz, each brought to the one loudness that tools/check_clips.py checks, and writes their lengths into
the asset index (assets/assets.json). Loops are rendered on a circle (every note, echo and tail that
runs past the end comes back in at the start), so they join without a seam.

    tools/make_sounds.py            # all clips
    tools/make_sounds.py shot_ak47  # only these

Needs numpy (Debian's python3-numpy, hence /usr/bin/python3); the same seed gives the same files."""
import json
import math
import os
import re
import sys
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_clips  # noqa: E402  (the loudness measure and the rules live there)

SR = check_clips.RATE
ROOT = check_clips.ROOT
TWO_PI = 2 * math.pi


# ---------------------------------------------------------------- building blocks

def n_of(seconds):
    return int(round(seconds * SR))


def time(n):
    return np.arange(n) / SR


def rng_for(name):
    return np.random.default_rng(sum((i + 1) * ord(c) for i, c in enumerate(name)))


def band(x, lo=None, hi=None, order=2, circular=False):
    """Zero-phase band limits in the frequency domain, Butterworth-shaped slopes of 6*order dB/octave.
    A loop is filtered as the circle it is; anything else is padded so its tail does not wrap round."""
    size = len(x) if circular else len(x) + n_of(0.25)
    spectrum = np.fft.rfft(x, size)
    f = np.fft.rfftfreq(size, 1 / SR)
    gain = np.ones_like(f)
    if hi:
        gain /= np.sqrt(1 + (f / hi) ** (2 * order))
    if lo:
        r = (f / lo) ** order
        gain *= r / np.sqrt(1 + r * r)
    return np.fft.irfft(spectrum * gain, size)[: len(x)]


def peak_eq(x, centre, gain_db, width_octaves=1.0, circular=False):
    size = len(x) if circular else len(x) + n_of(0.25)
    spectrum = np.fft.rfft(x, size)
    f = np.maximum(np.fft.rfftfreq(size, 1 / SR), 1)
    bump = np.exp(-0.5 * (np.log2(f / centre) / (width_octaves / 2)) ** 2)
    return np.fft.irfft(spectrum * 10 ** (gain_db * bump / 20), size)[: len(x)]


def decay(n, tau, attack=0.0005):
    t = time(n)
    env = np.exp(-t / tau)
    if attack > 0:
        env *= np.minimum(1, t / attack)
    return env


def adsr(n, a, d, s, r):
    t = time(n)
    length = n / SR
    env = np.where(t < a, t / max(a, 1e-6), s + (1 - s) * np.exp(-(t - a) / max(d, 1e-6)))
    release = np.clip((length - t) / max(r, 1e-6), 0, 1)
    return env * release


def osc(freq, n, shape="sine", harmonics=24, phase=0.0):
    """An oscillator following freq (a number or one value per sample); saw and square are built from
    their harmonics below the Nyquist frequency, so they do not alias."""
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    ph = phase + TWO_PI * np.cumsum(f) / SR
    if shape == "sine":
        return np.sin(ph)
    out = np.zeros(n)
    for k in range(1, harmonics + 1):
        if shape == "square" and k % 2 == 0:
            continue
        audible = (f * k < SR * 0.45).astype(float)
        out += audible * np.sin(k * ph) / k
    return out * (0.55 if shape == "saw" else 0.8)


def sweep(f0, f1, n, curve=4.0):
    """A frequency gliding from f0 to f1, fast at first."""
    t = np.linspace(0, 1, n)
    return f1 + (f0 - f1) * np.exp(-curve * t)


def resonate(x, freq, bandwidth):
    """Two-pole resonator (a formant, a ringing body), frequency per sample or fixed."""
    n = len(x)
    f = np.broadcast_to(np.asarray(freq, dtype=float), (n,))
    r = math.exp(-math.pi * bandwidth / SR)
    w = TWO_PI * f / SR
    c1 = (2 * r * np.cos(w)).tolist()
    c2 = r * r
    # Scaled so that every resonance peaks at about unity, whatever its frequency.
    gain = ((1 - r) * 2 * np.maximum(np.sin(w), 1e-3)).tolist()
    xs = x.tolist()
    y = [0.0] * n
    y1 = y2 = 0.0
    for i in range(n):
        v = gain[i] * xs[i] + c1[i] * y1 - c2 * y2
        y2, y1 = y1, v
        y[i] = v
    return np.array(y)


def place(buffer, at, sound, circular=False):
    """Adds sound into buffer at sample at; on a circle what runs past the end comes in at the start."""
    n = len(buffer)
    if circular:
        idx = (np.arange(len(sound)) + at) % n
        np.add.at(buffer, idx, sound)
    else:
        end = min(n, at + len(sound))
        if end > at:
            buffer[at:end] += sound[: end - at]
    return buffer


def room(x, seconds, bright=4000, mix=0.3, seed=7, circular=False, predelay=0.012):
    """Reverberation: the sound convolved with decaying filtered noise (and a pre-delay)."""
    rng = np.random.default_rng(seed)
    m = n_of(seconds)
    ir = rng.standard_normal(m) * decay(m, seconds / 6.9)
    ir = band(ir, 150, bright, 1)
    ir[: n_of(predelay)] = 0
    ir /= np.sqrt(np.sum(ir * ir)) + 1e-12
    if circular:
        wet = np.fft.irfft(np.fft.rfft(x) * np.fft.rfft(ir, len(x)), len(x)) if m <= len(x) else x
    else:
        size = len(x) + m
        wet = np.fft.irfft(np.fft.rfft(x, size) * np.fft.rfft(ir, size), size)[: len(x)]
    return x * (1 - mix) + wet * mix * 1.6


def echoes(x, taps):
    """Discrete reflections (delay seconds, gain), each darker than the sound."""
    out = x.copy()
    for delay_s, gain in taps:
        d = n_of(delay_s)
        if d < len(x):
            out[d:] += gain * band(x, 80, 2500, 1)[: len(x) - d]
    return out


def noise(rng, n):
    return rng.standard_normal(n)


def saturate(x, drive):
    return np.tanh(x * drive) / np.tanh(drive)


def fit(x, seconds):
    n = n_of(seconds)
    out = np.zeros(n)
    out[: min(n, len(x))] = x[:n]
    return out


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


# ---------------------------------------------------------------- weapons

def gun(rng, seconds, crack, body_lo, body_hi, body_tau, thump_f, thump_tau, tail, tail_mix, mech=0.0, drive=2.0,
        echo_taps=((0.09, 0.25), (0.23, 0.14), (0.41, 0.08))):
    n = n_of(seconds)
    x = np.zeros(n)
    # The muzzle blast's crack: a few broadband milliseconds.
    c = n_of(0.006)
    x[:c] += crack * band(noise(rng, c), 1500, None, 1) * decay(c, 0.0015, 0)
    # The body: a burst of noise in the gun's own band.
    x += 1.6 * band(noise(rng, n), body_lo, body_hi, 2) * decay(n, body_tau, 0.0003)
    x += 0.5 * band(noise(rng, n), 2000, 9000, 1) * decay(n, body_tau * 0.4, 0.0002)
    # The low thump of the pressure wave, short: a shot is a crack, not a drum.
    x += 0.45 * osc(sweep(thump_f * 2.2, thump_f, n, 30), n) * decay(n, thump_tau * 0.6, 0.001)
    if mech > 0:  # the action cycling, a small metallic clack just after
        at = n_of(0.055)
        m = n_of(0.03)
        clack = sum(resonate(noise(rng, m) * decay(m, 0.002, 0), f, 120) for f in (2300, 3700, 5200))
        place(x, at, mech * clack * decay(m, 0.008, 0))
    x = saturate(x, drive)
    x = echoes(x, echo_taps)
    return room(x, tail, bright=3500, mix=tail_mix, seed=int(rng.integers(1 << 30)))


def shot_pistol(rng):
    return gun(rng, 0.55, 3.0, 900, 5200, 0.022, 140, 0.045, 0.5, 0.25, mech=0.5, drive=2.5)


def shot_mp5(rng):
    return gun(rng, 0.45, 2.0, 1300, 6500, 0.016, 170, 0.03, 0.4, 0.2, mech=0.7, drive=2.2,
               echo_taps=((0.07, 0.2), (0.19, 0.1)))


def shot_ak47(rng):
    return gun(rng, 0.7, 3.5, 450, 3200, 0.04, 95, 0.07, 0.7, 0.28, mech=0.45, drive=3.2)


def shot_m4(rng):
    return gun(rng, 0.6, 4.0, 1000, 7500, 0.028, 120, 0.05, 0.6, 0.25, mech=0.55, drive=2.8)


def shot_shotgun(rng):
    x = gun(rng, 1.1, 3.0, 250, 4000, 0.075, 70, 0.12, 0.9, 0.32, drive=3.5,
            echo_taps=((0.11, 0.3), (0.27, 0.18), (0.5, 0.1)))
    # The pump racking the next shell.
    for at, f in ((0.55, 1.0), (0.68, 1.25)):
        m = n_of(0.05)
        rack = band(noise(rng, m), 900, 6000) * decay(m, 0.01, 0.001)
        rack += 0.6 * resonate(noise(rng, m) * decay(m, 0.003, 0), 1800 * f, 200)
        place(x, n_of(at), 0.22 * rack)
    return x


def shot_sniper(rng):
    x = gun(rng, 1.5, 5.0, 700, 8000, 0.035, 60, 0.11, 1.6, 0.3, drive=3.0,
            echo_taps=((0.18, 0.35), (0.42, 0.25), (0.75, 0.16), (1.1, 0.09)))
    return x


def enemy_fire(rng):
    # An AK heard from the enemy's side: less crack, more of the valley's echo.
    return gun(rng, 0.7, 1.5, 400, 2600, 0.045, 90, 0.07, 0.7, 0.4, mech=0.2, drive=2.6,
               echo_taps=((0.12, 0.3), (0.3, 0.2), (0.5, 0.1)))


def metal_click(rng, seconds, freqs, tau=0.006, bw=150):
    m = n_of(seconds)
    exc = noise(rng, m) * decay(m, 0.0008, 0)
    return sum(resonate(exc, f, bw) for f in freqs) * decay(m, tau, 0)


def empty_click(rng):
    n = n_of(0.25)
    x = np.zeros(n)
    place(x, 0, metal_click(rng, 0.06, (2900, 4400, 6100), 0.004))
    place(x, n_of(0.012), 0.5 * metal_click(rng, 0.08, (1700, 2600), 0.012, 90))
    return room(x, 0.2, mix=0.15)


def rattle(rng, seconds, lo=1500, hi=7000, density=300):
    n = n_of(seconds)
    grains = np.zeros(n)
    for at in rng.integers(0, n, int(density * seconds)):
        grains[at] += rng.uniform(-1, 1)
    return band(grains, lo, hi)


def reload_clip(rng, steps, seconds):
    n = n_of(seconds)
    x = np.zeros(n)
    for at, kind in steps:
        if kind == "out":       # magazine released and drawn
            s = 0.8 * metal_click(rng, 0.05, (2100, 3300, 4700)) + 0.3 * fit(rattle(rng, 0.18), 0.05)
            s = np.concatenate([s, 0.25 * rattle(rng, 0.18) * decay(n_of(0.18), 0.06)])
        elif kind == "in":      # magazine seated: a dull knock then a latch
            m = n_of(0.12)
            knock = band(noise(rng, m), 150, 1800) * decay(m, 0.02) + 0.5 * osc(230, m) * decay(m, 0.03)
            s = knock + 0.6 * fit(np.concatenate([np.zeros(n_of(0.03)), metal_click(rng, 0.06, (2500, 3900))]), 0.12)
        elif kind == "bolt":    # charging handle back and forward
            s = np.concatenate([metal_click(rng, 0.05, (1900, 3100, 4200), 0.01) + 0.3 * fit(rattle(rng, 0.05), 0.05),
                                np.zeros(n_of(0.11)),
                                1.2 * metal_click(rng, 0.08, (1600, 2700, 3900), 0.014)])
        elif kind == "shell":   # a shotgun shell pushed into the tube
            m = n_of(0.1)
            s = 0.6 * band(noise(rng, m), 400, 3000) * decay(m, 0.015) + metal_click(rng, 0.1, (1300, 2200), 0.01, 200)
        else:                   # slide release
            s = metal_click(rng, 0.09, (2000, 2900, 4500), 0.012)
        place(x, n_of(at), s)
    return room(x, 0.3, mix=0.15)


def reload_pistol(rng):
    return reload_clip(rng, ((0.04, "out"), (0.55, "in"), (0.92, "slide")), 1.2)


def reload_rifle(rng):
    return reload_clip(rng, ((0.04, "out"), (0.52, "in"), (0.88, "bolt")), 1.25)


def reload_shotgun(rng):
    return reload_clip(rng, ((0.05, "shell"), (0.35, "shell"), (0.65, "shell"), (0.95, "bolt")), 1.25)


def reload_bolt(rng):
    return reload_clip(rng, ((0.05, "bolt"), (0.45, "out"), (0.8, "in"), (1.02, "slide")), 1.25)


def knife_swing(rng):
    n = n_of(0.35)
    t = np.linspace(0, 1, n)
    swell = np.sin(np.pi * np.clip(t / 0.8, 0, 1)) ** 2
    x = band(noise(rng, n), 900, 5000) * swell
    return peak_eq(x, 2500, 6, 1.5)


def grenade_throw(rng):
    n = n_of(0.75)
    x = np.zeros(n)
    # The pin pulled: a small bright ring.
    place(x, 0, 0.7 * metal_click(rng, 0.25, (3100, 4650, 7020), 0.05, 40))
    # The lever flying off, then the arm's whoosh.
    place(x, n_of(0.2), 0.5 * metal_click(rng, 0.08, (2200, 3600)))
    m = n_of(0.4)
    t = np.linspace(0, 1, m)
    place(x, n_of(0.3), 0.8 * band(noise(rng, m), 500, 3500) * np.sin(np.pi * t) ** 2)
    return room(x, 0.3, mix=0.12)


def explosion(rng, seconds, size, debris, metal=0.0):
    n = n_of(seconds)
    x = np.zeros(n)
    # The blast: noise that darkens as it dies, with a falling sub-bass punch.
    burst = noise(rng, n)
    bright = band(burst, 300, 5000) * decay(n, 0.06 * size, 0.002)
    dark = band(burst, 25, 700, 2) * decay(n, 0.5 * size, 0.004)
    sub = osc(sweep(90, 32, n, 6), n) * decay(n, 0.35 * size, 0.003)
    x += 0.9 * bright + 2.2 * dark + 2.0 * sub
    # Rolling rumble from the hills.
    x += 0.9 * band(noise(rng, n), 20, 260, 2) * decay(n, 0.9 * size, 0.08) * (1 + 0.3 * np.sin(TWO_PI * 2.3 * time(n)))
    # Debris falling back: small knocks and grit.
    for at in rng.integers(n_of(0.15), n_of(min(seconds, 1.6)), debris):
        m = n_of(0.04)
        knock = band(noise(rng, m), 600, 4500) * decay(m, 0.006)
        place(x, int(at), 0.25 * rng.uniform(0.3, 1) * knock * math.exp(-at / SR / 0.9))
    if metal:  # a barrel's shell tearing and ringing
        ring = sum(resonate(noise(rng, n) * decay(n, 0.01, 0.0005), f, 25) for f in (310, 535, 890, 1420))
        x += metal * ring * decay(n, 0.5)
    x = saturate(x, 2.5)
    return room(x, 2.0, bright=2500, mix=0.3)


def explosion_grenade(rng):
    return explosion(rng, 2.1, 1.0, 40)


def explosion_barrel(rng):
    # A fuel barrel: a bigger, longer blast with a burning whoosh and the drum's metal.
    x = explosion(rng, 2.5, 1.3, 70, metal=0.25)
    n = len(x)
    whoosh = band(noise(rng, n), 150, 1800) * adsr(n, 0.12, 0.5, 0.2, 1.5)
    return x + 0.25 * whoosh


# ---------------------------------------------------------------- impacts and steps

def impact(rng, surface):
    n = n_of(0.4)
    x = np.zeros(n)
    if surface == "stone":
        x += 1.2 * band(noise(rng, n), 1500, 9000) * decay(n, 0.006, 0.0002)
        x += 0.8 * band(noise(rng, n), 300, 2500) * decay(n, 0.025)
        grit = rattle(rng, 0.3, 2500, 9000, 500) * decay(n_of(0.3), 0.07)
        place(x, n_of(0.02), 0.5 * grit)
        # The ricochet's whine, on some.
        if rng.uniform() < 0.6:
            m = n_of(0.25)
            whine = osc(sweep(rng.uniform(2600, 3400), 1600, m, 1.5), m) * decay(m, 0.05, 0.01)
            place(x, n_of(0.01), 0.08 * whine)
    elif surface == "sand":
        x += 1.2 * band(noise(rng, n), 120, 1400) * decay(n, 0.018, 0.0005)
        spray = band(noise(rng, n), 1500, 7000) * decay(n, 0.06, 0.004) * (0.5 + 0.5 * rng.uniform(size=n) ** 3)
        x += 0.6 * spray
    elif surface == "metal":
        x += 0.8 * band(noise(rng, n), 2000, 10000) * decay(n, 0.004, 0.0002)
        x += sum(resonate(noise(rng, n) * decay(n, 0.002, 0), f, 18) for f in rng.uniform(700, 4200, 4)) * decay(n, 0.12)
    else:  # flesh
        x += 1.5 * band(noise(rng, n), 80, 900) * decay(n, 0.03, 0.001)
        x += 0.7 * osc(sweep(160, 70, n, 8), n) * decay(n, 0.05)
        x += 0.2 * band(noise(rng, n), 1000, 3500) * decay(n, 0.04, 0.005)
    return room(fit(x, 0.4), 0.3, mix=0.12)


def footstep(rng, surface):
    n = n_of(0.32)
    x = np.zeros(n)
    if surface == "sand":
        # A soft heel then the crunch of grains rolling under the sole.
        x += 0.8 * band(noise(rng, n), 60, 500) * decay(n, 0.02, 0.004)
        crunch = rattle(rng, 0.28, 1200, 8000, 1400) * adsr(n_of(0.28), 0.02, 0.05, 0.3, 0.12)
        place(x, n_of(0.01), 0.9 * crunch)
    else:
        # A hard heel tap, then the toe and a short scuff.
        x += 1.1 * band(noise(rng, n), 400, 6000) * decay(n, 0.006, 0.0004)
        x += 0.6 * osc(rng.uniform(180, 240), n) * decay(n, 0.012)
        toe = band(noise(rng, n_of(0.08)), 600, 5000) * decay(n_of(0.08), 0.008)
        place(x, n_of(rng.uniform(0.07, 0.1)), 0.6 * toe)
        scuff = band(noise(rng, n_of(0.1)), 2000, 9000) * adsr(n_of(0.1), 0.02, 0.03, 0.2, 0.04)
        place(x, n_of(0.12), 0.15 * scuff)
    return room(x, 0.25, mix=0.1)


# ---------------------------------------------------------------- voices

VOWELS = {  # formant frequencies and bandwidths of a man's voice
    "a": ((730, 90), (1090, 110), (2440, 160)),
    "uh": ((640, 80), (1190, 100), (2390, 150)),
    "o": ((570, 80), (840, 100), (2410, 150)),
    "u": ((300, 60), (870, 90), (2240, 140)),
    "e": ((530, 70), (1840, 110), (2480, 160)),
    "i": ((270, 60), (2290, 120), (3010, 180)),
    "ae": ((660, 90), (1720, 110), (2410, 160)),
}


def voice(rng, seconds, pitch, vowels, loud, breath=0.08, rough=0.0, scale=1.0, vibrato=0.0):
    """A voice: a glottal pulse following the pitch curve, through three formants that move from vowel
    to vowel; loud is the amplitude curve; rough adds a growl (period-to-period jitter and a subharmonic)."""
    n = n_of(seconds)
    t = np.linspace(0, 1, n)
    f0 = np.interp(t, np.linspace(0, 1, len(pitch)), pitch)
    if vibrato:
        f0 = f0 * (1 + vibrato * np.sin(TWO_PI * 5.5 * time(n)))
    jitter = band(noise(rng, n), None, 30) * 0.02 * (1 + 4 * rough)
    f0 = f0 * (1 + jitter)
    phase = np.cumsum(f0) / SR
    frac = phase % 1.0
    # A pulse that opens smoothly and closes sharply, rich in harmonics like a glottis.
    pulse = np.where(frac < 0.55, 0.5 - 0.5 * np.cos(np.pi * frac / 0.55),
                     np.where(frac < 0.7, np.cos(0.5 * np.pi * (frac - 0.55) / 0.15), 0.0))
    source = np.diff(pulse, prepend=0) * SR / np.maximum(f0, 50) * 0.1
    if rough:
        source *= 1 + rough * np.sin(np.pi * phase)  # every other period louder: a growl
    source = source + 0.5 * np.diff(source, prepend=0) * SR / (TWO_PI * 1200)  # the lips' lift of the highs
    amp = np.interp(t, np.linspace(0, 1, len(loud)), loud)
    source = source * amp + breath * band(noise(rng, n), 400, 6000) * amp
    out = np.zeros(n)
    keys = np.linspace(0, 1, len(vowels))
    for k in range(3):
        freqs = np.interp(t, keys, [VOWELS[v][k][0] * scale for v in vowels])
        bw = VOWELS[vowels[0]][k][1]
        out += resonate(source, freqs, bw) * (1.0, 0.9, 0.7)[k]
    return peak_eq(band(out, 90, 8000), 3000, 5, 1.5)  # the presence of a voice that carries


def player_pain(rng):
    x = voice(rng, 0.42, [150, 170, 130, 110], ["uh", "uh", "u"], [0, 1, 0.8, 0.3, 0], breath=0.15, rough=0.2)
    return room(fit(x, 0.5), 0.3, mix=0.1)


def player_death(rng):
    x = voice(rng, 1.3, [160, 180, 150, 120, 95, 80], ["a", "a", "uh", "o", "u"], [0, 1, 0.95, 0.8, 0.5, 0.2, 0],
              breath=0.2, rough=0.6)
    return room(fit(x, 1.4), 0.4, mix=0.15)


def enemy_pain(rng):
    x = voice(rng, 0.38, [125, 145, 115, 95], ["a", "uh", "uh"], [0, 1, 0.7, 0], breath=0.12, rough=0.35, scale=0.95)
    return room(fit(x, 0.45), 0.3, mix=0.12)


def enemy_death(rng, variant):
    pitches = ([140, 170, 130, 100, 80], [120, 150, 145, 110, 85], [150, 130, 120, 95, 75])[variant]
    vowels = (["a", "a", "o", "u"], ["ae", "a", "uh", "uh"], ["o", "a", "uh", "u"])[variant]
    x = voice(rng, 0.85, pitches, vowels, [0, 1, 0.9, 0.6, 0.2, 0], breath=0.2, rough=0.7, scale=0.95)
    return room(fit(x, 0.95), 0.35, mix=0.15)


def shout(rng, pitch, vowels, seconds, onset):
    x = voice(rng, seconds, pitch, vowels, [0, 1, 1, 0.8, 0], breath=0.1, rough=0.25, scale=0.97)
    m = n_of(0.05)
    if onset == "h":     # breathy start
        start = band(noise(rng, m), 800, 4000) * adsr(m, 0.01, 0.02, 0.5, 0.02) * 0.4
    else:                # a plosive burst
        start = band(noise(rng, m), 300, 2500) * decay(m, 0.008, 0.001) * 0.8
    return room(np.concatenate([start, x]), 0.5, mix=0.2)


def alert1(rng):  # "Hey!"
    return fit(shout(rng, [180, 220, 230, 200], ["e", "e", "i", "i"], 0.45, "h"), 0.8)


def alert2(rng):  # "Go, go!"
    a = shout(rng, [170, 210, 190], ["o", "o", "u"], 0.3, "g")
    b = shout(rng, [190, 230, 200], ["o", "o", "u"], 0.35, "g")
    x = np.zeros(n_of(0.95))
    place(x, 0, a)
    place(x, n_of(0.36), b)
    return x


def civilian_scream(rng):
    x = voice(rng, 1.3, [330, 480, 560, 540, 500, 420], ["a", "ae", "ae", "a", "a"], [0, 1, 1, 0.9, 0.7, 0],
              breath=0.18, rough=0.15, scale=1.25, vibrato=0.025)
    return room(fit(x, 1.45), 0.6, mix=0.2)


# ---------------------------------------------------------------- the world

def heli_rotor(rng):
    """Two seconds of a helicopter overhead: blade slaps at 7 a second, the turbine's whine and the
    wash of air; rendered on a circle so it loops."""
    n = n_of(2.0)
    x = np.zeros(n)
    period = n // 14
    for k in range(14):
        m = n_of(0.09)
        slap = band(noise(rng, m), 60, 900) * decay(m, 0.018, 0.004) + 0.8 * osc(85, m) * decay(m, 0.03, 0.003)
        place(x, k * period, (0.9 + 0.1 * rng.uniform()) * slap, circular=True)
    t = time(n)
    x += 0.05 * np.sin(TWO_PI * 1150 * t + 0.3 * np.sin(TWO_PI * 7 * t))  # 2300 whole cycles: it loops
    x += 0.35 * band(noise(rng, n), 80, 1500, circular=True) * (0.7 + 0.3 * np.cos(TWO_PI * 7 * t))
    return band(x, 30, None, circular=True)


def horse_gallop(rng):
    """One second of gallop, two strides of three hoof beats on dirt, with the tack's jingle; a loop."""
    n = n_of(1.0)
    x = np.zeros(n)
    for stride in (0.0, 0.5):
        for beat, level in ((0.0, 1.0), (0.085, 0.8), (0.17, 0.95)):
            m = n_of(0.12)
            hoof = 1.3 * band(noise(rng, m), 70, 700) * decay(m, 0.018, 0.002) + 0.8 * osc(sweep(140, 70, m, 6), m) * decay(m, 0.03)
            hoof += 0.35 * band(noise(rng, m), 1500, 6000) * decay(m, 0.03, 0.006)
            place(x, n_of(stride + beat + rng.uniform(0, 0.006)), level * hoof, circular=True)
        jingle = sum(resonate(noise(rng, n_of(0.15)) * decay(n_of(0.15), 0.002, 0), f, 40) for f in (3300, 4950, 6150))
        place(x, n_of(stride + 0.28), 0.25 * jingle * decay(n_of(0.15), 0.05), circular=True)
    return room(x, 0.4, mix=0.12, circular=True)


def parachute_open(rng):
    n = n_of(1.3)
    t = np.linspace(0, 1, n)
    x = 0.6 * band(noise(rng, n), 200, 3000) * np.clip(t / 0.25, 0, 1) * np.exp(-t * 3)  # the canopy rushing out
    m = n_of(0.2)
    snap = band(noise(rng, m), 60, 1200) * decay(m, 0.03, 0.002) + 0.6 * osc(sweep(110, 55, m, 5), m) * decay(m, 0.06)
    place(x, n_of(0.28), 1.6 * snap)  # the canopy filling with a thump
    flutter = band(noise(rng, n), 100, 900) * (0.5 + 0.5 * np.sin(TWO_PI * 17 * time(n)))
    x += 0.2 * flutter * adsr(n, 0.35, 0.3, 0.3, 0.5)
    return room(x, 0.5, mix=0.15)


def box_land(rng):
    n = n_of(0.9)
    x = np.zeros(n)
    thud = 1.6 * band(noise(rng, n), 40, 600) * decay(n, 0.05, 0.002) + 1.2 * osc(sweep(120, 48, n, 7), n) * decay(n, 0.09)
    wood = sum(resonate(noise(rng, n) * decay(n, 0.002, 0), f, 60) for f in (190, 420, 710)) * decay(n, 0.07)
    x += thud + 0.8 * wood
    place(x, n_of(0.16), 0.35 * band(noise(rng, n_of(0.6)), 1500, 8000) * decay(n_of(0.6), 0.12, 0.02))  # dust and sand
    place(x, n_of(0.2), 0.3 * wood[: n_of(0.5)])  # a small bounce
    return room(x, 0.5, mix=0.18)


def alarm(rng):
    """A two-tone klaxon, three seconds: three rounds of high and low."""
    n = n_of(3.0)
    x = np.zeros(n)
    for k, f in enumerate((660, 520) * 3):
        m = n_of(0.5)
        tone = osc(f, m, "square", 20) * adsr(m, 0.01, 0.1, 0.9, 0.02)
        place(x, k * m, tone, circular=True)
    x = peak_eq(x, 1500, 6, 1.5, circular=True)  # the horn's bell
    return room(band(x, 300, 6000, circular=True), 0.6, mix=0.25, circular=True)


def escaping(rng):
    """The target breaking away: an urgent rising triple beep over a low pulse."""
    n = n_of(1.6)
    x = np.zeros(n)
    for k in range(6):
        m = n_of(0.11)
        f = 880 * 2 ** (k % 3 / 12 * 2)
        place(x, n_of(0.05 + k * 0.17 + (0.1 if k >= 3 else 0)), osc(f, m, "square", 8) * adsr(m, 0.005, 0.05, 0.7, 0.02))
    x += 0.5 * osc(55, n, "saw", 12) * adsr(n, 0.1, 0.3, 0.6, 0.4) * (0.6 + 0.4 * np.sin(TWO_PI * 6 * time(n)))
    return room(band(x, 40, 8000), 0.5, mix=0.2)


# ---------------------------------------------------------------- music and jingles

def brass(freq, seconds, rng, bright=1.0):
    """A horn-like tone: harmonics that open up as the note swells, a little vibrato."""
    n = n_of(seconds)
    env = adsr(n, 0.06, 0.25, 0.75, 0.12)
    vib = 1 + 0.004 * np.sin(TWO_PI * 5 * time(n)) * np.clip(time(n) / 0.3, 0, 1)
    ph = TWO_PI * np.cumsum(freq * vib) / SR
    out = np.zeros(n)
    for k in range(1, 14):
        if freq * k > SR * 0.45:
            break
        weight = (1 / k ** 1.3) * np.clip(env * bright * 1.4 - (k - 1) * 0.07, 0, 1)
        out += weight * np.sin(k * ph)
    return out * env


def pad(freqs, seconds, rng):
    n = n_of(seconds)
    out = np.zeros(n)
    for f in freqs:
        for detune in (-0.004, 0.004):
            out += osc(f * (1 + detune), n, "saw", 16, phase=rng.uniform(0, TWO_PI))
    return band(out, 80, 1800, 1) * adsr(n, 0.35, 1.0, 0.8, 0.6) / len(freqs)


def pluck_bass(freq, seconds):
    n = n_of(seconds)
    return (osc(freq, n) + 0.3 * osc(freq * 2, n) + 0.1 * osc(freq * 3, n)) * adsr(n, 0.005, 0.15, 0.5, 0.05)


def kick(rng):
    n = n_of(0.35)
    return osc(sweep(130, 48, n, 10), n) * decay(n, 0.12, 0.001) + 0.2 * band(noise(rng, n), 1000, 5000) * decay(n, 0.004)


def snare(rng):
    n = n_of(0.22)
    return 0.8 * band(noise(rng, n), 1200, 8000) * decay(n, 0.05, 0.001) + 0.5 * osc(190, n) * decay(n, 0.04)


def tom(rng, f=90):
    n = n_of(0.6)
    return osc(sweep(f * 1.5, f, n, 6), n) * decay(n, 0.18, 0.002) + 0.3 * band(noise(rng, n), 100, 1500) * decay(n, 0.03)


def hat(rng):
    n = n_of(0.06)
    return band(noise(rng, n), 7000, None) * decay(n, 0.012, 0.0005)


def music_menu(rng):
    """Sixteen seconds at 120 beats a minute, D minor: a pad of four chords, a horn theme, a marching
    snare and timpani; eight bars on a circle."""
    beat = 0.5
    n = n_of(16.0)
    x = np.zeros(n)
    chords = [(50, 53, 57), (46, 50, 53), (53, 57, 60), (48, 52, 55)]  # Dm Bb F C
    for i, chord in enumerate(chords):
        place(x, n_of(i * 4.0), 0.5 * pad([midi(m + 12) for m in chord], 4.6, rng), circular=True)
        for b in range(8):
            root = chord[0] - 12 if b % 2 == 0 else chord[0]
            place(x, n_of(i * 4.0 + b * beat), 0.35 * pluck_bass(midi(root), 0.45), circular=True)
    theme = [(62, 0, 1.5), (65, 1.5, 0.5), (69, 2, 2), (70, 4, 1), (69, 5, 1), (65, 6, 2),
             (65, 8, 1.5), (67, 9.5, 0.5), (69, 10, 1.5), (72, 11.5, 0.5), (67, 12, 1), (64, 13, 1), (62, 14, 2)]
    for note, start, length in theme:
        place(x, n_of(start * beat * 2), 0.32 * brass(midi(note), length * beat * 2 + 0.15, rng), circular=True)
    for b in range(32):
        t = b * beat
        if b % 4 == 0:
            place(x, n_of(t), 0.5 * tom(rng, 65), circular=True)
        place(x, n_of(t + beat / 2), 0.08 * snare(rng), circular=True)
        if b % 4 == 3:  # a little roll into the next bar
            for k in range(4):
                place(x, n_of(t + beat / 2 + k * beat / 8), 0.05 * (k + 1) * snare(rng), circular=True)
    return room(x, 2.2, bright=5000, mix=0.25, circular=True)


def music_ingame(rng):
    """Eight bars at 140 beats a minute in A minor: a driving bass ostinato, toms and hats, low string
    swells and a short horn call every other bar; on a circle, so it loops."""
    beat = 60 / 140
    bars = 8
    n = n_of(bars * 4 * beat)
    x = np.zeros(n)
    roots = [45, 45, 41, 40, 45, 45, 43, 40]  # A A F E A A G E
    for bar, root in enumerate(roots):
        t0 = bar * 4 * beat
        minor = 3 if root in (45, 40) else 4
        place(x, n_of(t0), 0.45 * pad([midi(root + 12), midi(root + 12 + minor), midi(root + 19)], 4 * beat + 0.4, rng),
              circular=True)
        for s in range(8):  # eighth notes
            accent = 1.0 if s in (0, 3, 6) else 0.6
            place(x, n_of(t0 + s * beat / 2), 0.4 * accent * pluck_bass(midi(root - 12 + (12 if s == 7 else 0)), beat / 2 - 0.02),
                  circular=True)
        for s in range(16):  # sixteenth hats
            place(x, n_of(t0 + s * beat / 4), (0.07 if s % 4 == 2 else 0.035) * hat(rng), circular=True)
        for s, f in ((0, 80), (3, 80), (6, 95), (8, 80), (11, 110), (14, 95)):
            place(x, n_of(t0 + s * beat / 4), 0.55 * tom(rng, f), circular=True)
        place(x, n_of(t0), 0.35 * kick(rng), circular=True)
        place(x, n_of(t0 + 2 * beat), 0.35 * kick(rng), circular=True)
        if bar % 2 == 1:
            for note, at, length in ((69, 0, 0.75), (72, 0.75, 0.25), (71, 1, 1.5)):
                place(x, n_of(t0 + at * beat), 0.25 * brass(midi(note), length * beat + 0.1, rng, 0.8), circular=True)
    return room(x, 1.6, bright=4500, mix=0.22, circular=True)


def sting(rng, notes, seconds, drum=None, mix=0.3):
    """A short phrase of horn notes (note, start beat, length beats at 0.25 s a beat) over an optional drum."""
    n = n_of(seconds)
    x = np.zeros(n)
    for note, start, length in notes:
        place(x, n_of(start * 0.25), 0.4 * brass(midi(note), length * 0.25, rng))
    if drum:
        for at in drum:
            place(x, n_of(at), 0.6 * tom(rng, 60))
    return room(x, 1.5, bright=5000, mix=mix)


def completed(rng):  # the objective done
    return sting(rng, [(67, 0, 1), (72, 1, 1), (76, 2, 4), (79, 2, 4)], 1.8)


def escaped(rng):  # the target got away
    return sting(rng, [(64, 0, 2), (63, 2, 2), (58, 4, 5), (51, 4, 5)], 2.0, drum=[0.0, 1.0])


def game_complete(rng):  # the level won
    notes = [(60, 0, 1), (64, 1, 1), (67, 2, 1), (72, 3, 3), (67, 6, 1), (72, 7, 5),
             (48, 3, 9), (55, 3, 9), (64, 7, 5), (76, 7, 5)]
    return sting(rng, notes, 3.0, drum=[0.75, 1.75, 2.0, 2.25])


def game_over(rng):  # the level lost
    notes = [(57, 0, 3), (53, 3, 3), (52, 6, 6), (45, 6, 6), (40, 6, 6)]
    x = sting(rng, notes, 3.0, drum=[0.0, 0.75, 1.5])
    n = len(x)
    return x + 0.15 * band(noise(rng, n), 30, 200) * adsr(n, 1.2, 1.0, 0.5, 1.0)


def chime(freq, seconds, rng):
    n = n_of(seconds)
    return sum(a * osc(freq * r, n) * decay(n, seconds / (2 + 2 * k)) for k, (r, a) in enumerate(((1, 1), (2.76, 0.4), (5.4, 0.2), (8.9, 0.1))))


def reward(rng):  # a reward granted: coins falling into a glittering chord
    n = n_of(1.3)
    x = np.zeros(n)
    for k, note in enumerate((76, 79, 84, 88)):
        place(x, n_of(0.07 * k), 0.4 * chime(midi(note), 1.1, rng))
    for at in rng.uniform(0, 0.6, 14):
        place(x, n_of(at), 0.25 * metal_click(rng, 0.15, (rng.uniform(3500, 5500), rng.uniform(6000, 8000)), 0.05, 60))
    return room(x, 0.8, bright=7000, mix=0.25)


def cash_count(rng):
    n = n_of(1.0)
    x = np.zeros(n)
    for k in range(10):
        place(x, n_of(0.08 * k), 0.5 * metal_click(rng, 0.08, (4200 + 90 * k, 6100), 0.02, 70))
    place(x, n_of(0.82), 0.4 * chime(midi(88), 0.18, rng))
    return room(x, 0.4, mix=0.15)


def check_point(rng):
    n = n_of(1.0)
    x = np.zeros(n)
    place(x, 0, 0.5 * chime(midi(79), 0.9, rng))
    place(x, n_of(0.14), 0.5 * chime(midi(84), 0.86, rng))
    return room(x, 0.6, mix=0.2)


def blip(freq_from, freq_to, seconds, shape="sine", body=0.0, rng=None):
    n = n_of(seconds)
    x = osc(np.linspace(freq_from, freq_to, n), n, shape, 6) * adsr(n, 0.003, seconds / 3, 0.3, seconds / 3)
    if body:
        m = n_of(0.012)
        x[:m] += body * band(rng.standard_normal(m), 1500, 7000) * decay(m, 0.002, 0)
    return x


def button_click(rng):  # a tactile tick with a soft tone under it
    x = fit(blip(1400, 1250, 0.06, body=0.9, rng=rng), 0.12)
    return room(x, 0.15, mix=0.1)


def play_button_click(rng):  # the pop-ups' confirm: two notes up
    x = np.zeros(n_of(0.3))
    place(x, 0, 0.8 * blip(midi(76), midi(76), 0.09, "square", 0.6, rng))
    place(x, n_of(0.08), 0.8 * blip(midi(83), midi(83), 0.14, "square"))
    return room(band(x, 200, 6000), 0.3, mix=0.15)


def ui_back(rng):  # going back: a step down
    x = np.zeros(n_of(0.25))
    place(x, 0, blip(midi(79), midi(79), 0.08, "square", 0.5, rng))
    place(x, n_of(0.07), blip(midi(72), midi(71), 0.13, "square"))
    return room(band(x, 200, 5000), 0.25, mix=0.12)


def ui_buy(rng):  # a purchase: the register's drawer and its bell
    x = np.zeros(n_of(0.9))
    m = n_of(0.08)
    place(x, 0, band(noise(rng, m), 300, 3000) * decay(m, 0.015) + metal_click(rng, 0.08, (1200, 2100), 0.01))
    place(x, n_of(0.09), 0.7 * chime(midi(96), 0.8, rng) + 0.5 * chime(midi(91), 0.8, rng))
    return room(x, 0.5, mix=0.15)


def ui_refused(rng):  # not enough cash: two low buzzes
    x = np.zeros(n_of(0.45))
    for k in range(2):
        m = n_of(0.13)
        place(x, n_of(0.17 * k), osc(150, m, "saw", 20) * adsr(m, 0.005, 0.05, 0.8, 0.02))
    return room(band(x, 100, 3500), 0.2, mix=0.1)


def ui_locked(rng):  # a locked item: a padlock's heavy clack
    x = np.zeros(n_of(0.35))
    place(x, 0, metal_click(rng, 0.2, (850, 1370, 2290, 3100), 0.03, 70))
    place(x, n_of(0.05), 0.6 * metal_click(rng, 0.2, (900, 1500, 2500), 0.025, 90))
    return room(x, 0.3, mix=0.12)


def headshot(rng):
    x = impact(rng, "flesh")
    n = len(x)
    x += 0.5 * sum(resonate(noise(rng, n) * decay(n, 0.001, 0), f, 30) for f in (1900, 3050, 4400)) * decay(n, 0.06)
    x += 0.6 * band(noise(rng, n), 2000, 8000) * decay(n, 0.01, 0.0002)
    return x


def hit(rng):  # a bullet hitting the player
    x = impact(rng, "flesh")
    n = len(x)
    return x + 0.5 * band(noise(rng, n), 200, 2000) * decay(n, 0.02, 0.001)


def pickup(rng):  # a gun taken up: cloth, then the gun's action checked
    x = np.zeros(n_of(0.4))
    m = n_of(0.12)
    place(x, 0, 0.5 * band(noise(rng, m), 300, 3000) * adsr(m, 0.02, 0.04, 0.3, 0.04))
    place(x, n_of(0.1), metal_click(rng, 0.06, (2100, 3300, 4700)))
    place(x, n_of(0.2), 1.2 * metal_click(rng, 0.09, (1800, 2800, 4100), 0.012))
    return room(x, 0.25, mix=0.12)


def full(rng):  # nothing to take: a dull tap
    x = np.zeros(n_of(0.3))
    place(x, 0, 0.8 * metal_click(rng, 0.1, (700, 1150), 0.015, 120))
    place(x, n_of(0.09), 0.5 * metal_click(rng, 0.1, (650, 1080), 0.015, 120))
    return room(band(x, 150, 4000), 0.2, mix=0.1)


# ---------------------------------------------------------------- the list

CLIPS = {
    "shot_pistol": shot_pistol, "shot_shotgun": shot_shotgun, "shot_mp5": shot_mp5, "shot_ak47": shot_ak47,
    "shot_m4": shot_m4, "shot_sniper": shot_sniper, "enemy_fire": enemy_fire, "empty_click": empty_click,
    "reload_pistol": reload_pistol, "reload_rifle": reload_rifle, "reload_shotgun": reload_shotgun,
    "reload_bolt": reload_bolt, "knife_swing": knife_swing, "grenade_throw": grenade_throw,
    "explosion_grenade": explosion_grenade, "explosion_barrel": explosion_barrel,
    "player_pain": player_pain, "player_death": player_death, "enemy_pain": enemy_pain,
    "enemy_death1": lambda r: enemy_death(r, 0), "enemy_death2": lambda r: enemy_death(r, 1),
    "enemy_death3": lambda r: enemy_death(r, 2), "alert1": alert1, "alert2": alert2,
    "civilian_scream": civilian_scream, "headshot": headshot, "hit": hit, "pickup": pickup, "full": full,
    "heli_rotor": heli_rotor, "horse_gallop": horse_gallop, "parachute_open": parachute_open, "box_land": box_land,
    "alarm": alarm, "escaping": escaping, "escaped": escaped, "completed": completed,
    "music_menu": music_menu, "music_ingame": music_ingame, "game_complete": game_complete, "game_over": game_over,
    "reward": reward, "cash_count": cash_count, "check_point": check_point, "button_click": button_click,
    "play_button_click": play_button_click, "ui_back": ui_back, "ui_buy": ui_buy, "ui_refused": ui_refused,
    "ui_locked": ui_locked,
}
for _k in range(4):
    CLIPS[f"footstep_sand{_k + 1}"] = lambda r: footstep(r, "sand")
    CLIPS[f"footstep_stone{_k + 1}"] = lambda r: footstep(r, "stone")
for _k in range(2):
    for _surface in ("stone", "sand", "metal", "flesh"):
        CLIPS[f"impact_{_surface}{_k + 1}"] = (lambda s: lambda r: impact(r, s))(_surface)


# ---------------------------------------------------------------- finishing

def finish(name, x):
    """DC removed, ends faded (loops excepted), brought to the loudness target under the peak limit."""
    loop = name in check_clips.LOOPS
    x = band(np.asarray(x, dtype=float), 18, None, 1, circular=loop)
    if not loop:
        fade = min(len(x) // 4, n_of(0.012))
        x[-fade:] *= np.linspace(1, 0, fade)
        x[: n_of(0.0005)] *= np.linspace(0, 1, n_of(0.0005))
    x /= np.max(np.abs(x)) + 1e-12
    for _ in range(8):
        gain = 10 ** ((check_clips.TARGET_LUFS - measure(x)) / 20)
        x = x * gain
        peak = np.max(np.abs(x))
        if peak <= check_clips.PEAK_LIMIT * 0.995:
            break
        # Too peaky for the target: round the peaks off (a soft limiter), then measure again.
        ceiling = check_clips.PEAK_LIMIT * 0.97
        x = np.where(np.abs(x) > ceiling * 0.7,
                     np.sign(x) * (ceiling * 0.7 + ceiling * 0.3 * np.tanh((np.abs(x) - ceiling * 0.7) / (ceiling * 0.3))), x)
    return x


def measure(x):
    return check_clips.loudness([list(map(float, x))])


def write(path, x):
    pcm = np.clip(np.round(x * 32767), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SR)
        w.writeframes(pcm.tobytes())


def update_index(lengths):
    """Rewrites the AudioClip block of the asset index, one clip a line, leaving the rest as it is."""
    path = os.path.join(ROOT, "assets.json")
    with open(path) as f:
        text = f.read()
    clips = {k: v["length"] for k, v in json.loads(text)["AudioClip"].items()}
    if set(lengths) == set(CLIPS):
        clips = {}  # a full run: the index holds exactly the generator's clips
    clips.update(lengths)
    body = ",\n".join(f'    "{k}": {{"length": {v}}}' for k, v in sorted(clips.items()))
    text = re.sub(r'"AudioClip": \{.*?\n  \}', '"AudioClip": {\n' + body + "\n  }", text, count=1, flags=re.S)
    with open(path, "w") as f:
        f.write(text)


def main():
    wanted = sys.argv[1:] or sorted(CLIPS)
    unknown = [w for w in wanted if w not in CLIPS]
    if unknown:
        sys.exit(f"no such clip: {', '.join(unknown)}")
    folder = os.path.join(ROOT, "clips")
    os.makedirs(folder, exist_ok=True)
    lengths = {}
    for name in wanted:
        x = finish(name, CLIPS[name](rng_for(name)))
        write(os.path.join(folder, name + ".wav"), x)
        lengths[name] = round(len(x) / SR, 3)
        print(f"made clips/{name}.wav  {lengths[name]:.3f} s")
    update_index(lengths)


if __name__ == "__main__":
    main()
