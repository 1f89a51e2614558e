#!/usr/bin/env python3
# Writes data/scenes/traffic_demo.json: a small town grid with wheel-driven traffic at signalled
# junctions and slot traffic on streets of its own, the player's saloon among them.
# Run: python3 scripts/make_traffic.py > data/scenes/traffic_demo.json
#
# The pieces are functions over road segments so that a level script can put traffic on its own
# roads: waypoint_graph() builds the waypoints of two-way roads, junction_lights() the lights at
# their junctions, waypoint_cars() places cars on the lanes; slot_chain() numbers positions along
# a polyline and slot_lights()/slot_cars() light and populate it; traffic_templates() gives the
# car templates, made from the catalogue's bodies.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_vehicles  # noqa: E402
import scenegen  # noqa: E402

TRAFFIC_LAYER = make_vehicles.TRAFFIC_LAYER  # "TrafficCollider": what traffic brakes for
IGNORE_RAYCAST = scenegen.TRIGGER_LAYER  # waypoints and positions: the cars' rays look through them
LANE_OFFSET = 2.0        # lane centre from the road's centre line (right-hand traffic)
ROAD_WIDTH = 8.0
SLOW_FACTOR = 0.7        # engine power before a junction or bend, given back after it
# From the stop line to half a metre into the junction: cars crossing the junction stay out of it.
CLEAR = 2.5

ASPHALT = [0.17, 0.17, 0.19, 1]
GRASS = [0.3, 0.45, 0.25, 1]
LINE = [0.92, 0.92, 0.88, 1]
KERB = [0.55, 0.55, 0.55, 1]
POLE = [0.2, 0.2, 0.22, 1]
LAMP_RED = [1, 0.08, 0.05, 1]
LAMP_YELLOW = [1, 0.7, 0.05, 1]
LAMP_GREEN = [0.1, 1, 0.3, 1]

# Catalogue bodies used for traffic, in turn.
BODIES = ["Hatch", "Sedan", "Saloon", "Suv", "Taxi", "Sport", "Rally"]


# To a tenth of a millimetre, finer than scenegen.r3; unlike make_vehicles.r3 every number a float.
def r3(v):
    return [round(float(x), 4) for x in v]


def yaw_of(d):
    return math.degrees(math.atan2(d[0], d[1]))


def norm(a, b):
    dx, dz = b[0] - a[0], b[1] - a[1]
    n = math.hypot(dx, dz)
    return (dx / n, dz / n), n


def right_of(d):
    return (d[1], -d[0])


def shape(name, kind, pos, size, color, yaw=0, emission=None, active=True):
    o = make_vehicles.shape(name, kind, pos, size, color, emission=emission, active=active)
    if yaw:
        o["rotation"] = [0, round(yaw, 3), 0]
    return o


# ---- Traffic car templates -----------------------------------------------------------------

def _body(c):
    """The catalogue vehicle's body, wheels and brake lamps, without its driver's equipment."""
    v = make_vehicles.vehicle(c)
    keep = {"FL", "FR", "RL", "RR", "Models", "Body", "BrakeL", "BrakeR", "Driver"}
    children = [ch for ch in v["children"] if ch["name"] in keep]
    for ch in children:
        if ch["name"] in ("FL", "FR", "RL", "RR"):
            ch["components"] = [k for k in ch["components"] if k["type"] == "WheelCollider"]
    hull = next(k for k in v["components"] if k["type"] == "BoxCollider")
    body = next(k for k in v["components"] if k["type"] == "RigidBody")
    return children, hull, body


def _ray_origin(name, c, x=0.0):
    return {"name": name, "position": r3([x, 0.8, c["L"] / 2 + 0.1])}


def engine_sound(c):
    """A traffic car's quiet engine, of the kind its body's catalogue car has."""
    kind = "diesel_taxi" if c.get("diesel") else "large_petrol" if c["torque"] >= 300 else "small_petrol"
    return {"type": "TrafficCarSoundController", "engineKind": kind}


