#!/usr/bin/env python3
"""Checks the game's sound clips (assets/clips/*.wav) against the rules the sound generator
(tools/make_sounds.py) makes them by, so a clip edited or added by hand cannot slip out of the mix:

- every clip of the asset index (assets/assets.json) has its file, and every file is in the index;
- 16-bit PCM at the mixer's 48 kHz, mono unless listed in STEREO, as long as the index says (to 20 ms);
- one loudness for all: the loudest 400 ms of each clip (K-weighted, as broadcast loudness meters
  measure it) at TARGET_LUFS, within TOLERANCE_LU, and no sample above PEAK_LIMIT;
- the clips that loop (LOOPS) join their end to their start without a step;
- all clips together within BUDGET_BYTES.

`--page DIR` checks the clips packed for the browser's download (tools/pack_clips.py) instead: the same
rules with 8-bit mu-law in place of 16-bit PCM, each clip's error at least MIN_PAGE_SNR_DB under its
16-bit original's signal, and no size budget (they are half the originals' size).

Standard library only, so it runs wherever the tests run. Prints one line per problem and exits 1 if
there is any. `--report` also prints every clip's figures."""
import array
import json
import math
import os
import struct
import sys

RATE = 48000
TARGET_LUFS = -20.0
TOLERANCE_LU = 0.75
PEAK_LIMIT = 0.891  # -1 dBFS
BUDGET_BYTES = 8 << 20
LOOPS = {"music_menu", "music_ingame", "heli_rotor", "horse_gallop"}
STEREO = set()
MIN_PAGE_SNR_DB = 30.0
PCM16, MULAW = "16-bit PCM", "8-bit mu-law"
MULAW_TAG = 7

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")

# K-weighting at 48 kHz: a high shelf for the head's effect, then a high pass (ITU-R BS.1770).
K_STAGES = (
    ((1.53512485958697, -2.69169618940638, 1.19839281085285), (-1.69065929318241, 0.73248077421585)),
    ((1.0, -2.0, 1.0), (-1.99004745483398, 0.99007225036621)),
)


def k_weighted(samples):
    x = samples
    for (b0, b1, b2), (a1, a2) in K_STAGES:
        y = array.array("d", bytes(8 * len(x)))
        x1 = x2 = y1 = y2 = 0.0
        for i, v in enumerate(x):
            out = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
            x2, x1, y2, y1 = x1, v, y1, out
            y[i] = out
        x = y
    return x


def loudness(channels):
    """The loudest momentary loudness (400 ms windows every 100 ms) in LUFS; a clip shorter than a
    window counts as if followed by silence."""
    window, hop = int(0.4 * RATE), int(0.1 * RATE)
    n = len(channels[0])
    sums = None
    for ch in channels:
        w = k_weighted(ch)
        acc = array.array("d", [0.0]) * (n + 1)
        total = 0.0
        for i, v in enumerate(w):
            total += v * v
            acc[i + 1] = total
        sums = acc if sums is None else array.array("d", (a + b for a, b in zip(sums, acc)))
    best = 0.0
    start = 0
    while True:
        end = min(n, start + window)
        best = max(best, (sums[end] - sums[start]) / window)
        if end >= n:
            break
        start += hop
    return -0.691 + 10 * math.log10(best) if best > 0 else -200.0


def mulaw_value(code):
    """The 16-bit sample a mu-law byte stands for (G.711, as SDL decodes it)."""
    c = ~code & 0xFF
    exponent, mantissa = (c >> 4) & 7, c & 0x0F
    magnitude = (((mantissa << 3) + 0x84) << exponent) - 0x84
    return -magnitude if c & 0x80 else magnitude


MULAW_DECODE = [mulaw_value(c) for c in range(256)]


