#!/usr/bin/env python3
# Writes data/scenes/level.json, the level scene: a town on a road grid (asphalt, lane and edge
# markings, kerbs, pavements, junctions, buildings, trees, lamps, parking lots, speed-limit signs
# with their zones, a ring of buildings round the town), every mission track (driving school,
# taxi, drag) with its start, route markers and bays, the mission panel, the level controller and
# the minimap.
# Run: python3 scripts/make_level.py > data/scenes/level.json
#
# Roads: two-lane streets 8 m wide along x = -100, 0, 100 and z = -100, 0, 100, from edge to edge
# (the world is 300 m square). Traffic keeps right: on a street along z the northbound lane is at
# x + 2; on a street along x the eastbound lane is at z - 2. Junction centres are the crossings.
import functools
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_traffic as mt  # noqa: E402
import level_quests  # noqa: E402
import scenegen  # noqa: E402
import settings_screen  # noqa: E402
from scenegen import r3, rect, at, model, flat, label, button, panel, ring_and_beacon  # noqa: E402
from scenegen import AMBER, TRIGGER_LAYER  # noqa: E402

ROADS = [-100, 0, 100]
HALF = 150          # the world runs from -HALF to HALF on both axes
ROAD_W = 8
PAVE_W = 3
MAP_LAYER = 12      # what only the minimap draws: the player's arrow, the mission's target
MAP_Y = 40          # map marks float above the roofs, so none hides under a building


def building(name, pos, size, color):
    # A building of the kind its height asks for, the model scaled to its lot; solid.
    kind = "shop" if size[1] <= 9 else "flats" if size[1] <= 15 else "office"
    mesh = model("Mesh", f"building_{kind}_{int(size[1])}", (0, -size[1] / 2, 0), color,
                 scale=(size[0], 1, size[2]))
    return {"name": name, "position": r3(pos), "components": [{"type": "BoxCollider", "size": r3(size)}],
            "children": [mesh]}


ASPHALT = [0.2, 0.21, 0.23, 1]
LINE = [0.93, 0.93, 0.9, 1]
YELLOW = [0.98, 0.8, 0.1, 1]
PAVEMENT = [0.62, 0.61, 0.58, 1]
KERB = [0.78, 0.78, 0.76, 1]
GRASS = [0.3, 0.42, 0.26, 1]
BAY_PAINT = [0.95, 0.95, 0.95, 1]


# ---------------------------------------------------------------- templates
# Templates keep their own active flag in every copy; they wait under the loader's inactive holder.
def level_templates():
    templates = [
        {"name": "Tree", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 4, "center": [0, 2, 0]}],
         "children": [model("Crown", "tree", color=[0.55, 0.85, 0.5, 1])]},
        {"name": "Lamp", "components": [{"type": "BoxCollider", "size": [0.25, 6, 0.25], "center": [0, 3, 0]}],
         "children": [
             model("Pole", "street_lamp", color=[1, 1, 1, 1]),
             # The head's glass takes the head's emission.
             model("Head", "street_lamp_head", (0, 6.05, 0.6), [1, 1, 1, 1], emission=[1, 0.9, 0.6, 1]),
             # Lit at night only (the weather switches it), with its glowing bulb under the head.
             {"name": "Light", "position": [0, 5.8, 0.8],
              "components": [{"type": "Light", "color": [1, 0.85, 0.6, 1], "range": 16, "intensity": 1.6}],
              "children": [{"name": "Bulb", "position": [0, 0.15, 0], "scale": [0.3, 0.04, 1.0],
                            "components": [{"type": "MeshRenderer", "shape": "Cube",
                                            "material": {"colors": {"_Color": [1, 0.9, 0.7, 1],
                                                                    "_EmissionColor": [1, 0.85, 0.55, 1]},
                                                         "keywords": ["_EMISSION"]}}]}]}]},
        # A parked car: a solid block with a cabin, in the bays next to a mission's bay.
        {"name": "ParkedCar", "components": [{"type": "BoxCollider", "size": [1.8, 1.4, 4.3], "center": [0, 0.75, 0]}],
         "children": [
             model("Body", "car_sedan", (0, 0, 0), [0.55, 0.12, 0.1, 1]),
             model("Glass", "car_sedan_glass")] +
            [model("Wheel" + n, "wheel", (x * 0.77, 0.32, z * 1.35), scale=(-x * 0.24, 0.64, 0.64))
             for n, x, z in (("FL", -1, 1), ("FR", 1, 1), ("RL", -1, -1), ("RR", 1, -1))]},
        # A speed-limit sign with its zone: a trigger across the lanes that counts each pass.
        {"name": "SpeedSign", "active": True,
         "children": [
             # Post and face: the limit the zones hold drivers to.
             model("Sign", "speed_sign_50"),
             # The sign stands on the pavement at the lane's right; its zone spans the lane.
             {"name": "Zone", "layer": TRIGGER_LAYER, "position": [-5.5, 1.5, 0],
              "components": [{"type": "BoxCollider", "size": [7, 3, 2], "isTrigger": True},
                             {"type": "inGameSpeedLimitController"}]}]},
        # A route marker: a chevron a little above the road, pointing the way.
        {"name": "Arrow", "active": True,
         "children": [
             {"name": "L", "position": [-0.35, 0.05, 0], "rotation": [0, 40, 0], "scale": [0.25, 0.02, 1.3],
              "components": [{"type": "MeshRenderer", "shape": "Cube",
                              "material": {"colors": {"_Color": YELLOW, "_EmissionColor": [0.6, 0.45, 0, 1]}}}]},
             {"name": "R", "position": [0.35, 0.05, 0], "rotation": [0, -40, 0], "scale": [0.25, 0.02, 1.3],
              "components": [{"type": "MeshRenderer", "shape": "Cube",
                              "material": {"colors": {"_Color": YELLOW, "_EmissionColor": [0.6, 0.45, 0, 1]}}}]}]},
    ]

    # The stand-in vehicle: the sedan with the game's record, for a level run without a garage car.
    templates.append({"name": "LevelSedan", "template": "Sedan", "active": False,
                      "components": [{"type": "CarDetailController", "hasInterior": True, "carGo": "./Body"}]})
    return templates


def place(template, name, pos, yaw=0, *, parent, sets=None, active=None):
    o = {"name": name, "template": template, "position": r3(pos)}
    if yaw:
        o["rotation"] = [0, round(yaw, 3), 0]
    if sets:
        o["set"] = sets
    if active is not None:
        o["set"] = dict(o.get("set", {}), **{"#active": active})
    parent.append(o)
    return o


# ---------------------------------------------------------------- ground and the edge
# The town's edge: a ring of buildings standing shoulder to shoulder just outside it, their
# colliders its bounds. Each street runs on past the edge into a short dead end closed by road
# barriers and a building across it, so a car starting near the edge has room behind it.
EDGE_STUB = 12     # how far a street runs on past the edge, as deep as the ring
EDGE_DEPTH = 12    # the ring's buildings, face to back
CORRIDOR = ROAD_W / 2 + PAVE_W + 0.2  # a street's half width, pavements and all
EDGE_FACADES = [[0.72, 0.68, 0.62, 1], [0.6, 0.63, 0.68, 1], [0.76, 0.64, 0.55, 1], [0.82, 0.8, 0.74, 1]]


def edge_row(edge, edge_rnd, prefix, a, b, along_x, end):
    # Buildings about 22 m wide filling a to b along the edge on side `end`, faces on the edge.
    n = max(1, round((b - a) / 22))
    w = (b - a) / n
    for i in range(n):
        h = edge_rnd.choice([9, 12, 15, 20, 26])
        u, v = a + (i + 0.5) * w, end * (HALF + EDGE_DEPTH / 2)
        pos, size = ((u, h / 2, v), (w, h, EDGE_DEPTH)) if along_x else ((v, h / 2, u), (EDGE_DEPTH, h, w))
        edge["children"].append(building(f"{prefix}{i}", pos, size, edge_rnd.choice(EDGE_FACADES)))