def waypoint_car_template(c):
    children, hull, body = _body(c)
    children.append(_ray_origin("RayFront", c))
    wheels = ["./FL", "./FR", "./RL", "./RR"]
    # All four wheels drive; the drag holds a free-running car near 8 m/s.
    body = dict(body, drag=0.3)
    return {
        "name": "Traffic" + c["name"], "tag": "TrafficCar", "layer": TRAFFIC_LAYER,
        "components": [
            body, hull,
            {"type": "TraffikKarKontroller", "frontRight": "./FR", "frontLeft": "./FL",
             "RayCasterPosFront": "./RayFront", "motricWheels": wheels, "allWheels": wheels,
             "enginePower": round(c["mass"] * 0.19), "breakPower": 3},
            {"type": "TrafficCarLookController", "wheels": wheels,
             "wheelModels": ["./Models/FL", "./Models/FR", "./Models/RL", "./Models/RR"],
             "brakeLights": ["./BrakeL", "./BrakeR"]},
            engine_sound(c),
        ],
        "children": children,
    }


def slot_car_template(c):
    children, hull, body = _body(c)
    children = [ch for ch in children if ch["name"] not in ("FL", "FR", "RL", "RR")]
    side = c["W"] / 2 - 0.2
    children += [_ray_origin("Ray1", c), _ray_origin("Ray2", c, -side), _ray_origin("Ray3", c, side)]
    # Spin per step = speed x wheelRotation x 3 degrees; a 0.02 s step at v m/s turns a wheel of
    # radius r by 0.02 v / r radians.
    spin = round(math.degrees(0.02 / c["r"]) / 3, 3)
    return {
        "name": "Slot" + c["name"], "tag": "trafficCar", "layer": TRAFFIC_LAYER,
        "components": [
            {"type": "RigidBody", "mass": body["mass"], "isKinematic": True}, hull,
            {"type": "TrafficCarController", "wheelRotation": [spin, 0, 0],
             "wheelFL": "./Models/FL", "wheelFR": "./Models/FR", "wheelBL": "./Models/RL",
             "wheelBR": "./Models/RR", "raycastPosition1": "./Ray1", "raycastPosition2": "./Ray2",
             "raycastPosition3": "./Ray3", "brakeLights": ["./BrakeL", "./BrakeR"]},
            engine_sound(c),
        ],
        "children": children,
    }


def traffic_templates():
    cat = {c["name"]: c for c in make_vehicles.CATALOGUE}
    return ([waypoint_car_template(cat[b]) for b in BODIES] +
            [slot_car_template(cat[b]) for b in BODIES])


# ---- Waypoint traffic ----------------------------------------------------------------------

