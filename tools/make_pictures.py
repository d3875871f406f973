#!/usr/bin/python3
"""Draws the game's interface pictures into assets/pictures/<name>.png and writes their sizes (and the
nine-slice borders of the theme's frames) into the asset index (assets/assets.json): the guns and the
grenade as the store and the HUD show them, a portrait of each player character, the backdrop of the
menus and loading screens, the title, the icons, and the interface theme (buttons in their three
states, panel frame, owned and equipped badges).

    tools/make_pictures.py            # all pictures
    tools/make_pictures.py gun_ak47   # only these

Everything is drawn in 2D with anti-aliased shapes (each picture at three times its size, then
averaged down). Needs numpy (Debian's python3-numpy, hence /usr/bin/python3). Terrain and model
textures (ground, wall) are not drawn here."""
import json
import math
import os
import re
import struct
import sys
import zlib

import numpy as np

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
SS = 3  # supersampling


def rgb(hex_colour, alpha=1.0):
    h = hex_colour.lstrip("#")
    return np.array([int(h[i:i + 2], 16) / 255 for i in (0, 2, 4)] + [alpha])


class Canvas:
    """RGBA floats, premultiplied, drawn at SS times the final size; y grows downwards."""

    def __init__(self, w, h, background=None):
        self.w, self.h = w, h
        self.px = np.zeros((h * SS, w * SS, 4))
        ys, xs = np.mgrid[0:h * SS, 0:w * SS]
        self.x = (xs + 0.5) / SS
        self.y = (ys + 0.5) / SS
        if background is not None:
            self.fill(np.ones_like(self.x, dtype=bool), background)

    def fill(self, mask, colour):
        """Paints colour (an RGBA, or an array of them per pixel) where mask holds (bool or 0..1)."""
        m = np.asarray(mask, dtype=float)
        c = np.broadcast_to(colour, self.px.shape) if np.ndim(colour) == 3 else np.asarray(colour)
        a = m * (c[..., 3] if np.ndim(colour) == 3 else c[3])
        rgb_part = c[..., :3] if np.ndim(colour) == 3 else c[:3]
        self.px[..., :3] = self.px[..., :3] * (1 - a[..., None]) + rgb_part * a[..., None]
        self.px[..., 3] = self.px[..., 3] * (1 - a) + a

    # Shapes as masks --------------------------------------------------------
    def poly(self, points):
        pts = [(px, py) for px, py in points]
        inside = np.zeros(self.x.shape, dtype=bool)
        for (x0, y0), (x1, y1) in zip(pts, pts[1:] + pts[:1]):
            if y0 == y1:
                continue
            cond = (self.y >= min(y0, y1)) & (self.y < max(y0, y1))
            xcross = x0 + (self.y - y0) * (x1 - x0) / (y1 - y0)
            inside ^= cond & (self.x < xcross)
        return inside

    def rect(self, x0, y0, x1, y1, r=0.0):
        cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
        hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
        dx = np.maximum(np.abs(self.x - cx) - hx, 0)
        dy = np.maximum(np.abs(self.y - cy) - hy, 0)
        return np.hypot(dx, dy) <= r if r > 0 else (np.abs(self.x - cx) <= hx) & (np.abs(self.y - cy) <= hy)

    def ellipse(self, cx, cy, rx, ry):
        return ((self.x - cx) / rx) ** 2 + ((self.y - cy) / ry) ** 2 <= 1

    def line(self, x0, y0, x1, y1, width):
        px, py = self.x - x0, self.y - y0
        dx, dy = x1 - x0, y1 - y0
        t = np.clip((px * dx + py * dy) / max(dx * dx + dy * dy, 1e-9), 0, 1)
        return np.hypot(px - t * dx, py - t * dy) <= width / 2

    def ring(self, cx, cy, r, width):
        d = np.hypot(self.x - cx, self.y - cy)
        return np.abs(d - r) <= width / 2

    # Colour fields ------------------------------------------------------------
    def vgrad(self, top, bottom, y0=0, y1=None):
        y1 = self.h if y1 is None else y1
        t = np.clip((self.y - y0) / max(y1 - y0, 1e-6), 0, 1)[..., None]
        return top * (1 - t) + bottom * t

    def noise(self, scale, seed, octaves=3):
        rng = np.random.default_rng(seed)
        out = np.zeros(self.x.shape)
        amp = 1.0
        for o in range(octaves):
            s = scale / (2 ** o)
            gw, gh = int(self.w / s) + 3, int(self.h / s) + 3
            grid = rng.uniform(-1, 1, (gh, gw))
            gx, gy = self.x / s, self.y / s
            ix, iy = gx.astype(int), gy.astype(int)
            fx, fy = gx - ix, gy - iy
            fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
            v = (grid[iy, ix] * (1 - fx) + grid[iy, ix + 1] * fx) * (1 - fy) + \
                (grid[iy + 1, ix] * (1 - fx) + grid[iy + 1, ix + 1] * fx) * fy
            out += amp * v
            amp *= 0.5
        return out

    def shade(self, mask, base, light=0.25, axis_y=(0, 1)):
        """A metal or painted surface: base lightened towards its top edge and darkened below."""
        ys = np.where(mask, self.y, np.nan)
        if not np.any(mask):
            return
        top, bottom = np.nanmin(ys), np.nanmax(ys)
        t = np.clip((self.y - top) / max(bottom - top, 1e-6), 0, 1)[..., None]
        col = np.broadcast_to(base, self.px.shape).copy()
        col[..., :3] = np.clip(base[:3] * (1 + light * (1 - 2 * t)) + light * 0.35 * np.exp(-((t - 0.18) / 0.08) ** 2), 0, 1)
        self.fill(mask, col)

    def outline(self, mask, colour, width=2.0):
        """A line of colour around mask, drawn outside it."""
        m = mask.astype(float)
        k = int(round(width * SS))
        grown = m.copy()
        for dy in range(-k, k + 1):
            for dx in range(-k, k + 1):
                if dx * dx + dy * dy <= k * k:
                    grown = np.maximum(grown, np.roll(np.roll(m, dy, 0), dx, 1))
        self.fill((grown > 0) & (m == 0), colour)

    def shadow(self, mask, offset=(4, 5), blur=4, alpha=0.45):
        m = mask.astype(float)
        m = np.roll(np.roll(m, int(offset[1] * SS), 0), int(offset[0] * SS), 1)
        k = int(blur * SS)
        for axis in (0, 1):
            acc = np.cumsum(np.pad(m, [(k, k) if a == axis else (0, 0) for a in (0, 1)]), axis=axis)
            m = (np.take(acc, range(2 * k, acc.shape[axis]), axis=axis) -
                 np.take(acc, range(0, acc.shape[axis] - 2 * k), axis=axis)) / (2 * k)
        self.fill(np.clip(m, 0, 1) * alpha, np.array([0, 0, 0, 1.0]))

    def pixels(self):
        p = self.px.reshape(self.h, SS, self.w, SS, 4).mean(axis=(1, 3))
        out = p.copy()
        a = p[..., 3:4]
        out[..., :3] = np.where(a > 1e-6, p[..., :3], 0)
        return np.clip(np.round(out * 255), 0, 255).astype(np.uint8)


