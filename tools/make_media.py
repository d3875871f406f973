#!/usr/bin/env python3
"""Generates the game's small placeholder media from the asset index (assets/assets.json):
a WAV file assets/clips/<name>.wav for every AudioClip, as long as the index says, and a PNG picture
assets/pictures/<name>.png for every Sprite, at its width and height. Files that exist are kept unless
--force is given. Only the Python standard library is used."""
import json
import math
import os
import random
import struct
import sys
import wave
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
RATE = 16000


def tone_for(name):
    """A sound that fits the clip's name: shots are noise bursts, alerts and voices rising tones,
    music a looping chord pattern, everything else a short chime."""
    rnd = random.Random(name)
    if "fire" in name or "shot" in name or "hit" in name or "blast" in name:
        return lambda t, length: rnd.uniform(-1, 1) * math.exp(-t * 18)
    if name.startswith("music") or "loop" in name:
        notes = [220.0, 277.18, 329.63, 277.18]
        return lambda t, length: 0.35 * (math.sin(2 * math.pi * notes[int(t * 2) % 4] * t) +
                                         0.5 * math.sin(2 * math.pi * notes[int(t * 2) % 4] * 1.5 * t))
    base = 300 + (sum(map(ord, name)) % 7) * 60
    return lambda t, length: 0.6 * math.sin(2 * math.pi * (base + 200 * t / max(length, 0.01)) * t) * \
        min(1.0, (length - t) * 20, t * 200)


def write_wav(path, name, length):
    frames = max(1, int(round(length * RATE)))
    f = tone_for(name)
    data = bytearray()
    for i in range(frames):
        v = max(-1.0, min(1.0, f(i / RATE, length)))
        data += struct.pack("<h", int(v * 20000))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


def write_png(path, name, width, height):
    # Light grey, so that the look's colour gives the hue.
    rnd = random.Random(name)
    base = [235, 235, 235]
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            # Bricks for walls, speckles for everything else.
            if "wall" in name or "brick" in name:
                mortar = y % 16 == 0 or (x + (8 if (y // 16) % 2 else 0)) % 32 == 0
                shade = 0.55 if mortar else 1.0 - rnd.random() * 0.15
            else:
                shade = 0.8 + rnd.random() * 0.2
            rows += bytes(int(c * shade) for c in base) + b"\xff"

    def chunk(kind, payload):
        c = kind + payload
        return struct.pack(">I", len(payload)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


def main():
    force = "--force" in sys.argv
    with open(os.path.join(ROOT, "assets.json")) as f:
        index = json.load(f)
    made = 0
    for folder, kind in (("clips", "AudioClip"), ("pictures", "Sprite")):
        os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
        for name, data in sorted(index.get(kind, {}).items()):
            if "/" in name or "\\" in name or name in (".", ".."):
                print(f"skipped {kind} {name!r}: not a plain file name", file=sys.stderr)
                continue
            path = os.path.join(ROOT, folder, name + (".wav" if kind == "AudioClip" else ".png"))
            if os.path.exists(path) and not force:
                continue
            if kind == "AudioClip":
                write_wav(path, name, float(data.get("length", 1)))
            else:
                write_png(path, name, max(1, int(data.get("width", 64) or 64)), max(1, int(data.get("height", 64) or 64)))
            made += 1
            print("made", os.path.relpath(path, os.path.join(ROOT, "..")))
    print(f"{made} files made")


if __name__ == "__main__":
    main()
