#!/usr/bin/env python3
# Writes the game's models (data/models/*.glb, glTF 2.0 binary) and pictures
# (data/textures/*.png): a low-poly car body, glass and cabin per catalogue vehicle, wheels, the
# town's pieces, the UI's icons and the house adverts' pictures. Standard library only; the same
# run writes the same bytes, so the outputs are kept in the repository and reviewed as files.
# An artist may replace any file with one from a modelling tool, keeping its name.
#
# Models are written in the game's space (x right, y up, z forward, metres) and stored as glTF
# wants them (x mirrored: glTF's +x is a model's left). Material names the game reads:
# "Paint" takes the renderer's own colour (and "_MainTex"), "Emitter" lights with the
# renderer's emission (a car's tail lamps, a street lamp's glass); the rest keep their colours.
# A material's picture is named by its image: ../textures/<name>.png.
# Run: python3 scripts/make_assets.py            (writes into data/; --out DIR elsewhere)
#      python3 scripts/make_assets.py --fixtures  (also the loader tests' small fixtures)
import json
import math
import os
import random
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import make_vehicles as mv  # noqa: E402

ROOT = os.path.dirname(HERE)
MODELS = os.path.join(ROOT, "data", "models")
TEXTURES = os.path.join(ROOT, "data", "textures")
ICONS = os.path.join(ROOT, "data", "icons")
ICON_SIZES = (48, 128, 256)


# ================================================================ vectors
def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    n = math.sqrt(dot(a, a))
    return (a[0] / n, a[1] / n, a[2] / n) if n > 1e-12 else (0.0, 1.0, 0.0)


def rot_x(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)


def rot_y(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)


def rot_z(p, deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])