def waypoint_graph(segments, prefix="W", base="Town/Traffic/Waypoints/", signalled=3):
    """Waypoints for two-way roads given as segments ((x0, z0), (x1, z1)) meeting at shared end
    points. Every lane gets an exit waypoint after its start junction (which gives back the
    engine power taken before it), a slow-down waypoint and a long approach waypoint ending at
    the stop line. An approach leads straight on to the exits of the lanes leaving its junction,
    or through a curve of small waypoints for a turn: straight on and right turns where there
    are any (they cross nothing that the same green lets through), else the bend there is.
    At a junction of `signalled` roads or more (where junction_lights puts lights) a short
    clearing waypoint with the approach's choices follows it, from the stop line to the edge of
    the junction: a car that a light turning red catches at the end of the approach stops beyond
    it, and only a green waypoint it stands in lets it go again. It stops short of the lanes
    that cross the junction, so the cars on them never enter it.
    Returns (objects, lanes, nodes): lanes maps (a, b) to its waypoint names and geometry."""
    nodes = {}
    for a, b in segments:
        nodes.setdefault(tuple(a), []).append(tuple(b))
        nodes.setdefault(tuple(b), []).append(tuple(a))
    lanes = {}
    for a, outs in nodes.items():
        for b in outs:
            d, length = norm(a, b)
            lanes[(a, b)] = {"d": d, "length": length, "a": a, "b": b,
                             "name": "%s_%g_%g_%g_%g" % (prefix, a[0], a[1], b[0], b[1])}

    def lane_point(lane, s):
        a, d, r = lane["a"], lane["d"], right_of(lane["d"])
        return (a[0] + r[0] * LANE_OFFSET + d[0] * s, a[1] + r[1] * LANE_OFFSET + d[1] * s)

    stop = ROAD_WIDTH / 2 + 2
    for lane in lanes.values():
        L = lane["length"]
        for part, s_ in (("exit", stop + 5), ("slow", L * 0.55), ("approach", L - stop - 5),
                         ("clear", L - stop + CLEAR / 2)):
            lane[part] = lane["name"] + "_" + part
            lane.setdefault("points", {})[part] = lane_point(lane, s_)
    objs = []
    for (a, b), lane in lanes.items():
        yaw = yaw_of(lane["d"])
        objs.append(waypoint(lane["exit"], lane["points"]["exit"], yaw, [base + lane["slow"]],
                             1 / SLOW_FACTOR, 4, base))
        objs.append(waypoint(lane["slow"], lane["points"]["slow"], yaw, [base + lane["approach"]],
                             SLOW_FACTOR, 4, base))
        moves = []
        for c in [c for c in nodes[b] if c != a] or [a]:
            out = lanes[(b, c)]
            d0, d1 = lane["d"], out["d"]
            cross = d0[1] * d1[0] - d0[0] * d1[1]  # > 0: a right turn
            dot = d0[0] * d1[0] + d0[1] * d1[1]
            moves.append((dot > 0.9, cross > 0.1, out))
        chosen = [m for m in moves if m[0] or m[1]] or moves
        options = []
        for straight, right, out in chosen:
            if straight:
                options.append(base + out["exit"])
                continue
            curve = turn_curve(lane_point(lane, lane["length"] - stop), lane["d"],
                               lane_point(out, stop), out["d"], [0.5] if right else [0.25, 0.5, 0.75])
            names = ["%s_to_%s_%d" % (lane["name"], out["name"], k) for k in range(len(curve))]
            for k, (p, tangent) in enumerate(curve):
                nxt = base + (names[k + 1] if k + 1 < len(names) else out["exit"])
                objs.append(waypoint(names[k], p, yaw_of(tangent), [nxt], 1, 2, base, width=2.4))
            options.append(base + names[0])
        objs.append(waypoint(lane["approach"], lane["points"]["approach"], yaw, options, 1, 10, base))
        if len(nodes[b]) >= signalled:
            objs.append(waypoint(lane["clear"], lane["points"]["clear"], yaw, options, 1, CLEAR, base))
    return objs, lanes, nodes


def turn_curve(p0, d0, p1, d1, us):
    """Points and tangents at the fractions `us` of a curve from p0 heading d0 to p1 heading d1."""
    den = d0[0] * d1[1] - d0[1] * d1[0]
    if abs(den) < 1e-6:  # a U-turn: swing out ahead of the road's end
        mid = ((p0[0] + p1[0]) / 2 + d0[0] * 6, (p0[1] + p1[1]) / 2 + d0[1] * 6)
    else:
        t = ((p1[0] - p0[0]) * d1[1] - (p1[1] - p0[1]) * d1[0]) / den
        mid = (p0[0] + d0[0] * t, p0[1] + d0[1] * t)
    pts = []
    for u in us:
        q = [(1 - u) ** 2 * p0[i] + 2 * u * (1 - u) * mid[i] + u * u * p1[i] for i in range(2)]
        g = [2 * (1 - u) * (mid[i] - p0[i]) + 2 * u * (p1[i] - mid[i]) for i in range(2)]
        n = math.hypot(g[0], g[1]) or 1
        pts.append((q, (g[0] / n, g[1] / n)))
    return pts


def waypoint(name, p, yaw, options, factor, length, base="Town/Traffic/Waypoints/", width=3.6):
    # The aim points sit a track apart across the lane, at wheel height.
    me = base + name
    return {"name": name, "position": r3([p[0], 0, p[1]]), "rotation": [0, round(yaw, 3), 0],
            "layer": IGNORE_RAYCAST,
            "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [width, 3, length], "center": [0, 1.5, 0]},
                {"type": "PathKarKontroller", "LPoint": me + "/L", "RPoint": me + "/R",
                 "listOfOptions": options, "procentajViteza": round(factor, 6)}],
            "children": [{"name": "L", "position": [-0.78, 0.3, 0]},
                         {"name": "R", "position": [0.78, 0.3, 0]}]}