def read(path):
    """(rate, form, channel count, samples per channel as floats in [-1, 1)); the samples are None for
    a form the game's clips do not take. Raises ValueError for a file that is not a readable WAV."""
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 12 or data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a WAV file")
    fmt = samples = None
    at = 12
    while at + 8 <= len(data) and samples is None:
        kind, length = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + length]
        if kind == b"fmt " and len(body) >= 16:
            fmt = struct.unpack_from("<HHIIHH", body, 0)
        elif kind == b"data":
            samples = body
        at += 8 + length + (length & 1)
    if fmt is None or samples is None:
        raise ValueError("no format chunk" if fmt is None else "no samples")
    tag, count, rate, _, _, bits = fmt
    if count < 1:
        raise ValueError("no channels")
    if tag == 1 and bits == 16:
        pcm = array.array("h")
        pcm.frombytes(samples[:len(samples) // 2 * 2])
        if sys.byteorder == "big":
            pcm.byteswap()
        values, form = pcm, PCM16
    elif tag == MULAW_TAG and bits == 8:
        values, form = [MULAW_DECODE[b] for b in samples], MULAW
    else:
        return rate, f"{bits}-bit format {tag}", count, None
    channels = [array.array("d", (s / 32768.0 for s in values[c::count])) for c in range(count)]
    return rate, form, count, channels


def snr_db(original, packed):
    """How far the packed clip's error stays under the original's signal."""
    signal = sum(v * v for ch in original for v in ch)
    error = sum((a - b) ** 2 for ca, cb in zip(original, packed) for a, b in zip(ca, cb))
    if len(original[0]) != len(packed[0]):
        return -200.0
    return 10 * math.log10(signal / error) if error > 0 else 200.0


def seam_step(ch):
    """How far the wrap from the last sample to the first stands out from the clip's own steps."""
    steps = sorted(abs(ch[i + 1] - ch[i]) for i in range(0, len(ch) - 1, 7))
    typical = steps[int(len(steps) * 0.999)] if steps else 0.0
    wrap = abs(ch[0] - ch[-1])
    return wrap, typical


def check(root, report=False, page=None):
    """The problems of the clips under root, or with page of the packed ones in that folder."""
    problems = []
    with open(os.path.join(root, "assets.json")) as f:
        index = json.load(f).get("AudioClip", {})
    folder = page or os.path.join(root, "clips")
    form = MULAW if page else PCM16
    files = {name[:-4] for name in os.listdir(folder) if name.endswith(".wav")}
    for name in sorted(set(index) - files):
        problems.append(f"clips/{name}.wav: missing, though the asset index names the clip")
    for name in sorted(files - set(index)):
        problems.append(f"clips/{name}.wav: not in the asset index")
    total = 0
    for name in sorted(files & set(index)):
        path = os.path.join(folder, name + ".wav")
        total += os.path.getsize(path)
        where = os.path.join(page, name + ".wav") if page else f"clips/{name}.wav"
        try:
            rate, found, count, channels = read(path)
        except (OSError, ValueError, struct.error) as e:
            problems.append(f"{where}: not a readable WAV ({e})")
            continue
        if rate != RATE or found != form:
            problems.append(f"{where}: {rate} Hz {found}; {'the page' if page else 'the'} clips are {form} at {RATE} Hz")
            continue
        if count != (2 if name in STEREO else 1):
            problems.append(f"{where}: {count} channels; only {sorted(STEREO) or 'no clips'} are stereo")
        seconds = len(channels[0]) / RATE
        length = float(index[name].get("length", 0))
        if abs(seconds - length) > 0.02:
            problems.append(f"{where}: lasts {seconds:.3f} s but the asset index says {length}")
        peak = max(max(abs(v) for v in ch) for ch in channels)
        lufs = loudness(channels)
        if abs(lufs - TARGET_LUFS) > TOLERANCE_LU:
            problems.append(f"{where}: loudness {lufs:.2f} LUFS; every clip is {TARGET_LUFS} LUFS ± {TOLERANCE_LU}")
        if peak > PEAK_LIMIT:
            problems.append(f"{where}: peaks at {20 * math.log10(peak):.2f} dBFS, above -1 dBFS")
        seam = ""
        if name in LOOPS:
            wrap, typical = max(seam_step(ch) for ch in channels)
            seam = f" seam {wrap:.4f}/{typical:.4f}"
            if wrap > max(typical, 1e-3):
                problems.append(f"{where}: loops with a step of {wrap:.4f} where its own steps stay under {typical:.4f}")
        quality = ""
        if page:
            try:
                snr = snr_db(read(os.path.join(root, "clips", name + ".wav"))[3], channels)
            except (OSError, ValueError, struct.error, TypeError):
                snr = -200.0
            quality = f"  {snr:.1f} dB under the original"
            if snr < MIN_PAGE_SNR_DB:
                problems.append(f"{where}: its error is {snr:.1f} dB under its 16-bit original's signal; "
                                f"the page's clips stay {MIN_PAGE_SNR_DB} dB under")
        if report:
            print(f"{name:24s} {seconds:6.3f} s  {lufs:7.2f} LUFS  peak {20 * math.log10(max(peak, 1e-9)):6.2f} dBFS{seam}{quality}")
    if total > BUDGET_BYTES and not page:
        problems.append(f"clips: {total} bytes in all, more than the budget of {BUDGET_BYTES}")
    if report:
        print(f"{len(files)} clips, {total / (1 << 20):.2f} MiB")
    return problems


def main():
    root, page = ROOT, None
    args = [a for a in sys.argv[1:] if a != "--report"]
    if len(args) >= 2 and args[0] == "--page":
        page = args[1]
        args = args[2:]
    if args:
        root = args[0]
    problems = check(root, "--report" in sys.argv, page)
    for p in problems:
        print(p)
    print(f"clip check: {len(problems)} problem{'' if len(problems) == 1 else 's'}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