# ================================================================ meshes
class Mesh:
    """Triangles grouped by material, flat shaded: every face has its own corners."""

    def __init__(self):
        self.materials = {}  # name -> (colour, emission, texture)
        self.prims = {}      # name -> [positions, normals, uvs]
        self.xf = None       # a function applied to every point and normal added
        self.double_sided = set()  # materials seen from both sides (the rest show their fronts)

    def material(self, name, color, emission=(0, 0, 0), texture=None, double_sided=False):
        self.materials[name] = (tuple(color), tuple(emission), texture)
        if double_sided:
            self.double_sided.add(name)
        self.prims.setdefault(name, [[], [], []])
        return name

    def poly(self, mat, pts, uvs=None, outward=None):
        """A flat convex polygon; `outward` is a point inside the solid it bounds."""
        n = norm(cross(sub(pts[1], pts[0]), sub(pts[2], pts[0])))
        if abs(dot(n, n)) < 0.5:
            return
        if outward is not None:
            c = mul(pts[0], 0)
            for p in pts:
                c = add(c, p)
            c = mul(c, 1.0 / len(pts))
            if dot(n, sub(c, outward)) < 0:
                pts = list(reversed(pts))
                uvs = list(reversed(uvs)) if uvs else None
                n = mul(n, -1)
        if uvs is None:
            uvs = [(0, 0)] * len(pts)
        if self.xf:
            pts = [self.xf(p) for p in pts]
            n = norm(sub(self.xf(n), self.xf((0, 0, 0))))
        P, N, U = self.prims[mat]
        for i in range(1, len(pts) - 1):
            for k in (0, i, i + 1):
                P.append(pts[k])
                N.append(n)
                U.append(uvs[k])

    def box(self, mat, x0, x1, y0, y1, z0, z1, uv=None, skip=()):
        """`uv` None: each face shows the whole picture; a number: metres per picture. `skip`
        names faces never seen ("x0", "x1", "y0", "y1", "z0", "z1": the low or high side)."""
        x0, x1 = min(x0, x1), max(x0, x1)
        y0, y1 = min(y0, y1), max(y0, y1)
        z0, z1 = min(z0, z1), max(z0, z1)
        c = ((x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2)

        def face(pts, axes, side=True, name=""):
            # A side face reads left to right as seen from outside (our space is left-handed:
            # looking along -z, +x is on the left).
            if name in skip:
                return
            if uv is None:
                uvs = [(1, 1), (0, 1), (0, 0), (1, 0)] if side else [(0, 1), (1, 1), (1, 0), (0, 0)]
            else:
                uvs = [(p[axes[0]] / uv, -p[axes[1]] / uv) for p in pts]
            self.poly(mat, pts, uvs, c)
        face([(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)], (0, 1), name="z1")
        face([(x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)], (0, 1), name="z0")
        face([(x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)], (2, 1), name="x1")
        face([(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)], (2, 1), name="x0")
        face([(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)], (0, 2), False, "y1")
        face([(x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1)], (0, 2), False, "y0")

    def beam(self, mat, p0, p1, w, h=None, up=(0, 1, 0)):
        """A square bar from p0 to p1."""
        h = w if h is None else h
        d = norm(sub(p1, p0))
        side = cross(up, d)
        if dot(side, side) < 1e-8:
            side = cross((1, 0, 0), d)
        side = norm(side)
        top = norm(cross(d, side))
        corners = []
        for p in (p0, p1):
            for sx, sy in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                corners.append(add(p, add(mul(side, sx * w / 2), mul(top, sy * h / 2))))
        c = mul(add(p0, p1), 0.5)
        a, b = corners[:4], corners[4:]
        self.poly(mat, a, None, c)
        self.poly(mat, b, None, c)
        for i in range(4):
            j = (i + 1) % 4
            self.poly(mat, [a[i], a[j], b[j], b[i]], None, c)

    def prism(self, mat, profile, half_width, cx=0.0, cap_mat=None, uv=None):
        """A solid from a convex side profile [(z, y)], as wide as half_width(y) either side of
        cx. `uv` in metres per picture maps the sides and rim by (z, y)."""
        ys = [p[1] for p in profile]
        zs = [p[0] for p in profile]
        centre = (cx, sum(ys) / len(ys), sum(zs) / len(zs))

        def pt(p, s):
            return (cx + s * half_width(p[1]), p[1], p[0])

        def uvs_of(pts):
            if uv is None:
                return None
            return [(p[2] / uv, -p[1] / uv) for p in pts]
        for s in (-1, 1):
            pts = [pt(p, s) for p in profile]
            self.poly(cap_mat or mat, pts, uvs_of(pts), centre)
        n = len(profile)
        for i in range(n):
            a, b = profile[i], profile[(i + 1) % n]
            pts = [pt(a, -1), pt(b, -1), pt(b, 1), pt(a, 1)]
            if uv is None:
                uvs = None
            else:
                uvs = [(p[0] / uv, -p[2] / uv) for p in pts]
            self.poly(mat, pts, uvs, centre)

    def cylinder(self, mat, centre, radius, length, axis="x", seg=12, cap_mat=None, r1=None,
                 start=0.0, sweep=360.0, caps=(True, True)):
        """Along `axis`, `length` long; r1 makes it a frustum (radius at the far end). `caps`:
        whether each end (the near one, the far one) is closed."""
        r1 = radius if r1 is None else r1

        def at(t, ang, r):
            a = math.radians(ang)
            u, v = r * math.cos(a), r * math.sin(a)
            if axis == "x":
                return add(centre, (t, u, v))
            if axis == "y":
                return add(centre, (u, t, v))
            return add(centre, (u, v, t))
        h = length / 2
        full = sweep >= 360
        for i in range(seg):
            a0 = start + sweep * i / seg
            a1 = start + sweep * (i + 1) / seg
            self.poly(mat, [at(-h, a0, radius), at(-h, a1, radius), at(h, a1, r1), at(h, a0, r1)],
                      None, centre)
        if full:
            for t, r, cap in ((-h, radius, caps[0]), (h, r1, caps[1])):
                if r <= 0 or not cap:
                    continue
                pts = [at(t, start + 360.0 * i / seg, r) for i in range(seg)]
                uvs = [(0.5 + 0.5 * math.cos(math.radians(360.0 * i / seg)),
                        0.5 - 0.5 * math.sin(math.radians(360.0 * i / seg))) for i in range(seg)]
                self.poly(cap_mat or mat, pts, uvs, centre)

    def blob(self, mat, centre, radii, seg=7, rings=5, rnd=None, jitter=0.0):
        """A faceted ball: a tree's crown, a head."""
        def at(i, j):
            th = math.pi * j / rings
            ph = 2 * math.pi * i / seg + (0.5 if j % 2 else 0) * 2 * math.pi / seg
            k = 1.0
            if rnd is not None and 0 < j < rings:
                k += rnd.uniform(-jitter, jitter)
            return add(centre, (radii[0] * k * math.sin(th) * math.cos(ph), radii[1] * math.cos(th),
                                radii[2] * k * math.sin(th) * math.sin(ph)))
        grid = [[at(i % seg, j) for i in range(seg + 1)] for j in range(rings + 1)]
        for j in range(rings):
            for i in range(seg):
                a, b, c, d = grid[j][i], grid[j][i + 1], grid[j + 1][i + 1], grid[j + 1][i]
                if j == 0:
                    self.poly(mat, [a, c, d], None, centre)
                elif j == rings - 1:
                    self.poly(mat, [a, b, c], None, centre)
                else:
                    self.poly(mat, [a, b, c], None, centre)
                    self.poly(mat, [a, c, d], None, centre)

    def torus(self, mat, centre, R, r, seg=16, sides=6, tilt=0.0, axis="z"):
        """A ring about the z axis (facing forward), tilted back by `tilt` degrees about x; or
        about the x axis (facing sideways, as a wheel's rim)."""
        def place(p):
            p = rot_x(p, tilt)
            return (p[2], p[1], p[0]) if axis == "x" else p

        def at(i, k):
            a = 2 * math.pi * i / seg
            b = 2 * math.pi * k / sides
            p = ((R + r * math.cos(b)) * math.cos(a), (R + r * math.cos(b)) * math.sin(a),
                 r * math.sin(b))
            return add(centre, place(p))
        for i in range(seg):
            for k in range(sides):
                a, b, c, d = at(i, k), at(i + 1, k), at(i + 1, k + 1), at(i, k + 1)
                mid_a = 2 * math.pi * (i + 0.5) / seg
                ring = add(centre, place((R * math.cos(mid_a), R * math.sin(mid_a), 0)))
                self.poly(mat, [a, b, c, d], None, ring)


def write_glb(path, mesh, name):
    """One node, one mesh, a primitive per material with triangles in it."""
    bin_ = bytearray()
    views, accessors, prims, materials, textures, images = [], [], [], [], [], []
    image_of = {}

    def view(data, target):
        while len(bin_) % 4:
            bin_.append(0)
        views.append({"buffer": 0, "byteOffset": len(bin_), "byteLength": len(data),
                      "target": target})
        bin_.extend(data)
        return len(views) - 1

    for mat in mesh.materials:
        P, N, U = mesh.prims[mat]
        if not P:
            continue
        color, emission, texture = mesh.materials[mat]
        m = {"name": mat, "pbrMetallicRoughness": {
            "baseColorFactor": [round(c, 4) for c in color], "metallicFactor": 0.0,
            "roughnessFactor": 0.85}}
        if any(emission):
            m["emissiveFactor"] = [round(c, 4) for c in emission]
        if color[3] < 1:
            m["alphaMode"] = "BLEND"
        if mat in mesh.double_sided:
            m["doubleSided"] = True
        if texture:
            if texture not in image_of:
                images.append({"name": texture, "uri": "../textures/%s.png" % texture})
                textures.append({"source": len(images) - 1})
                image_of[texture] = len(textures) - 1
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": image_of[texture]}
        materials.append(m)
        # Into glTF's space: x mirrored, so the winding turns too.
        pos = [(-p[0], p[1], p[2]) for p in P]
        nor = [(-n[0], n[1], n[2]) for n in N]
        count = len(pos)
        idx = []
        for t in range(0, count, 3):
            idx += [t, t + 2, t + 1]
        pdata = b"".join(struct.pack("<3f", *p) for p in pos)
        ndata = b"".join(struct.pack("<3f", *n) for n in nor)
        udata = b"".join(struct.pack("<2f", *u) for u in U)
        small = count < 65536
        idata = b"".join(struct.pack("<H" if small else "<I", i) for i in idx)
        lo = [min(struct.unpack("<f", struct.pack("<f", p[k]))[0] for p in pos) for k in range(3)]
        hi = [max(struct.unpack("<f", struct.pack("<f", p[k]))[0] for p in pos) for k in range(3)]
        accessors.append({"bufferView": view(pdata, 34962), "componentType": 5126, "count": count,
                          "type": "VEC3", "min": lo, "max": hi})
        accessors.append({"bufferView": view(ndata, 34962), "componentType": 5126, "count": count,
                          "type": "VEC3"})
        accessors.append({"bufferView": view(udata, 34962), "componentType": 5126, "count": count,
                          "type": "VEC2"})
        accessors.append({"bufferView": view(idata, 34963), "componentType": 5123 if small else 5125,
                          "count": len(idx), "type": "SCALAR"})
        a = len(accessors) - 4
        prims.append({"attributes": {"POSITION": a, "NORMAL": a + 1, "TEXCOORD_0": a + 2},
                      "indices": a + 3, "material": len(materials) - 1, "mode": 4})
    while len(bin_) % 4:
        bin_.append(0)
    doc = {"asset": {"version": "2.0", "generator": "scripts/make_assets.py"}, "scene": 0,
           "scenes": [{"nodes": [0]}], "nodes": [{"name": name, "mesh": 0}],
           "meshes": [{"name": name, "primitives": prims}], "materials": materials,
           "accessors": accessors, "bufferViews": views, "buffers": [{"byteLength": len(bin_)}]}
    if textures:
        doc["textures"] = textures
        doc["images"] = images
    js = json.dumps(doc, separators=(",", ":"), sort_keys=True).encode()
    while len(js) % 4:
        js += b" "
    out = struct.pack("<III", 0x46546C67, 2, 12 + 8 + len(js) + 8 + len(bin_))
    out += struct.pack("<II", len(js), 0x4E4F534A) + js
    out += struct.pack("<II", len(bin_), 0x004E4942) + bytes(bin_)
    with open(path, "wb") as f:
        f.write(out)
    return len(out)


# ================================================================ pictures
class Picture:
    def __init__(self, w, h, fill=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def blend(self, x, y, c, a=1.0):
        if 0 <= x < self.w and 0 <= y < self.h:
            p = self.px[y * self.w + x]
            k = c[3] * a
            if k <= 0:
                return
            out_a = k + p[3] * (1 - k)
            for i in range(3):
                p[i] = (c[i] * k + p[i] * p[3] * (1 - k)) / out_a if out_a > 0 else 0
            p[3] = out_a

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, int(y0)), min(self.h, int(math.ceil(y1)))):
            for x in range(max(0, int(x0)), min(self.w, int(math.ceil(x1)))):
                self.blend(x, y, c)

    def shape(self, sdf, c, box=None):
        """Fills where the signed distance (in pixels) is negative, a pixel of soft edge."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, int(y0) - 2), min(self.h, int(y1) + 2)):
            for x in range(max(0, int(x0) - 2), min(self.w, int(x1) + 2)):
                d = sdf(x + 0.5, y + 0.5)
                a = min(1.0, max(0.0, 0.5 - d))
                if a > 0:
                    self.blend(x, y, c, a)

    def noise(self, rnd, amount):
        for p in self.px:
            k = 1 + rnd.uniform(-amount, amount)
            for i in range(3):
                p[i] = min(1.0, max(0.0, p[i] * k))

    def text(self, s, x, y, scale, c):
        """Block letters from FONT, `scale` pixels a dot; (x, y) the top left."""
        for ch in s:
            rows = FONT.get(ch)
            if rows is None:
                x += 4 * scale
                continue
            for j, row in enumerate(rows):
                for i, bit in enumerate(row):
                    if bit == "#":
                        self.rect(x + i * scale, y + j * scale, x + (i + 1) * scale,
                                  y + (j + 1) * scale, c)
            x += (len(rows[0]) + 1) * scale

    def write(self, path):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            for x in range(self.w):
                p = self.px[y * self.w + x]
                raw.extend(int(round(min(1.0, max(0.0, v)) * 255)) for v in p)
        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        png = b"\x89PNG\r\n\x1a\n"
        png += chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0))
        png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
        png += chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(png)
        return len(png)


def text_width(s, scale):
    w = 0
    for ch in s:
        rows = FONT.get(ch)
        w += (len(rows[0]) + 1) * scale if rows else 4 * scale
    return w - scale


FONT = {
    "0": [".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."],
    "1": ["..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "2": [".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"],
    "3": ["####.", "....#", "....#", ".###.", "....#", "....#", "####."],
    "4": ["...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."],
    "5": ["#####", "#....", "####.", "....#", "....#", "#...#", ".###."],
    "6": [".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."],
    "7": ["#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."],
    "8": [".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."],
    "9": [".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "P": ["####.", "#...#", "#...#", "####.", "#....", "#....", "#...."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "-": [".....", ".....", ".....", "#####", ".....", ".....", "....."],
}


# Signed distances for the icons, in pixels.
def sd_circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def sd_box(cx, cy, hw, hh, rad=0.0):
    def f(x, y):
        qx, qy = abs(x - cx) - hw + rad, abs(y - cy) - hh + rad
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - rad
    return f


def sd_segment(ax, ay, bx, by, r):
    def f(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - r
    return f


def sd_poly(pts):
    """A convex polygon, corners in either order."""
    def f(x, y):
        n = len(pts)
        area = sum(pts[i][0] * pts[(i + 1) % n][1] - pts[(i + 1) % n][0] * pts[i][1] for i in range(n))
        s = 1 if area > 0 else -1
        d = -1e9
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            ln = math.hypot(ex, ey)
            d = max(d, s * ((x - ax) * ey - (y - ay) * ex) / ln)
        return d
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2


def arc(cx, cy, r, w, a0, a1):
    """Part of a ring from angle a0 to a1 (degrees, counter-clockwise from +x, y up)."""
    def f(x, y):
        a = math.degrees(math.atan2(cy - y, x - cx)) % 360
        lo, hi = a0 % 360, a1 % 360
        inside = lo <= a <= hi if lo <= hi else (a >= lo or a <= hi)
        if inside:
            return abs(math.hypot(x - cx, y - cy) - r) - w / 2
        ends = []
        for ang in (a0, a1):
            ex = cx + r * math.cos(math.radians(ang))
            ey = cy - r * math.sin(math.radians(ang))
            ends.append(math.hypot(x - ex, y - ey) - w / 2)
        return min(ends)
    return f


WHITE = (1, 1, 1, 1)


def icon(name, sdf, size=128):
    p = Picture(size, size)
    p.shape(sdf, WHITE)
    return name, p


def icons():
    s = 128
    out = []
    # Sport: a rev gauge with its needle in the red.
    out.append(icon("sport", union(arc(64, 78, 48, 10, -20, 200), sd_segment(64, 78, 100, 46, 6),
                                   sd_circle(64, 78, 11), sd_box(64, 112, 30, 5, 2))))
    # Cruise (eco): a leaf with its vein.
    leaf = lambda x, y: max(math.hypot(x - 40, y - 40) - 62, math.hypot(x - 88, y - 88) - 62)
    out.append(icon("cruise", minus(leaf, sd_segment(34, 94, 92, 36, 3.5))))
    # Camera: a body, a lens and a viewfinder hump.
    out.append(icon("camera", minus(union(sd_box(64, 72, 50, 32, 10), sd_box(64, 38, 18, 10, 4)),
                                    ring(64, 72, 19, 8))))
    # Nitrous: a bottle with its valve.
    out.append(icon("nitrous", union(sd_box(64, 78, 22, 40, 14), sd_box(64, 30, 8, 8, 2),
                                     sd_box(64, 18, 22, 5, 2))))
    out.append(icon("pause", union(sd_box(44, 64, 12, 40, 4), sd_box(84, 64, 12, 40, 4))))
    # Headlights: a lamp's round face and its beams.
    lamp = minus(sd_circle(58, 64, 34), sd_box(14, 64, 30, 40))
    out.append(icon("headlights", union(lamp, *[sd_segment(86, y, 118, y + (y - 64) * 0.25, 6)
                                                for y in (34, 54, 74, 94)])))
    lens = union(ring(54, 54, 30, 10), sd_segment(76, 76, 112, 112, 8))
    out.append(icon("map_zoom_in", union(lens, sd_box(54, 54, 16, 4), sd_box(54, 54, 4, 16))))
    out.append(icon("map_zoom_out", union(lens, sd_box(54, 54, 16, 4))))
    # Road zones: chevrons up for a boost, a hand-sized bar in a disc for a stop.
    chev = lambda y0: union(sd_segment(24, y0 + 34, 64, y0, 11), sd_segment(64, y0, 104, y0 + 34, 11))
    out.append(icon("boost", union(chev(24), chev(70))))
    octagon = [(64 + 58 * math.cos(math.radians(22.5 + 45 * i)),
                64 + 58 * math.sin(math.radians(22.5 + 45 * i))) for i in range(8)]
    out.append(icon("stop", minus(sd_poly(octagon), sd_box(64, 64, 38, 9, 3))))
    return out


def app_icon(size):
    """The game's own icon (desktop entry, window): a car parked in its bay, seen from above."""
    k = size / 128.0
    p = Picture(size, size)
    p.shape(sd_box(64 * k, 64 * k, 60 * k, 60 * k, 22 * k), (0.13, 0.36, 0.72, 1))
    bay = union(sd_box(34 * k, 62 * k, 4 * k, 40 * k), sd_box(94 * k, 62 * k, 4 * k, 40 * k),
                sd_box(64 * k, 22 * k, 34 * k, 4 * k))
    p.shape(bay, WHITE)
    p.shape(sd_box(64 * k, 70 * k, 18 * k, 30 * k, 8 * k), (0.9, 0.2, 0.15, 1))
    p.shape(sd_box(64 * k, 56 * k, 13 * k, 6 * k, 3 * k), (0.15, 0.2, 0.3, 1))
    return p