def traffic_light(name, at, yaw, lamps, start=None, governs=(), base="Town/Traffic/Lights/"):
    """A pole with a lamp per colour in `lamps` (top first); returns the light's object."""
    me = base + name
    # Pole, housing and visors are one model; the lamps switch on and off in front of it.
    kids = [make_vehicles.model("Pole", "traffic_light_%d" % len(lamps), [1, 1, 1, 1])]
    for i, (lamp, color) in enumerate(lamps):
        y = 3.2 - 0.38 * i - 0.2
        kids.append(shape(lamp + "Off", "Cube", [0, y, 0.03], [0.24, 0.24, 0.02], [0.08, 0.08, 0.08, 1]))
        lit = shape(lamp, "Cube", [0, y, 0.045], [0.26, 0.26, 0.02], color, emission=color, active=False)
        kids.append(lit)
    o = {"name": name, "position": r3([at[0], 0, at[1]]), "rotation": [0, round(yaw, 3), 0], "children": kids}
    if start is not None:
        o["tag"] = "SemaforKontroller"
        o["components"] = [{"type": "SemforKontroller", "rosu": me + "/Red", "galben": me + "/Yellow",
                            "verde": me + "/Green", "carPaths": list(governs), "semafor": start}]
    return o


def junction_lights(lanes, nodes, min_degree=3):
    """A three-lamp light at the stop line of every approach to a junction of `min_degree` roads
    or more. Lanes running north-south start green, east-west red, so they take turns."""
    objs = []
    for (a, b), lane in lanes.items():
        if len(nodes[b]) < min_degree:
            continue
        d, r = lane["d"], right_of(lane["d"])
        stop = ROAD_WIDTH / 2 + 2
        p = (b[0] - d[0] * stop + r[0] * (ROAD_WIDTH / 2 + 0.6), b[1] - d[1] * stop + r[1] * (ROAD_WIDTH / 2 + 0.6))
        start = "verde" if abs(d[0]) < 0.5 else "rosu"
        # The lamps face the oncoming cars.
        objs.append(traffic_light(lane["name"] + "_light", p, yaw_of(d) + 180,
                                  [("Red", LAMP_RED), ("Yellow", LAMP_YELLOW), ("Green", LAMP_GREEN)],
                                  start, ["Town/Traffic/Waypoints/" + lane["approach"]]))
    return objs


def waypoint_cars(lanes, per_lane=1, extra_lanes=0, first=0):
    """Cars on the lanes, heading for the next waypoint ahead of them."""
    cars, i = [], first
    order = sorted(lanes.items(), key=lambda kv: kv[1]["name"])
    spots = [(k, v, "slow", 0.3) for k, v in order for _ in range(per_lane)]
    spots += [(k, v, "approach", 0.62) for k, v in order[:extra_lanes]]
    for (a, b), lane, target, frac in spots:
        d, r = lane["d"], right_of(lane["d"])
        s = lane["length"] * frac
        p = (a[0] + r[0] * LANE_OFFSET + d[0] * s, a[1] + r[1] * LANE_OFFSET + d[1] * s)
        body = BODIES[i % len(BODIES)]
        cars.append({"name": "Car%02d" % i, "template": "Traffic" + body, "position": r3([p[0], 0, p[1]]),
                     "rotation": [0, round(yaw_of(d), 3), 0],
                     "set": {"TraffikKarKontroller.pathToGo": "Town/Traffic/Waypoints/" + lane[target]}})
        i += 1
    return cars


def junction_timer():
    # The first change comes after 200 frames, so a short visit sees the lights turn; then every
    # 2500 frames as the defaults give.
    return {"name": "JunctionTimer", "components": [{"type": "IntersektieSemafoareKontroller", "timeLeft": 0.4}]}


# ---- Slot traffic --------------------------------------------------------------------------

