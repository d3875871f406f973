#!/usr/bin/env python3
"""Generates the game's placeholder pictures from the asset index (assets/assets.json): a PNG picture
assets/pictures/<name>.png for every Sprite, at its width and height. Files that exist are kept unless
--force is given. Only the Python standard library is used. (The clips are tools/make_sounds.py's.)"""
import json
import os
import random
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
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
    for folder, kind in (("pictures", "Sprite"),):
        os.makedirs(os.path.join(ROOT, folder), exist_ok=True)
        for name, data in sorted(index.get(kind, {}).items()):
            if "/" in name or "\\" in name or name in (".", ".."):
                print(f"skipped {kind} {name!r}: not a plain file name", file=sys.stderr)
                continue
            path = os.path.join(ROOT, folder, name + ".png")
            if os.path.exists(path) and not force:
                continue
            write_png(path, name, max(1, int(data.get("width", 64) or 64)), max(1, int(data.get("height", 64) or 64)))
            made += 1
            print("made", os.path.relpath(path, os.path.join(ROOT, "..")))
    print(f"{made} files made")


if __name__ == "__main__":
    main()