def plate():
    p = Picture(128, 32, (0.96, 0.96, 0.93, 1))
    p.rect(0, 0, 14, 32, (0.1, 0.25, 0.7, 1))
    p.shape(sd_circle(7, 9, 3), (1, 0.85, 0.1, 1))
    p.shape(minus(sd_box(64, 16, 63, 15, 3), sd_box(64, 16, 61, 13, 2)), (0.1, 0.1, 0.12, 1))
    return p


def taxi_sign():
    p = Picture(128, 40, (1, 0.86, 0.2, 1))
    w = text_width("TAXI", 4)
    p.text("TAXI", (128 - w) // 2, 6, 4, (0.08, 0.08, 0.08, 1))
    return p


def checker():
    """Four by four squares; the taxi lays it 0.16 m a repeat, so a square is 4 cm."""
    p = Picture(16, 16, (0.98, 0.78, 0.08, 1))
    for i in range(4):
        for j in range(4):
            if (i + j) % 2 == 0:
                p.rect(i * 4, j * 4, i * 4 + 4, j * 4 + 4, (0.05, 0.05, 0.05, 1))
    return p


def asphalt(rnd, crossing=False, markings=True):
    """8 m across (u) by 10 m along (v): the lane edges and the centre dash."""
    w, h = 64, 80  # 8 pixels a metre
    p = Picture(w, h, (0.22, 0.225, 0.24, 1))
    p.noise(rnd, 0.12)
    line = (0.93, 0.93, 0.9, 1)
    if markings:
        for x in (0.3 * 8 - 0.6, w - 0.3 * 8 - 0.6):
            p.rect(x, 0, x + 1.2, h, line)
        p.rect(w / 2 - 0.6, 28, w / 2 + 0.6, 52, line)
    if crossing:
        p.rect(w / 2 - 0.6, 0, w / 2 + 0.6, h, (0, 0, 0, 0))
        # Zebra stripes from 0.5 to 3.8 m before the tile's far end (+z), where the junction is.
        for k in range(7):
            x = 4 + k * 8.3
            p.rect(x, 4, x + 4.2, 30, line)
    return p


def paving(rnd):
    p = Picture(32, 32, (0.66, 0.65, 0.62, 1))
    p.noise(rnd, 0.06)
    joint = (0.45, 0.45, 0.43, 1)
    for k in (0, 16):
        p.rect(k, 0, k + 1, 32, joint)
        p.rect(0, k, 32, k + 1, joint)
    return p


def facade(kind, rnd):
    """One storey by one window bay, repeated along the walls: 3 m by 3 m."""
    p = Picture(32, 32, (0.92, 0.9, 0.86, 1))
    p.noise(rnd, 0.04)
    glass = (0.22, 0.3, 0.4, 1)
    frame = (0.98, 0.98, 0.97, 1)
    if kind == "flats":
        p.rect(7, 6, 25, 24, frame)
        p.rect(9, 8, 23, 22, glass)
        p.rect(15, 8, 17, 22, frame)
        p.rect(6, 24, 26, 27, (0.7, 0.7, 0.7, 1))
    elif kind == "office":
        p.rect(0, 0, 32, 32, (0.7, 0.72, 0.75, 1))
        p.rect(1, 3, 31, 29, (0.3, 0.42, 0.55, 1))
        for y in range(3, 29):
            k = 0.08 * (y - 3) / 26
            for x in range(1, 31):
                q = p.px[y * 32 + x]
                q[0], q[1], q[2] = min(1, q[0] + k), min(1, q[1] + k), min(1, q[2] + k)
        p.rect(15, 3, 17, 29, (0.6, 0.62, 0.66, 1))
    else:  # shop: upper storeys of a low street building
        p.rect(9, 7, 23, 25, frame)
        p.rect(10, 8, 22, 24, glass)
        p.rect(10, 15, 22, 16, frame)
        p.rect(8, 25, 24, 27, (0.55, 0.5, 0.45, 1))
    return p


def shopfront(rnd):
    p = Picture(64, 32, (0.3, 0.3, 0.32, 1))
    p.rect(4, 6, 60, 30, (0.35, 0.5, 0.6, 1))
    p.rect(26, 10, 38, 30, (0.2, 0.2, 0.22, 1))
    for x in (4, 25, 38, 59):
        p.rect(x, 6, x + 1, 30, (0.8, 0.8, 0.8, 1))
    p.rect(0, 0, 64, 5, (0.85, 0.85, 0.85, 1))
    return p


def speed_face(limit):
    p = Picture(64, 64)
    p.shape(sd_circle(32, 32, 31), (0.85, 0.08, 0.08, 1))
    p.shape(sd_circle(32, 32, 24), (0.98, 0.98, 0.98, 1))
    txt = str(limit)
    w = text_width(txt, 3)
    p.text(txt, (64 - w) // 2, 22, 3, (0.05, 0.05, 0.05, 1))
    return p


def bay_letter():
    p = Picture(32, 32)
    p.text("P", 6, 2, 4, (0.97, 0.97, 0.97, 1))
    return p


def bark_and_leaves(rnd):
    p = Picture(16, 16, (0.35, 0.55, 0.25, 1))
    p.noise(rnd, 0.25)
    return p


def concrete(rnd):
    p = Picture(32, 32, (0.72, 0.71, 0.68, 1))
    p.noise(rnd, 0.07)
    return p


# House adverts: a picture beside the advert's text, 16 by 9.
def advert_city(rnd):
    p = Picture(320, 180, (0.45, 0.7, 0.95, 1))
    for y in range(180):
        k = y / 180
        for x in range(320):
            q = p.px[y * 320 + x]
            q[0], q[1], q[2] = 0.45 + 0.4 * k, 0.7 + 0.2 * k, 0.95
    p.shape(sd_circle(262, 40, 20), (1, 0.92, 0.55, 1))
    x = 0
    while x < 320:
        w, h = rnd.randint(26, 46), rnd.randint(50, 130)
        shade = rnd.uniform(0.25, 0.45)
        p.rect(x, 150 - h, x + w, 150, (shade, shade + 0.04, shade + 0.1, 1))
        for wy in range(150 - h + 8, 142, 12):
            for wx in range(x + 5, x + w - 6, 10):
                if rnd.random() < 0.7:
                    p.rect(wx, wy, wx + 5, wy + 6, (1, 0.9, 0.55, 1))
        x += w + rnd.randint(2, 8)
    p.rect(0, 150, 320, 180, (0.2, 0.21, 0.23, 1))
    for xx in range(10, 320, 40):
        p.rect(xx, 164, xx + 20, 167, (0.95, 0.95, 0.9, 1))
    car(p, 120, 150, 1.0, (0.95, 0.3, 0.15, 1))
    return p


def car(p, x, y, k, colour):
    """A car's side view on the picture, its wheels standing on y."""
    body = sd_box(x + 50 * k, y - 20 * k, 50 * k, 11 * k, 6 * k)
    cabin = sd_poly([(x + 22 * k, y - 30 * k), (x + 36 * k, y - 48 * k), (x + 68 * k, y - 48 * k),
                     (x + 84 * k, y - 30 * k)])
    p.shape(union(body, cabin), colour)
    p.shape(sd_poly([(x + 28 * k, y - 31 * k), (x + 39 * k, y - 45 * k), (x + 51 * k, y - 45 * k),
                     (x + 51 * k, y - 31 * k)]), (0.15, 0.2, 0.3, 1))
    p.shape(sd_poly([(x + 55 * k, y - 31 * k), (x + 55 * k, y - 45 * k), (x + 66 * k, y - 45 * k),
                     (x + 78 * k, y - 31 * k)]), (0.15, 0.2, 0.3, 1))
    for wx in (x + 22 * k, x + 78 * k):
        p.shape(sd_circle(wx, y - 9 * k, 10 * k), (0.08, 0.08, 0.08, 1))
        p.shape(sd_circle(wx, y - 9 * k, 5 * k), (0.75, 0.75, 0.78, 1))


def advert_garage(rnd):
    p = Picture(320, 180, (0.16, 0.16, 0.19, 1))
    p.rect(0, 130, 320, 180, (0.28, 0.28, 0.3, 1))
    for cx in (60, 160, 260):
        p.shape(lambda x, y, cx=cx: math.hypot((x - cx) / 1.0, (y - 160) * 3) - 60,
                (0.45, 0.45, 0.5, 1))
    car(p, 12, 150, 0.95, (0.35, 0.62, 0.85, 1))
    car(p, 112, 150, 0.95, (0.8, 0.08, 0.07, 1))
    car(p, 212, 150, 0.95, (0.98, 0.78, 0.08, 1))
    for cx in (60, 160, 260):
        p.shape(sd_poly([(cx - 30, 0), (cx + 30, 0), (cx + 70, 130), (cx - 70, 130)]),
                (1, 1, 0.9, 0.08))
    return p


def advert_tuning(rnd):
    p = Picture(320, 180, (0.12, 0.3, 0.18, 1))
    for y in range(180):
        for x in range(320):
            if ((x + y) // 12) % 2 == 0:
                q = p.px[y * 320 + x]
                q[1] = min(1, q[1] + 0.03)
    # A gear and a spanner.
    teeth = [sd_box(110 + 58 * math.cos(math.radians(a)), 90 - 58 * math.sin(math.radians(a)), 9, 9, 2)
             for a in range(0, 360, 45)]
    gear = minus(union(sd_circle(110, 90, 50), *teeth), sd_circle(110, 90, 20))
    p.shape(gear, (0.85, 0.85, 0.88, 1))
    spanner = minus(union(sd_segment(190, 150, 260, 50, 10), sd_circle(266, 42, 22),
                          sd_circle(186, 156, 16)),
                    union(sd_box(276, 32, 9, 14), sd_circle(186, 156, 7)))
    p.shape(spanner, (0.98, 0.75, 0.15, 1))
    return p


# ================================================================ cars
GLASS = (0.1, 0.14, 0.19, 1)
TRIM = tuple(mv.TRIM)
BLACK = tuple(mv.BLACK)
CHROME = (0.78, 0.8, 0.83, 1)
LENS = (0.92, 0.93, 0.96, 1)
TAIL = (0.55, 0.04, 0.03, 1)


def car_dims(c):
    d = dict(c)
    d["half"] = c["L"] / 2
    d["hw"] = c["W"] / 2
    d["arch"] = 2 * c["r"] + 0.05
    d["gap"] = c["r"] + 0.06
    d["fa"], d["ra"] = c["wb"] / 2, -c["wb"] / 2
    d["wind"] = c["cabin"][1] + c["rake"]
    d["rear"] = c["cabin"][0] - c["rrake"]
    d["cw"] = c["W"] - 0.16
    return d


def car_body(c):
    d = car_dims(c)
    m = Mesh()
    paint = m.material("Paint", (1, 1, 1, 1))
    trim = m.material("Trim", TRIM)
    black = m.material("Black", BLACK)
    chrome = m.material("Chrome", CHROME)
    head = m.material("HeadLamp", LENS, (0.05, 0.05, 0.05))
    tail = m.material("Emitter", TAIL)
    # A faint glow of its own, as a plate lamp gives it, so the number reads at night.
    plate_m = m.material("Plate", (1, 1, 1, 1), (0.22, 0.22, 0.2), texture="plate")
    roof_m = paint
    if c["roof_colour"]:
        roof_m = m.material("Roof", tuple(c["roof_colour"]))
    L, half, hw, cl, belt, roof = c["L"], d["half"], d["hw"], c["clearance"], c["belt"], c["roof"]
    arch, gap, fa, ra = d["arch"], d["gap"], d["fa"], d["ra"]
    style = c["style"]
    nose_top = belt - (0.12 if style == "coupe" else 0.06)
    boot = style in ("saloon", "taxi", "police", "coupe")
    # The upper body, from the arches' tops to the belt: bonnet, shoulders and tail.
    prof = [(half, arch), (half, nose_top - 0.05), (half - 0.12, nose_top), (d["wind"], belt),
            (d["rear"], belt)]
    if boot:
        prof += [(-half + 0.12, belt - 0.03), (-half, belt - 0.12)]
    else:
        prof += [(-half + 0.04, belt), (-half, belt - 0.1)]
    prof += [(-half, arch)]
    m.prism(paint, prof, lambda y: hw - 0.05 * (y - arch) / max(belt - arch, 0.1))
    # The lower body between and around the wheels.
    m.box(paint, -hw, hw, cl + 0.06, arch, ra + gap, fa - gap)
    m.box(paint, -hw, hw, cl + 0.1, arch, fa + gap, half - 0.08)
    m.box(paint, -hw, hw, cl + 0.1, arch, -half + 0.08, ra - gap)
    # Rounded arches: fill the opening's corners on both sides, dark liners inside.
    for z in (fa, ra):
        yc = arch - gap
        for s in (-1, 1):
            x = s * (hw + 0.001)
            for side in (-1, 1):
                corner = (x, arch, z + side * gap)
                pts = [(x, yc + gap * math.sin(math.radians(a)), z + gap * math.cos(math.radians(a)))
                       for a in ([0, 15, 30, 45, 60, 75, 90] if side > 0 else [90, 105, 120, 135, 150, 165, 180])]
                for i in range(len(pts) - 1):
                    m.poly(paint, [corner, pts[i], pts[i + 1]], None, (0, yc, z))
        m.box(trim, -hw + 0.04, hw - 0.04, yc, arch - 0.01, z - gap, z + gap)
    m.box(trim, -hw + 0.3, hw - 0.3, cl, arch, -half + 0.1, half - 0.1)
    # Bumpers, grille, lamps, plates.
    # Bumpers in the body's colour over a dark lip.
    for z0, z1 in ((half - 0.1, half + 0.04), (-half - 0.04, -half + 0.1)):
        m.box(paint, -hw - 0.01, hw + 0.01, cl + 0.08, cl + 0.3, z0, z1)
        m.box(trim, -hw + 0.02, hw - 0.02, cl, cl + 0.08, z0 + 0.01, z1 - 0.01)
    m.box(black, -hw + 0.45, hw - 0.45, cl + 0.32, arch + 0.04, half - 0.02, half + 0.012)
    m.box(chrome, -hw + 0.45, hw - 0.45, arch + 0.04, arch + 0.06, half - 0.02, half + 0.014)
    for s in (-1, 1):
        x0, x1 = s * (hw - 0.08), s * (hw - 0.42)
        m.box(head, x0, x1, arch - 0.04, arch + 0.1, half - 0.06, half + 0.012)
        m.box(black, x0, s * (hw - 0.02), arch - 0.04, arch + 0.1, half - 0.1, half)
        m.box(tail, s * (hw - 0.02), s * (hw - 0.36), arch + 0.02, arch + 0.16, -half - 0.012, -half + 0.06)
        # The lamp wraps round the corner a little.
        m.box(tail, s * (hw + 0.005), s * (hw - 0.1), arch + 0.02, arch + 0.16, -half + 0.02, -half + 0.16)
    m.box(plate_m, -0.26, 0.26, cl + 0.12, cl + 0.25, half + 0.04, half + 0.05)
    m.box(plate_m, -0.26, 0.26, arch - 0.2, arch - 0.07, -half - 0.05, -half - 0.04)
    # Doors: shut lines and handles.
    bz = (c["cabin"][0] + c["cabin"][1]) / 2 - 0.1
    # Shut lines stay clear of the wheel openings.
    doors = [min(d["wind"] - 0.1, fa - gap - 0.05), bz]
    if style != "coupe":
        doors.append(max(c["cabin"][0] + 0.05, ra + gap + 0.05))
    for s in (-1, 1):
        x = s * (hw + 0.002)
        for z in doors:
            m.box(black, x - 0.004, x + 0.004, cl + 0.1, belt - 0.02, z - 0.008, z + 0.008)
        for z in doors[:-1]:
            m.box(chrome, x - 0.012 * s, x + 0.012 * s, belt - 0.1, belt - 0.07, z - 0.2, z - 0.08)
    # Mirrors on the front of the doors.
    for s in (-1, 1):
        m.box(roof_m, s * hw, s * (hw + 0.16), belt + 0.03, belt + 0.15, d["wind"] - 0.28, d["wind"] - 0.14)
        m.box(black, s * hw, s * (hw + 0.15), belt + 0.04, belt + 0.14, d["wind"] - 0.29, d["wind"] - 0.27)
    # Roof and pillars frame the glass.
    cw = d["cw"]
    top = cw / 2 - 0.13
    rz0, rz1 = c["cabin"]
    m.box(roof_m, -top - 0.02, top + 0.02, roof - 0.05, roof, rz0 - 0.02, rz1 + 0.02)
    def edge(z, y):
        return cw / 2 - 0.13 * (y - belt) / (roof - belt) + 0.012
    for s in (-1, 1):
        for (za, ya), (zb, yb) in (((d["wind"], belt), (rz1, roof - 0.04)),
                                   ((d["rear"], belt), (rz0, roof - 0.04))):
            m.beam(roof_m, (s * edge(za, ya), ya, za), (s * edge(zb, yb), yb, zb), 0.07, 0.05)
        m.beam(roof_m, (s * edge(bz, belt), belt, bz), (s * edge(bz, roof - 0.04), roof - 0.04, bz), 0.09, 0.03)
    if style == "coupe":
        m.box(black, -hw + 0.1, hw - 0.1, belt + 0.2, belt + 0.25, -half + 0.05, -half + 0.3)
        for s in (-1, 1):
            m.box(black, s * (hw - 0.35), s * (hw - 0.4), belt, belt + 0.2, -half + 0.12, -half + 0.22)
        m.box(black, -0.5, 0.5, cl + 0.02, cl + 0.08, half - 0.02, half + 0.08)
    if style == "rally":
        stripe = m.material("Stripe", (0.08, 0.25, 0.75, 1))
        for x in (-0.22, 0.22):
            m.box(stripe, x - 0.08, x + 0.08, belt + 0.002, belt + 0.01, d["wind"] + 0.02, half - 0.12)
            m.box(stripe, x - 0.08, x + 0.08, roof, roof + 0.006, rz0, rz1)
        m.box(black, -cw / 2, cw / 2, roof - 0.05, roof - 0.01, rz0 - 0.28, rz0)
        for s in (-1, 1):
            m.box(m.material("Spot", LENS, (0.1, 0.1, 0.08)), s * 0.25, s * 0.45, cl + 0.18, cl + 0.3,
                  half + 0.04, half + 0.07)
    if style == "suv":
        for x in (-cw / 2 + 0.1, cw / 2 - 0.1):
            m.box(trim, x - 0.03, x + 0.03, roof, roof + 0.06, rz0 + 0.1, rz1 - 0.05)
        for s in (-1, 1):
            x0, x1 = s * (hw + 0.02), s * (hw - 0.01)
            m.box(trim, x0, x1, cl + 0.04, cl + 0.16, ra + gap, fa - gap)
            for z in (fa, ra):
                yc = arch - gap
                for a in range(0, 180, 20):
                    p0 = (0, yc + (gap + 0.04) * math.sin(math.radians(a)), z + (gap + 0.04) * math.cos(math.radians(a)))
                    p1 = (0, yc + (gap + 0.04) * math.sin(math.radians(a + 20)), z + (gap + 0.04) * math.cos(math.radians(a + 20)))
                    m.beam(trim, (x0, p0[1], p0[2]), (x0, p1[1], p1[2]), 0.03, 0.08, up=(s, 0, 0))
    if style == "taxi":
        chk = m.material("Checker", (1, 1, 1, 1), texture="checker")
        for s in (-1, 1):
            m.box(chk, s * (hw + 0.004), s * (hw - 0.004), belt - 0.13, belt - 0.05, ra + gap, fa - gap,
                  uv=0.16)
    if style == "police":
        white = m.material("White", (0.95, 0.95, 0.96, 1))
        for s in (-1, 1):
            m.box(white, s * (hw + 0.003), s * (hw - 0.003), cl + 0.08, belt - 0.03, ra + gap - 0.1, fa - gap + 0.1)
        zb = (rz0 + rz1) / 2
        m.box(trim, -0.55, 0.55, roof, roof + 0.04, zb - 0.12, zb + 0.12)
        m.box(m.material("LightBarRed", (0.9, 0.05, 0.05, 1), (0.5, 0.02, 0.02)), -0.53, -0.03, roof + 0.04,
              roof + 0.12, zb - 0.1, zb + 0.1)
        m.box(m.material("LightBarBlue", (0.05, 0.15, 0.95, 1), (0.02, 0.08, 0.5)), 0.03, 0.53, roof + 0.04,
              roof + 0.12, zb - 0.1, zb + 0.1)
        m.box(black, -hw + 0.1, hw - 0.1, cl + 0.05, cl + 0.32, half + 0.04, half + 0.1)  # push bar
    return m


def car_far(c):
    """The body as it reads from afar: the same outline, paint, lamps and roof, without the
    small parts."""
    d = car_dims(c)
    m = Mesh()
    paint = m.material("Paint", (1, 1, 1, 1))
    trim = m.material("Trim", TRIM)
    head = m.material("HeadLamp", LENS, (0.05, 0.05, 0.05))
    tail = m.material("Emitter", TAIL)
    roof_m = m.material("Roof", tuple(c["roof_colour"])) if c["roof_colour"] else paint
    half, hw, cl, belt, roof = d["half"], d["hw"], c["clearance"], c["belt"], c["roof"]
    arch, gap, fa, ra = d["arch"], d["gap"], d["fa"], d["ra"]
    nose_top = belt - (0.12 if c["style"] == "coupe" else 0.06)
    prof = [(half, arch), (half, nose_top), (d["wind"], belt), (d["rear"], belt)]
    if c["style"] in ("saloon", "taxi", "police", "coupe"):
        prof += [(-half + 0.12, belt - 0.03), (-half, belt - 0.12)]
    else:
        prof += [(-half, belt - 0.05)]
    prof += [(-half, arch)]
    m.prism(paint, prof, lambda y: hw - 0.05 * (y - arch) / max(belt - arch, 0.1))
    m.box(paint, -hw, hw, cl + 0.06, arch, ra + gap, fa - gap)
    m.box(paint, -hw, hw, cl + 0.1, arch, fa + gap, half)
    m.box(paint, -hw, hw, cl + 0.1, arch, -half, ra - gap)
    m.box(trim, -hw + 0.3, hw - 0.3, cl, arch, -half + 0.1, half - 0.1)
    for s in (-1, 1):
        m.box(head, s * (hw - 0.08), s * (hw - 0.42), arch - 0.04, arch + 0.1, half - 0.06, half + 0.012)
        m.box(tail, s * (hw - 0.02), s * (hw - 0.36), arch + 0.02, arch + 0.16, -half - 0.012, -half + 0.06)
    top = d["cw"] / 2 - 0.13
    rz0, rz1 = c["cabin"]
    m.box(roof_m, -top - 0.02, top + 0.02, roof - 0.05, roof, rz0 - 0.02, rz1 + 0.02)
    if c["style"] == "police":
        zb = (rz0 + rz1) / 2
        m.box(m.material("LightBarRed", (0.9, 0.05, 0.05, 1), (0.5, 0.02, 0.02)), -0.53, -0.03, roof,
              roof + 0.12, zb - 0.1, zb + 0.1)
        m.box(m.material("LightBarBlue", (0.05, 0.15, 0.95, 1), (0.02, 0.08, 0.5)), 0.03, 0.53, roof,
              roof + 0.12, zb - 0.1, zb + 0.1)
    return m


def car_glass(c):
    d = car_dims(c)
    m = Mesh()
    glass = m.material("Glass", GLASS)
    belt, roof, cw = c["belt"], c["roof"], d["cw"]
    rz0, rz1 = c["cabin"]
    prof = [(d["wind"], belt), (rz1, roof - 0.04), (rz0, roof - 0.04), (d["rear"], belt)]
    m.prism(glass, prof, lambda y: cw / 2 - 0.13 * (y - belt) / (roof - belt))
    return m


def car_cabin(c):
    """The inside the driver sees: dashboard, seats, steering wheel, door cards."""
    d = car_dims(c)
    m = Mesh()
    dash = m.material("Dash", (0.1, 0.1, 0.11, 1))
    seat = m.material("Seat", tuple(mv.SEAT))
    stitch = m.material("SeatCentre", (0.28, 0.26, 0.25, 1))
    wheel = m.material("Wheel", (0.05, 0.05, 0.05, 1))
    metal = m.material("Metal", (0.55, 0.56, 0.6, 1))
    belt, cw, cl = c["belt"], d["cw"], c["clearance"]
    dash_z = c["cabin"][1] + c["rake"] * 0.35
    sx = -0.37
    wheel_z = dash_z - 0.38
    # The dashboard: a slab sloping down toward the windscreen.
    m.prism(dash, [(dash_z + 0.2, belt - 0.2), (dash_z + 0.2, belt + 0.02), (dash_z - 0.1, belt + 0.08),
                   (dash_z - 0.25, belt + 0.04), (dash_z - 0.25, belt - 0.2)], lambda y: cw / 2 - 0.02)
    # The cluster's hood over the gauges, low enough under the eyes that the road shows over it.
    top = belt + mv.gauges_up(c) + 0.07
    m.box(dash, sx - 0.19, sx + 0.19, top, top + 0.04, dash_z - 0.22, dash_z - 0.1)
    m.box(dash, sx - 0.19, sx + 0.19, belt, top, dash_z - 0.16, dash_z - 0.1)
    # Vents and the centre stack.
    for x in (-0.12, 0.12, sx - 0.27, 0.55):
        m.box(metal, x - 0.06, x + 0.06, belt - 0.04, belt + 0.01, dash_z - 0.252, dash_z - 0.245)
    m.box(dash, -0.13, 0.13, belt - 0.46, belt - 0.14, dash_z - 0.75, dash_z - 0.2)
    m.box(metal, -0.03, 0.03, belt - 0.13, belt - 0.05, dash_z - 0.62, dash_z - 0.56)  # gear lever
    # The steering column up to the wheel (a model of its own) and the mirror on the glass.
    m.beam(wheel, (sx, belt - 0.02, dash_z - 0.2), (sx, belt + mv.wheel_rise(c), wheel_z + 0.04), 0.05)
    rz0, rz1 = c["cabin"]
    roof = c["roof"]
    m.box(wheel, -0.1, 0.1, roof - 0.15, roof - 0.1, rz1 - 0.02, rz1 + 0.005)
    m.box(m.material("Mirror", (0.55, 0.62, 0.7, 1)), -0.09, 0.09, roof - 0.145, roof - 0.105,
          rz1 - 0.025, rz1 - 0.02)
    # The headliner under the roof.
    m.box(m.material("Headliner", (0.62, 0.61, 0.58, 1)), -cw / 2 + 0.12, cw / 2 - 0.12, roof - 0.08,
          roof - 0.065, rz0, rz1 + 0.02)
    # Seats: cushion, back and head rest; a rear bench.
    for x in (sx, 0.37):
        z = wheel_z - 0.65
        m.box(seat, x - 0.24, x + 0.24, belt - 0.5, belt - 0.38, z - 0.25, z + 0.25)
        m.box(stitch, x - 0.12, x + 0.12, belt - 0.38, belt - 0.375, z - 0.2, z + 0.22)
        m.prism(seat, [(z - 0.33, belt - 0.4), (z - 0.2, belt - 0.4), (z - 0.26, belt + 0.25),
                       (z - 0.38, belt + 0.25)], lambda y: 0.23, cx=x)
        m.box(seat, x - 0.12, x + 0.12, belt + 0.27, belt + 0.45, z - 0.42, z - 0.32)
        m.box(metal, x - 0.07, x - 0.06, belt + 0.24, belt + 0.28, z - 0.38, z - 0.36)
        m.box(metal, x + 0.06, x + 0.07, belt + 0.24, belt + 0.28, z - 0.38, z - 0.36)
    zr = wheel_z - 1.45
    if c["cabin"][0] < zr - 0.3:
        m.box(seat, -cw / 2 + 0.08, cw / 2 - 0.08, belt - 0.5, belt - 0.36, zr - 0.25, zr + 0.25)
        m.box(seat, -cw / 2 + 0.08, cw / 2 - 0.08, belt - 0.4, belt + 0.18, zr - 0.36, zr - 0.26)
    # Door cards and the floor.
    for s in (-1, 1):
        m.box(dash, s * (cw / 2 - 0.02), s * (cw / 2 + 0.02), belt - 0.45, belt + 0.02, c["cabin"][0],
              dash_z - 0.2)
        m.box(stitch, s * (cw / 2 - 0.03), s * (cw / 2 - 0.02), belt - 0.12, belt - 0.08, wheel_z - 0.9,
              wheel_z - 0.2)
    m.box(dash, -cw / 2, cw / 2, cl + 0.08, cl + 0.12, c["cabin"][0], dash_z)
    return m


def steering_wheel():
    """Rim, spokes and hub in the xy plane, facing the driver along -z."""
    m = Mesh()
    rim = m.material("Wheel", (0.05, 0.05, 0.05, 1))
    metal = m.material("Metal", (0.55, 0.56, 0.6, 1))
    m.torus(rim, (0, 0, 0), 0.17, 0.018, seg=18, sides=5)
    for a in (0, 180, 270):
        end = (0.17 * math.cos(math.radians(a)), 0.17 * math.sin(math.radians(a)), 0)
        m.beam(rim, (0, 0, 0), end, 0.03, 0.015, up=(0, 0, 1))
    m.cylinder(metal, (0, 0, -0.01), 0.045, 0.03, axis="z", seg=8)
    return m


def wheel(spokes=5, rim_colour=mv.RIM, spoke_colour=None, face_colour=(0.25, 0.26, 0.28, 1),
          rim_size=0.33):
    """One metre across and one wide along x, its rim facing -x (a left wheel)."""
    m = Mesh()
    tyre = m.material("Tyre", tuple(mv.TYRE))
    wall = m.material("Sidewall", (0.13, 0.13, 0.14, 1))
    rim = m.material("Rim", tuple(rim_colour))
    dark = m.material("RimDark", tuple(face_colour))
    spoke = m.material("Spoke", tuple(spoke_colour)) if spoke_colour else rim
    k = rim_size / 0.33
    m.cylinder(tyre, (0, 0, 0), 0.5, 0.92, axis="x", seg=18, cap_mat=wall)
    # The outer wall's bulge; the inner one faces the car and goes unseen.
    m.cylinder(tyre, (-0.48, 0, 0), 0.47, 0.04, axis="x", seg=18, cap_mat=wall)
    m.cylinder(rim, (-0.475, 0, 0), rim_size, 0.015, axis="x", seg=16, cap_mat=dark)
    # The lip of the rim and its spokes.
    m.torus(rim, (-0.49, 0, 0), 0.31 * k, 0.02, seg=16, sides=4, axis="x")
    for n in range(spokes):
        a = 2 * math.pi * n / spokes
        m.beam(spoke, (-0.49, 0, 0), (-0.49, 0.3 * k * math.cos(a), 0.3 * k * math.sin(a)), 0.07, 0.03,
               up=(1, 0, 0))
    m.cylinder(rim, (-0.495, 0, 0), 0.08, 0.03, axis="x", seg=8)
    return m


def wheel_far(rim_colour=mv.RIM, face_colour=(0.25, 0.26, 0.28, 1)):
    """The wheel as it reads from afar: a tyre and the rim's face."""
    m = Mesh()
    tyre = m.material("Tyre", tuple(mv.TYRE))
    wall = m.material("Sidewall", (0.13, 0.13, 0.14, 1))
    # The face between the dark disc and the bright spokes and lip that cover half of it.
    rim = m.material("Rim", tuple((a + b) / 2 for a, b in zip(rim_colour, face_colour)))
    # Open on the side that faces the car, as the near wheel is.
    m.cylinder(tyre, (0, 0, 0), 0.5, 1.0, axis="x", seg=8, cap_mat=wall, caps=(True, False))
    m.poly(rim, [(-0.505, 0.33 * math.cos(2 * math.pi * i / 8), -0.33 * math.sin(2 * math.pi * i / 8))
                 for i in range(8)], None, (0, 0, 0))
    return m


def taxi_roof_sign():
    """The sign box on the taxi's roof, 0.7 by 0.16 by 0.3, standing on its origin."""
    m = Mesh()
    face = m.material("Sign", (1, 1, 1, 1), (0.35, 0.3, 0.1), texture="taxi_sign")
    body = m.material("Body", (1, 0.92, 0.6, 1), (0.2, 0.18, 0.06))
    m.box(body, -0.34, 0.34, 0, 0.16, -0.14, 0.14)
    m.box(face, -0.33, 0.33, 0.01, 0.15, -0.16, -0.14)
    m.box(face, -0.33, 0.33, 0.01, 0.15, 0.14, 0.16)
    m.box(face, -0.36, -0.34, 0.01, 0.15, -0.13, 0.13)
    m.box(face, 0.34, 0.36, 0.01, 0.15, -0.13, 0.13)
    return m


# ================================================================ town
def road_tile(kind):
    """A street 10 m along z: 8 m of asphalt, kerbs and 3 m pavements either side."""
    m = Mesh()
    tex = {"straight": "road", "crossing": "road_crossing", "junction": "asphalt"}[kind]
    road = m.material("Asphalt", (1, 1, 1, 1), texture=tex)
    pave = m.material("Pavement", (1, 1, 1, 1), texture="paving")
    kerb = m.material("Kerb", (0.78, 0.78, 0.76, 1))
    if kind == "junction":
        m.poly(road, [(-4, 0.02, -4), (4, 0.02, -4), (4, 0.02, 4), (-4, 0.02, 4)],
               [(0, 1), (1, 1), (1, 0), (0, 0)], (0, -1, 0))
        # The pavements' corners, rounded off by the kerb.
        for sx in (-1, 1):
            for sz in (-1, 1):
                m.box(pave, sx * 4.2, sx * 7.2, 0, 0.04, sz * 4.2, sz * 7.2, uv=2)
                m.box(kerb, sx * 4.0, sx * 4.2, 0, 0.06, sz * 4.0, sz * 7.2)
                m.box(kerb, sx * 4.0, sx * 7.2, 0, 0.06, sz * 4.0, sz * 4.2)
        return m
    m.poly(road, [(-4, 0.02, -5), (4, 0.02, -5), (4, 0.02, 5), (-4, 0.02, 5)],
           [(0, 1), (1, 1), (1, 0), (0, 0)], (0, -1, 0))
    # The tiles lie end to end on the ground: no bottoms, no ends, and the pavement's side
    # against the kerb is hidden by it.
    for s in (-1, 1):
        # Low, so the kerbside bays painted over them stay in sight.
        m.box(kerb, s * 4.0, s * 4.2, 0, 0.06, -5, 5, skip=("y0", "z0", "z1"))
        m.box(pave, s * 4.2, s * 7.2, 0, 0.04, -5, 5, uv=2,
              skip=("y0", "z0", "z1", "x0" if s > 0 else "x1"))
    return m


# Building kinds by height: low shops, middling flats, tall offices. Each stands on a 1 by 1
# footprint that the scene scales to its lot (about 20 to 24 m); the height is the model's own.
BUILDINGS = [("shop", 6), ("shop", 9), ("flats", 12), ("flats", 15), ("office", 20), ("office", 26)]
BAY = 3.0  # metres a window bay and a storey take on the facade picture


def building(kind, h):
    m = Mesh()
    wall = m.material("Paint", (1, 1, 1, 1), texture="facade_" + kind)
    roof = m.material("Roof", (0.32, 0.32, 0.34, 1))
    trim = m.material("Trim", (0.55, 0.55, 0.56, 1))
    lot = 22.0  # the footprint the picture is laid out for
    k = 1.0 / lot
    base = 0.0
    if kind == "shop":
        front = m.material("Shopfront", (1, 1, 1, 1), texture="shopfront")
        awning = m.material("Awning", (0.75, 0.18, 0.15, 1))
        base = 3.2
        for s in (-1, 1):
            # A shop window all along the ground floor on two faces, and an awning over it.
            m.poly(front, [(-0.5, 0, s * 0.5), (0.5, 0, s * 0.5), (0.5, base, s * 0.5), (-0.5, base, s * 0.5)],
                   [(0, 1), (7, 1), (7, 0), (0, 0)], (0, base / 2, 0))
            m.poly(front, [(s * 0.5, 0, -0.5), (s * 0.5, 0, 0.5), (s * 0.5, base, 0.5), (s * 0.5, base, -0.5)],
                   [(0, 1), (7, 1), (7, 0), (0, 0)], (0, base / 2, 0))
            m.box(awning, -0.5, 0.5, base - 0.35, base - 0.25, s * 0.5, s * (0.5 + 1.4 * k))
            m.box(awning, s * 0.5, s * (0.5 + 1.4 * k), base - 0.35, base - 0.25, -0.5, 0.5)
    floors = (h - base) / BAY
    cols = lot / BAY
    for s in (-1, 1):
        m.poly(wall, [(-0.5, base, s * 0.5), (0.5, base, s * 0.5), (0.5, h, s * 0.5), (-0.5, h, s * 0.5)],
               [(0, floors), (cols, floors), (cols, 0), (0, 0)], (0, h / 2, 0))
        m.poly(wall, [(s * 0.5, base, -0.5), (s * 0.5, base, 0.5), (s * 0.5, h, 0.5), (s * 0.5, h, -0.5)],
               [(0, floors), (cols, floors), (cols, 0), (0, 0)], (0, h / 2, 0))
    m.box(roof, -0.5, 0.5, h - 0.05, h, -0.5, 0.5)
    # Parapet and a ledge between ground floor and storeys.
    p = 0.4 * k
    for s in (-1, 1):
        m.box(trim, -0.5, 0.5, h, h + 0.6, s * 0.5, s * (0.5 - p))
        m.box(trim, s * 0.5, s * (0.5 - p), h, h + 0.6, -0.5, 0.5)
    if base:
        m.box(trim, -0.5 - 0.2 * k, 0.5 + 0.2 * k, base - 0.15, base + 0.1, -0.5 - 0.2 * k, 0.5 + 0.2 * k)
    # Rooftop: a stair hut and air conditioners.
    m.box(trim, -0.2, -0.05, h, h + 2.6, 0.05, 0.2)
    for x in (0.12, 0.25):
        m.box(m.material("Unit", (0.75, 0.76, 0.78, 1)), x, x + 1.6 * k, h, h + 1.0, -0.3, -0.3 + 1.2 * k)
    return m


def building_far(kind, h):
    """The building from afar and on the map: its walls and roof, without ledges, awnings and
    rooftop boxes."""
    m = Mesh()
    wall = m.material("Paint", (1, 1, 1, 1), texture="facade_" + kind)
    roof = m.material("Roof", (0.32, 0.32, 0.34, 1))
    base = 3.2 if kind == "shop" else 0.0
    floors = (h - base) / BAY
    cols = 22.0 / BAY
    if base:
        m.material("Shopfront", (1, 1, 1, 1), texture="shopfront")
    for s in (-1, 1):
        for y0, y1, mat, v in ((0.0, base, "Shopfront", 1), (base, h, wall, floors)):
            if y1 <= y0:
                continue
            u = 7 if mat == "Shopfront" else cols
            m.poly(mat, [(-0.5, y0, s * 0.5), (0.5, y0, s * 0.5), (0.5, y1, s * 0.5), (-0.5, y1, s * 0.5)],
                   [(0, v), (u, v), (u, 0), (0, 0)], (0, h / 2, 0))
            m.poly(mat, [(s * 0.5, y0, -0.5), (s * 0.5, y0, 0.5), (s * 0.5, y1, 0.5), (s * 0.5, y1, -0.5)],
                   [(0, v), (u, v), (u, 0), (0, 0)], (0, h / 2, 0))
    m.poly(roof, [(-0.5, h, -0.5), (0.5, h, -0.5), (0.5, h, 0.5), (-0.5, h, 0.5)], None, (0, 0, 0))
    return m


def tree(rnd):
    m = Mesh()
    bark = m.material("Bark", (0.38, 0.26, 0.16, 1))
    leaves = m.material("Leaves", (1, 1, 1, 1), texture="leaves")
    m.cylinder(bark, (0, 1.2, 0), 0.2, 2.4, axis="y", seg=6, r1=0.13)
    m.beam(bark, (0, 1.9, 0), (0.5, 2.7, 0.2), 0.12)
    m.blob(leaves, (0, 3.4, 0), (1.5, 1.5, 1.5), seg=8, rings=5, rnd=rnd, jitter=0.12)
    m.blob(leaves, (0.6, 3.0, 0.4), (1.0, 0.9, 1.0), seg=6, rings=4, rnd=rnd, jitter=0.1)
    m.blob(leaves, (-0.5, 4.2, -0.3), (0.9, 0.8, 0.9), seg=6, rings=4, rnd=rnd, jitter=0.1)
    return m


def tree_far():
    """The tree from afar: the trunk and one crown as big as the three near ones, coarser: a
    crown a few dozen pixels across shows its outline and colour, not its facets."""
    m = Mesh()
    bark = m.material("Bark", (0.38, 0.26, 0.16, 1))
    leaves = m.material("Leaves", (1, 1, 1, 1), texture="leaves")
    # Its foot in the ground and its top in the crown: no ends.
    m.cylinder(bark, (0, 1.2, 0), 0.18, 2.4, axis="y", seg=4, caps=(False, False))
    m.blob(leaves, (0.05, 3.5, 0.03), (1.7, 1.7, 1.6), seg=5, rings=3)
    return m


def street_lamp():
    """Pole and arm from the ground at the origin; the head hangs at (0, 6.05, 0.6)."""
    m = Mesh()
    metal = m.material("Metal", (0.25, 0.27, 0.3, 1))
    m.cylinder(metal, (0, 0.3, 0), 0.14, 0.6, axis="y", seg=8)
    m.cylinder(metal, (0, 3.2, 0), 0.09, 5.4, axis="y", seg=8, r1=0.06)
    m.beam(metal, (0, 5.8, 0), (0, 6.15, 0.3), 0.07)
    m.beam(metal, (0, 6.15, 0.3), (0, 6.15, 1.0), 0.07)
    return m


def street_lamp_far():
    """The lamp's pole and arm from afar."""
    m = Mesh()
    metal = m.material("Metal", (0.25, 0.27, 0.3, 1))
    m.cylinder(metal, (0, 3.05, 0), 0.11, 6.1, axis="y", seg=5, r1=0.06)
    m.beam(metal, (0, 6.15, 0), (0, 6.15, 1.0), 0.07)
    return m


def street_lamp_head():
    """The head about its own centre: a housing and the glass that glows at night."""
    m = Mesh()
    metal = m.material("Metal", (0.25, 0.27, 0.3, 1))
    glass = m.material("Emitter", (0.9, 0.88, 0.8, 1))
    m.prism(metal, [(-0.7, 0.0), (0.7, 0.0), (0.6, 0.1), (-0.6, 0.12)], lambda y: 0.2 - y * 0.5)
    m.box(glass, -0.16, 0.16, -0.04, 0.0, -0.6, 0.6)
    return m


def traffic_light(lamps):
    """Pole and housing of a light with `lamps` lamps (top first), as make_traffic places them:
    lamp i at height 3.2 - 0.38 i - 0.2, the lamps' faces toward +z."""
    m = Mesh()
    metal = m.material("Metal", (0.2, 0.22, 0.24, 1))
    black = m.material("Housing", (0.08, 0.08, 0.09, 1))
    m.cylinder(metal, (0, 1.6, 0), 0.07, 3.2, axis="y", seg=8)
    m.box(black, -0.18, 0.18, 3.2 - 0.38 * lamps, 3.2, -0.18, 0.02)
    m.box(metal, -0.24, 0.24, 3.2 - 0.38 * lamps - 0.04, 3.24, -0.2, -0.18)  # backboard
    for i in range(lamps):
        y = 3.2 - 0.38 * i - 0.2
        m.box(black, -0.15, 0.15, y + 0.14, y + 0.16, 0.02, 0.2)       # visor
        m.box(black, -0.155, -0.145, y - 0.02, y + 0.16, 0.02, 0.16)
        m.box(black, 0.145, 0.155, y - 0.02, y + 0.16, 0.02, 0.16)
    return m


def traffic_light_far(lamps):
    """The light's pole and housing from afar (the lamps are objects of their own)."""
    m = Mesh()
    metal = m.material("Metal", (0.2, 0.22, 0.24, 1))
    black = m.material("Housing", (0.08, 0.08, 0.09, 1))
    m.cylinder(metal, (0, 1.6, 0), 0.07, 3.2, axis="y", seg=5)
    m.box(black, -0.18, 0.18, 3.2 - 0.38 * lamps, 3.2, -0.2, 0.02)
    return m


def speed_sign(limit):
    """Post, red ring and the number, facing back along -z (toward oncoming drivers)."""
    m = Mesh()
    post = m.material("Post", (0.6, 0.6, 0.62, 1))
    face = m.material("Face", (1, 1, 1, 1), texture="speed_%d" % limit)
    back = m.material("Back", (0.5, 0.5, 0.52, 1))
    m.cylinder(post, (0, 1.3, 0), 0.05, 2.6, axis="y", seg=6)
    seg = 20
    pts = [(0.45 * math.cos(2 * math.pi * i / seg), 2.9 + 0.45 * math.sin(2 * math.pi * i / seg), -0.05)
           for i in range(seg)]
    uvs = [(0.5 + 0.5 * math.cos(2 * math.pi * i / seg), 0.5 - 0.5 * math.sin(2 * math.pi * i / seg))
           for i in range(seg)]
    m.poly(face, pts, uvs, (0, 2.9, 1))
    m.cylinder(back, (0, 2.9, -0.02), 0.45, 0.04, axis="z", seg=seg)
    return m


def parking_bay():
    """A bay 2.7 by 5.4 m: its fill (the renderer's colour), the lines and a P."""
    m = Mesh()
    fill = m.material("Paint", (1, 1, 1, 1))
    line = m.material("Line", (0.95, 0.95, 0.95, 1))
    letter = m.material("Letter", (1, 1, 1, 1), texture="bay_p")
    w, l = 2.7, 5.4
    m.poly(fill, [(-(w - 0.2) / 2, 0.05, -(l - 0.2) / 2), ((w - 0.2) / 2, 0.05, -(l - 0.2) / 2),
                  ((w - 0.2) / 2, 0.05, (l - 0.2) / 2), (-(w - 0.2) / 2, 0.05, (l - 0.2) / 2)], None, (0, 0, 0))
    for x in (-w / 2, w / 2):
        m.box(line, x - 0.075, x + 0.075, 0.05, 0.07, -l / 2, l / 2)
    m.box(line, -w / 2, w / 2, 0.05, 0.07, l / 2 - 0.075, l / 2 + 0.075)
    m.poly(letter, [(-0.45, 0.072, -1.25), (0.45, 0.072, -1.25), (0.45, 0.072, -0.35), (-0.45, 0.072, -0.35)],
           [(0, 1), (1, 1), (1, 0), (0, 0)], (0, 0, 0))
    return m


def barrier():
    """A concrete road barrier 4 m long along z, standing on its origin."""
    m = Mesh()
    conc = m.material("Concrete", (1, 1, 1, 1), texture="concrete")
    stripe = m.material("Stripe", (0.9, 0.15, 0.1, 1))
    m.prism(conc, [(-2, 0), (2, 0), (2, 0.9), (-2, 0.9)],
            lambda y: 0.3 - 0.18 * min(1, y / 0.9), uv=1)
    m.prism(conc, [(-2, 0.88), (2, 0.88), (2, 0.9), (-2, 0.9)], lambda y: 0.13)
    for z in (-1.2, 0, 1.2):
        m.box(stripe, -0.135, 0.135, 0.6, 0.75, z - 0.3, z + 0.3)
    return m


# ================================================================ the run
def models():
    out = []
    for c in mv.CATALOGUE:
        n = c["name"].lower()
        out.append(("car_%s" % n, car_body(c)))
        out.append(("car_%s_far" % n, car_far(c)))
        out.append(("car_%s_glass" % n, car_glass(c)))
        out.append(("car_%s_cabin" % n, car_cabin(c)))
    out.append(("wheel", wheel()))
    out.append(("wheel_far", wheel_far()))
    # The garage's wheel designs.
    for name, d in WHEEL_DESIGNS.items():
        out.append((name, wheel(d["spokes"], d["rim"], d["spoke"], d["face"], d["size"])))
        out.append((name + "_far", wheel_far(d["rim"], d["face"])))
    out.append(("steering_wheel", steering_wheel()))
    out.append(("taxi_sign", taxi_roof_sign()))
    for kind in ("straight", "crossing", "junction"):
        out.append(("road_" + kind, road_tile(kind)))
    for kind, h in BUILDINGS:
        out.append(("building_%s_%d" % (kind, h), building(kind, h)))
        out.append(("building_%s_%d_far" % (kind, h), building_far(kind, h)))
    out.append(("tree", tree(random.Random(11))))
    out.append(("tree_far", tree_far()))
    out.append(("street_lamp", street_lamp()))
    out.append(("street_lamp_far", street_lamp_far()))
    out.append(("street_lamp_head", street_lamp_head()))
    out.append(("traffic_light_2", traffic_light(2)))
    out.append(("traffic_light_3", traffic_light(3)))
    for lamps in (2, 3):
        out.append(("traffic_light_%d_far" % lamps, traffic_light_far(lamps)))
    for limit in SPEED_LIMITS:
        out.append(("speed_sign_%d" % limit, speed_sign(limit)))
    out.append(("parking_bay", parking_bay()))
    out.append(("barrier", barrier()))
    return out


SPEED_LIMITS = (50,)

# The garage's wheel designs (scripts/make_menu_garage.py names them): rim, spokes and the face
# behind them, and the rim's radius on a wheel one metre across.
WHEEL_DESIGNS = {
    "wheel_classic": dict(spokes=2, rim=(0.7, 0.72, 0.75, 1), spoke=(0.12, 0.12, 0.13, 1),
                          face=(0.55, 0.56, 0.6, 1), size=0.32),
    "wheel_five_spoke": dict(spokes=5, rim=(0.85, 0.85, 0.88, 1), spoke=(0.9, 0.9, 0.92, 1),
                             face=(0.22, 0.23, 0.25, 1), size=0.35),
    "wheel_black_mesh": dict(spokes=8, rim=(0.8, 0.8, 0.82, 1), spoke=(0.35, 0.35, 0.38, 1),
                             face=(0.08, 0.08, 0.09, 1), size=0.36),
    "wheel_gold_rally": dict(spokes=6, rim=(0.85, 0.65, 0.15, 1), spoke=(0.75, 0.55, 0.1, 1),
                             face=(0.3, 0.24, 0.08, 1), size=0.3),
    "wheel_red_deep_dish": dict(spokes=3, rim=(0.92, 0.92, 0.95, 1), spoke=(0.95, 0.95, 0.95, 1),
                                face=(0.75, 0.1, 0.1, 1), size=0.33),
}


def pictures():
    rnd = random.Random(3)
    out = [("plate", plate()), ("taxi_sign", taxi_sign()), ("checker", checker()),
           ("road", asphalt(rnd)), ("road_crossing", asphalt(rnd, crossing=True)),
           ("asphalt", asphalt(rnd, markings=False)), ("paving", paving(rnd)),
           ("facade_shop", facade("shop", rnd)), ("facade_flats", facade("flats", rnd)),
           ("facade_office", facade("office", rnd)), ("shopfront", shopfront(rnd)),
           ("bay_p", bay_letter()), ("leaves", bark_and_leaves(rnd)), ("concrete", concrete(rnd))]
    out += [("speed_%d" % limit, speed_face(limit)) for limit in SPEED_LIMITS]
    out += icons()
    out += [("advert_city", advert_city(rnd)), ("advert_garage", advert_garage(rnd)),
            ("advert_tuning", advert_tuning(rnd))]
    return out


def fixtures():
    """The loader tests' files: a two-material cube model, its far version, a square one-sided
    and double-sided, and a 2 by 2 picture."""
    folder = os.path.join(ROOT, "tests", "app", "render", "fixtures")
    os.makedirs(os.path.join(folder, "models"), exist_ok=True)
    os.makedirs(os.path.join(folder, "textures"), exist_ok=True)
    m = Mesh()
    m.material("Paint", (1, 1, 1, 1))
    m.material("Emitter", (0.5, 0.1, 0.1, 1), (0.25, 0, 0), texture="dots")
    m.box("Paint", -0.5, 0.5, 0, 1, -0.5, 0.5)
    m.box("Emitter", 0.6, 1.0, 0, 0.2, -0.1, 0.1)
    write_glb(os.path.join(folder, "models", "block.glb"), m, "block")
    # The block from afar: the same box all in red, so a test can tell which one is drawn.
    far = Mesh()
    far.material("Far", (0.9, 0.1, 0.1, 1))
    far.box("Far", -0.5, 0.5, 0, 1, -0.5, 0.5)
    write_glb(os.path.join(folder, "models", "block_far.glb"), far, "block_far")
    # A square facing +z, one-sided and double-sided.
    for name, both in (("sheet", False), ("sheet_both", True)):
        m = Mesh()
        m.material("Sheet", (0.1, 0.9, 0.1, 1), double_sided=both)
        m.poly("Sheet", [(-0.5, 0, 0), (0.5, 0, 0), (0.5, 1, 0), (-0.5, 1, 0)], None, (0, 0.5, -1))
        write_glb(os.path.join(folder, "models", name + ".glb"), m, name)
    p = Picture(2, 2, (1, 0, 0, 1))
    p.px[1] = [0, 1, 0, 1]
    p.px[2] = [0, 0, 1, 1]
    p.px[3] = [1, 1, 1, 0.5]
    p.write(os.path.join(folder, "textures", "dots.png"))


def main():
    # --out DIR writes DIR/models, DIR/textures and DIR/icons instead (scripts/checks/assets.py compares).
    out = sys.argv[sys.argv.index("--out") + 1] if "--out" in sys.argv else None
    models_dir = os.path.join(out, "models") if out else MODELS
    textures_dir = os.path.join(out, "textures") if out else TEXTURES
    os.makedirs(models_dir, exist_ok=True)
    os.makedirs(textures_dir, exist_ok=True)
    icons_dir = os.path.join(out, "icons") if out else ICONS
    os.makedirs(icons_dir, exist_ok=True)
    total_m = total_t = 0
    for name, mesh in models():
        total_m += write_glb(os.path.join(models_dir, name + ".glb"), mesh, name)
    for name, pic in pictures():
        total_t += pic.write(os.path.join(textures_dir, name + ".png"))
    for size in ICON_SIZES:
        total_t += app_icon(size).write(os.path.join(icons_dir, "drivingschool_%d.png" % size))
    if "--fixtures" in sys.argv:
        fixtures()
    print("models %d bytes, pictures %d bytes" % (total_m, total_t), file=sys.stderr)


if __name__ == "__main__":
    main()