def slot_chain(points, first_id, spacing, loop=False, respawn=False, prefix="P", base="Town/Slots"):
    """Numbered positions every `spacing` metres along a polyline of (x, z) points. A loop's last
    position continues to its first; a respawning chain jumps its cars back to the first. `base`
    is the path of the controller whose Positions the chain goes under."""
    objs, pos = [], []
    for (a, b) in zip(points, points[1:]):
        d, n = norm(a, b)
        steps = max(1, int(round(n / spacing)))
        for k in range(steps):
            t = n * k / steps
            pos.append(((a[0] + d[0] * t, a[1] + d[1] * t), yaw_of(d)))
    if not loop:
        pos.append((points[-1], pos[-1][1]))
    for k, (p, yaw) in enumerate(pos):
        comp = {"type": "TrafficPositionController", "id": first_id + k}
        if k == len(pos) - 1 and (loop or respawn):
            comp["positionToContinue"] = "%s/Positions/%s%d" % (base, prefix, first_id)
            comp["isRespawn"] = respawn
        objs.append({"name": "%s%d" % (prefix, first_id + k), "tag": "trafficPosition",
                     "layer": IGNORE_RAYCAST, "position": r3([p[0], 0, p[1]]), "rotation": [0, round(yaw, 3), 0],
                     "components": [{"type": "BoxCollider", "isTrigger": True, "size": [2, 2, 2],
                                     "center": [0, 1, 0]}, comp]})
    return objs


def slot_lights(chain, ids, first_pass=True, prefix="P"):
    """Two-lamp lights beside the positions of `ids`; their start values alternate."""
    by_id = {o["components"][1]["id"]: o for o in chain}
    objs = []
    for n, i in enumerate(ids):
        p = by_id[i]
        yaw = p["rotation"][1]
        d = (math.sin(math.radians(yaw)), math.cos(math.radians(yaw)))
        r = right_of(d)
        at = (p["position"][0] + r[0] * 3.4, p["position"][2] + r[1] * 3.4)
        me = "Town/Slots/Lights/Light%d" % i
        o = traffic_light("Light%d" % i, at, yaw + 180, [("Red", LAMP_RED), ("Green", LAMP_GREEN)])
        o["tag"] = "trafficLight"
        o["components"] = [{"type": "TrafficLightController", "tpc": "Town/Slots/Positions/%s%d" % (prefix, i),
                            "pass": first_pass if n % 2 == 0 else not first_pass,
                            "green": me + "/Green", "red": me + "/Red"}]
        objs.append(o)
    return objs


def slot_cars(chain, every, first=0, count=None, base="Town/Slots"):
    """A car on every `every`-th position of a chain, heading for the next one."""
    cars, i = [], first
    for k in range(0, len(chain) - 1, every):
        if count is not None and len(cars) >= count:
            break
        p, nxt = chain[k], chain[k + 1]
        body = BODIES[i % len(BODIES)]
        cars.append({"name": "Slot%02d" % i, "template": "Slot" + body, "position": p["position"],
                     "rotation": p["rotation"],
                     "set": {"TrafficCarController.destination": base + "/Positions/" + nxt["name"],
                             "TrafficCarController.tc": base}})
        i += 1
    return cars


# ---- Roads and ground ----------------------------------------------------------------------

