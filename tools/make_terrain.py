#!/usr/bin/env python3
"""Generates the ground of every level of the level scene as a height field, assets/terrain/<name>.terrain
(laid out as docs/terrain.md says), from the scene itself: each level's Ground object names its file and
size in its Terrain component, and everything else the level holds (soldiers, their waypoints, the
player's start, cover, props, triggers) gets a flat pad at height 0 under it, so that what the level
designer placed on the old flat ground stands on the new one. Between the pads the ground rolls gently;
beyond the outermost of them it rises into the hills, dunes or ridges that frame the level. The four
layers (sand, grass, rock, road) are painted per level: its own ground, patches of another, its roads
and tracks, and rock where the ground is steep or high. Only the Python standard library is used.

    tools/make_terrain.py           write the terrain of every level
    tools/make_terrain.py 0 4       write only those levels'"""
import json
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCENE = os.path.join(HERE, "..", "assets", "scenes", "RuinsGame.json")
FOLDER = os.path.join(HERE, "..", "assets", "terrain")

SAND, GRASS, ROCK, ROAD = range(4)
SPACING = 2.0  # metres between grid points

# Per level: its own ground, patches of another, how high the hills around it rise and how much the
# ground between the pads rolls, its roads as (from, to, width) and the yards levelled flat as
# (x0, z0, x1, z1), in the level's own x, z.
LEVELS = {
    0: dict(place="outpost", base=SAND, patches=ROCK, hills=9.0, roll=0.6, seed=11, ridged=False,
            roads=[((0, -20), (0, 27), 4.0)]),
    1: dict(place="checkpoint", base=SAND, patches=GRASS, hills=6.0, roll=0.4, seed=23, ridged=False,
            roads=[((0, -45), (0, 105), 11.0)]),
    2: dict(place="sentries", base=ROCK, patches=SAND, hills=13.0, roll=0.5, seed=37, ridged=True,
            roads=[((0, -10), (0, 40), 3.5)]),
    3: dict(place="sniper range", base=ROCK, patches=SAND, hills=11.0, roll=0.5, seed=41, ridged=True,
            roads=[]),
    4: dict(place="courier's road", base=GRASS, patches=SAND, hills=7.0, roll=0.4, seed=53, ridged=False,
            roads=[((0, -45), (0, 105), 7.0)]),
    5: dict(place="bomber's market", base=SAND, patches=ROCK, hills=6.0, roll=0.3, seed=67, ridged=False,
            roads=[((0, -10), (0, 62), 6.0), ((-14, 52), (14, 52), 8.0), ((-12, 60), (12, 60), 6.0)]),
    6: dict(place="escort's landing zone", base=GRASS, patches=SAND, hills=8.0, roll=0.5, seed=71, ridged=False,
            roads=[((0, -5), (0, 12), 4.0), ((0, 12), (24, 34), 4.0)]),
    7: dict(place="supply drop", base=GRASS, patches=SAND, hills=9.0, roll=0.6, seed=83, ridged=True,
            roads=[((-30, 4), (0, 30), 3.0), ((0, 30), (30, 50), 3.0)]),
    8: dict(place="ranch", base=GRASS, patches=SAND, hills=7.0, roll=0.5, seed=97, ridged=False,
            roads=[((0, -10), (0, 48), 3.5), ((0, 36), (-20, 40), 3.5)], flats=[(-14, -6, 16, 26)]),
}


# ---------------------------------------------------------------- noise


def hash01(seed, x, y):
    h = (x * 374761393 + y * 668265263 + seed * 2147483647) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0


def value_noise(seed, x, z):
    """Smooth noise in 0..1 with features about 1 unit across."""
    x0, z0 = math.floor(x), math.floor(z)
    tx, tz = x - x0, z - z0
    tx, tz = tx * tx * (3 - 2 * tx), tz * tz * (3 - 2 * tz)
    a = hash01(seed, x0, z0) + (hash01(seed, x0 + 1, z0) - hash01(seed, x0, z0)) * tx
    b = hash01(seed, x0, z0 + 1) + (hash01(seed, x0 + 1, z0 + 1) - hash01(seed, x0, z0 + 1)) * tx
    return a + (b - a) * tz