def add_ground_and_edge(W):
    W.append({"name": "Ground", "position": [0, -0.5, 0],
              "components": [{"type": "BoxCollider", "size": [2 * HALF + 60, 1, 2 * HALF + 60]}],
              "children": [{"name": "Surface", "scale": [2 * HALF + 60, 1, 2 * HALF + 60],
                            "components": [{"type": "MeshRenderer", "shape": "Cube",
                                            "material": {"colors": {"_Color": GRASS}}}]}]})
    edge_rnd = random.Random(11)
    edge = {"name": "Edge", "children": []}
    W.append(edge)
    for end, side in ((1, "N"), (-1, "S"), (1, "E"), (-1, "W")):
        along_x = side in "NS"
        # North and south rows reach round the corners; east and west rows fit between them.
        reach = HALF + EDGE_DEPTH if along_x else HALF
        stops = [-reach] + [c + k * CORRIDOR for c in ROADS for k in (-1, 1)] + [reach]
        for j in range(0, len(stops), 2):
            edge_row(edge, edge_rnd, f"{side}{j // 2}_", stops[j], stops[j + 1], along_x, end)
        for c in ROADS:
            h = edge_rnd.choice([12, 15, 20])
            v = end * (HALF + EDGE_STUB + EDGE_DEPTH / 2)
            pos, size = ((c, h / 2, v), (2 * CORRIDOR + 12, h, EDGE_DEPTH)) if along_x else \
                ((v, h / 2, c), (EDGE_DEPTH, h, 2 * CORRIDOR + 12))
            edge["children"].append(building(f"{side}End{c}", pos, size, edge_rnd.choice(EDGE_FACADES)))
            v = end * (HALF + EDGE_STUB / 2)
            edge["children"].append(model(f"{side}Stub{c}", "road_straight", (c, 0, v) if along_x else (v, 0, c),
                                          yaw=0 if along_x else 90, scale=(1, 1, EDGE_STUB / 10)))
    # Road barriers close each street at its dead end.
    barriers = {"name": "Barriers", "children": []}
    W.append(barriers)
    for c in ROADS:
        for end in (-1, 1):
            for side in (-1, 1):
                barriers["children"].append(model(f"BarrierZ{c}_{end}_{side}", "barrier",
                                                  (c + side * 2, 0, end * (HALF + EDGE_STUB - 0.5)), yaw=90))
                barriers["children"].append(model(f"BarrierX{c}_{end}_{side}", "barrier",
                                                  (end * (HALF + EDGE_STUB - 0.5), 0, c + side * 2)))


# ---------------------------------------------------------------- roads
def spans():
    # The stretches of a street between junctions (and the walls).
    edges = [-HALF] + [c for r in ROADS for c in (r - ROAD_W / 2, r + ROAD_W / 2)] + [HALF]
    return [(edges[i], edges[i + 1]) for i in range(0, len(edges), 2)]


def street(along_z, c):
    # One street: per stretch the asphalt, edge lines, centre dashes, kerbs and pavements.
    name = ("StreetX" if along_z else "StreetZ") + str(c)
    s = {"name": name, "children": []}
    for i, (a, b) in enumerate(spans()):
        mid, length = (a + b) / 2, b - a

        def at(u, v, y=0.0):  # u across the street, v along it
            return (c + u, y, v) if along_z else (v, y, c + u)

        def sz(across, up, along):
            return (across, up, along) if along_z else (along, up, across)
        k = s["children"]
        # Tiles about 10 m long: asphalt with its lane markings, kerbs and pavements; the tiles
        # next to a junction carry a zebra crossing, the stop line before it.
        n = max(1, round(length / 10))
        t = length / n
        yaw = 0 if along_z else 90
        for j in range(n):
            v = a + (j + 0.5) * t
            mesh, turn = "road_straight", 0
            if j == n - 1 and b < HALF:
                mesh = "road_crossing"
            elif j == 0 and a > -HALF:
                mesh, turn = "road_crossing", 180
            k.append(model(f"Tile{i}_{j}", mesh, at(0, v, 0), yaw=yaw + turn, scale=(1, 1, t / 10)))
        if b < HALF:
            k.append(flat(f"Stop{i}", at(ROAD_W / 4, b - 4.3, 0.025), sz(ROAD_W / 2, 0.02, 0.4), LINE))
        if a > -HALF:
            k.append(flat(f"StopB{i}", at(-ROAD_W / 4, a + 4.3, 0.025), sz(ROAD_W / 2, 0.02, 0.4), LINE))
    return s


def add_roads(W):
    roads = {"name": "Roads", "children": []}
    W.append(roads)
    R = roads["children"]
    for c in ROADS:
        R.append(street(True, c))
        R.append(street(False, c))


# Junctions: an asphalt square where two streets cross; the traffic lights stand at its corners.
def add_junctions(W):
    junctions = {"name": "Junctions", "children": []}
    W.append(junctions)
    for x in ROADS:
        for z in ROADS:
            junctions["children"].append(
                {"name": f"J{x}_{z}", "position": [x, 0, z],
                 "children": [model("Asphalt", "road_junction")] +
                 [{"name": f"Corner{i}", "position": [sx * (ROAD_W / 2 + 1), 0, sz_ * (ROAD_W / 2 + 1)]}
                  for i, (sx, sz_) in enumerate([(1, -1), (-1, -1), (-1, 1), (1, 1)])]})


# ---------------------------------------------------------------- blocks: buildings, trees, lamps
edges = [-HALF] + [c for r in ROADS for c in (r - ROAD_W / 2 - PAVE_W, r + ROAD_W / 2 + PAVE_W)] + [HALF]
cells = [(edges[i], edges[i + 1]) for i in range(0, len(edges), 2)]
LOT = (2, 1)       # the block with the big parking lot (x cell, z cell)
PARK = (1, 2)      # a park: trees only
FACADES = [[0.75, 0.7, 0.62, 1], [0.62, 0.66, 0.72, 1], [0.8, 0.62, 0.5, 1],
           [0.55, 0.58, 0.55, 1], [0.85, 0.82, 0.74, 1], [0.5, 0.45, 0.5, 1]]


