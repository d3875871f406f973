#!/usr/bin/env python3
"""Packs the game's sound clips for the browser's download: every clip of assets/clips (16-bit PCM at
the mixer's 48 kHz, made by tools/make_sounds.py) becomes an 8-bit mu-law WAV (G.711) at the same rate
and of the same length, half the bytes, which SDL's WAV reader decodes itself. Mu-law keeps every
frequency of the clip and an error that follows its level, about 37 dB under the signal at any
loudness; a sample is never rounded up past the checker's peak limit. The desktop keeps the 16-bit
clips; tools/check_clips.py --page checks the packed ones against them.

    tools/pack_clips.py SOURCE_CLIPS OUT_DIR     (OUT_DIR then holds exactly one .wav per source clip)

Standard library only. The same input gives the same bytes."""
import array
import os
import struct
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_clips  # noqa: E402  (mu-law as the checker reads it, and the peak limit)


def encode_table():
    """For every 16-bit sample the byte whose value is nearest, never louder than the peak limit when
    the sample itself is not."""
    levels = sorted(set(check_clips.MULAW_DECODE))
    code_of = {}
    for c in range(256):
        code_of.setdefault(check_clips.MULAW_DECODE[c], c)
    limit = check_clips.PEAK_LIMIT * 32768
    table = bytearray(65536)
    at = 0
    for v in range(-32768, 32768):
        while at + 1 < len(levels) and abs(levels[at + 1] - v) <= abs(levels[at] - v):
            at += 1
        best = levels[at]
        if abs(best) > limit >= abs(v):  # one level nearer zero
            best = levels[at + 1] if best < 0 else levels[at - 1]
        table[v & 0xFFFF] = code_of[best]
    return bytes(table)


def encode(pcm, table):
    """Mu-law bytes of 16-bit samples (an array('h')) through encode_table()."""
    return bytes(table[s & 0xFFFF] for s in pcm)


def mulaw_wav(rate, channels, data):
    """A WAV file of mu-law bytes: its format, its length in sample frames (the fact chunk every
    non-PCM WAV has), its samples."""
    fmt = struct.pack("<HHIIHHH", check_clips.MULAW_TAG, channels, rate, rate * channels, channels, 8, 0)
    fact = struct.pack("<I", len(data) // channels)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"fact" + struct.pack("<I", 4) + fact
    body += b"data" + struct.pack("<I", len(data)) + data + (b"\0" if len(data) & 1 else b"")
    return b"RIFF" + struct.pack("<I", len(body)) + body


def read_pcm16(path):
    with wave.open(path, "rb") as w:
        if w.getsampwidth() != 2:
            raise ValueError(f"{path}: {8 * w.getsampwidth()}-bit; the clips are 16-bit PCM")
        rate, channels, data = w.getframerate(), w.getnchannels(), w.readframes(w.getnframes())
    pcm = array.array("h")
    pcm.frombytes(data)
    if sys.byteorder == "big":
        pcm.byteswap()
    return rate, channels, pcm


def pack(source, out):
    os.makedirs(out, exist_ok=True)
    names = sorted(n for n in os.listdir(source) if n.endswith(".wav"))
    table = encode_table()
    for name in names:
        rate, channels, pcm = read_pcm16(os.path.join(source, name))
        target = os.path.join(out, name)
        with open(target + ".part", "wb") as f:
            f.write(mulaw_wav(rate, channels, encode(pcm, table)))
        os.replace(target + ".part", target)
    for stale in {n for n in os.listdir(out) if n.endswith(".wav")} - set(names):
        os.remove(os.path.join(out, stale))
    return names


def main():
    if len(sys.argv) != 3:
        print(__doc__.split("\n\n")[1].strip(), file=sys.stderr)
        return 2
    try:
        names = pack(sys.argv[1], sys.argv[2])
    except (OSError, ValueError, wave.Error, EOFError) as e:
        print(f"pack_clips: {e}", file=sys.stderr)
        return 1
    total = sum(os.path.getsize(os.path.join(sys.argv[2], n)) for n in names)
    print(f"pack_clips: {len(names)} clips packed for the page, {total / (1 << 20):.2f} MiB")
    return 0


if __name__ == "__main__":
    sys.exit(main())
