#!/usr/bin/env python3
"""Generates the game's low-poly models as glTF 2.0 binary files, assets/models/<name>.glb, and the
ground's pictures, assets/pictures/terrain_<kind>.png (sand, grass, rock, road), following
docs/models.md: metres, +y up, the front facing +z, the joint, node and clip names the game expects.
Characters are boxes skinned to a humanoid skeleton with their clips; weapons, vehicles and props
are rigid parts hung from nodes. Each model has one mesh coloured through a small palette picture,
so a model is one draw however many parts it has. Only the Python standard library is used.

    tools/make_models.py            write every model
    tools/make_models.py NAME...    write only these"""
import json
import math
import os
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "models")
PICTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "pictures")

# ---------------------------------------------------------------- small maths (engine space: x right)


def qmul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (aw * bx + ax * bw + ay * bz - az * by, aw * by - ax * bz + ay * bw + az * bx,
            aw * bz + ax * by - ay * bx + az * bw, aw * bw - ax * bx - ay * by - az * bz)


def qaxis(deg, axis):
    h = math.radians(deg) / 2
    n = math.sqrt(sum(c * c for c in axis)) or 1
    s = math.sin(h)
    return (axis[0] / n * s, axis[1] / n * s, axis[2] / n * s, math.cos(h))


def qeuler(x=0.0, y=0.0, z=0.0):
    """Yaw about y, then pitch about x, then roll about z, as the engine's Euler angles."""
    return qmul(qmul(qaxis(y, (0, 1, 0)), qaxis(x, (1, 0, 0))), qaxis(z, (0, 0, 1)))


def qrot(q, v):
    u = q[:3]
    t = [2 * (u[1] * v[2] - u[2] * v[1]), 2 * (u[2] * v[0] - u[0] * v[2]), 2 * (u[0] * v[1] - u[1] * v[0])]
    c = [u[1] * t[2] - u[2] * t[1], u[2] * t[0] - u[0] * t[2], u[0] * t[1] - u[1] * t[0]]
    return [v[i] + t[i] * q[3] + c[i] for i in range(3)]


def add(a, b):
    return [a[0] + b[0], a[1] + b[1], a[2] + b[2]]


# ---------------------------------------------------------------- pictures