def write_png(path, rgba):
    h, w, _ = rgba.shape
    raw = b"".join(b"\x00" + rgba[y].tobytes() for y in range(h))

    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


# ---------------------------------------------------------------- lettering

# A block letter face on a 4 x 6 grid: each letter is strokes through these points.
STROKES = {
    "A": [[(0, 6), (0, 1.5), (2, 0), (4, 1.5), (4, 6)], [(0, 3.5), (4, 3.5)]],
    "D": [[(0, 0), (0, 6), (2.8, 6), (4, 4.8), (4, 1.2), (2.8, 0), (0, 0)]],
    "E": [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    "H": [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    "I": [[(2, 0), (2, 6)]],
    "M": [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    "N": [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    "O": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)]],
    "P": [[(0, 6), (0, 0), (4, 0), (4, 3), (0, 3)]],
    "Q": [[(0, 0), (4, 0), (4, 6), (0, 6), (0, 0)], [(2.6, 4.4), (4.6, 6.6)]],
    "R": [[(0, 6), (0, 0), (4, 0), (4, 3), (0, 3)], [(1.6, 3), (4, 6)]],
    "S": [[(4, 0), (0, 0), (0, 3), (4, 3), (4, 6), (0, 6)]],
    "T": [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    "U": [[(0, 0), (0, 6), (4, 6), (4, 0)]],
    "W": [[(0, 0), (0.8, 6), (2, 3), (3.2, 6), (4, 0)]],
    " ": [],
}


def lettering(c, text, x, y, size, colour, weight=0.22, spacing=1.45, edge=None, shadow=True):
    """Block capitals: size is the letter height in pixels, x, y the top left of the first letter."""
    unit = size / 6
    mask = np.zeros(c.x.shape, dtype=bool)
    for i, ch in enumerate(text):
        ox = x + i * unit * 4 * spacing
        for stroke in STROKES[ch]:
            for (x0, y0), (x1, y1) in zip(stroke, stroke[1:]):
                mask |= c.line(ox + x0 * unit, y + y0 * unit, ox + x1 * unit, y + y1 * unit, weight * size)
            if len(stroke) == 1:
                mask |= c.ellipse(ox + stroke[0][0] * unit, y + stroke[0][1] * unit, weight * size / 2, weight * size / 2)
    if shadow:
        c.shadow(mask, (size * 0.04, size * 0.06), size * 0.05, 0.55)
    if edge is not None:
        c.outline(mask, edge, max(1.0, size * 0.035))
    c.fill(mask, colour)
    return mask


def text_width(text, size, spacing=1.45):
    unit = size / 6
    return (len(text) - 1) * unit * 4 * spacing + unit * 4


# ---------------------------------------------------------------- the theme

KHAKI = rgb("#6f6a45")
OLIVE = rgb("#454a2c")
DARK = rgb("#1e2118")
BRASS = rgb("#c9a74a")
STEEL = rgb("#8d939a")


def frame(c, fill_top, fill_bottom, border, inset=False, rivets=True):
    """A plate with a rim, a bevel and rivets, in light neutral tones: the scene's colour tints it."""
    w, h = c.w, c.h
    outer = c.rect(1, 1, w - 1, h - 1, 14)
    c.fill(outer, border)
    inner = c.rect(5, 5, w - 5, h - 5, 10)
    c.fill(inner, c.vgrad(fill_top, fill_bottom, 5, h - 5))
    # A bevel: light along the top inside edge, shade along the bottom (the other way when pressed).
    hi, lo = np.array([1, 1, 1, 0.35]), np.array([0, 0, 0, 0.25])
    top_band = inner & (c.y < 10)
    bottom_band = inner & (c.y > h - 10)
    c.fill(top_band, lo if inset else hi)
    c.fill(bottom_band, hi if inset else lo)
    if rivets:
        for rx, ry in ((13, 13), (w - 13, 13), (13, h - 13), (w - 13, h - 13)):
            c.fill(c.ellipse(rx, ry, 3.4, 3.4), rgb("#55554f"))
            c.fill(c.ellipse(rx - 0.8, ry - 0.8, 1.8, 1.8), rgb("#ffffff"))


def ui_button():
    c = Canvas(192, 96)
    frame(c, rgb("#f4f2ea"), rgb("#c2c0b6"), rgb("#3c3c36"))
    return c


def ui_button_pressed():
    c = Canvas(192, 96)
    frame(c, rgb("#8e8c84"), rgb("#b4b2a9"), rgb("#3c3c36"), inset=True)
    return c


def ui_button_disabled():
    c = Canvas(192, 96)
    frame(c, rgb("#9c9c9a", 0.8), rgb("#848482", 0.8), rgb("#4a4a48", 0.8), rivets=False)
    return c


def ui_panel():
    """A panel: a bright rim and stencilled corner marks round a darker middle, to be tinted."""
    c = Canvas(192, 192)
    c.fill(c.rect(1, 1, 191, 191, 18), rgb("#ffffff"))
    c.fill(c.rect(6, 6, 186, 186, 14), rgb("#3a3a36"))
    c.fill(c.rect(9, 9, 183, 183, 12), c.vgrad(rgb("#d0d0c8"), rgb("#a8a8a0"), 9, 183))
    for x0, y0, sx, sy in ((18, 18, 1, 1), (174, 18, -1, 1), (18, 174, 1, -1), (174, 174, -1, -1)):
        c.fill(c.line(x0, y0, x0 + 18 * sx, y0, 3.5) | c.line(x0, y0, x0, y0 + 18 * sy, 3.5), rgb("#ffffff"))
    return c


def badge(text, fill, edge, size=30):
    c = Canvas(224, 64)
    shape = c.rect(3, 6, 221, 58, 10)
    c.shadow(shape, (2, 3), 3, 0.5)
    c.fill(shape, edge)
    c.fill(c.rect(6, 9, 218, 55, 8), c.vgrad(fill, fill * np.array([0.75, 0.75, 0.75, 1]), 9, 55))
    lettering(c, text, (224 - text_width(text, size, 1.3)) / 2, 32 - size / 2, size, rgb("#f4f1e0"), weight=0.2, spacing=1.3,
              shadow=False)
    return c


def badge_owned():
    return badge("OWNED", rgb("#3f7a35"), rgb("#1d3a19"))


def badge_equipped():
    return badge("EQUIPPED", rgb("#b88a25"), rgb("#5a4210"), 24)


# ---------------------------------------------------------------- icons

def icon(draw):
    def make():
        c = Canvas(128, 128)
        draw(c)
        return c
    return make


def _health(c):
    disc = c.ellipse(64, 64, 56, 56)
    c.shadow(disc, (2, 3), 3, 0.5)
    c.fill(disc, rgb("#f2efe6"))
    c.fill(c.ring(64, 64, 53, 4), rgb("#b3261e"))
    cross = c.rect(52, 26, 76, 102, 4) | c.rect(26, 52, 102, 76, 4)
    c.shade(cross, rgb("#d3302a"), 0.35)


def _ammo(c):
    for i, x in enumerate((34, 64, 94)):
        case = c.rect(x - 11, 52, x + 11, 112, 3)
        c.shadow(case, (2, 3), 2, 0.45)
        c.shade(case, rgb("#c99a3b"), 0.5)
        tip = c.poly([(x - 11, 54), (x - 9, 34), (x, 14), (x + 9, 34), (x + 11, 54)])
        c.shade(tip, rgb("#b86f3c"), 0.45)
        c.fill(c.rect(x - 11, 100, x + 11, 104), rgb("#7b5b22"))


def _grenade(c):
    body = c.ellipse(60, 76, 36, 42)
    c.shadow(body, (3, 4), 3, 0.5)
    c.shade(body, rgb("#55613a"), 0.45)
    for k in (-20, 0, 20):
        c.fill(c.line(60 + k, 38, 60 + k, 114, 2.5) & body, rgb("#2f3620"))
    for k in (58, 78, 98):
        c.fill(c.line(26, k, 96, k, 2.5) & body, rgb("#2f3620"))
    c.shade(c.rect(46, 22, 74, 40, 3), STEEL, 0.4)
    c.shade(c.poly([(70, 24), (100, 30), (104, 64), (96, 64), (92, 36), (70, 32)]), STEEL, 0.4)
    c.fill(c.ring(40, 26, 11, 4), rgb("#c8ccd0"))


def _cash(c):
    for k, (dx, dy) in enumerate(((10, 30), (0, 16))):
        note = c.rect(12 + dx, 26 + dy, 104 + dx, 82 + dy, 6)
        c.shadow(note, (2, 3), 3, 0.4)
        c.fill(note, c.vgrad(rgb("#7fb26a"), rgb("#4f8a3f"), 26 + dy, 82 + dy))
        c.fill(c.rect(18 + dx, 32 + dy, 98 + dx, 76 + dy, 4) & ~c.rect(21 + dx, 35 + dy, 95 + dx, 73 + dy, 3), rgb("#2f5e25"))
        c.fill(c.ellipse(58 + dx, 54 + dy, 15, 15), rgb("#d8ebc8"))
        c.fill(c.ring(58 + dx, 54 + dy, 15, 3), rgb("#2f5e25"))
        star = [(58 + dx + r * math.cos(a - math.pi / 2), 54 + dy + r * math.sin(a - math.pi / 2))
                for i in range(10) for r, a in [((9 if i % 2 == 0 else 4), i * math.pi / 5)]]
        c.fill(c.poly(star), rgb("#2f5e25"))
    coin = c.ellipse(96, 96, 22, 22)
    c.shadow(coin, (2, 3), 3, 0.5)
    c.shade(coin, rgb("#d9ae3c"), 0.5)
    c.fill(c.ring(96, 96, 17, 3), rgb("#9a7418"))


def _lock(c):
    shackle = c.ring(64, 50, 24, 10) & (c.y < 58)
    c.shade(shackle | (c.rect(35, 46, 45, 64)) | c.rect(83, 46, 93, 64), STEEL, 0.45)
    body = c.rect(26, 58, 102, 116, 10)
    c.shadow(body, (3, 4), 3, 0.5)
    c.shade(body, rgb("#c89b36"), 0.5)
    c.fill(c.ellipse(64, 80, 8, 8) | c.poly([(60, 82), (68, 82), (71, 102), (57, 102)]), rgb("#3b2c0b"))


def speaker(c):
    shape = c.poly([(18, 48), (40, 48), (66, 24), (66, 104), (40, 80), (18, 80)])
    c.shadow(shape, (2, 3), 3, 0.45)
    c.shade(shape, rgb("#f1eee2"), 0.3)
    return shape


def _sound_on(c):
    speaker(c)
    for r in (20, 36):
        c.fill(c.ring(66, 64, r, 7) & (c.x > 74), rgb("#f1eee2"))


def _sound_off(c):
    speaker(c)
    c.fill(c.line(80, 46, 112, 82, 9) | c.line(112, 46, 80, 82, 9), rgb("#d3302a"))


def note(c):
    heads = c.ellipse(40, 96, 15, 11) | c.ellipse(92, 84, 15, 11)
    stems = c.rect(51, 26, 58, 96) | c.rect(103, 16, 110, 84)
    beam = c.poly([(51, 26), (110, 12), (110, 28), (51, 42)])
    shape = heads | stems | beam
    c.shadow(shape, (2, 3), 3, 0.45)
    c.shade(shape, rgb("#f1eee2"), 0.3)


def _music_on(c):
    note(c)


def _music_off(c):
    note(c)
    c.fill(c.line(16, 112, 112, 16, 10), rgb("#2b2c1f"))
    c.fill(c.line(16, 112, 112, 16, 6), rgb("#d3302a"))


# ---------------------------------------------------------------- guns

GUNMETAL = rgb("#2c2f33")
BLACK = rgb("#1b1c1e")
WOOD = rgb("#7a4a26")
POLYMER = rgb("#2a2a28")


def gun_canvas():
    return Canvas(512, 192)


def part(c, shape, colour, light=0.3, edge=True):
    if edge:
        c.outline(shape, rgb("#0c0c0c", 0.9), 1.2)
    c.shade(shape, colour, light)
    return shape


def gun_pistol():
    c = gun_canvas()
    slide = c.poly([(150, 58), (372, 58), (380, 66), (380, 92), (150, 92)])
    frame_ = c.poly([(160, 90), (372, 90), (372, 104), (262, 104), (250, 112), (228, 112), (214, 104), (160, 104)])
    grip = c.poly([(168, 100), (232, 100), (220, 172), (212, 178), (150, 178), (146, 170)])
    guard = c.ring(250, 110, 18, 5) & (c.y > 104)
    shape = slide | frame_ | grip | guard
    c.shadow(shape, (5, 7), 5, 0.45)
    part(c, grip, POLYMER, 0.2)
    for k in range(6):
        c.fill(c.line(160 - k * 1.5 + 4, 118 + k * 9, 222 - k * 1.5, 118 + k * 9, 2) & grip, rgb("#3d3d3a"))
    part(c, frame_, BLACK)
    part(c, guard, BLACK)
    part(c, slide, GUNMETAL, 0.4)
    for k in range(7):
        c.fill(c.rect(168 + k * 7, 62, 171 + k * 7, 88), rgb("#18191b"))
    c.fill(c.rect(366, 52, 374, 58), BLACK)
    c.fill(c.rect(152, 52, 164, 58), BLACK)
    c.fill(c.line(246, 102, 252, 116, 4), rgb("#555555"))
    return c


def gun_uzi():
    c = gun_canvas()
    body = c.rect(130, 64, 360, 104, 4)
    barrel = c.rect(356, 76, 420, 90, 2)
    grip = c.poly([(232, 100), (272, 100), (268, 176), (228, 176)])
    mag = c.rect(238, 150, 262, 186, 2)
    stock = c.line(70, 84, 132, 80, 7) | c.line(70, 84, 76, 110, 7)
    guard = c.ring(292, 106, 16, 5) & (c.y > 102)
    shape = body | barrel | grip | mag | stock | guard
    c.shadow(shape, (5, 7), 5, 0.45)
    part(c, stock, GUNMETAL)
    part(c, mag, BLACK)
    part(c, grip, POLYMER, 0.2)
    part(c, guard, BLACK)
    part(c, barrel, GUNMETAL)
    part(c, body, rgb("#3a3d40"), 0.4)
    c.fill(c.rect(180, 58, 250, 64, 2), BLACK)
    for k in range(5):
        c.fill(c.rect(300 + k * 10, 70, 305 + k * 10, 98), rgb("#232527"))
    return c


def gun_knife():
    c = gun_canvas()
    blade = c.poly([(200, 80), (420, 74), (470, 92), (430, 108), (200, 106)])
    handle = c.rect(64, 80, 196, 110, 12)
    guard = c.rect(190, 64, 206, 122, 4)
    shape = blade | handle | guard
    c.shadow(shape, (5, 7), 5, 0.45)
    part(c, handle, rgb("#3b2c1e"), 0.25)
    for k in range(5):
        c.fill(c.rect(80 + k * 22, 80, 86 + k * 22, 110), rgb("#261b10"))
    part(c, guard, STEEL)
    part(c, blade, rgb("#b9bec4"), 0.45)
    c.fill(c.poly([(200, 96), (430, 100), (470, 92), (430, 108), (200, 106)]), rgb("#e7ebee", 0.8))
    c.fill(c.line(214, 86, 400, 82, 2), rgb("#6f757c"))
    return c


def gun_shotgun():
    c = gun_canvas()
    barrel = c.rect(200, 70, 488, 82, 3)
    tube = c.rect(250, 84, 452, 96, 3)
    pump = c.rect(300, 80, 400, 104, 6)
    receiver = c.rect(170, 66, 252, 102, 4)
    stock = c.poly([(24, 96), (172, 72), (176, 102), (120, 112), (34, 146), (20, 140)])
    guard = c.ring(206, 106, 15, 5) & (c.y > 102)
    shape = barrel | tube | pump | receiver | stock | guard
    c.shadow(shape, (5, 7), 5, 0.45)
    part(c, stock, WOOD, 0.35)
    part(c, tube, GUNMETAL)
    part(c, barrel, GUNMETAL, 0.45)
    part(c, receiver, BLACK, 0.35)
    part(c, guard, BLACK)
    part(c, pump, WOOD, 0.35)
    for k in range(7):
        c.fill(c.rect(312 + k * 12, 82, 316 + k * 12, 102), rgb("#4d2d15"))
    c.fill(c.ellipse(484, 68, 3, 3), rgb("#d0d0d0"))
    return c


def gun_mp5():
    c = gun_canvas()
    receiver = c.rect(150, 66, 350, 98, 6)
    guard_front = c.poly([(330, 70), (420, 74), (420, 100), (330, 104)])
    barrel = c.rect(418, 80, 462, 90, 2)
    mag = c.poly([(290, 96), (312, 96), (318, 140), (306, 182), (284, 178), (292, 140)])
    grip = c.poly([(206, 96), (240, 96), (232, 162), (200, 162)])
    stock = c.line(60, 76, 152, 76, 7) | c.line(60, 96, 152, 92, 7) | c.line(62, 72, 62, 126, 9)
    sight = c.rect(196, 52, 214, 66, 3) | c.rect(392, 58, 402, 72, 2)
    guard = c.ring(260, 104, 15, 5) & (c.y > 100)
    shape = receiver | guard_front | barrel | mag | grip | stock | sight | guard
    c.shadow(shape, (5, 7), 5, 0.45)
    part(c, stock, GUNMETAL)
    part(c, mag, BLACK, 0.35)
    part(c, grip, POLYMER, 0.2)
    part(c, guard, BLACK)
    part(c, barrel, GUNMETAL)
    part(c, guard_front, POLYMER, 0.3)
    part(c, receiver, rgb("#35383b"), 0.4)
    part(c, sight, BLACK)
    for k in range(6):
        c.fill(c.rect(342 + k * 12, 78, 346 + k * 12, 96), rgb("#1a1a19"))
    return c


def gun_ak47():
    c = gun_canvas()
    receiver = c.rect(170, 70, 320, 102, 4)
    gas = c.rect(320, 64, 420, 74, 3)
    barrel = c.rect(318, 76, 490, 86, 2)
    handguard = c.rect(318, 74, 404, 100, 6)
    mag = c.poly([(262, 98), (296, 98), (318, 140), (310, 184), (278, 186), (284, 140)])
    grip = c.poly([(196, 98), (226, 98), (218, 156), (190, 152)])
    stock = c.poly([(20, 104), (172, 74), (174, 100), (128, 108), (26, 140)])
    sight = c.rect(470, 62, 478, 78, 1)
    guard = c.ring(244, 104, 14, 5) & (c.y > 100)
    shape = receiver | gas | barrel | handguard | mag | grip | stock | sight | guard
    c.shadow(shape, (5, 7), 5, 0.45)
    part(c, stock, WOOD, 0.35)
    part(c, barrel, GUNMETAL)
    part(c, gas, GUNMETAL, 0.4)
    part(c, mag, rgb("#4a3a2c"), 0.35)
    for k in range(4):
        c.fill(c.line(270 + k * 3, 110 + k * 18, 304 + k * 2, 110 + k * 18, 2) & mag, rgb("#2e241a"))
    part(c, grip, WOOD, 0.3)
    part(c, guard, BLACK)
    part(c, receiver, rgb("#383b3e"), 0.45)
    part(c, handguard, WOOD, 0.35)
    part(c, sight, BLACK)
    c.fill(c.rect(280, 66, 300, 72), BLACK)
    return c


def gun_m4():
    c = gun_canvas()
    receiver = c.rect(170, 68, 322, 100, 4)
    rail = c.rect(178, 58, 420, 68, 2)
    handguard = c.rect(318, 68, 420, 100, 8)
    barrel = c.rect(418, 78, 488, 88, 2)
    mag = c.poly([(262, 96), (292, 96), (296, 176), (266, 176)])
    grip = c.poly([(196, 96), (226, 96), (218, 158), (188, 154)])
    stock = c.rect(40, 74, 160, 106, 6) | c.rect(150, 80, 176, 96)
    sight = c.rect(400, 48, 410, 60, 1) | c.rect(196, 46, 212, 60, 2)
    guard = c.ring(244, 102, 14, 5) & (c.y > 98)
    shape = receiver | rail | handguard | barrel | mag | grip | stock | sight | guard
    c.shadow(shape, (5, 7), 5, 0.45)
    part(c, stock, POLYMER, 0.3)
    part(c, barrel, GUNMETAL)
    part(c, mag, rgb("#3b3d36"), 0.35)
    part(c, grip, POLYMER, 0.2)
    part(c, guard, BLACK)
    part(c, receiver, rgb("#2f3133"), 0.4)
    part(c, handguard, POLYMER, 0.3)
    for k in range(8):
        c.fill(c.rect(326 + k * 12, 76, 332 + k * 12, 92, 2), rgb("#161617"))
    part(c, rail, BLACK, 0.3)
    for k in range(20):
        c.fill(c.rect(182 + k * 12, 58, 186 + k * 12, 62), rgb("#3a3b3d"))
    part(c, sight, BLACK)
    return c


def gun_sniper():
    c = gun_canvas()
    barrel = c.rect(250, 82, 502, 92, 2)
    receiver = c.rect(190, 76, 300, 100, 4)
    stock = c.poly([(14, 100), (190, 80), (320, 84), (320, 104), (230, 106), (196, 112), (170, 150), (120, 150), (20, 134)])
    cheek = c.rect(80, 86, 150, 96, 4)
    scope = c.rect(190, 44, 330, 62, 8) | c.poly([(176, 40), (196, 46), (196, 60), (176, 66)]) | \
        c.poly([(330, 46), (356, 38), (356, 68), (330, 60)])
    mounts = c.rect(216, 60, 226, 78) | c.rect(294, 60, 304, 78)
    bolt = c.line(250, 84, 268, 112, 5) | c.ellipse(270, 114, 6, 6)
    bipod = c.line(410, 94, 380, 168, 5) | c.line(416, 94, 446, 168, 5)
    guard = c.ring(214, 112, 14, 5) & (c.y > 108)
    shape = barrel | receiver | stock | scope | mounts | bolt | bipod | guard
    c.shadow(shape, (5, 7), 5, 0.45)
    part(c, bipod, BLACK)
    part(c, barrel, GUNMETAL, 0.4)
    part(c, stock, rgb("#4c5a3a"), 0.35)
    part(c, cheek, rgb("#3e4a2f"), 0.3, edge=False)
    part(c, guard, BLACK)
    part(c, receiver, GUNMETAL, 0.4)
    part(c, mounts, BLACK)
    part(c, scope, BLACK, 0.45)
    c.fill(c.ellipse(352, 53, 3, 12), rgb("#3b6e9a", 0.9))
    part(c, bolt, STEEL, 0.4)
    return c


def gun_grenade():
    c = gun_canvas()
    body = c.ellipse(256, 110, 50, 60)
    spoon = c.poly([(266, 50), (318, 58), (326, 122), (314, 124), (306, 66), (266, 62)])
    cap = c.rect(236, 40, 276, 62, 4)
    ring = c.ring(222, 48, 15, 5)
    shape = body | spoon | cap | ring
    c.shadow(shape, (5, 7), 5, 0.45)
    part(c, body, rgb("#55613a"), 0.45)
    for k in (-28, 0, 28):
        c.fill(c.line(256 + k, 52, 256 + k, 170, 3) & body, rgb("#2f3620"))
    for k in (84, 112, 140):
        c.fill(c.line(200, k, 312, k, 3) & body, rgb("#2f3620"))
    part(c, cap, STEEL)
    part(c, spoon, STEEL, 0.4)
    c.fill(ring, rgb("#c8ccd0"))
    return c


# ---------------------------------------------------------------- portraits

def portrait(skin, uniform, background, headgear, extra):
    def make():
        c = Canvas(512, 512)
        c.fill(np.ones(c.x.shape, bool), c.vgrad(background, background * np.array([0.45, 0.45, 0.45, 1])))
        c.fill(c.ellipse(256, 200, 260, 200), np.array([1, 1, 1, 0.06]))
        shoulders = c.poly([(40, 512), (62, 430), (150, 380), (362, 380), (450, 430), (472, 512)])
        neck = c.rect(214, 300, 298, 400, 24)
        head = c.ellipse(256, 236, 92, 112)
        ears = c.ellipse(166, 244, 16, 26) | c.ellipse(346, 244, 16, 26)
        c.shadow(shoulders | head, (0, 6), 10, 0.5)
        c.outline(shoulders | head | ears | neck, rgb("#000000", 0.35), 2)
        c.shade(neck, skin * np.array([0.85, 0.85, 0.85, 1]), 0.15)
        c.shade(shoulders, uniform, 0.3)
        collar = c.poly([(190, 380), (256, 446), (322, 380), (306, 366), (206, 366)])
        c.shade(collar, uniform * np.array([0.75, 0.75, 0.75, 1]), 0.2)
        c.fill(c.rect(214, 366, 298, 392, 12) & ~c.poly([(190, 380), (256, 446), (322, 380)]), skin * np.array([0.8, 0.8, 0.8, 1]))
        c.shade(ears, skin * np.array([0.9, 0.9, 0.9, 1]), 0.2)
        c.shade(head, skin, 0.28)
        # The face: brows, eyes, nose, mouth.
        for sx in (-1, 1):
            c.fill(c.ellipse(256 + sx * 36, 238, 15, 8), rgb("#f4f1ea"))
            c.fill(c.ellipse(256 + sx * 36, 239, 7, 7), rgb("#3a2a1c"))
            c.fill(c.line(256 + sx * 18, 214, 256 + sx * 56, 212 - 4, 8), rgb("#3b2a1d"))
        c.fill(c.poly([(256, 240), (244, 290), (268, 290)]), skin * np.array([0.8, 0.8, 0.8, 1]))
        c.fill(c.line(232, 318, 280, 318, 6), rgb("#7a3f32"))
        extra(c, skin)
        headgear(c)
        # A thin frame, so the portrait sits in the theme.
        c.fill(c.rect(0, 0, 512, 512) & ~c.rect(8, 8, 504, 504, 10), rgb("#2b2c1f"))
        return c
    return make


def helmet(colour):
    def draw(c):
        dome = c.ellipse(256, 176, 112, 84) & (c.y < 196)
        brim = c.rect(138, 186, 374, 204, 8)
        c.shade(dome | brim, colour, 0.35)
        c.fill(c.line(150, 150, 362, 150, 5) & dome, colour * np.array([0.7, 0.7, 0.7, 1]))
    return draw


def beret(colour):
    def draw(c):
        cap = c.ellipse(240, 150, 110, 46)
        band = c.rect(160, 148, 352, 170, 10)
        c.shade(cap | band, colour, 0.3)
        c.fill(c.ellipse(300, 152, 14, 16), BRASS)
    return draw


def bandana(colour):
    def draw(c):
        band = c.poly([(160, 176), (352, 176), (346, 150), (166, 150)]) | (c.ellipse(256, 150, 96, 50) & (c.y < 170))
        tail = c.poly([(340, 168), (392, 210), (378, 222), (336, 186)])
        c.shade(band | tail, colour, 0.3)
        for k in range(6):
            c.fill(c.ellipse(190 + k * 26, 160, 4, 4), rgb("#f0e8d0", 0.8))
    return draw


def cap(colour):
    def draw(c):
        crown = c.ellipse(256, 164, 100, 60) & (c.y < 186)
        peak = c.poly([(170, 176), (352, 176), (384, 196), (160, 196)])
        c.shade(crown | peak, colour, 0.3)
    return draw


def no_extra(c, skin):
    pass


def war_paint(c, skin):
    for sx in (-1, 1):
        c.fill(c.line(256 + sx * 26, 262, 256 + sx * 66, 256, 9), rgb("#2f3a22", 0.85))


def sunglasses(c, skin):
    glasses = c.rect(200, 224, 248, 252, 10) | c.rect(264, 224, 312, 252, 10) | c.rect(244, 230, 268, 236)
    c.fill(glasses, rgb("#111315"))
    c.fill(c.line(206, 230, 226, 230, 3) | c.line(270, 230, 290, 230, 3), rgb("#6e8aa3", 0.7))


def beard(c, skin):
    face = c.ellipse(256, 236, 92, 112)
    b = face & (c.y > 272) & ~c.ellipse(256, 318, 22, 8)
    c.fill(b, rgb("#6f6c66"))
    c.fill(b & (c.noise(3, 21, 2) > 0.15), rgb("#9a968e"))
    c.fill(c.line(226, 302, 286, 302, 10), rgb("#6f6c66"))
    for sx in (-1, 1):
        c.fill(c.line(256 + sx * 18, 212, 256 + sx * 56, 208, 9), rgb("#a9a69f"))


# ---------------------------------------------------------------- backdrop and title

def backdrop():
    """The ruins at the valley's edge in the evening: a warm sky, hazy mountains, broken walls and an
    arch on a dune, the sand in front."""
    W, H = 960, 540
    c = Canvas(W, H)
    c.fill(np.ones(c.x.shape, bool), c.vgrad(rgb("#3d5a80"), rgb("#e0a15e"), 0, 330))
    c.fill(c.y > 330, rgb("#e0a15e"))
    sun = np.hypot(c.x - 700, c.y - 250)
    c.fill(np.clip(1 - sun / 220, 0, 1) ** 2 * 0.7, rgb("#ffd99a"))
    c.fill(sun < 34, rgb("#fff1d0"))
    n = c.noise(60, 3, 4)

    def ridge(base, amplitude, scale, seed):
        xs = np.linspace(0, W, 97)
        rng = np.random.default_rng(seed)
        heights = base - amplitude * np.abs(np.cumsum(rng.normal(0, 1, xs.size)) * 0.25 + np.sin(xs / scale) * 1.2)
        return [(0, H)] + list(zip(xs, heights)) + [(W, H)]

    far = c.poly(ridge(300, 40, 90, 1))
    c.fill(far, c.vgrad(rgb("#8a7f8f"), rgb("#b99a86"), 220, 330))
    mid = c.poly(ridge(350, 28, 60, 2))
    c.fill(mid, c.vgrad(rgb("#a07a5a"), rgb("#c4956a"), 300, 380))
    # Ruined walls: blocks with broken tops, a doorway, and the arch.
    ruins = np.zeros(c.x.shape, bool)
    rng = np.random.default_rng(9)
    for x0, x1, top in ((120, 250, 250), (250, 300, 300), (520, 620, 270), (640, 690, 310), (760, 900, 240)):
        steps = np.linspace(x0, x1, 9)
        tops = [top + rng.uniform(-14, 22) for _ in steps]
        ruins |= c.poly([(x0, 430)] + list(zip(steps, tops)) + [(x1, 430)])
    ruins &= ~c.rect(170, 330, 205, 430, 0)  # a doorway
    arch = c.rect(360, 230, 480, 430) & ~(c.ellipse(420, 330, 38, 50) | c.rect(382, 330, 458, 430))
    ruins |= arch
    wall_colour = c.vgrad(rgb("#8c6a4f"), rgb("#5e4534"), 220, 430)
    c.fill(ruins, wall_colour)
    # Brick courses and the shade of the wall faces.
    c.fill(ruins & ((c.y.astype(int) % 18) < 2), rgb("#4a3628", 0.6))
    c.fill(ruins & (n > 0.35), rgb("#3e2e22", 0.35))
    c.fill(ruins & (((c.x + 30 * (((c.y // 18).astype(int)) % 2)).astype(int) % 60) < 2), rgb("#4a3628", 0.45))
    dune = c.poly(ridge(420, 14, 140, 5))
    c.fill(dune, c.vgrad(rgb("#d9a66c"), rgb("#9c6c42"), 400, H))
    c.fill(dune * np.clip((n - 0.1) * 0.5, 0, 0.15), rgb("#f0c288"))
    c.fill(dune * np.clip((-0.2 - n) * 0.5, 0, 0.15), rgb("#6e4a2c"))
    # Dust in the air, and a vignette that keeps the menu's buttons readable.
    c.fill(np.clip(c.noise(120, 11, 3) * 0.25 + 0.1, 0, 0.2), rgb("#f0d0a0"))
    edge = np.hypot((c.x - W / 2) / (W / 2), (c.y - H / 2) / (H / 2))
    c.fill(np.clip(edge - 0.45, 0, 1) * 0.9, rgb("#0d0d0a"))
    return c


def title():
    c = Canvas(1024, 256)
    size = 86
    line1, line2 = "MISSION", "SHOOTER"
    for text, y, colour in ((line1, 18, rgb("#e9d9a6")), (line2, 142, rgb("#d8b34e"))):
        x = (1024 - text_width(text, size)) / 2
        mask = lettering(c, text, x, y, size, colour, weight=0.26, edge=rgb("#1c1d14"))
        c.fill(mask & (c.y > y + size * 0.55), np.array([0, 0, 0, 0.18]))
        c.fill(mask & (c.y < y + size * 0.18), np.array([1, 1, 1, 0.2]))
    return c


# ---------------------------------------------------------------- the list

PICTURES = {
    "ui_button": (ui_button, 28), "ui_button_pressed": (ui_button_pressed, 28), "ui_button_disabled": (ui_button_disabled, 28),
    "ui_panel": (ui_panel, 40), "badge_owned": (badge_owned, 0), "badge_equipped": (badge_equipped, 0),
    "icon_health": (icon(_health), 0), "icon_ammo": (icon(_ammo), 0), "icon_grenade": (icon(_grenade), 0),
    "icon_cash": (icon(_cash), 0), "icon_lock": (icon(_lock), 0),
    "sound_on": (icon(_sound_on), 0), "sound_off": (icon(_sound_off), 0),
    "music_on": (icon(_music_on), 0), "music_off": (icon(_music_off), 0),
    "gun_pistol": (gun_pistol, 0), "gun_knife": (gun_knife, 0), "gun_uzi": (gun_uzi, 0), "gun_shotgun": (gun_shotgun, 0),
    "gun_mp5": (gun_mp5, 0), "gun_ak47": (gun_ak47, 0), "gun_m4": (gun_m4, 0), "gun_sniper": (gun_sniper, 0),
    "gun_grenade": (gun_grenade, 0),
    "portrait_rookie": (portrait(rgb("#d9a77e"), rgb("#6b7048"), rgb("#56603e"), helmet(rgb("#5b6240")), no_extra), 0),
    "portrait_ranger": (portrait(rgb("#b98562"), rgb("#4f5f3c"), rgb("#3d5a4a"), bandana(rgb("#7a3b2a")), war_paint), 0),
    "portrait_commando": (portrait(rgb("#8a5a3c"), rgb("#3a3f44"), rgb("#36465a"), beret(rgb("#7a1f22")), sunglasses), 0),
    "portrait_veteran": (portrait(rgb("#e0b490"), rgb("#6a5a40"), rgb("#5a4a36"), cap(rgb("#54503a")), beard), 0),
    "backdrop": (backdrop, 0), "title": (title, 0),
}


def update_index(made):
    """Rewrites the Sprite block of the asset index, one picture a line, keeping entries it does not make."""
    path = os.path.join(ROOT, "assets.json")
    with open(path) as f:
        text = f.read()
    sprites = json.loads(text)["Sprite"]
    sprites.update(made)
    body = ",\n".join(f'    "{k}": {json.dumps(v)}' for k, v in sorted(sprites.items()))
    text = re.sub(r'"Sprite": \{.*?\n  \}', '"Sprite": {\n' + body + "\n  }", text, count=1, flags=re.S)
    with open(path, "w") as f:
        f.write(text)


def main():
    wanted = sys.argv[1:] or sorted(PICTURES)
    unknown = [w for w in wanted if w not in PICTURES]
    if unknown:
        sys.exit(f"no such picture: {', '.join(unknown)}")
    folder = os.path.join(ROOT, "pictures")
    os.makedirs(folder, exist_ok=True)
    made = {}
    for name in wanted:
        draw, border = PICTURES[name]
        c = draw()
        write_png(os.path.join(folder, name + ".png"), c.pixels())
        made[name] = {"width": c.w, "height": c.h, **({"border": border} if border else {})}
        print(f"made pictures/{name}.png  {c.w} x {c.h}")
    update_index(made)


if __name__ == "__main__":
    main()