def road(name, a, b, width=ROAD_WIDTH, centre_line=True):
    d, n = norm(a, b)
    mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    yaw = yaw_of(d)
    kids = [shape("Asphalt", "Cube", [0, 0.01, 0], [width, 0.02, n + width], ASPHALT)]
    if centre_line:
        dashes = int(n // 6)
        for k in range(dashes):
            z = -n / 2 + width / 2 + 3 + k * 6
            if z > n / 2 - width / 2 - 3:
                break
            kids.append(shape("Dash%d" % k, "Cube", [0, 0.025, z], [0.15, 0.01, 3], LINE))
    return {"name": name, "position": r3([mid[0], 0, mid[1]]), "rotation": [0, round(yaw, 3), 0],
            "children": kids}


def ground(centre, size):
    cx, cz = centre
    sx, sz = size
    wall = 1.5
    kids = [{"name": "Ground", "position": [cx, -0.5, cz],
             "components": [{"type": "BoxCollider", "size": [sx, 1, sz]}],
             "children": [shape("Grass", "Cube", [0, 0, 0], [sx, 1, sz], GRASS)]}]
    for name, p, s in (("EdgeN", (cx, cz + sz / 2), (sx, 1)), ("EdgeS", (cx, cz - sz / 2), (sx, 1)),
                       ("EdgeE", (cx + sx / 2, cz), (1, sz)), ("EdgeW", (cx - sx / 2, cz), (1, sz))):
        kids.append({"name": name, "position": r3([p[0], wall / 2, p[1]]),
                     "components": [{"type": "BoxCollider", "size": [s[0], wall, s[1]]}],
                     "children": [shape("Kerb", "Cube", [0, 0, 0], [s[0], wall, s[1]], KERB)]})
    return {"name": "Land", "children": kids}


# ---- The demo scene ------------------------------------------------------------------------

GRID = [0, 80, 160]
SLOT_LOOP = [(210, 0), (210, 160), (290, 160), (290, 0), (210, 0)]
SLOT_STREET = [(0, -30), (190, -30)]


def grid_segments(xs, zs):
    segs = []
    for z in zs:
        segs += [((x0, z), (x1, z)) for x0, x1 in zip(xs, xs[1:])]
    for x in xs:
        segs += [((x, z0), (x, z1)) for z0, z1 in zip(zs, zs[1:])]
    return segs


def town():
    segs = grid_segments(GRID, GRID)
    wps, lanes, nodes = waypoint_graph(segs)
    lights = junction_lights(lanes, nodes)
    cars = waypoint_cars(lanes, per_lane=1, extra_lanes=6)
    roads = [road("Road%d" % i, a, b) for i, (a, b) in enumerate(segs)]
    roads += [road("SlotRoad%d" % i, a, b, width=5, centre_line=False)
              for i, (a, b) in enumerate(zip(SLOT_LOOP, SLOT_LOOP[1:]))]
    roads.append(road("SlotStreet", SLOT_STREET[0], SLOT_STREET[1], width=5, centre_line=False))

    loop = slot_chain(SLOT_LOOP, 1, 8, loop=True)
    street = slot_chain(SLOT_STREET, 101, 10, respawn=True)
    positions = loop + street
    slights = slot_lights(loop, [15, 45]) + slot_lights(street, [110], first_pass=False)
    scars = slot_cars(loop, 2) + slot_cars(street, 5, first=len(loop) // 2)
    return {"name": "Town", "children": [
        ground((140, 70), (380, 280)),
        {"name": "Roads", "children": roads},
        {"name": "Traffic", "children": [
            {"name": "Waypoints", "children": wps},
            {"name": "Lights", "children": lights},
            {"name": "Cars", "children": cars},
            junction_timer()]},
        {"name": "Slots", "components": [{"type": "TrafficController", "cars": "Town/Slots/Cars",
                                          "positions": "Town/Slots/Positions",
                                          "traficLights": "Town/Slots/Lights"}],
         "children": [{"name": "Positions", "children": positions},
                      {"name": "Lights", "children": slights},
                      {"name": "Cars", "children": scars}]},
    ]}


def document():
    return {
        "include": ["scenes/vehicles.json"],
        "templates": traffic_templates(),
        "objects": [
            {"name": "VehicleSceneManager", "components": [
                {"type": "VehicleSceneManager", "activePlayerVehicle": "Sedan",
                 "activePlayerCamera": "DrivingCamera"}]},
            town(),
            # The player's saloon waits on the verge by the middle junction. Its hull is on the traffic
            # layer, so traffic brakes for it once it drives onto a lane.
            {"name": "Sedan", "template": "Sedan", "position": [86.5, 0, 58], "set": {"#layer": TRAFFIC_LAYER}},
            {"name": "DrivingCamera", "position": [86.5, 2, 52], "tag": "MainCamera",
             "components": [{"type": "DrivingCamera", "changeOnKey": True},
                            {"type": "Camera", "fieldOfView": 60, "farClipPlane": 1000}]},
            {"name": "Sun", "rotation": [50, -30, 0], "components": [
                {"type": "Light", "lightType": "Directional", "color": [1, 0.97, 0.9, 1], "intensity": 1.1}]},
        ],
    }


def main():
    scenegen.write(document())


if __name__ == "__main__":
    main()