def fractal(seed, x, z, size, octaves=3):
    total, weight, amplitude, frequency = 0.0, 0.0, 1.0, 1.0 / size
    for i in range(octaves):
        total += value_noise(seed + i * 101, x * frequency, z * frequency) * amplitude
        weight += amplitude
        amplitude *= 0.5
        frequency *= 2.0
    return total / weight


def smoothstep(a, b, v):
    if b <= a:
        return 1.0 if v >= b else 0.0
    t = min(1.0, max(0.0, (v - a) / (b - a)))
    return t * t * (3 - 2 * t)


# ---------------------------------------------------------------- the scene


def yaw_of(o):
    r = o.get("rotation", [0, 0, 0])
    return math.radians(r[1] if len(r) > 1 else 0)


def footprint(o, scale):
    """Half the diagonal across x and z of the largest box a component of o declares, scaled."""
    half = 0.0
    for c in o.get("components", []):
        f = c.get("fields", {})
        size = f.get("size")
        if c["type"] in ("BoxCollider", "NavObstacle", "Look") and isinstance(size, list) and len(size) == 3:
            half = max(half, math.hypot(size[0] * scale[0], size[2] * scale[2]) / 2)
        if c["type"] in ("SphereCollider", "CharacterBody") and isinstance(f.get("radius"), (int, float)):
            half = max(half, f["radius"] * max(scale[0], scale[2]))
    return half


def bottom(o, y, scale):
    """How high above the level's ground the lowest part of o is."""
    low = y
    for c in o.get("components", []):
        f = c.get("fields", {})
        size = f.get("size")
        if c["type"] in ("BoxCollider", "NavObstacle") and isinstance(size, list) and len(size) == 3:
            centre = f.get("center", [0, 0, 0])
            low = min(low, y + (centre[1] - size[1] / 2) * scale[1])
    return low


def pads_of(level, start):
    """(x, z, radius) of everything the level holds that stands on or near the ground, in its own space."""
    pads = [(start[0], start[2], 3.0)]

    def walk(o, origin, yaw, scale):
        if o.get("name") == "Ground":
            return
        p = o.get("position", [0, 0, 0])
        s = o.get("scale", [1, 1, 1])
        local = [p[0] * scale[0], p[1] * scale[1], p[2] * scale[2]]
        at = [origin[0] + local[0] * math.cos(yaw) + local[2] * math.sin(yaw), origin[1] + local[1],
              origin[2] - local[0] * math.sin(yaw) + local[2] * math.cos(yaw)]
        own_scale = [scale[i] * s[i] for i in range(3)]
        if bottom(o, at[1], own_scale) < 1.6:
            pads.append((at[0], at[2], max(2.0, footprint(o, own_scale) + 1.0)))
        for child in o.get("children", []):
            walk(child, at, yaw + yaw_of(o), own_scale)

    for child in level.get("children", []):
        walk(child, [0, 0, 0], 0.0, [1, 1, 1])
    return pads


def terrain_of(level):
    for o in level.get("children", []):
        if o.get("name") == "Ground":
            for c in o.get("components", []):
                if c["type"] == "Terrain":
                    return o, c["fields"]
    return None, None


# ---------------------------------------------------------------- the ground