def png(width, height, pixel):
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw += bytes(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


class Palette:
    """Up to 64 colours as 4 x 4 swatches of a 32 x 32 picture; a part's corners all sample its swatch."""

    def __init__(self):
        self.colours = []

    def uv(self, colour):
        colour = tuple(int(round(max(0.0, min(1.0, c)) * 255)) for c in colour)
        if colour not in self.colours:
            if len(self.colours) >= 64:
                raise ValueError("a model has more than 64 colours")
            self.colours.append(colour)
        i = self.colours.index(colour)
        return ((i % 8) * 4 + 2) / 32.0, ((i // 8) * 4 + 2) / 32.0

    def picture(self):
        def pixel(x, y):
            i = (y // 4) * 8 + x // 4
            c = self.colours[i] if i < len(self.colours) else (255, 0, 255)
            return (c[0], c[1], c[2], 255)
        return png(32, 32, pixel)


# ---------------------------------------------------------------- meshes


class Mesh:
    def __init__(self):
        self.positions, self.normals, self.uvs, self.joints, self.weights, self.indices = [], [], [], [], [], []
        self.palette = Palette()

    def quad(self, corners, normal, colour, joint):
        uv = self.palette.uv(colour)
        base = len(self.positions)
        for c in corners:
            self.positions.append(list(c))
            self.normals.append(list(normal))
            self.uvs.append(uv)
            self.joints.append(joint)
        # Clockwise seen from outside in engine space (left-handed), as the renderer culls.
        self.indices += [base, base + 1, base + 2, base, base + 2, base + 3]

    def box(self, centre, size, colour, joint=0, rotation=(0, 0, 0, 1)):
        """A box of edge lengths size at centre, turned by rotation, bound to joint."""
        hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
        faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
                 ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
                 ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
        for n, a, b in faces:
            h = [hx, hy, hz]
            na = [n[i] * h[i] for i in range(3)]
            aa = [a[i] * h[i] for i in range(3)]
            bb = [b[i] * h[i] for i in range(3)]
            corners = []
            for sa, sb in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                local = [na[i] + sa * aa[i] + sb * bb[i] for i in range(3)]
                corners.append(add(centre, qrot(rotation, local)))
            self.quad(corners, qrot(rotation, n), colour, joint)

    def prism(self, centre, radius, height, sides, colour, joint=0, rotation=(0, 0, 0, 1), top_radius=None):
        """An upright prism (a cylinder of few sides) or a cone when top_radius is 0."""
        top = radius if top_radius is None else top_radius
        for i in range(sides):
            a0, a1 = 2 * math.pi * i / sides, 2 * math.pi * (i + 1) / sides
            p = lambda r, a, y: add(centre, qrot(rotation, [r * math.cos(a), y, r * math.sin(a)]))
            mid = (a0 + a1) / 2
            n = qrot(rotation, [math.cos(mid), (radius - top) / max(height, 1e-6), math.sin(mid)])
            self.quad([p(radius, a1, -height / 2), p(radius, a0, -height / 2), p(top, a0, height / 2), p(top, a1, height / 2)],
                      n, colour, joint)
            self.quad([p(top, a1, height / 2), p(top, a0, height / 2), p(0, a0, height / 2), p(0, a1, height / 2)],
                      qrot(rotation, [0, 1, 0]), colour, joint)
            self.quad([p(radius, a0, -height / 2), p(radius, a1, -height / 2), p(0, a1, -height / 2), p(0, a0, -height / 2)],
                      qrot(rotation, [0, -1, 0]), colour, joint)


# ---------------------------------------------------------------- glTF binary writer


class Glb:
    def __init__(self):
        self.bin = bytearray()
        self.doc = {"asset": {"version": "2.0", "generator": "tools/make_models.py"}, "buffers": [],
                    "bufferViews": [], "accessors": [], "nodes": [], "meshes": [], "scenes": [{"nodes": []}],
                    "scene": 0}

    def view(self, data):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.doc["bufferViews"].append({"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)})
        self.bin += data
        return len(self.doc["bufferViews"]) - 1

    def accessor(self, fmt, component, kind, rows, normalized=False, bounds=False):
        data = b"".join(struct.pack("<" + fmt, *r) for r in rows)
        a = {"bufferView": self.view(data), "componentType": component, "count": len(rows), "type": kind}
        if normalized:
            a["normalized"] = True
        if bounds:
            a["min"] = [min(r[i] for r in rows) for i in range(len(rows[0]))]
            a["max"] = [max(r[i] for r in rows) for i in range(len(rows[0]))]
        self.doc["accessors"].append(a)
        return len(self.doc["accessors"]) - 1

    def bytes(self):
        self.doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.doc, separators=(",", ":")).encode()
        while len(text) % 4:
            text += b" "
        while len(self.bin) % 4:
            self.bin.append(0)
        body = struct.pack("<I4s", len(text), b"JSON") + text + struct.pack("<I4s", len(self.bin), b"BIN\0") + bytes(self.bin)
        return struct.pack("<4sII", b"glTF", 2, 12 + len(body)) + body


FLOAT, UBYTE, USHORT, UINT = 5126, 5121, 5123, 5125


def mirror_v(v):
    """Engine space (left-handed) to the file's right-handed space: x mirrored."""
    return [-v[0], v[1], v[2]]


def mirror_q(q):
    return [q[0], -q[1], -q[2], q[3]]


class Builder:
    """A model: nodes (some of them joints), one mesh and the clips."""

    def __init__(self, name):
        self.name = name
        self.nodes = []  # dicts: name, parent, t (local, engine space), joint
        self.mesh = Mesh()
        self.clips = []  # (name, {node: {"rotation": [(t, q)], "translation": [(t, v)]}})
        self.skinned = False

    def node(self, name, parent=None, t=(0, 0, 0), joint=True):
        self.nodes.append({"name": name, "parent": parent, "t": list(t), "joint": joint})
        return len(self.nodes) - 1

    def index(self, name):
        for i, n in enumerate(self.nodes):
            if n["name"] == name:
                return i
        raise KeyError(name)

    def world(self, i):
        p = [0.0, 0.0, 0.0]
        while i is not None:
            p = add(p, self.nodes[i]["t"])
            i = self.nodes[i]["parent"]
        return p

    def clip(self, name, length, tracks, keys=None):
        """tracks: {node name: function(phase 0..1) -> (euler degrees, offset or None)}"""
        keys = keys or max(2, int(round(length * 15)) + 1)
        channels = {}
        for node, f in tracks.items():
            rot, pos = [], []
            for k in range(keys):
                phase = k / (keys - 1)
                e, off = f(phase)
                rot.append((phase * length, qeuler(*e)))
                if off is not None:
                    pos.append((phase * length, add(self.nodes[self.index(node)]["t"], off)))
            channels[node] = {"rotation": rot, "translation": pos}
        self.clips.append((name, channels))

    def write(self, path):
        g = Glb()
        joints = [i for i, n in enumerate(self.nodes) if n["joint"]]
        for i, n in enumerate(self.nodes):
            node = {"name": n["name"]}
            if any(n["t"]):
                node["translation"] = mirror_v(n["t"])
            kids = [k for k, m in enumerate(self.nodes) if m["parent"] == i]
            if kids:
                node["children"] = kids
            g.doc["nodes"].append(node)
        m = self.mesh
        pal = m.palette.picture()
        g.doc["images"] = [{"bufferView": g.view(pal), "mimeType": "image/png"}]
        g.doc["samplers"] = [{"magFilter": 9728, "minFilter": 9728}]
        g.doc["textures"] = [{"source": 0, "sampler": 0}]
        g.doc["materials"] = [{"name": self.name, "pbrMetallicRoughness": {"baseColorTexture": {"index": 0},
                                                                       "metallicFactor": 0, "roughnessFactor": 1}}]
        # Winding flips with the mirror: clockwise in engine space is counter-clockwise in the file.
        tris = []
        for t in range(0, len(m.indices), 3):
            tris += [m.indices[t], m.indices[t + 2], m.indices[t + 1]]
        attributes = {
            "POSITION": g.accessor("3f", FLOAT, "VEC3", [mirror_v(p) for p in m.positions], bounds=True),
            "NORMAL": g.accessor("3f", FLOAT, "VEC3", [mirror_v(n) for n in m.normals]),
            "TEXCOORD_0": g.accessor("2f", FLOAT, "VEC2", [list(u) for u in m.uvs]),
        }
        mesh_node = g.doc["nodes"]
        prim = {"attributes": attributes, "material": 0, "indices": g.accessor("H" if len(m.positions) < 65536 else "I",
                                                                               USHORT if len(m.positions) < 65536 else UINT,
                                                                               "SCALAR", [[i] for i in tris])}
        g.doc["meshes"].append({"name": self.name, "primitives": [prim]})
        slot = {j: k for k, j in enumerate(joints)}
        attributes["JOINTS_0"] = g.accessor("4B", UBYTE, "VEC4", [[slot[j], 0, 0, 0] for j in m.joints])
        attributes["WEIGHTS_0"] = g.accessor("4B", UBYTE, "VEC4", [[255, 0, 0, 0] for _ in m.joints], normalized=True)
        binds = []
        for j in joints:
            w = mirror_v(self.world(j))
            binds.append([1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -w[0], -w[1], -w[2], 1])
        g.doc["skins"] = [{"joints": joints, "inverseBindMatrices": g.accessor("16f", FLOAT, "MAT4", binds)}]
        mesh_node.append({"name": self.name + "Mesh", "mesh": 0, "skin": 0})
        roots = [i for i, n in enumerate(self.nodes) if n["parent"] is None]
        g.doc["scenes"][0]["nodes"] = roots + [len(mesh_node) - 1]
        if self.clips:
            g.doc["animations"] = []
            for name, channels in self.clips:
                samplers, chans = [], []
                for node, tracks in channels.items():
                    for target, keys in (("rotation", tracks["rotation"]), ("translation", tracks["translation"])):
                        if not keys:
                            continue
                        times = g.accessor("f", FLOAT, "SCALAR", [[k[0]] for k in keys], bounds=True)
                        if target == "rotation":
                            values = g.accessor("4f", FLOAT, "VEC4", [mirror_q(k[1]) for k in keys])
                        else:
                            values = g.accessor("3f", FLOAT, "VEC3", [mirror_v(k[1]) for k in keys])
                        samplers.append({"input": times, "output": values, "interpolation": "LINEAR"})
                        chans.append({"sampler": len(samplers) - 1, "target": {"node": self.index(node), "path": target}})
                g.doc["animations"].append({"name": name, "samplers": samplers, "channels": chans})
        with open(path, "wb") as f:
            f.write(g.bytes())


# ---------------------------------------------------------------- characters

SKIN = (0.80, 0.62, 0.48)
BOOT = (0.13, 0.11, 0.09)
GUN = (0.12, 0.12, 0.13)
WOOD = (0.45, 0.28, 0.14)


def humanoid(name):
    """The skeleton every person shares (docs/models.md names its joints), standing on y = 0."""
    b = Builder(name)
    b.node("Hips", None, (0, 0.95, 0))
    b.node("Spine", 0, (0, 0.12, 0))
    b.node("Chest", 1, (0, 0.22, 0))
    b.node("Neck", 2, (0, 0.24, 0))
    b.node("Head", 3, (0, 0.08, 0))
    for side, x in (("Left", -1), ("Right", 1)):
        b.node(side + "UpperArm", b.index("Chest"), (0.22 * x, 0.2, 0))
        b.node(side + "LowerArm", b.index(side + "UpperArm"), (0, -0.28, 0))
        b.node(side + "Hand", b.index(side + "LowerArm"), (0, -0.26, 0))
        b.node(side + "UpperLeg", 0, (0.1 * x, -0.05, 0))
        b.node(side + "LowerLeg", b.index(side + "UpperLeg"), (0, -0.43, 0))
        b.node(side + "Foot", b.index(side + "LowerLeg"), (0, -0.42, 0))
    return b


def dress(b, shirt, trousers, skin=SKIN, boots=BOOT, belt=None, vest=None):
    """Box parts hung on the humanoid's joints (positions in model space at rest)."""
    m, j = b.mesh, b.index
    w = b.world
    m.box(add(w(j("Hips")), [0, 0.02, 0]), [0.34, 0.2, 0.22], trousers, j("Hips"))
    m.box(add(w(j("Spine")), [0, 0.1, 0]), [0.36, 0.22, 0.22], shirt, j("Spine"))
    m.box(add(w(j("Chest")), [0, 0.1, 0]), [0.42, 0.26, 0.25], vest or shirt, j("Chest"))
    if belt:
        m.box(add(w(j("Hips")), [0, 0.1, 0]), [0.36, 0.05, 0.24], belt, j("Hips"))
    m.box(add(w(j("Neck")), [0, 0.03, 0]), [0.1, 0.08, 0.1], skin, j("Neck"))
    m.box(add(w(j("Head")), [0, 0.12, 0]), [0.2, 0.24, 0.22], skin, j("Head"))
    m.box(add(w(j("Head")), [0, 0.14, 0.11]), [0.12, 0.03, 0.01], (0.15, 0.1, 0.08), j("Head"))  # brows
    for side in ("Left", "Right"):
        m.box(add(w(j(side + "UpperArm")), [0, -0.13, 0]), [0.11, 0.3, 0.12], shirt, j(side + "UpperArm"))
        m.box(add(w(j(side + "LowerArm")), [0, -0.12, 0]), [0.1, 0.27, 0.1], shirt, j(side + "LowerArm"))
        m.box(add(w(j(side + "Hand")), [0, -0.06, 0]), [0.08, 0.12, 0.09], skin, j(side + "Hand"))
        m.box(add(w(j(side + "UpperLeg")), [0, -0.2, 0]), [0.15, 0.44, 0.16], trousers, j(side + "UpperLeg"))
        m.box(add(w(j(side + "LowerLeg")), [0, -0.2, 0]), [0.13, 0.42, 0.14], trousers, j(side + "LowerLeg"))
        m.box(add(w(j(side + "Foot")), [0, -0.03, 0.05]), [0.12, 0.08, 0.26], boots, j(side + "Foot"))


def rifle_in_hand(b, length=0.75, colour=GUN, scope=False):
    """A rifle held in the right hand along +z, with its muzzle node at the barrel's end."""
    m, j, w = b.mesh, b.index, b.world
    hand = j("RightHand")
    at = add(w(hand), [0, -0.08, 0])
    m.box(add(at, [0, 0.0, length * 0.25]), [0.05, 0.09, length * 0.6], colour, hand)
    m.box(add(at, [0, -0.02, -length * 0.15]), [0.045, 0.11, 0.25], WOOD, hand)
    m.box(add(at, [0, -0.08, length * 0.1]), [0.04, 0.12, 0.05], colour, hand)
    m.box(add(at, [0, 0.01, length * 0.6]), [0.025, 0.025, length * 0.3], colour, hand)
    if scope:
        m.box(add(at, [0, 0.08, length * 0.2]), [0.04, 0.04, 0.22], (0.05, 0.05, 0.05), hand)
    b.node("Muzzle", hand, [0, -0.07, length * 0.75], joint=False)


def headgear(b, kind, colour):
    m, j, w = b.mesh, b.index, b.world
    head = j("Head")
    top = add(w(head), [0, 0.25, 0])
    if kind == "helmet":
        m.box(add(top, [0, 0.0, 0]), [0.26, 0.09, 0.28], colour, head)
        m.box(add(top, [0, -0.06, 0]), [0.28, 0.04, 0.3], colour, head)
    elif kind == "cap":
        m.box(add(top, [0, 0.0, 0]), [0.22, 0.06, 0.23], colour, head)
        m.box(add(top, [0, -0.02, 0.15]), [0.2, 0.02, 0.1], colour, head)
    elif kind == "boonie":
        m.box(add(top, [0, 0.01, 0]), [0.22, 0.07, 0.23], colour, head)
        m.box(add(top, [0, -0.03, 0]), [0.38, 0.02, 0.38], colour, head)
    elif kind == "beret":
        m.box(add(top, [0.03, 0.0, 0]), [0.25, 0.05, 0.24], colour, head)
    elif kind == "peaked":
        m.box(add(top, [0, 0.02, 0]), [0.25, 0.08, 0.26], colour, head)
        m.box(add(top, [0, -0.03, 0.15]), [0.22, 0.02, 0.1], (0.05, 0.05, 0.05), head)
        m.box(add(top, [0, -0.01, 0]), [0.23, 0.025, 0.24], (0.8, 0.65, 0.1), head)
    elif kind == "turban":
        m.box(add(top, [0, -0.01, 0]), [0.25, 0.1, 0.26], colour, head)
    elif kind == "scarf":
        m.box(add(w(head), [0, 0.06, 0.01]), [0.22, 0.1, 0.24], colour, head)


def sway(amount, speed=1.0):
    return lambda p: ((0, 0, amount * math.sin(2 * math.pi * p * speed)), None)


def gait(b, name, length, stride, lift, lean, bounce, arms=True, aim=False):
    """A walk or run cycle: legs swing opposite, knees bend on the way forward, the body bobs."""
    s = lambda p, off=0.0: math.sin(2 * math.pi * (p + off))
    tracks = {
        "Hips": lambda p: ((0, 0, 0), [0, bounce * abs(s(p)) - bounce * 0.5, 0]),
        "Spine": lambda p: ((lean, 0, 0), None),
        "LeftUpperLeg": lambda p: ((-stride * s(p), 0, 0), None),
        "RightUpperLeg": lambda p: ((stride * s(p), 0, 0), None),
        "LeftLowerLeg": lambda p: ((lift * max(0.0, s(p, 0.25)), 0, 0), None),
        "RightLowerLeg": lambda p: ((lift * max(0.0, -s(p, 0.25)), 0, 0), None),
    }
    if aim:
        tracks.update(aim_arms())
    elif arms:
        tracks.update({"LeftUpperArm": lambda p: ((stride * 0.7 * s(p), 0, 0), None),
                       "RightUpperArm": lambda p: ((-stride * 0.7 * s(p), 0, 0), None),
                       "LeftLowerArm": lambda p: ((-20 - lift * 0.3, 0, 0), None),
                       "RightLowerArm": lambda p: ((-20 - lift * 0.3, 0, 0), None)})
    b.clip(name, length, tracks)


def aim_arms(recoil=lambda p: 0.0):
    """Both arms forward holding the rifle at the shoulder."""
    return {"RightUpperArm": lambda p: ((-75 - recoil(p), 0, -8), None),
            "RightLowerArm": lambda p: ((-15, 0, 0), None),
            "RightHand": lambda p: ((90, 0, 0), None),
            "LeftUpperArm": lambda p: ((-70 - recoil(p), -25, 0), None),
            "LeftLowerArm": lambda p: ((-30, 0, 0), None)}


def fall(p):
    """0 standing to 1 lying: quick at first, then settling."""
    return min(1.0, math.sin(min(p * 1.4, 1.0) * math.pi / 2))


def person_clips(b, armed=True):
    carry = {"RightUpperArm": lambda p: ((-20, 0, -5), None), "RightLowerArm": lambda p: ((-55, 0, 0), None),
             "RightHand": lambda p: ((60, 0, 0), None)} if armed else {}
    idle = {"Spine": sway(1.5), "Chest": lambda p: ((2 * math.sin(2 * math.pi * p), 0, 0), None),
            "Head": lambda p: ((0, 6 * math.sin(2 * math.pi * p), 0), None),
            "LeftUpperArm": lambda p: ((0, 0, 6), None)}
    idle.update(carry)
    if not armed:
        idle["RightUpperArm"] = lambda p: ((0, 0, -6), None)
    b.clip("Idle", 2.0, idle)
    gait(b, "Walk", 1.0, 28, 35, 4, 0.04, aim=False)
    gait(b, "Run", 0.66, 45, 70, 14, 0.08, aim=armed)
    if armed:
        aim = {"Spine": lambda p: ((0, 10, 0), None), "Head": lambda p: ((0, -10, 0), None)}
        aim.update(aim_arms())
        b.clip("Aim", 1.0, aim)
        fire = {"Spine": lambda p: ((-3 * math.exp(-p * 8), 10, 0), None), "Head": lambda p: ((0, -10, 0), None)}
        fire.update(aim_arms(lambda p: 12 * math.exp(-p * 10)))
        b.clip("Fire", 0.3, fire)
    b.clip("Hit", 0.5, {"Spine": lambda p: ((-25 * math.sin(math.pi * p), 0, 0), None),
                        "Head": lambda p: ((-20 * math.sin(math.pi * p), 0, 0), None),
                        "LeftUpperArm": lambda p: ((0, 0, 30 * math.sin(math.pi * p)), None),
                        "RightUpperArm": lambda p: ((0, 0, -30 * math.sin(math.pi * p)), None)})
    # Falls backwards onto the ground, arms flung out.
    b.clip("Die", 1.5, {"Hips": lambda p: ((-85 * fall(p), 0, 0), [0, -0.8 * fall(p), -0.35 * fall(p)]),
                        "Spine": lambda p: ((-10 * fall(p), 0, 0), None),
                        "Head": lambda p: ((-15 * fall(p), 20 * fall(p), 0), None),
                        "LeftUpperArm": lambda p: ((0, 0, 80 * fall(p)), None),
                        "RightUpperArm": lambda p: ((0, 0, -80 * fall(p)), None),
                        "LeftUpperLeg": lambda p: ((-20 * fall(p), 0, 0), None),
                        "RightLowerLeg": lambda p: ((30 * fall(p), 0, 0), None)})


def soldier(name, shirt, trousers, vest, hat, hat_colour, scope=False):
    b = humanoid(name)
    dress(b, shirt, trousers, vest=vest, belt=(0.2, 0.15, 0.08))
    headgear(b, hat, hat_colour)
    rifle_in_hand(b, 1.0 if scope else 0.75, scope=scope)
    person_clips(b)
    return b


def bomber():
    """The market bomber: a soldier's clips, and Bomb, kneeling to set the charge."""
    b = soldier("bomber", (0.55, 0.5, 0.42), (0.3, 0.28, 0.24), (0.2, 0.2, 0.2), "scarf", (0.15, 0.15, 0.15))
    b.mesh.box(add(b.world(b.index("Chest")), [0, 0.05, 0.15]), [0.36, 0.2, 0.08], (0.5, 0.1, 0.08), b.index("Chest"))
    kneel = lambda p: min(1.0, p * 4) * min(1.0, (1 - p) * 4)
    b.clip("Bomb", 4.0, {"Hips": lambda p: ((0, 0, 0), [0, -0.45 * kneel(p), 0]),
                         "LeftUpperLeg": lambda p: ((-90 * kneel(p), 0, 0), None), "LeftLowerLeg": lambda p: ((90 * kneel(p), 0, 0), None),
                         "RightUpperLeg": lambda p: ((-10 * kneel(p), 0, 0), None), "RightLowerLeg": lambda p: ((100 * kneel(p), 0, 0), None),
                         "Spine": lambda p: ((30 * kneel(p), 0, 0), None),
                         "LeftUpperArm": lambda p: ((-60 * kneel(p) - 10 * math.sin(8 * math.pi * p), 0, 0), None),
                         "RightUpperArm": lambda p: ((-60 * kneel(p) + 10 * math.sin(8 * math.pi * p), 0, 0), None)})
    return b


def civilian(name, shirt, trousers, hat, hat_colour):
    b = humanoid(name)
    dress(b, shirt, trousers, boots=(0.3, 0.22, 0.15))
    headgear(b, hat, hat_colour)
    b.clip("Idle", 2.0, {"Spine": sway(1.5), "Head": lambda p: ((0, 8 * math.sin(2 * math.pi * p), 0), None)})
    gait(b, "Walk", 1.1, 25, 30, 2, 0.03)
    # Flees with the hands up over the head.
    flee = {"LeftUpperArm": lambda p: ((-160, 0, 10), None), "RightUpperArm": lambda p: ((-160, 0, -10), None),
            "LeftLowerArm": lambda p: ((-30, 0, 0), None), "RightLowerArm": lambda p: ((-30, 0, 0), None)}
    gait(b, "Flee", 0.6, 45, 70, 12, 0.08, arms=False)
    b.clips[-1][1].update({k: {"rotation": [(i / 9 * 0.6, qeuler(*f(i / 9)[0])) for i in range(10)], "translation": []}
                           for k, f in flee.items()})
    b.clip("Die", 1.5, {"Hips": lambda p: ((80 * fall(p), 0, 0), [0, -0.8 * fall(p), 0.35 * fall(p)]),
                        "LeftUpperArm": lambda p: ((-60 * fall(p), 0, 40 * fall(p)), None),
                        "RightUpperArm": lambda p: ((-60 * fall(p), 0, -40 * fall(p)), None)})
    gait(b, "Run", 0.66, 40, 60, 8, 0.07)
    return b


def jumper():
    """The player seen in the cut scene: seated, standing, jumping, falling spread out, under the
    parachute (open, then gliding with the hands on the lines)."""
    b = humanoid("jumper")
    dress(b, (0.25, 0.3, 0.2), (0.22, 0.26, 0.18), vest=(0.15, 0.17, 0.12), belt=(0.1, 0.1, 0.1))
    headgear(b, "helmet", (0.2, 0.24, 0.16))
    m, j, w = b.mesh, b.index, b.world
    m.box(add(w(j("Chest")), [0, 0.05, -0.17]), [0.32, 0.4, 0.14], (0.3, 0.3, 0.22), j("Chest"))  # pack
    b.clip("Seated", 2.0, {"LeftUpperLeg": lambda p: ((-85, 0, 0), None), "RightUpperLeg": lambda p: ((-85, 0, 0), None),
                           "LeftLowerLeg": lambda p: ((85, 0, 0), None), "RightLowerLeg": lambda p: ((85, 0, 0), None),
                           "Hips": lambda p: ((0, 0, 0), [0, -0.4, 0])})
    b.clip("Idle", 2.0, {"Spine": sway(1.5)})
    b.clip("Jump", 0.4, {"Hips": lambda p: ((-40 * p, 0, 0), [0, 0.2 * math.sin(math.pi * p), 0.3 * p]),
                         "LeftUpperArm": lambda p: ((-120 * p, 0, 0), None), "RightUpperArm": lambda p: ((-120 * p, 0, 0), None)})
    spread = {"Hips": lambda p: ((-80, 0, 0), None),
              "LeftUpperArm": lambda p: ((0, 0, 80 + 5 * math.sin(2 * math.pi * p)), None),
              "RightUpperArm": lambda p: ((0, 0, -80 - 5 * math.sin(2 * math.pi * p)), None),
              "LeftLowerArm": lambda p: ((0, 0, 20), None), "RightLowerArm": lambda p: ((0, 0, -20), None),
              "LeftUpperLeg": lambda p: ((10, 0, 15), None), "RightUpperLeg": lambda p: ((10, 0, -15), None),
              "LeftLowerLeg": lambda p: ((40, 0, 0), None), "RightLowerLeg": lambda p: ((40, 0, 0), None),
              "Head": lambda p: ((-50, 0, 0), None)}
    b.clip("Fly", 1.0, spread)
    b.clip("FreeFall", 1.0, spread)
    hands_up = lambda swing: {"LeftUpperArm": lambda p: ((-170 + swing(p), 0, 20), None),
                              "RightUpperArm": lambda p: ((-170 - swing(p), 0, -20), None),
                              "LeftLowerArm": lambda p: ((-15, 0, 0), None), "RightLowerArm": lambda p: ((-15, 0, 0), None),
                              "LeftUpperLeg": lambda p: ((-10, 0, 0), None), "RightUpperLeg": lambda p: ((5, 0, 0), None)}
    b.clip("Open", 1.0, dict(hands_up(lambda p: 0), Hips=lambda p: ((-80 * (1 - p), 0, 0), None)))
    b.clip("Glide", 2.0, hands_up(lambda p: 8 * math.sin(2 * math.pi * p)))
    b.clip("Land", 1.0, {"Hips": lambda p: ((0, 0, 0), [0, -0.3 * math.sin(math.pi * p), 0]),
                         "LeftUpperLeg": lambda p: ((-50 * math.sin(math.pi * p), 0, 0), None),
                         "RightUpperLeg": lambda p: ((-50 * math.sin(math.pi * p), 0, 0), None),
                         "LeftLowerLeg": lambda p: ((80 * math.sin(math.pi * p), 0, 0), None),
                         "RightLowerLeg": lambda p: ((80 * math.sin(math.pi * p), 0, 0), None)})
    b.clip("Stand", 2.0, {"Spine": sway(1.5)})
    return b


# ---------------------------------------------------------------- rigid models: one root, parts on nodes


def rigid(name):
    b = Builder(name)
    b.node("Root", None, (0, 0, 0))
    return b


def horse():
    b = Builder("horse")
    coat, mane = (0.42, 0.26, 0.14), (0.12, 0.08, 0.05)
    b.node("Body", None, (0, 1.2, 0))
    b.node("Neck", 0, (0, 0.15, 0.7))
    b.node("Head", 1, (0, 0.55, 0.25))
    b.node("Tail", 0, (0, 0.1, -0.75))
    legs = []
    for name, x, z in (("FrontLeft", -0.2, 0.6), ("FrontRight", 0.2, 0.6), ("BackLeft", -0.2, -0.6), ("BackRight", 0.2, -0.6)):
        legs.append(b.node(name + "Leg", 0, (x, -0.15, z)))
        b.node(name + "Shin", legs[-1], (0, -0.5, 0))
    m, w = b.mesh, b.world
    m.box(w(0), [0.5, 0.55, 1.6], coat, 0)
    m.box(add(w(1), [0, 0.25, 0.08]), [0.28, 0.6, 0.32], coat, 1, qeuler(-35))
    m.box(add(w(1), [0, 0.3, -0.05]), [0.08, 0.55, 0.2], mane, 1, qeuler(-35))
    m.box(add(w(2), [0, 0, 0.22]), [0.24, 0.26, 0.55], coat, 2)
    m.box(add(w(2), [-0.07, 0.18, 0.0]), [0.05, 0.12, 0.05], coat, 2)
    m.box(add(w(2), [0.07, 0.18, 0.0]), [0.05, 0.12, 0.05], coat, 2)
    m.box(add(w(3), [0, -0.3, -0.1]), [0.1, 0.6, 0.1], mane, 3, qeuler(25))
    m.box(add(w(0), [0, 0.3, 0.05]), [0.52, 0.06, 0.5], (0.3, 0.15, 0.06), 0)  # saddle
    for leg in legs:
        m.box(add(w(leg), [0, -0.25, 0]), [0.14, 0.5, 0.16], coat, leg)
        m.box(add(w(leg + 1), [0, -0.22, 0]), [0.11, 0.45, 0.12], coat, leg + 1)
        m.box(add(w(leg + 1), [0, -0.47, 0.02]), [0.13, 0.08, 0.15], mane, leg + 1)
    s = lambda p, o=0.0: math.sin(2 * math.pi * (p + o))
    b.clip("Idle", 3.0, {"Neck": lambda p: ((5 + 8 * max(0.0, s(p)), 0, 0), None),
                         "Tail": lambda p: ((0, 15 * s(p * 2), 0), None)})
    def legs_cycle(name, length, swing, phases, bob):
        tracks = {"Body": lambda p: ((2 * s(p * 2), 0, 0), [0, bob * s(p * 2), 0]),
                  "Neck": lambda p: ((-5 * s(p * 2), 0, 0), None),
                  "Tail": lambda p: ((20, 10 * s(p), 0), None)}
        for (leg, ph) in zip(("FrontLeft", "FrontRight", "BackLeft", "BackRight"), phases):
            tracks[leg + "Leg"] = (lambda ph: lambda p: ((swing * s(p, ph), 0, 0), None))(ph)
            tracks[leg + "Shin"] = (lambda ph: lambda p: ((-swing * 1.2 * max(0.0, s(p, ph + 0.25)), 0, 0), None))(ph)
        b.clip(name, length, tracks)
    legs_cycle("Walk", 1.2, 22, (0.0, 0.5, 0.25, 0.75), 0.03)
    legs_cycle("Gallop", 0.5, 45, (0.0, 0.1, 0.5, 0.6), 0.12)
    legs_cycle("Run", 0.5, 45, (0.0, 0.1, 0.5, 0.6), 0.12)
    legs_cycle("Back", 1.4, -20, (0.0, 0.5, 0.25, 0.75), 0.02)
    return b


def helicopter(name, body, trim):
    b = Builder(name)
    b.node("Body", None, (0, 1.2, 0))
    b.node("Rotor", 0, (0, 1.25, 0.2))
    b.node("TailRotor", 0, (0.25, 0.55, -4.6))
    b.node("Door", 0, (1.0, 0.0, 0.4), joint=False)
    m, w = b.mesh, b.world
    m.box(w(0), [1.9, 1.7, 3.2], body, 0)
    m.box(add(w(0), [0, 0.1, 1.8]), [1.7, 1.3, 0.6], (0.3, 0.45, 0.55), 0)  # windscreen
    m.box(add(w(0), [0, 0.35, -2.8]), [0.5, 0.5, 3.0], body, 0)
    m.box(add(w(0), [0, 0.9, -4.3]), [0.15, 1.2, 0.7], trim, 0)
    m.box(add(w(0), [1.0, -0.05, 0.4]), [0.05, 1.1, 1.3], (0.08, 0.08, 0.08), 0)  # door opening
    m.box(add(w(0), [0, 0.95, 0.2]), [0.3, 0.3, 0.3], trim, 0)
    for x in (-0.8, 0.8):
        m.box(add(w(0), [x, -1.15, 0]), [0.1, 0.08, 3.0], trim, 0)
        m.box(add(w(0), [x, -0.95, 0.8]), [0.06, 0.4, 0.06], trim, 0)
        m.box(add(w(0), [x, -0.95, -0.8]), [0.06, 0.4, 0.06], trim, 0)
    m.box(w(1), [9.0, 0.05, 0.28], (0.1, 0.1, 0.1), 1)
    m.box(w(1), [0.28, 0.05, 9.0], (0.1, 0.1, 0.1), 1)
    m.box(w(2), [0.05, 1.4, 0.15], (0.1, 0.1, 0.1), 2)
    spin = lambda p: ((0, 360 * 4 * p, 0), None)
    tail = lambda p: ((360 * 6 * p, 0, 0), None)
    b.clip("Idle", 1.0, {"Rotor": spin, "TailRotor": tail}, keys=49)
    b.clip("TakeOff", 6.0, {"Rotor": lambda p: ((0, 360 * 24 * p, 0), None),
                            "TailRotor": lambda p: ((360 * 36 * p, 0, 0), None),
                            "Body": lambda p: ((-6 * math.sin(math.pi * p), 0, 0), None)}, keys=289)
    return b


def parachute():
    b = Builder("parachute")
    b.node("Canopy", None, (0, 0, 0))
    m = b.mesh
    for i in range(7):
        x = (i - 3) * 0.9
        y = 4.2 - 0.08 * (i - 3) ** 2
        colour = (0.85, 0.2, 0.15) if i % 2 else (0.95, 0.9, 0.85)
        m.box([x, y, 0], [0.92, 0.18, 2.2], colour, 0, qeuler(0, 0, -(i - 3) * 6))
    for x in (-2.7, -0.9, 0.9, 2.7):
        for z in (-0.9, 0.9):
            mid = [x * 0.5, 2.0, z * 0.5]
            length = math.sqrt((x * 0.5) ** 2 + 4.0 + (z * 0.5) ** 2)
            tilt = math.degrees(math.atan2(x * 0.5, 2.0))
            m.box(mid, [0.02, length, 0.02], (0.9, 0.9, 0.9), 0, qeuler(math.degrees(math.atan2(-z * 0.5, 2.0)), 0, -tilt))
    b.clip("Open", 1.0, {"Canopy": lambda p: ((0, 0, 0), None)})
    sway = lambda p: ((2 * math.sin(2 * math.pi * p), 0, 2 * math.cos(2 * math.pi * p)), None)
    b.clip("Idle", 2.0, {"Canopy": sway})
    b.clip("Glide", 2.0, {"Canopy": sway})
    return b


def weapon(name, length, body, stock=True, scope=False, drum=False, hands=True, grenade=False):
    """A first-person weapon held in two hands (the camera looks along +z from the origin), or a
    pickup lying on the ground when hands is False. Nodes: Gun (moves in the clips), Muzzle."""
    b = Builder(name)
    b.node("Gun", None, (0.2, -0.21, 0.58) if hands else (0, 0.06, 0))
    b.node("LeftHand", None, (0.19, -0.27, 0.58 + length * 0.45) if hands else (0, 0, 0))
    m, w = b.mesh, b.world
    g = w(0)
    if grenade:
        m.prism(g, 0.05, 0.1, 8, (0.22, 0.3, 0.15), 0)
        m.box(add(g, [0, 0.07, 0]), [0.03, 0.04, 0.03], (0.5, 0.5, 0.5), 0)
        m.box(add(g, [0.03, 0.06, 0]), [0.012, 0.06, 0.012], (0.6, 0.6, 0.6), 0)
        b.node("Muzzle", 0, (0, 0.1, 0), joint=False)
    else:
        m.box(add(g, [0, 0, length * 0.2]), [0.05, 0.08, length * 0.55], body, 0)
        m.box(add(g, [0, 0.005, length * 0.6]), [0.025, 0.025, length * 0.45], (0.08, 0.08, 0.08), 0)
        m.box(add(g, [0, -0.08, length * 0.05]), [0.04, 0.11, 0.05], body, 0, qeuler(15))
        if stock:
            m.box(add(g, [0, -0.02, -length * 0.2]), [0.045, 0.09, length * 0.35], WOOD if body != GUN else (0.18, 0.18, 0.18), 0)
        if scope:
            m.box(add(g, [0, 0.07, length * 0.2]), [0.045, 0.045, 0.3], (0.04, 0.04, 0.04), 0)
        if drum:
            m.box(add(g, [0, -0.1, length * 0.3]), [0.04, 0.14, 0.06], (0.08, 0.08, 0.08), 0, qeuler(-20))
        b.node("Muzzle", 0, (0, 0.005, length * 0.85), joint=False)
    if hands:
        m.box(add(g, [0.0, -0.1, 0.0]), [0.08, 0.1, 0.11], SKIN, 0)  # right hand on the grip
        m.box(add(g, [0.03, -0.16, -0.22]), [0.09, 0.09, 0.3], (0.3, 0.35, 0.22), 0)  # sleeve
        lh = w(1)
        m.box(add(lh, [0, -0.05, 0]), [0.08, 0.07, 0.1], SKIN, 1)
        m.box(add(lh, [-0.06, -0.1, -0.2]), [0.09, 0.09, 0.32], (0.3, 0.35, 0.22), 1, qeuler(0, -25, 0))
        kick = 0.12 if scope else 0.06
        b.clip("Idle", 2.0, {"Gun": lambda p: ((0.6 * math.sin(2 * math.pi * p), 0, 0), [0, 0.004 * math.sin(2 * math.pi * p), 0])})
        b.clip("Fire", 0.25, {"Gun": lambda p: ((-8 * math.exp(-p * 8), 0, 0), [0, 0.01 * math.exp(-p * 8), -kick * math.exp(-p * 8)]),
                              "LeftHand": lambda p: ((0, 0, 0), [0, 0, -kick * 0.5 * math.exp(-p * 8)])})
        b.clip("Reload", 1.5, {"Gun": lambda p: ((25 * math.sin(math.pi * p), 0, 20 * math.sin(math.pi * p)),
                                                 [0, -0.1 * math.sin(math.pi * p), 0]),
                               "LeftHand": lambda p: ((0, 0, 0), [0, -0.15 * math.sin(2 * math.pi * p) ** 2, -0.05])})
    return b


# ---------------------------------------------------------------- props


def prop(name, parts, clips=None):
    b = rigid(name)
    for kind, centre, size, colour, *rest in parts:
        rot = qeuler(*rest[0]) if rest else (0, 0, 0, 1)
        if kind == "box":
            b.mesh.box(centre, size, colour, 0, rot)
        else:
            b.mesh.prism(centre, size[0], size[1], int(size[2]), colour, 0, rot, top_radius=size[3] if len(size) > 3 else None)
    return b


STONE, STONE2, SAND = (0.62, 0.55, 0.45), (0.5, 0.45, 0.38), (0.72, 0.62, 0.45)


def props():
    out = []
    wall = [("box", [0, 1.25, 0], [4, 2.5, 0.6], STONE)]
    for i in range(5):
        wall.append(("box", [-1.6 + i * 0.8, 2.6, 0], [0.5, 0.25 + 0.15 * (i % 2), 0.62], STONE2))
    wall.append(("box", [1.2, 0.5, 0.31], [0.8, 0.5, 0.02], STONE2))
    out.append(prop("wall", wall))
    out.append(prop("wall_broken", [("box", [-1.1, 1.2, 0], [1.8, 2.4, 0.6], STONE), ("box", [1.3, 0.6, 0], [1.4, 1.2, 0.6], STONE2),
                                    ("box", [0.4, 0.15, 0.6], [0.5, 0.3, 0.4], STONE2, (0, 30, 10))]))
    out.append(prop("gate", [("box", [-2.2, 1.7, 0], [0.8, 3.4, 0.8], STONE), ("box", [2.2, 1.7, 0], [0.8, 3.4, 0.8], STONE),
                             ("box", [0, 3.6, 0], [5.2, 0.6, 0.9], STONE2),
                             ("box", [0, 1.2, 0], [3.6, 0.1, 0.1], (0.8, 0.1, 0.1)),
                             ("box", [-0.9, 1.2, 0], [0.45, 0.12, 0.12], (0.95, 0.95, 0.95)),
                             ("box", [0.9, 1.2, 0], [0.45, 0.12, 0.12], (0.95, 0.95, 0.95))]))
    tower = [("box", [x, 2.5, z], [0.2, 5, 0.2], WOOD) for x in (-1, 1) for z in (-1, 1)]
    tower += [("box", [0, 5.0, 0], [2.6, 0.15, 2.6], WOOD), ("box", [0, 5.5, 1.25], [2.6, 0.9, 0.1], WOOD),
              ("box", [0, 5.5, -1.25], [2.6, 0.9, 0.1], WOOD), ("box", [1.25, 5.5, 0], [0.1, 0.9, 2.6], WOOD),
              ("box", [-1.25, 5.5, 0], [0.1, 0.9, 2.6], WOOD), ("prism", [0, 6.7, 0], [2.0, 0.8, 4, 0.0], (0.35, 0.3, 0.2))]
    out.append(prop("tower", tower))
    sand = [("box", [-1.2 + (i % 4) * 0.8 + (0.4 if i >= 4 else 0), 0.17 + (i // 4) * 0.3, 0], [0.75, 0.32, 0.45], (0.7, 0.62, 0.42))
            for i in range(7)]
    out.append(prop("sandbags", sand))
    out.append(prop("barrel", [("prism", [0, 0.45, 0], [0.3, 0.9, 10], (0.15, 0.35, 0.2)),
                               ("prism", [0, 0.3, 0], [0.31, 0.04, 10], (0.1, 0.2, 0.12)),
                               ("prism", [0, 0.62, 0], [0.31, 0.04, 10], (0.1, 0.2, 0.12))]))
    out.append(prop("barrel_red", [("prism", [0, 0.45, 0], [0.3, 0.9, 10], (0.7, 0.12, 0.08)),
                                   ("box", [0, 0.5, 0.29], [0.3, 0.2, 0.02], (0.95, 0.8, 0.1))]))
    out.append(prop("crate", [("box", [0, 0.4, 0], [0.8, 0.8, 0.8], (0.55, 0.4, 0.2)),
                              ("box", [0, 0.4, 0.41], [0.8, 0.1, 0.02], (0.4, 0.28, 0.12)),
                              ("box", [0, 0.4, -0.41], [0.8, 0.1, 0.02], (0.4, 0.28, 0.12)),
                              ("box", [0.41, 0.4, 0], [0.02, 0.1, 0.8], (0.4, 0.28, 0.12))]))
    out.append(prop("tent", [("box", [0, 1.0, 0.7], [3.2, 0.08, 1.8], (0.5, 0.52, 0.35), (-48, 0, 0)),
                             ("box", [0, 1.0, -0.7], [3.2, 0.08, 1.8], (0.46, 0.48, 0.32), (48, 0, 0)),
                             ("box", [0, 0.7, 0], [0.08, 1.4, 0.08], WOOD)]))
    out.append(prop("rock", [("box", [0, 0.4, 0], [1.4, 0.8, 1.1], (0.45, 0.42, 0.38), (5, 20, 8)),
                             ("box", [0.4, 0.7, 0.1], [0.8, 0.6, 0.7], (0.5, 0.47, 0.42), (-10, 40, 15))]))
    out.append(prop("tree", [("prism", [0, 1.5, 0], [0.18, 3.0, 6, 0.12], (0.35, 0.24, 0.14)),
                             ("prism", [0, 3.4, 0], [1.4, 1.8, 7, 0.0], (0.2, 0.4, 0.15)),
                             ("prism", [0, 4.3, 0], [1.0, 1.5, 7, 0.0], (0.24, 0.45, 0.17))]))
    out.append(prop("palm", [("prism", [0, 2.5, 0], [0.16, 5.0, 6, 0.1], (0.5, 0.38, 0.22))] +
                    [("box", [math.cos(a) * 1.0, 4.9, math.sin(a) * 1.0], [2.2, 0.05, 0.45], (0.3, 0.5, 0.15),
                      (0, -math.degrees(a), -20)) for a in [i * math.pi / 3 for i in range(6)]]))
    out.append(prop("house", [("box", [0, 1.5, 0], [5, 3, 4], (0.75, 0.68, 0.55)), ("box", [0, 3.1, 0], [5.3, 0.2, 4.3], STONE2),
                              ("box", [0, 1.0, 2.01], [1.0, 2.0, 0.02], (0.3, 0.2, 0.1)),
                              ("box", [-1.6, 1.8, 2.01], [0.8, 0.7, 0.02], (0.15, 0.18, 0.22)),
                              ("box", [1.6, 1.8, 2.01], [0.8, 0.7, 0.02], (0.15, 0.18, 0.22))]))
    out.append(prop("market_stall", [("box", [x, 1.1, z], [0.1, 2.2, 0.1], WOOD) for x in (-1.2, 1.2) for z in (-0.8, 0.8)] +
                    [("box", [0, 2.25, 0], [2.8, 0.06, 2.0], (0.8, 0.25, 0.2), (8, 0, 0)),
                     ("box", [0, 0.8, 0], [2.4, 0.1, 1.4], WOOD),
                     ("box", [-0.6, 0.95, 0], [0.5, 0.2, 0.5], (0.9, 0.6, 0.1)),
                     ("box", [0.5, 0.95, 0.2], [0.6, 0.2, 0.4], (0.3, 0.6, 0.2))]))
    out.append(prop("fence", [("box", [x, 0.6, 0], [0.12, 1.2, 0.12], WOOD) for x in (-1.9, 0, 1.9)] +
                    [("box", [0, y, 0], [4, 0.1, 0.06], WOOD) for y in (0.5, 0.95)]))
    out.append(prop("trough", [("box", [0, 0.3, 0], [1.8, 0.6, 0.6], WOOD), ("box", [0, 0.55, 0], [1.6, 0.05, 0.45], (0.2, 0.35, 0.5))]))
    out.append(prop("hay", [("prism", [0, 0.5, 0], [0.6, 1.2, 8], (0.85, 0.72, 0.35), (0, 0, 90))]))
    out.append(prop("helipad", [("box", [0, 0.02, 0], [8, 0.04, 8], (0.3, 0.3, 0.3)),
                                ("box", [-1.2, 0.05, 0], [0.4, 0.02, 3], (0.95, 0.95, 0.9)),
                                ("box", [1.2, 0.05, 0], [0.4, 0.02, 3], (0.95, 0.95, 0.9)),
                                ("box", [0, 0.05, 0], [2.0, 0.02, 0.4], (0.95, 0.95, 0.9))]))
    out.append(prop("target", [("box", [0, 0.6, 0], [0.1, 1.2, 0.1], WOOD), ("prism", [0, 1.5, 0], [0.45, 0.05, 12], (0.95, 0.95, 0.9), (90, 0, 0)),
                               ("prism", [0, 1.5, 0.03], [0.3, 0.05, 12], (0.85, 0.1, 0.1), (90, 0, 0)),
                               ("prism", [0, 1.5, 0.06], [0.12, 0.05, 12], (0.95, 0.95, 0.9), (90, 0, 0))]))
    out.append(prop("jeep", [("box", [0, 0.8, 0], [1.8, 0.7, 3.8], (0.35, 0.4, 0.25)), ("box", [0, 1.4, -0.4], [1.7, 0.5, 1.8], (0.3, 0.35, 0.22)),
                             ("box", [0, 1.45, 0.55], [1.6, 0.5, 0.05], (0.3, 0.45, 0.55))] +
                    [("prism", [x, 0.4, z], [0.4, 0.3, 10], (0.08, 0.08, 0.08), (0, 0, 90)) for x in (-0.9, 0.9) for z in (-1.3, 1.3)]))
    out.append(prop("supply_box", [("box", [0, 0.45, 0], [1.0, 0.9, 1.0], (0.35, 0.4, 0.22)),
                                   ("box", [0, 0.45, 0.51], [0.5, 0.5, 0.02], (0.95, 0.95, 0.95)),
                                   ("box", [0, 0.45, 0.52], [0.35, 0.1, 0.02], (0.8, 0.1, 0.1)),
                                   ("box", [0, 0.45, 0.52], [0.1, 0.35, 0.02], (0.8, 0.1, 0.1)),
                                   ("box", [0, 0.92, 0], [1.04, 0.06, 1.04], (0.25, 0.28, 0.16))]))
    out.append(prop("bomb", [("box", [0, 0.15, 0], [0.5, 0.3, 0.35], (0.3, 0.25, 0.2)),
                             ("box", [0, 0.32, 0], [0.15, 0.05, 0.1], (0.9, 0.1, 0.1))]))
    return out


def all_models():
    models = [
        soldier("soldier_guard", (0.33, 0.38, 0.22), (0.3, 0.34, 0.2), (0.22, 0.26, 0.15), "helmet", (0.28, 0.32, 0.18)),
        soldier("soldier_patrol", (0.66, 0.58, 0.42), (0.55, 0.48, 0.34), (0.45, 0.4, 0.28), "cap", (0.6, 0.52, 0.36)),
        soldier("soldier_sniper", (0.25, 0.3, 0.18), (0.22, 0.26, 0.16), (0.3, 0.36, 0.2), "boonie", (0.3, 0.35, 0.2), scope=True),
        soldier("soldier_officer", (0.16, 0.18, 0.24), (0.12, 0.13, 0.18), (0.2, 0.22, 0.3), "peaked", (0.14, 0.15, 0.2)),
        bomber(),
        civilian("civilian_man", (0.85, 0.85, 0.8), (0.35, 0.3, 0.25), "turban", (0.9, 0.9, 0.88)),
        civilian("civilian_woman", (0.55, 0.2, 0.3), (0.45, 0.15, 0.25), "scarf", (0.3, 0.1, 0.2)),
        soldier("courier", (0.2, 0.3, 0.55), (0.25, 0.25, 0.3), (0.3, 0.22, 0.12), "cap", (0.8, 0.8, 0.8)),
        jumper(), parachute(), horse(),
        helicopter("helicopter", (0.3, 0.36, 0.24), (0.2, 0.22, 0.16)),
        helicopter("helicopter_rescue", (0.85, 0.85, 0.82), (0.8, 0.15, 0.1)),
    ]
    escort = civilian("escort", (0.9, 0.9, 0.92), (0.2, 0.2, 0.25), "cap", (0.1, 0.2, 0.6))
    escort.name = "escort"
    models.append(escort)
    for name, length, body, extra in (("pistol", 0.22, GUN, {"stock": False}), ("shotgun", 0.8, GUN, {}),
                                      ("mp5", 0.5, GUN, {"drum": True}), ("ak47", 0.75, GUN, {"drum": True}),
                                      ("m4", 0.7, (0.2, 0.2, 0.2), {}), ("sniper_rifle", 1.0, (0.25, 0.28, 0.2), {"scope": True})):
        models.append(weapon("fp_" + name, length, body, **extra))
        models.append(weapon("pickup_" + name, length, body, hands=False, **extra))
    models.append(weapon("fp_grenade", 0.1, GUN, grenade=True))
    models.append(weapon("pickup_grenade", 0.1, GUN, grenade=True, hands=False))
    models += props()
    return models


def terrain_pictures():
    """Tileable 128 x 128 ground pictures: value noise of a few octaves over a base colour, with the
    features of each ground (pebbles on sand, blades in grass, cracks in rock, ruts along the road)."""
    size = 128

    def noise(seed, cells):
        rnd = [[((x * 73856093) ^ (y * 19349663) ^ (seed * 83492791)) % 1000 / 1000.0 for x in range(cells)] for y in range(cells)]
        def at(x, y):
            fx, fy = x * cells / size, y * cells / size
            x0, y0 = int(fx) % cells, int(fy) % cells
            x1, y1 = (x0 + 1) % cells, (y0 + 1) % cells
            tx, ty = fx - int(fx), fy - int(fy)
            tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
            a = rnd[y0][x0] + (rnd[y0][x1] - rnd[y0][x0]) * tx
            b = rnd[y1][x0] + (rnd[y1][x1] - rnd[y1][x0]) * tx
            return a + (b - a) * ty
        return at

    def picture(name, base, spread, feature):
        octaves = [noise(len(name) + i, c) for i, c in enumerate((4, 8, 16, 32))]
        def pixel(x, y):
            n = sum(o(x, y) / (2 ** i) for i, o in enumerate(octaves)) / 1.875
            k = 1 + (n - 0.5) * spread + feature(x, y, n)
            return (*(max(0, min(255, int(c * 255 * k))) for c in base), 255)
        with open(os.path.join(PICTURES, "terrain_" + name + ".png"), "wb") as f:
            f.write(png(size, size, pixel))
        print("wrote", os.path.relpath(os.path.join(PICTURES, "terrain_" + name + ".png")))

    grain = noise(99, 64)
    picture("sand", (0.78, 0.68, 0.5), 0.35, lambda x, y, n: -0.25 if grain(x * 2 % size, y * 2 % size) > 0.93 else 0)
    picture("grass", (0.36, 0.5, 0.24), 0.5, lambda x, y, n: 0.25 * math.sin(x * 1.7 + y * 0.3 + n * 9) * (grain(x, y) > 0.6))
    picture("rock", (0.55, 0.52, 0.48), 0.6, lambda x, y, n: -0.35 if abs(n - 0.5) < 0.012 else 0)
    picture("road", (0.55, 0.47, 0.37), 0.3, lambda x, y, n: -0.18 if (x % 64) in range(18, 26) or (x % 64) in range(40, 48) else 0)


def main(names):
    os.makedirs(ROOT, exist_ok=True)
    if not names or "terrain" in names:
        terrain_pictures()
    for b in all_models():
        if names and b.name not in names:
            continue
        b.write(os.path.join(ROOT, b.name + ".glb"))
        print("wrote", os.path.relpath(os.path.join(ROOT, b.name + ".glb")))


if __name__ == "__main__":
    main(set(sys.argv[1:]))