def add_blocks(W):
    rnd = random.Random(7)
    blocks = {"name": "Blocks", "children": []}
    W.append(blocks)
    for ix, (x0, x1) in enumerate(cells):
        for iz, (z0, z1) in enumerate(cells):
            b = {"name": f"Block{ix}{iz}", "children": []}
            blocks["children"].append(b)
            k = b["children"]
            if (ix, iz) == LOT:
                continue  # the parking lot is built below
            if (ix, iz) == PARK:
                for t in range(18):
                    place("Tree", f"Tree{t}", (rnd.uniform(x0 + 6, x1 - 6), 0, rnd.uniform(z0 + 6, z1 - 6)), parent=k)
                continue
            # Buildings on a grid of lots, set back 8 m from the pavement.
            m = 8
            nx = max(1, int((x1 - x0 - 2 * m) // 22))
            nz = max(1, int((z1 - z0 - 2 * m) // 22))
            wx, wz = (x1 - x0 - 2 * m) / nx, (z1 - z0 - 2 * m) / nz
            for i in range(nx):
                for j in range(nz):
                    if nx > 1 and nz > 1 and 0 < i < nx - 1 and 0 < j < nz - 1:
                        continue  # a courtyard in the middle of big blocks
                    h = rnd.choice([6, 9, 12, 15, 20, 26])
                    cx, cz = x0 + m + (i + 0.5) * wx, z0 + m + (j + 0.5) * wz
                    k.append(building(f"House{i}{j}", (cx, h / 2, cz), (wx - 3, h, wz - 3), rnd.choice(FACADES)))
            # Trees along the pavement edges of the block.
            for t, (tx, tz) in enumerate([(x0 + 1.5, z0 + 1.5), (x1 - 1.5, z0 + 1.5),
                                          (x0 + 1.5, z1 - 1.5), (x1 - 1.5, z1 - 1.5)]):
                place("Tree", f"Tree{t}", (tx, 0, tz), parent=k)


# Street lamps on the pavements every 40 m, facing the road.
def add_lamps(W):
    lamps = {"name": "Lamps", "children": []}
    W.append(lamps)
    n = 0
    for c in ROADS:
        for v in range(-HALF + 20, HALF - 10, 40):
            if any(abs(v - r) < 10 for r in ROADS):
                continue
            off = ROAD_W / 2 + 0.6
            place("Lamp", f"Lamp{n}", (c + off, 0, v), -90, parent=lamps["children"]); n += 1
            place("Lamp", f"Lamp{n}", (v, 0, c - off), 0, parent=lamps["children"]); n += 1
    return n


# ---------------------------------------------------------------- the parking lot
lx0, lx1 = cells[LOT[0]]
lz0, lz1 = cells[LOT[1]]
LOT_X0, LOT_X1, LOT_Z0, LOT_Z1 = lx0 + 2, lx0 + 62, lz0 + 6, lz1 - 6
AISLE_Z = (LOT_Z0 + LOT_Z1) / 2  # the lot's aisle runs east from the street at x = 0
BAY_W, BAY_L = 2.7, 5.4
ROW_N = AISLE_Z + 3.5 + BAY_L / 2   # bays north of the aisle, nose north
ROW_S = AISLE_Z - 3.5 - BAY_L / 2   # bays south of the aisle, nose south
LOT_BAYS_X = [LOT_X0 + 6 + BAY_W * i for i in range(18)]


def add_parking_lot(W):
    lot = {"name": "ParkingLot", "children": []}
    W.append(lot)
    lot["children"].append(flat("Surface", ((LOT_X0 + LOT_X1) / 2, 0.012, (LOT_Z0 + LOT_Z1) / 2),
                                (LOT_X1 - LOT_X0, 0.02, LOT_Z1 - LOT_Z0), [0.26, 0.27, 0.29, 1]))
    lot["children"].append(flat("Driveway", ((0 + LOT_X0) / 2 + 2, 0.013, AISLE_Z), (LOT_X0 + 4, 0.02, 7), ASPHALT))
    for i, bx in enumerate(LOT_BAYS_X):
        for row, z in (("N", ROW_N), ("S", ROW_S)):
            for side in (-1, 1):
                lot["children"].append(flat(f"Line{row}{i}{side}", (bx + side * BAY_W / 2, 0.026, z),
                                            (0.12, 0.02, BAY_L), BAY_PAINT))
    for t in range(6):
        place("Tree", f"LotTree{t}", (LOT_X1 + 6, 0, LOT_Z0 + 6 + t * 12), parent=lot["children"])


def town():
    """The town: ground and edge, streets and junctions, blocks, lamps and the parking lot.
    Returns it and its number of lamps."""
    world = {"name": "Town", "children": []}
    W = world["children"]
    add_ground_and_edge(W)
    add_roads(W)
    add_junctions(W)
    add_blocks(W)
    lamp_count = add_lamps(W)
    add_parking_lot(W)
    return world, lamp_count


# ---------------------------------------------------------------- mission tracks
def bay(cur, name, pos, yaw, parked=()):
    # A bay: the painted marking, four corner points that report to the bay, and the bay's
    # controller. Corners inset so a car standing in the bay covers all four.
    x, z = pos
    p = f"Tracks/{cur['name']}/{name}"
    corners = []
    for i, (u, v) in enumerate([(-0.55, 1.7), (0.55, 1.7), (-0.55, -1.7), (0.55, -1.7)], start=1):
        corners.append({"name": f"PP{i}", "layer": TRIGGER_LAYER, "position": [u, 0.6, v],
                        "components": [{"type": "BoxCollider", "size": [0.5, 1.2, 0.5], "isTrigger": True},
                                       {"type": "ParkingPoint", "ppNumber": i, "ppc": p}]})
    # The fill, lines and P: one model, the fill in the bay's blue.
    mark = [model("Marking", "parking_bay", color=[0.18, 0.42, 0.8, 1])]
    o = {"name": name, "position": r3((x, 0, z)), "rotation": [0, yaw, 0],
         "components": [{"type": "parkingDestinationController",
                         "pp1": p + "/PP1", "pp2": p + "/PP2", "pp3": p + "/PP3", "pp4": p + "/PP4",
                         "lc": "LevelController"}],
         "children": mark + corners + [map_mark([1, 0.8, 0.1, 1])]}
    cur["children"].append(o)
    for j, (px, pz, pyaw) in enumerate(parked):
        place("ParkedCar", f"Parked{j}", (px, 0, pz), pyaw, parent=cur["children"])
    return o


def map_mark(color, size=9):
    # The target's mark on the minimap: a bright disc with a dark rim.
    def disc(name, y, d, c):
        return {"name": name, "layer": MAP_LAYER, "position": [0, y, 0], "scale": [d, 0.1, d],
                "components": [{"type": "MeshRenderer", "shape": "Cylinder",
                                "material": {"colors": {"_Color": c, "_EmissionColor": c}}}]}
    return {"name": "MapMark", "children": [disc("Rim", MAP_Y, size + 2, [0.05, 0.05, 0.08, 1]),
                                            disc("Dot", MAP_Y + 0.5, size, color)]}


def route_markers(cur, points):
    # Arrows along the route, one every 8 m or so, pointing the way.
    n = 0
    for (ax, az), (bx, bz) in zip(points, points[1:]):
        d = math.hypot(bx - ax, bz - az)
        yaw = math.degrees(math.atan2(bx - ax, bz - az))
        steps = max(1, int(d // 8))
        for s in range(steps):
            f = (s + 0.5) / steps
            place("Arrow", f"Arrow{n}", (ax + (bx - ax) * f, 0, az + (bz - az) * f), yaw,
                  parent=cur["children"]); n += 1


def _seg_dist(p, q, a, b):
    # The least distance between segments pq and ab on the ground.
    def to_seg(p, a, b):
        ax, az = b[0] - a[0], b[1] - a[1]
        n = ax * ax + az * az
        t = 0 if n == 0 else max(0, min(1, ((p[0] - a[0]) * ax + (p[1] - a[1]) * az) / n))
        return math.hypot(p[0] - a[0] - t * ax, p[1] - a[1] - t * az)

    def side(o, u, v):
        return (u[0] - o[0]) * (v[1] - o[1]) - (u[1] - o[1]) * (v[0] - o[0])
    if side(a, b, p) * side(a, b, q) < 0 and side(p, q, a) * side(p, q, b) < 0:
        return 0
    return min(to_seg(p, a, b), to_seg(q, a, b), to_seg(a, p, q), to_seg(b, p, q))


# Traffic on a track: slot cars on the lanes that run the way the track starts, on every lane
# that keeps clear of the track's route (the autopilot, like a learner, does not dodge traffic)
# and comes within sight of it, from wall to wall, jumping back at the far end. Lanes along one axis never cross, so these cars
# need no lights. The oncoming lane of the start's street is 4 m from the route. Each lane is a
# group of its own under Town/TrackTraffic, switched on as an asset of the tracks that use it.
TRACK_TRAFFIC_CLEAR = 3.9
TRACK_TRAFFIC_SEEN = 30    # lanes farther from the whole route are not worth their load time


def track_traffic(track_lanes, points, yaw):
    # Adds the lanes to track_lanes (group name -> the lane's two end points).
    along_z = round(yaw) % 180 == 0
    end = HALF - 4
    groups = []
    for c in ROADS:
        for heading in (1, -1):
            # Keep right: northbound at x + 2, southbound at x - 2; eastbound at z - 2.
            off = c + heading * mt.LANE_OFFSET if along_z else c - heading * mt.LANE_OFFSET
            a, b = -heading * end, heading * end
            lane = [(off, a), (off, b)] if along_z else [(a, off), (b, off)]
            clear = min(_seg_dist(p, q, lane[0], lane[1]) for p, q in zip(points, points[1:]))
            if TRACK_TRAFFIC_CLEAR <= clear <= TRACK_TRAFFIC_SEEN:
                name = f"X{off:g}{'NS'[heading < 0]}" if along_z else f"Z{off:g}{'EW'[heading < 0]}"
                track_lanes[name] = lane
                groups.append("Town/TrackTraffic/" + name)
    return groups


def make_track(tracks_root, track_lanes, kind, tid, start, yaw, route, bay_at=None, bay_yaw=0, reverse_from=-1,
               zones=(), parked=(), markers=True):
    # A track under tracks_root; the traffic lanes it switches on join track_lanes.
    name = f"{kind}{tid}"
    cur = {"name": name, "active": False, "children": [], "components": []}
    tracks_root["children"].append(cur)
    cur["children"].append({"name": "Start", "position": r3((start[0], 0.05, start[1])), "rotation": [0, yaw, 0]})
    path = f"Tracks/{name}"
    waypoints = []
    for i, (x, z) in enumerate(route):
        cur["children"].append({"name": f"W{i}", "position": r3((x, 0, z))})
        waypoints.append(f"{path}/W{i}")
    assets = []
    if bay_at is not None:
        bay(cur, "Bay", bay_at, bay_yaw, parked)
        assets.append(f"{path}/Bay")
    for i, (x, z, zyaw) in enumerate(zones):
        place("SpeedSign", f"Speed{i}", (x, 0, z), zyaw, parent=cur["children"])
        assets.append(f"{path}/Speed{i}")
    if markers:
        route_markers(cur, [start] + list(route))
    cur["components"].append({"type": "InGameTrackController", "ID": tid, "raceType": kind,
                              "spawnPosition": f"{path}/Start", "trackAssets": assets,
                              "route": waypoints, "reverseFrom": reverse_from})
    cur["components"][-1]["trackAssets"] += track_traffic(track_lanes, [start] + list(route), yaw)
    return cur


L = 2   # lane offset from a street's centre line
B = ROAD_W / 2 + 1.35  # a kerbside bay's centre, off the street's centre line


# Driving school, in growing difficulty. `track` is make_track bound to the Tracks root and lanes.
def driving_school(track):
    # 1: a straight run up the street to a kerbside bay ahead.
    track("DrivingSchool", 1, (L, -140), 0, [(L, -128), (B, -118), (B, -113)], (B, -113), 0,
          zones=[(L + 5, -132, 0)])
    # 2: a bay off a side street: turn right at the first junction, bay on the right.
    track("DrivingSchool", 2, (L, -140), 0,
          [(L, -112), (L + 1, -105), (8, -102), (38, -102), (44, -104.5), (50, -100 - B)],
          (50, -100 - B), 90, zones=[(L + 5, -125, 0), (20, -107, 90)])
    # 3: between parked cars at the kerb of the east street.
    track("DrivingSchool", 3, (100 + L, -140), 0, [(100 + L, -127), (100 + B, -117), (100 + B, -113)],
          (100 + B, -113), 0, zones=[(100 + L + 5, -134, 0)],
          parked=[(100 + B, -107.5, 0)])
    # 4: reverse parking: drive past the bay, stop, back straight into it.
    track("DrivingSchool", 4, (-100 + L, -140), 0,
          [(-100 + L, -126), (-100 + L, -109), (-100 + L + 1.5, -114), (-100 + B, -119.5)],
          (-100 + B, -119.5), 180, reverse_from=2, zones=[(-100 + L + 5, -134, 0)],
          parked=[(-100 + B, -126, 0)])
    # 5: parallel parking between two cars at the kerb, backing in.
    track("DrivingSchool", 5, (L, 10), 0,
          [(L, 30), (L + 0.4, 58), (L + 0.6, 51), (L + 2.4, 48.5), (B, 45.5)],
          (B, 45.5), 0, reverse_from=2, zones=[(L + 5, 20, 0)],
          parked=[(B, 54, 0), (B, 37, 0)])
    # 6: a tight route: right, left, right through the town, to a kerbside bay.
    track("DrivingSchool", 6, (L, -140), 0,
          [(L, -112), (L + 1, -105), (8, -102), (88, -102), (96, -101), (98, -96), (100 + L, -88),
           (100 + L, -30), (100 + B, -22), (100 + B, -16)],
          (100 + B, -16), 0, zones=[(L + 5, -125, 0), (50, -107, 90), (100 + L + 5, -60, 0)])
    # 7: into the parking lot off the aisle, nose first.
    bx7 = LOT_BAYS_X[6]
    track("DrivingSchool", 7, (L, -90), 0,
          [(L, AISLE_Z - 9), (L + 2, AISLE_Z - 3), (8, AISLE_Z), (bx7 - 7, AISLE_Z - 1.5),
           (bx7 - 1.5, AISLE_Z + 1.5), (bx7, AISLE_Z + 4), (bx7, ROW_N)],
          (bx7, ROW_N), 0, zones=[(L + 5, -75, 0)], markers=True)
    # 8: across the lot between parked cars.
    bx8 = LOT_BAYS_X[11]
    track("DrivingSchool", 8, (L, -90), 0,
          [(L, AISLE_Z - 9), (L + 2, AISLE_Z - 3), (8, AISLE_Z), (bx8 - 7, AISLE_Z + 1.5),
           (bx8 - 1.5, AISLE_Z - 1.5), (bx8, AISLE_Z - 4), (bx8, ROW_S)],
          (bx8, ROW_S), 180, zones=[(L + 5, -75, 0), (25, AISLE_Z - 5, 90)],
          parked=[(bx8 - BAY_W, ROW_S, 180), (bx8 + BAY_W, ROW_S, 180)])
    # 9: backing into a lot bay between parked cars.
    bx9 = LOT_BAYS_X[14]
    track("DrivingSchool", 9, (L, -90), 0,
          [(L, AISLE_Z - 9), (L + 2, AISLE_Z - 3), (8, AISLE_Z), (bx9 + 3, AISLE_Z - 1), (bx9 + 8, AISLE_Z - 2),
           (bx9 + 2.5, AISLE_Z + 0.5), (bx9 + 0.5, AISLE_Z + 3.5), (bx9, ROW_N)],
          (bx9, ROW_N), 180, reverse_from=5, zones=[(L + 5, -75, 0), (25, AISLE_Z - 5, 90)],
          parked=[(bx9 - BAY_W, ROW_N, 0), (bx9 + BAY_W, ROW_N, 0)])
    # 10: across town, three speed zones on the long straight, a parallel park at the end.
    track("DrivingSchool", 10, (-100 + L, -140), 0,
          [(-100 + L, -20), (-100 + L, 30), (-100 + L + 0.4, 68), (-100 + L + 0.6, 61),
           (-100 + L + 2.4, 58.5), (-100 + B, 55.5)],
          (-100 + B, 55.5), 0, reverse_from=3,
          zones=[(-100 + L + 5, -100 - 12, 0), (-100 + L + 5, -50, 0), (-100 + L + 5, 5, 0)],
          parked=[(-100 + B, 64, 0), (-100 + B, 47, 0)])


# Taxi: pick up at one kerb, drop off at another. The pick-up and drop-off markers are taxi
# pointers on the track's own fare controller; the route display shows after the pick-up.
TAXI = [  # start, then the way from the pick-up (first point) to the drop-off (last point)
    ((L, -60), [(L, -40), (L, -8), (L + 1, -4), (8, -L), (94, -L), (99, -1), (100 + L, 6), (100 + L, 30)]),
    ((100 + L, -140), [(100 + L, -115), (100 + L, -8), (101, -1), (94, L), (6, L), (3, 3), (L, 8), (L, 40)]),
    ((-100 + L, -80), [(-100 + L, -60), (-100 + L, 92), (-97, 97), (-92, 100 - L), (50, 100 - L)]),
    ((-40, -100 - L), [(-20, -100 - L), (-4, -100 - L), (1, -99), (L, -92), (L, -8), (1, -1), (-4, L),
                       (-92, L), (-97, 3), (-100 + L, 8), (-100 + L, 60)]),
    ((L, 20), [(L, 40), (L, 92), (3, 97), (8, 100 - L), (60, 100 - L)]),
]


def taxi_tracks(tracks_root, track_lanes):
    for tid, (start, way) in enumerate(TAXI, start=1):
        pick, drop = way[0], way[-1]
        name = f"Taxi{tid}"
        cur = {"name": name, "active": False, "children": [], "components": []}
        tracks_root["children"].append(cur)
        path = f"Tracks/{name}"
        yaw = 0 if abs(start[0] - round(start[0] / 100) * 100) <= 2 else 90
        cur["children"].append({"name": "Start", "position": r3((start[0], 0.05, start[1])), "rotation": [0, yaw, 0]})

        def pointer(pname, pos, loc, color):
            return {"name": pname, "position": r3((pos[0], 0, pos[1])),
                    "children": [
                        {"name": "Point", "layer": TRIGGER_LAYER, "position": [0, 1, 0],
                         "components": [{"type": "BoxCollider", "size": [4, 2, 4], "isTrigger": True},
                                        {"type": "ParkingPoint", "isTaxiPointer": True, "locationType": loc,
                                         "ppc": path + "/Fare"}]}]
                    + ring_and_beacon(color, 4, 4) + [map_mark(color)]}
        cur["children"].append(pointer("PickUp", pick, "Start", [0.2, 0.8, 0.3, 1]))
        cur["children"].append(pointer("DropOff", drop, "Finish", [0.95, 0.6, 0.1, 1]))
        cur["children"][-1]["active"] = False
        # The route display: a line of arrows from the pick-up towards the drop-off.
        disp = {"name": "Route", "active": False, "children": []}
        cur["children"].append(disp)
        route_markers(disp, way)
        cur["children"].append({"name": "Fare", "components": [
            {"type": "parkingDestinationController", "taxiStart": path + "/PickUp",
             "taxiDestination": path + "/DropOff", "route": path + "/Route", "lc": "LevelController"}]})
        # The autopilot's way: to the pick-up, then on to the drop-off.
        route = way
        for i, (x, z) in enumerate(route):
            cur["children"].append({"name": f"W{i}", "position": r3((x, 0, z))})
        cur["components"].append({"type": "InGameTrackController", "ID": tid, "raceType": "Taxi",
                                  "spawnPosition": path + "/Start",
                                  "trackAssets": [path + "/PickUp", path + "/Fare"],
                                  "route": [f"{path}/W{i}" for i in range(len(route))]})
        cur["components"][-1]["trackAssets"] += track_traffic(track_lanes, [start] + list(route), yaw)


# Drag racing: a straight strip along a street with a start line and a finish bay at its end.
DRAG = [((-100 + L, -140), (-100 + L, 90), 0),
        ((100 + L, -140), (100 + L, 90), 0),
        ((-140, -L), (90, -L), 90)]


def drag_tracks(track):
    for tid, (start, finish, yaw) in enumerate(DRAG, start=1):
        cur = track("DragRacing", tid, start, yaw, [finish], finish, yaw, markers=False)
        cur["children"].append(flat("StartLine", (start[0], 0.03, start[1]), (4, 0.02, 0.6) if yaw == 0 else (0.6, 0.02, 4),
                                    [0.95, 0.95, 0.95, 1]))
        dx, dz = (0, 1) if yaw == 0 else (1, 0)
        for i in range(12):
            cur["children"].append(flat(f"Checker{i}", (start[0] + dx * (4 + i * 20), 0.03, start[1] + dz * (4 + i * 20)),
                                        (0.8, 0.02, 0.8), [0.98, 0.8, 0.1, 1]))


def add_tracks(objects):
    """The mission tracks under Tracks. Returns their paths and the lanes of traffic they use."""
    tracks_root = {"name": "Tracks", "children": []}
    objects.append(tracks_root)
    track_lanes = {}
    track = functools.partial(make_track, tracks_root, track_lanes)
    driving_school(track)
    taxi_tracks(tracks_root, track_lanes)
    drag_tracks(track)
    return [f"Tracks/{t['name']}" for t in tracks_root["children"]], track_lanes


# ---------------------------------------------------------------- the mission panel
call = functools.partial(scenegen.call, target="CasyCanvas", comp="CasyCanvasController")


def with_icon(o, sprite, size=64, caption=None, font=20):
    # A button showing a picture (data/textures/<sprite>.png) in its face; a caption under it.
    o["children"] = [{"name": "Icon", "components": [at((0.5, 0.5), (0, 8 if caption else 0), (size, size)),
                                                     {"type": "Image", "color": [1, 1, 1, 1], "sprite": sprite}]}]
    if caption:
        o["children"].append(label("Label", (0.5, 0), (0, 16), (160, 26), caption, font, None, True))
    return o


def modal(name, children, size=(900, 640), color=(0.06, 0.08, 0.12, 0.94)):
    # A centred panel over a dimmed screen that swallows clicks meant for the driving controls.
    return {"name": name, "active": False,
            "components": [rect((0, 0), (1, 1), size=(0, 0)),
                           {"type": "Image", "color": [0, 0, 0, 0.45], "blocksClicks": True}],
            "children": [panel("Box", (0.5, 0.5), (0, 0), size, children, color=color)]}


def stars(prefix, anchor, pos, gap=110, size=84):
    return [{"name": f"{prefix}{i + 1}",
             "components": [at(anchor, (pos[0] + (i - 1.5) * gap, pos[1]), (size, size)),
                            {"type": "Image", "color": [1, 0, 0, 1], "rounded": True, "cornerRadius": 40}]} for i in range(4)]


C = "CasyCanvas"
top = (0.5, 1)


def finish_panel(name, prefix, continue_name, x2_name, slider_name, title):
    return modal(name, [
        label("Title", (0.5, 1), (0, -60), (820, 70), title, 54, AMBER, True),
        label("KindCaption", (0.5, 1), (-200, -140), (360, 50), "Mission", 30, [0.7, 0.75, 0.8, 1]),
        label(prefix + "RaceType", (0.5, 1), (100, -140), (360, 50), "", 32, None, True, "MiddleLeft"),
        label("NumberCaption", (0.5, 1), (-200, -190), (360, 50), "Number", 30, [0.7, 0.75, 0.8, 1]),
        label(prefix + "MissionNumber", (0.5, 1), (100, -190), (360, 50), "", 32, None, True, "MiddleLeft"),
        label("CashCaption", (0.5, 1), (-200, -250), (360, 60), "Cash", 34, [0.7, 0.75, 0.8, 1]),
        label(prefix + "CashReward", (0.5, 1), (100, -250), (360, 60), "", 44, [0.45, 0.9, 0.45, 1], True, "MiddleLeft"),
        label("DragCaption", (0.5, 1), (-200, -310), (360, 60), "Drag points", 34, [0.7, 0.75, 0.8, 1]),
        label(prefix + "DragPointsReward", (0.5, 1), (100, -310), (360, 60), "", 44, [0.45, 0.75, 1, 1], True, "MiddleLeft"),
        label("CreditedCaption", (0.5, 1), (-200, -375), (360, 60), "You get", 34, [0.7, 0.75, 0.8, 1]),
        label(prefix + "CreditedReward", (0.5, 1), (180, -375), (520, 60), "", 40, AMBER, True, "MiddleLeft"),
        button(x2_name, (0.5, 0), (-200, 150), (340, 100), "REWARD x2", [call("FinishTask", True)],
               color=(0.85, 0.5, 0.1, 1), font=30),
        {"name": slider_name, "components": [at((0.5, 0), (-200, 80), (340, 20)),
                                              {"type": "Slider", "interactable": False, "value": 1,
                                               "trackColor": [0.2, 0.24, 0.35, 1], "fillColor": [0.95, 0.6, 0.1, 1]}]},
        button(continue_name, (0.5, 0), (220, 120), (340, 110), "CONTINUE", [call("FinishTask", False)],
               color=(0.15, 0.65, 0.3, 1), active=False, cancel=True)], size=(960, 800))


def police(name, title, body):
    return modal(name, [
        label("Title", (0.5, 1), (0, -70), (820, 70), title, 54, [1, 0.35, 0.3, 1], True),
        label("Body", (0.5, 0.5), (0, 40), (800, 200), body, 36),
        button("ContinueButton", (0.5, 0), (-200, 90), (340, 100), "CONTINUE",
               [call("ViewAddToContinueAfterPoliceStop")], color=(0.16, 0.45, 0.85, 1), cancel=True),
        button("RetryButton", (0.5, 0), (200, 90), (340, 100), "RETRY",
               [call("RetryLevelAfterPoliceStop")], color=(0.85, 0.5, 0.1, 1), active=False)],
        size=(900, 560), color=(0.1, 0.08, 0.14, 0.96))


def mission_panel():
    """The driving screen's top bar and buttons, and its modals."""
    timer_box = panel("TimerBox", (0, 1), (150, -70), (240, 100), [
        label("Caption", (0.5, 0.5), (0, 28), (220, 36), "TIME", 24, [0.7, 0.75, 0.8, 1], True),
        label("Timer", (0.5, 0.5), (0, -12), (220, 60), "99", 52, AMBER, True)])
    stars_panel = panel("ParkingStars", top, (0, -70), (520, 110),
                        stars("Star", (0.5, 0.5), (0, 0)), active=False)
    speed_warn = panel("SpeedWarning", top, (0, -200), (760, 110), [
        speed_text(label("Text", (0.5, 0.5), (-60, 0), (560, 80), "Over 50 km/h! Slow down", 40, [1, 1, 1, 1], True),
                   "Over {speed} {unit}! Slow down", 50),
        label("Count", (0.5, 0.5), (300, 0), (120, 80), "0", 56, AMBER, True)],
        color=(0.75, 0.1, 0.08, 0.92), active=False)
    park_btn = button("ParkButton", (1, 0), (-200, 400), (300, 120), "PARK", [call("PressPark")],
                      color=(0.15, 0.65, 0.3, 1), font=44, active=False)
    pause_btn = with_icon(button("PauseButton", (1, 1), (-80, -70), (110, 100), "II", [call("OpenPausePanel")],
                                 color=(0.1, 0.12, 0.16, 0.85), font=44), "pause", 60)
    camera_btn = with_icon(button("CameraButton", (1, 1), (-210, -70), (130, 100), "CAM",
                                  [call("ChangeCamera", comp="GameMobileControls")], color=(0.1, 0.12, 0.16, 0.85),
                                  font=30, active=False), "camera", 52, "CAM")

    first_time = modal("FirstTimeModal", [
        label("Title", (0.5, 1), (0, -70), (820, 70), "Your first lesson", 52, AMBER, True),
        speed_text(label("Body", (0.5, 0.5), (0, 20), (800, 240), FIRST_LESSON.format(speed=50, unit="km/h"), 34),
                   FIRST_LESSON, 50),
        button("OkButton", (0.5, 0), (0, 90), (320, 100), "GOT IT", [call("CloseFirstTimeModal")], cancel=True)],
        size=(900, 560))

    finish = finish_panel("FinishModal", "", "ContinueButton", "X2Button", "X2Slider", "Parked!")
    finish["children"][0]["children"].extend(stars("FinishStar", (0.5, 1), (0, -470), gap=120, size=90))
    finish_taxi = finish_panel("FinishTaxiModal", "Taxi", "ContinueButton", "X2Button", "X2Slider", "Fare complete!")
    start_taxi = modal("StartTaxiModal", [
        label("Title", (0.5, 1), (0, -70), (820, 70), "Passenger on board", 52, AMBER, True),
        label("Body", (0.5, 0.5), (0, 30), (800, 200), "Follow the arrows to the orange drop-off point.", 36),
        button("GoButton", (0.5, 0), (0, 90), (320, 100), "DRIVE", [call("CloseStartTaxiModal")], cancel=True)],
        size=(900, 520))

    police_speed = police("SpeedPoliceModal", "Police stop", "You drove too fast through the speed limits.")
    police_time = police("TimeOverPoliceModal", "Time is up", "The police stopped you: the lesson took too long.")
    pause = modal("PausePanel", [
        label("Title", (0.5, 1), (0, -80), (600, 80), "Paused", 60, AMBER, True),
        button("ResumeButton", (0.5, 0.5), (0, 170), (420, 90), "RESUME", [call("ClosePausePanel")], cancel=True),
        button("RestartButton", (0.5, 0.5), (0, 60), (420, 90), "RESTART", [call("RestartFromPausePanel")],
               color=(0.85, 0.5, 0.1, 1)),
        button("SettingsButton", (0.5, 0.5), (0, -50), (420, 90), "SETTINGS", [settings_screen.open_call()],
               color=(0.2, 0.3, 0.48, 1)),
        button("MenuButton", (0.5, 0.5), (0, -160), (420, 90), "MENU", [call("BackToMenu")],
               color=(0.3, 0.32, 0.38, 1)),
        button("QuitButton", (0.5, 0.5), (0, -270), (420, 90), "QUIT GAME", [call("AskQuit")],
               color=(0.6, 0.12, 0.1, 1), active=False)], size=(700, 720))
    # Quitting asks first; the question covers the pause panel's buttons.
    pause["children"].append(modal("QuitConfirm", [
        label("Title", (0.5, 1), (0, -80), (640, 70), "Quit the game?", 52, AMBER, True),
        label("Body", (0.5, 0.5), (0, 30), (640, 80), "Your progress is already saved.", 34),
        button("YesButton", (0.5, 0), (-170, 80), (300, 100), "QUIT", [call("ConfirmQuit")], color=(0.6, 0.12, 0.1, 1)),
        button("NoButton", (0.5, 0), (170, 80), (300, 100), "BACK", [call("CancelQuit")], cancel=True)],
        size=(760, 440)))
    return ([timer_box, stars_panel, speed_warn],
            [park_btn, pause_btn, camera_btn, first_time, finish, finish_taxi, start_taxi, police_speed,
             police_time, pause])


# ---------------------------------------------------------------- the driving controls
# Pedals and the top bar are shared; the steering, gear and nitrous controls come in two
# layouts (arrow buttons, a steering wheel) that the layout button swaps.
DARK = (0.1, 0.12, 0.16, 0.8)
CTL = "GameMobileControls"
T = C + "/TouchControls"
FIRST_LESSON = ("Follow the yellow arrows to the blue parking bay and park inside its lines before the "
                "time runs out. Watch the red speed signs: drive through them below {speed} {unit}, or the "
                "police will stop you.")


def speed_text(o, fmt, kmh=0):
    # A label that names a speed in the player's unit (SpeedTextController).
    c = {"type": "SpeedTextController", "format": fmt}
    if kmh:
        c["speed"] = kmh
    o["components"].append(c)
    return o
BTN = "buttonCasiCanvasController"


def held(name, anchor, pos, size, text, color=DARK, font=40):
    # A control that acts while held down: the mobile controls read its button.
    return button(name, anchor, pos, size, text, [], color=color, font=font)


def readout(name, text, extra=(), color=(0.05, 0.07, 0.1, 0.75)):
    return panel(name, (0.5, 0), (-150, 95), (420, 150), [
        label("Caption", (0.5, 1), (0, -22), (400, 30), text, 22, [0.7, 0.75, 0.8, 1], True),
        label("Speed", (0.5, 0.5), (-40, -8), (220, 80), "0", 64, [1, 1, 1, 1], True),
        speed_text(label("Unit", (0.5, 0.5), (110, -20), (90, 40), "km/h", 24, [0.7, 0.75, 0.8, 1]), "{unit}"),
    ] + list(extra), color=color)


def layout_buttons(layout, suffix, other):
    # What both steering layouts carry: the nitrous, the gear buttons (for a manual gearbox) and
    # the switch to the `other` layout.
    return [
        with_icon(held("Nos", (1, 0), (-560, 150), (170, 170), "NOS", color=(0.15, 0.35, 0.85, 0.9)),
                  "nitrous", 90, "NOS", 24),
        button("GearUp" + suffix, (1, 0), (-760, 235), (130, 100), "+", [call("GearUp", comp=CTL)], color=DARK,
               active=False),
        button("GearDown" + suffix, (1, 0), (-760, 120), (130, 100), "-", [call("GearDown", comp=CTL)], color=DARK,
               active=False),
        button("Switch", (0, 0), (105, 330), (170, 80), other,
               [call("SwitchCanvas", target=f"{T}/{layout}", comp=BTN)], color=DARK, font=28)]


def driving_controls():
    gear = label("Gear", (0.5, 0.5), (160, 18), (80, 60), "N", 44, AMBER, True)
    eco = readout("EcoGauges", "ECO")
    eco["components"].append({"type": "Dashboard", "speedLabel": f"{C}/EcoGauges/Speed"})
    stats = readout("StatsGauges", "STATS", [gear])
    stats["active"] = False
    stats["components"].append({"type": "Dashboard", "speedLabel": f"{C}/StatsGauges/Speed",
                                "gearLabel": f"{C}/StatsGauges/Gear"})
    sport = readout("SportGauges", "SPORT", [dict(gear, components=[c for c in gear["components"]])],
                    color=(0.35, 0.08, 0.05, 0.8))
    sport["active"] = False
    sport["components"].append({"type": "Dashboard", "speedLabel": f"{C}/SportGauges/Speed",
                                "gearLabel": f"{C}/SportGauges/Gear"})

    steer_slider = {"name": "SteerSlider", "components": [
        at((0, 0), (300, 150), (460, 90)),
        {"type": "Slider", "minValue": -1, "maxValue": 1, "value": 0, "trackColor": [0.1, 0.12, 0.16, 0.8],
         "fillColor": [0.1, 0.12, 0.16, 0.8], "handleColor": [0.95, 0.95, 0.95, 1],
         "handleRect": f"{T}/WheelLayout/SteerSlider/Handle",
         "onValueChanged": [{"target": C, "component": CTL, "operation": "SetSteer", "passValue": True}]}],
        "children": [{"name": "Handle", "components": [at((0.5, 0.5), (0, 0), (90, 110)),
                                                      {"type": "Image", "color": [0.95, 0.95, 0.95, 1],
                                                       "rounded": True, "cornerRadius": 40}]}]}
    buttons_layout = {"name": "ButtonsLayout", "components": [
        rect((0, 0), (1, 1), size=(0, 0)),
        {"type": BTN, "newCanvas": f"{T}/WheelLayout"}], "children": [
        held("Left", (0, 0), (130, 150), (190, 190), "<", font=70),
        held("Right", (0, 0), (350, 150), (190, 190), ">", font=70)] + layout_buttons("ButtonsLayout", "", "WHEEL")}
    wheel_layout = {"name": "WheelLayout", "active": False, "components": [
        rect((0, 0), (1, 1), size=(0, 0)),
        {"type": BTN, "newCanvas": f"{T}/ButtonsLayout"}], "children": [
        steer_slider,
        {"name": "Wheel", "components": [at((0, 0), (300, 330), (200, 200)),
                                         {"type": "Image", "color": [0.1, 0.12, 0.16, 0.8], "rounded": True,
                                          "cornerRadius": 100}],
         "children": [label("Mark", (0.5, 0.5), (0, 0), (180, 60), "WHEEL", 26, [0.8, 0.85, 0.9, 1], True)]}]
        + layout_buttons("WheelLayout", "2", "BUTTONS")}
    gas_slider = {"name": "GasSlider", "active": False, "components": [
        at((1, 0), (-160, 200), (260, 80)),
        {"type": "Slider", "value": 0, "fillColor": [0.15, 0.65, 0.3, 1],
         "onValueChanged": [{"target": C, "component": CTL, "operation": "SetAccelerator", "passValue": True}]}]}
    # What only a finger works: shown or hidden together, as the player's touch setting says.
    touch = {"name": "TouchControls", "components": [rect((0, 0), (1, 1), size=(0, 0))], "children": [
        held("Gas", (1, 0), (-140, 190), (170, 260), "GAS", color=(0.15, 0.55, 0.25, 0.85)),
        gas_slider,
        held("Brake", (1, 0), (-350, 150), (190, 180), "BRAKE", color=(0.6, 0.12, 0.1, 0.85), font=32),
        buttons_layout, wheel_layout]}
    return [
        touch,
        panel("AutoGearbox", (1, 0), (-760, 175), (130, 110), [
            label("A", (0.5, 0.5), (0, 0), (120, 100), "AUTO", 28, AMBER, True)], color=DARK, active=False),
        eco, stats, sport,
        with_icon(button("ZoomButton", (1, 1), (-340, -70), (120, 100), "MAP", [call("ChangeMinimapZoom", comp=BTN)],
                         color=DARK, font=30), "map_zoom_in", 52, "MAP"),
        button("GaugeButton", (1, 1), (-480, -70), (140, 100), "GAUGE", [call("SwitchGauges", True)],
               color=DARK, font=28),
        # The low beams on and off: the vehicle's own dashboard switch, which the sport button carries.
        with_icon(button("LightsButton", (0, 0), (105, 455), (170, 100), "LIGHTS",
                         [call("ToggleLowBeam", target=f"{C}/SportButton", comp="GameDashboard")],
                         color=DARK, font=26), "headlights", 56, "LIGHTS"),
        {"name": "SportButton", "components": [
            at((1, 1), (-630, -70), (140, 100)),
            {"type": "Image", "color": list(DARK), "rounded": True, "cornerRadius": 14},
            {"type": "GameDashboard"},
            {"type": "Button", "onClick": [call("EnableSport", target=f"{C}/SportButton", comp="GameDashboard"),
                                           call("ChangeImg", target=f"{C}/SportButton/Icon", comp="SpriteImageChanger")]}],
         "children": [{"name": "Icon", "components": [
             at((0.5, 0.5), (0, 8), (56, 56)), {"type": "Image", "color": [1, 1, 1, 1], "sprite": "cruise"},
             {"type": "SpriteImageChanger", "sportImg": "sport", "cruiseImg": "cruise",
              "dashboard": f"{C}/SportButton"}]},
             label("Label", (0.5, 0), (0, 16), (130, 26), "SPORT", 20, None, True)]},
        button("FinishParkButton", (1, 0), (-200, 460), (320, 110), "FINISH", [call("FinishParking", comp=BTN)],
               color=(0.15, 0.65, 0.3, 1), active=False),
    ]


def casy_canvas(above, controls, below):
    eyes = {"name": "Eyes", "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                           {"type": "Image", "color": [0, 0, 0, 0]}]}

    return {"name": C, "tag": C, "components": [
        # Its keys drive: the arrows and Enter move between buttons only on a panel over it.
        {"type": "Canvas", "referenceResolution": [1920, 1080], "sortOrder": 10, "keyboardNavigation": False},
        {"type": "CasyCanvasController",
         "pauseUiButton": f"{C}/PauseButton", "firstTimeModal": f"{C}/FirstTimeModal",
         "parkingLevelModal": f"{C}/FinishModal",
         "cashReward": f"{C}/FinishModal/Box/CashReward", "dragPointsReward": f"{C}/FinishModal/Box/DragPointsReward",
         "raceType": f"{C}/FinishModal/Box/RaceType", "missionNumber": f"{C}/FinishModal/Box/MissionNumber",
         "finishTaxiModal": f"{C}/FinishTaxiModal",
         "taxiCashReward": f"{C}/FinishTaxiModal/Box/TaxiCashReward",
         "taxiDragPointsReward": f"{C}/FinishTaxiModal/Box/TaxiDragPointsReward",
         "taxiRaceType": f"{C}/FinishTaxiModal/Box/TaxiRaceType",
         "taxiMissionNumber": f"{C}/FinishTaxiModal/Box/TaxiMissionNumber",
         "creditedReward": f"{C}/FinishModal/Box/CreditedReward",
         "taxiCreditedReward": f"{C}/FinishTaxiModal/Box/TaxiCreditedReward",
         "x2RewardLabel": f"{C}/FinishModal/Box/X2Button/Label",
         "taxiX2RewardLabel": f"{C}/FinishTaxiModal/Box/X2Button/Label",
         "btnContinueModalFinish": f"{C}/FinishModal/Box/ContinueButton",
         "btnTaxiContinueModalFinish": f"{C}/FinishTaxiModal/Box/ContinueButton",
         "FinishX2Parking": f"{C}/FinishModal/Box/X2Button", "FinishX2Taxi": f"{C}/FinishTaxiModal/Box/X2Button",
         "sliderFinishX2Parking": f"{C}/FinishModal/Box/X2Slider", "sliderFinishX2Taxi": f"{C}/FinishTaxiModal/Box/X2Slider",
         "startTaxiModal": f"{C}/StartTaxiModal", "cameraBtn": f"{C}/CameraButton", "pausePanel": f"{C}/PausePanel",
         "quitButton": f"{C}/PausePanel/Box/QuitButton", "restartButton": f"{C}/PausePanel/Box/RestartButton", "quitConfirm": f"{C}/PausePanel/QuitConfirm",
         "Timer": f"{C}/TimerBox/Timer",
         "parkingUiPoints": [f"{C}/ParkingStars"],
         "parkingUiPointsImage": [f"{C}/ParkingStars/Star{i}" for i in range(1, 5)],
         "parkingFinishModalUiPointsImage": [f"{C}/FinishModal/Box/FinishStar{i}" for i in range(1, 5)],
         "parkngUiButton": f"{C}/ParkButton",
         "speedLimitModal": f"{C}/SpeedWarning", "speedLimitBreaksNumber": f"{C}/SpeedWarning/Count",
         "speedLimitPoliceModal": f"{C}/SpeedPoliceModal",
         "speedLimitPoliceRetryButton": f"{C}/SpeedPoliceModal/Box/RetryButton",
         "timeOverPoliceModal": f"{C}/TimeOverPoliceModal",
         "timeOverPoliceRetryButton": f"{C}/TimeOverPoliceModal/Box/RetryButton",
         "timeOverPoliceText": f"{C}/TimeOverPoliceModal/Box/Body",
         "ecoGauges": [f"{C}/EcoGauges"], "statsGauges": [f"{C}/StatsGauges"], "sportGauges": [f"{C}/SportGauges"]},
        # A blink of 0.5 s at 1.8 a second closes the view to an alpha of 0.9.
        {"type": CTL, "gasPedal": f"{T}/Gas", "brakePedal": f"{T}/Brake",
         "leftArrow": f"{T}/ButtonsLayout/Left", "rightArrow": f"{T}/ButtonsLayout/Right",
         "nitrousButton": f"{T}/ButtonsLayout/Nos", "nitrousButton2": f"{T}/WheelLayout/Nos",
         "eyes": f"{C}/Eyes", "eyseSpeed": 1.8,
         "HideFps": [f"{C}/ZoomButton"],
         "HideFpsGauges": [f"{C}/EcoGauges", f"{C}/StatsGauges", f"{C}/SportGauges"]},
        {"type": BTN, "gearUp": f"{T}/ButtonsLayout/GearUp", "gearDown": f"{T}/ButtonsLayout/GearDown",
         "gearUp2": f"{T}/WheelLayout/GearUp2", "gearDown2": f"{T}/WheelLayout/GearDown2",
         "automaticGearbox": f"{C}/AutoGearbox", "buttonAcceleration": f"{T}/Gas",
         "sliderAcceleration": f"{T}/GasSlider", "finishParkButton": f"{C}/FinishParkButton",
         "MinimapCam": "MinimapCam"},
        {"type": "TouchControlsController", "touchControls": T}],
        "children": above + controls + below + [eyes]}


# ---------------------------------------------------------------- controller, cameras, weather
# The player's arrow on the minimap, pointing the car's way: a white head on a dark outline.
def map_arrow_part(name, pos, yaw, size, y, color):
    return {"name": name, "layer": MAP_LAYER, "position": r3((pos[0], y, pos[1])), "rotation": [0, yaw, 0],
            "scale": r3((size[0], 0.1, size[1])),
            "components": [{"type": "MeshRenderer", "shape": "Cube",
                            "material": {"colors": {"_Color": color, "_EmissionColor": color}}}]}


def add_controllers(objects, track_paths):
    # The free city starts the car in a parking place at the kerb, off the lane, between a street
    # lamp behind it and the first quest's point ahead: traffic passes a car that stands there.
    objects.append({"name": "FreeCityStart", "position": [B, 0.05, -45], "rotation": [0, 0, 0],
                    "children": [model("Bay", "parking_bay", (0, -0.05, 0), [0.32, 0.34, 0.38, 1])]})
    objects.append({"name": "LevelController", "tag": "LevelController", "components": [
        {"type": "LevelController", "standardSpanPos": "FreeCityStart", "listOfTraks": track_paths,
         "standInCar": "@LevelSedan", "freeCityObjects": ["Town/Traffic", "Town/Slots"]}]})
    objects.append({"name": "VehicleSceneManager", "components": [
        {"type": "VehicleSceneManager", "activePlayerCamera": "DrivingCamera"}]})
    objects.append({"name": "DrivingCamera", "tag": "MainCamera", "position": [L, 3, -150],
                    "components": [{"type": "DrivingCamera", "changeOnKey": False},
                                   {"type": "Camera", "fieldOfView": 60, "farClipPlane": 600,
                                    "cullingMask": ~(1 << MAP_LAYER)}]})
    objects.append({"name": "MinimapCam", "tag": "MinimapCam", "position": [0, 120, 0], "rotation": [90, 0, 0],
                    "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 60,
                                    "viewportRect": [0.012, 0.5, 0.17, 0.3], "depth": 1, "farClipPlane": 300,
                                    # Land beyond the town's edge too, so the map fills its frame.
                                    "clearFlags": "SolidColor", "backgroundColor": GRASS},
                                   {"type": "SmoothCameraFollower", "speed": 2, "cameraHeight": 120,
                                    "targetMarker": "MapPlayer"}]})

    arrow_parts = []
    for layer, (grow, y, color) in enumerate([(1.2, MAP_Y + 2, [0.05, 0.05, 0.08, 1]),
                                              (0, MAP_Y + 2.5, [1, 1, 1, 1])]):
        arrow_parts += [map_arrow_part(f"Left{layer}", (-2.4, 0), 35, (2.2 + grow, 9 + grow), y, color),
                        map_arrow_part(f"Right{layer}", (2.4, 0), -35, (2.2 + grow, 9 + grow), y, color)]
    objects.append({"name": "MapPlayer", "children": arrow_parts})
    # The full-screen nitrous and hyper-speed washes, faded by their weights.
    objects.append({"name": "GraphicController", "tag": "GraphicController",
                    "components": [{"type": "GraphicEffectsController", "NitrousEffect": "GraphicController/Nitrous",
                                    "HyperSpeedEffect": "GraphicController/HyperSpeed"}],
                    "children": [
                        {"name": "Nitrous", "active": False, "components": [
                            {"type": "PostEffectVolume", "weight": 0, "tint": [0.2, 0.45, 1, 0.35]}]},
                        {"name": "HyperSpeed", "active": False, "components": [
                            {"type": "PostEffectVolume", "weight": 0, "tint": [1, 0.85, 0.4, 0.3], "priority": 1}]}]})


# Road zones: speed boosts and force stops across a lane, painted and signed so a player sees
# them coming; the signs turn to the camera.
def zone(name, kind, pos, size, color, sign):
    return {"name": name, "position": r3(pos), "children": [
        {"name": "Trigger", "tag": "InteractionObj", "layer": TRIGGER_LAYER, "position": [0, 1, 0],
         "components": [{"type": "BoxCollider", "size": r3((size[0], 2, size[1])), "isTrigger": True},
                        {"type": "InteractionObjController", "intractionType": kind, "speedBoost": 60}]},
        flat("Paint", (0, 0.035, 0), (size[0], 0.02, size[1]), color),
        {"name": "Sign", "position": [0, 3.2, 0], "components": [
            {"type": "SpriteRenderer", "color": color, "size": [1.6, 1.6], "sprite": sign},
            {"type": "SpriteFacePlayerController"}]}]}


def add_zones(objects):
    objects.append({"name": "Zones", "children": [
        zone("BoostNorth", "SpeedBoost", (L, 0, 60), (4, 3), [0.1, 0.85, 1, 1], "boost"),
        zone("BoostSouth", "SpeedBoost", (-100 + L, 0, -40), (4, 3), [0.1, 0.85, 1, 1], "boost"),
        zone("StopEast", "ForceStop", (60, 0, 100 - L), (3, 4), [1, 0.2, 0.15, 1], "stop")]})


# The weather: each sky carries its ambient light (sky above, ground below) and haze, the rain's
# also the wet road and the drops; the street lamps burn at night.
SKY_DAY = {"name": "SkyDay",
           "colors": {"_SkyTint": [0.45, 0.68, 0.95, 1], "_GroundColor": [0.78, 0.84, 0.9, 1],
                      "_AmbientColor": [0.46, 0.5, 0.58, 1], "_AmbientGroundColor": [0.3, 0.3, 0.27, 1]},
           "floats": {"_Exposure": 1.2, "_FogDensity": 0.006}}
SKY_RAIN = {"name": "SkyRain",
            "colors": {"_SkyTint": [0.42, 0.46, 0.52, 1], "_GroundColor": [0.55, 0.58, 0.62, 1],
                       "_AmbientColor": [0.62, 0.65, 0.72, 1], "_AmbientGroundColor": [0.3, 0.31, 0.33, 1]},
            "floats": {"_Exposure": 0.8, "_Wetness": 1, "_Rain": 0.35, "_FogDensity": 0.025}}
SKY_NIGHT = {"name": "SkyNight",
             "colors": {"_SkyTint": [0.02, 0.03, 0.09, 1], "_GroundColor": [0.08, 0.09, 0.15, 1],
                        "_AmbientColor": [0.07, 0.08, 0.14, 1], "_AmbientGroundColor": [0.03, 0.03, 0.05, 1]},
             "floats": {"_Exposure": 0.6, "_FogDensity": 0.015}}


def add_weather(objects, lamp_count):
    objects.append({"name": "Weather",
                    "components": [{"type": "SceneController", "DaySun": "Weather/DaySun",
                                    "NightLights": [f"Town/Lamps/Lamp{i}/Light" for i in range(lamp_count)],
                                    "Day": SKY_DAY, "Rain": SKY_RAIN, "Night": SKY_NIGHT},
                                   # Rain, the wind of the drive and the siren of a police stop.
                                   {"type": "LevelSoundController"}],
                    "children": [{"name": "DaySun", "active": False, "position": [0, 400, -200], "rotation": [50, -30, 0],
                                  "components": [{"type": "Light", "lightType": "Directional", "color": [1, 0.96, 0.88, 1], "intensity": 1.1}]}]})


# ---------------------------------------------------------------- traffic of the free city
# Waypoint cars on the 3 x 3 grid between the outer streets, with lights at every junction of
# three or four roads; slot cars on the street ends that run from the grid out to the walls,
# one chain a lane, respawning at the far end. Both wait inactive until a free-city drive: the
# mission tracks are driven on empty roads.
def add_traffic(world, track_lanes):
    segments = mt.grid_segments(ROADS, ROADS)
    waypoints, lanes, nodes = mt.waypoint_graph(segments)
    traffic = {"name": "Traffic", "active": False, "children": [
        {"name": "Waypoints", "children": waypoints},
        {"name": "Lights", "children": mt.junction_lights(lanes, nodes)},
        {"name": "Cars", "children": mt.waypoint_cars(lanes, per_lane=1, extra_lanes=6)},
        mt.junction_timer()]}
    positions, slot_lights, slot_cars = [], [], []
    first_id = 1
    for c in ROADS:
        for end in (1, -1):
            near, far = end * (ROADS[-1] + ROAD_W / 2 + 4), end * (HALF - 4)
            for along_x in (True, False):
                # Out along the lane on the right, then back along the other one.
                for a, b, side in ((near, far, -end), (far, near, end)):
                    off = c + side * mt.LANE_OFFSET if along_x else c - side * mt.LANE_OFFSET
                    pts = [(a, off), (b, off)] if along_x else [(off, a), (off, b)]
                    chain = mt.slot_chain(pts, first_id, 8, respawn=True)
                    positions += chain
                    if a == far:
                        slot_lights += mt.slot_lights(chain, [first_id + len(chain) - 2],
                                                      first_pass=(first_id // 100) % 2 == 0)
                    slot_cars += mt.slot_cars(chain, 3, first=len(slot_cars), count=2 if a == near else 1)
                    first_id += 100
    slots = {"name": "Slots", "active": False,
             "components": [{"type": "TrafficController", "cars": "Town/Slots/Cars",
                             "positions": "Town/Slots/Positions", "traficLights": "Town/Slots/Lights"}],
             "children": [{"name": "Positions", "children": positions},
                          {"name": "Lights", "children": slot_lights},
                          {"name": "Cars", "children": slot_cars}]}

    # The tracks' lanes of slot cars (see track_traffic), each with its own controller, a car every
    # 48 m (the cars are most of what loading the level costs).
    track_traffic_root = {"name": "TrackTraffic", "children": []}
    for name, lane in track_lanes.items():
        base = "Town/TrackTraffic/" + name
        chain = mt.slot_chain(lane, 1, 8, respawn=True, base=base)
        track_traffic_root["children"].append(
            {"name": name, "active": False,
             "components": [{"type": "TrafficController", "cars": base + "/Cars",
                             "positions": base + "/Positions", "traficLights": base + "/Lights"}],
             "children": [{"name": "Positions", "children": chain},
                          {"name": "Lights", "children": []},
                          {"name": "Cars", "children": mt.slot_cars(chain, 6, base=base)}]})
    world["children"] += [traffic, slots, track_traffic_root]


def document():
    templates = level_templates()
    world, lamp_count = town()
    objects = [world]
    track_paths, track_lanes = add_tracks(objects)
    above, below = mission_panel()
    canvas = casy_canvas(above, driving_controls(), below)
    objects.append(canvas)
    add_controllers(objects, track_paths)
    add_zones(objects)
    add_weather(objects, lamp_count)
    add_traffic(world, track_lanes)
    objects.append(settings_screen.settings_screen())
    templates += mt.traffic_templates()
    level_quests.add(objects, templates, canvas, roads=ROADS, lane=L, kerb=B, map_mark=map_mark)
    return {"include": ["scenes/vehicles.json"], "templates": templates, "objects": objects}


def main():
    scenegen.write(document())


if __name__ == "__main__":
    main()