def segment_distance(px, pz, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    t = ((px - ax) * dx + (pz - az) * dz) / (dx * dx + dz * dz or 1)
    t = max(0.0, min(1.0, t))
    return math.hypot(px - ax - dx * t, pz - az - dz * t)


def make_level(index, level, start):
    style = LEVELS[index]
    ground, fields = terrain_of(level)
    if not ground:
        return None
    size_x, size_z = fields["size"]
    gx, _, gz = ground.get("position", [0, 0, 0])
    columns, rows = int(round(size_x / SPACING)) + 1, int(round(size_z / SPACING)) + 1
    pads = pads_of(level, start)
    # The play area: every pad's reach, plus a margin before the hills start.
    min_x = min(x - r for x, _, r in pads) - 6
    max_x = max(x + r for x, _, r in pads) + 6
    min_z = min(z - r for _, z, r in pads) - 6
    max_z = max(z + r for _, z, r in pads) + 6
    seed = style["seed"]
    heights, shares = [], []
    for row in range(rows):
        for column in range(columns):
            x = gx + (column / (columns - 1) - 0.5) * size_x
            z = gz + (row / (rows - 1) - 0.5) * size_z
            # Rolling ground, and hills outside the play area.
            h = (fractal(seed, x, z, 18.0) - 0.5) * 2 * style["roll"]
            outside = math.hypot(max(min_x - x, 0, x - max_x), max(min_z - z, 0, z - max_z))
            rise = smoothstep(0, 22, outside)
            shape = fractal(seed + 7, x, z, 26.0, 4)
            if style["ridged"]:
                shape = 1 - abs(shape * 2 - 1)
            hill = style["hills"] * rise * (0.45 + 0.75 * shape)
            h += hill
            # Flat where the level's things stand.
            flat = 0.0
            for px, pz, r in pads:
                d = math.hypot(x - px, z - pz)
                if d < r + 5:
                    flat = max(flat, 1 - smoothstep(r, r + 5, d))
            for x0, z0, x1, z1 in style.get("flats", []):
                d = math.hypot(max(x0 - x, 0, x - x1), max(z0 - z, 0, z - z1))
                flat = max(flat, 1 - smoothstep(0, 5, d))
            h *= 1 - flat
            heights.append(h)
            # The pictures' shares.
            w = [0.0, 0.0, 0.0, 0.0]
            w[style["base"]] = 1.0
            patch = smoothstep(0.55, 0.7, fractal(seed + 13, x, z, 12.0))
            w[style["patches"]] += patch * 0.9
            road = 0.0
            for a, b, width in style["roads"]:
                d = segment_distance(x, z, a, b)
                road = max(road, 1 - smoothstep(width / 2 - 0.5, width / 2 + 1.0, d))
            w[ROAD] += road * 3
            w[ROCK] += smoothstep(0.35, 0.75, hill / style["hills"]) * 1.5
            shares.append(w)
    # Rock where the ground is steep.
    for row in range(rows):
        for column in range(columns):
            i = row * columns + column
            c0, c1 = max(column - 1, 0), min(column + 1, columns - 1)
            r0, r1 = max(row - 1, 0), min(row + 1, rows - 1)
            sx = (heights[row * columns + c1] - heights[row * columns + c0]) / ((c1 - c0) * SPACING)
            sz = (heights[r1 * columns + column] - heights[r0 * columns + column]) / ((r1 - r0) * SPACING)
            shares[i][ROCK] += smoothstep(0.35, 0.8, math.hypot(sx, sz)) * 3
    return fields["heights"], columns, rows, heights, shares


def encode(columns, rows, heights, shares):
    # The finest power-of-two height step that reaches the farthest height: whole steps keep 0 exact.
    reach = max(abs(h) for h in heights)
    scale = 1.0 / 4096
    while scale * 32767 < reach and scale < 0.25:
        scale *= 2
    out = bytearray(b"TERR")
    out += struct.pack("<IIIf", 1, columns, rows, scale)
    for h in heights:
        out += struct.pack("<h", max(-32767, min(32767, int(round(h / scale)))))
    for w in shares:
        total = sum(w)
        q = [int(round(v / total * 255)) for v in w]
        if sum(q) == 0:
            q[0] = 255
        out += bytes(q)
    return bytes(out)


def main(only):
    with open(SCENE) as f:
        scene = json.load(f)
    roots = scene["objects"] if isinstance(scene, dict) else scene
    levels = next(o for o in roots if o.get("name") == "Levels")
    poses = next(o for o in roots if o.get("name") == "Poses")
    os.makedirs(FOLDER, exist_ok=True)
    for level in levels.get("children", []):
        name = level.get("name", "")
        if not name.startswith("L") or not name[1:].isdigit():
            continue
        index = int(name[1:])
        if only and index not in only:
            continue
        origin = level.get("position", [0, 0, 0])
        start = next((p["position"] for p in poses.get("children", []) if p.get("name") == "Start%d" % index), origin)
        start = [start[i] - origin[i] for i in range(3)]
        made = make_level(index, level, start)
        if not made:
            print("level", name, "has no Ground with a Terrain; skipped")
            continue
        file_name, columns, rows, heights, shares = made
        path = os.path.join(FOLDER, file_name + ".terrain")
        with open(path, "wb") as f:
            f.write(encode(columns, rows, heights, shares))
        print("wrote", os.path.relpath(path), "(%s, %d x %d points, %.1f to %.1f m)" %
              (LEVELS[index]["place"], columns, rows, min(heights), max(heights)))


if __name__ == "__main__":
    main({int(a) for a in sys.argv[1:]})
