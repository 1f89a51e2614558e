#!/usr/bin/env python3
# Writes data/scenes/vehicles.json: one template per catalogue vehicle, carrying everything that
# vehicle is - its record for the garage and the missions, its engine and gearbox, its body,
# wheels, lights and cabin. The garage (scripts/make_menu_garage.py) and the test ground place
# these templates; nothing else describes a vehicle.
# Run: python3 scripts/make_vehicles.py > data/scenes/vehicles.json
import json
import math

TRAFFIC_LAYER = 10  # "TrafficCollider": what the traffic cars' rays brake for

G = 9.81

# Colours
GLASS = [0.09, 0.13, 0.17, 1]
BLACK = [0.05, 0.05, 0.06, 1]
TRIM = [0.12, 0.12, 0.13, 1]
TYRE = [0.07, 0.07, 0.07, 1]
RIM = [0.7, 0.72, 0.75, 1]
LENS = [0.9, 0.92, 0.95, 1]
AMBER = [1.0, 0.55, 0.05, 1]
RED = [1.0, 0.05, 0.02, 1]
WHITE_LIGHT = [1.0, 0.97, 0.88, 1]
PLATE = [0.95, 0.95, 0.92, 1]
SKIN = [0.88, 0.7, 0.56, 1]
SEAT = [0.16, 0.16, 0.18, 1]
HEADLINER = [0.62, 0.6, 0.56, 1]


def r3(v):
    return [round(x, 4) for x in v]


def mat(color, emission=None):
    m = {"colors": {"_Color": list(color)}}
    if emission:
        m["colors"]["_EmissionColor"] = list(emission)
        m["keywords"] = ["_EMISSION"]
    return m


def shape(name, kind, pos, scale, color, rot=None, emission=None, active=True, children=None):
    """`scale` is the shape's size in metres: the cylinder mesh is two units tall."""
    if kind == "Cylinder":
        scale = [scale[0], scale[1] / 2, scale[2]]
    o = {"name": name, "position": r3(pos), "scale": r3(scale),
         "components": [{"type": "MeshRenderer", "shape": kind, "material": mat(color, emission)}]}
    if rot:
        o["rotation"] = r3(rot)
    if not active:
        o["active"] = False
    if children:
        o["children"] = children
    return o


def box(name, x0, x1, y0, y1, z0, z1, color, **kw):
    """A cube spanning the given ranges in the vehicle's own space."""
    return shape(name, "Cube", [(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2],
                 [abs(x1 - x0), abs(y1 - y0), abs(z1 - z0)], color, **kw)


def group(name, children, pos=(0, 0, 0), active=True, rot=None):
    o = {"name": name, "position": r3(pos), "children": children}
    if not active:
        o["active"] = False
    if rot:
        o["rotation"] = r3(rot)
    return o


def slab(name, bottom, top, width, x, thickness, color, inward):
    """A thin panel whose outer face runs from `bottom` (z, y) to `top` (z, y); `inward` is +1
    when the vehicle's inside lies toward -z of the panel (a windscreen), -1 for a rear window."""
    dz, dy = top[0] - bottom[0], top[1] - bottom[1]
    length = math.hypot(dz, dy)
    # Local Y runs along the panel; rotating by a about X maps local Y to (0, cos a, sin a).
    a = math.atan2(dz, dy)
    # The panel's normal (local Z) is (0, -sin a, cos a); the inside lies along -inward of it.
    nz, ny = math.cos(a), -math.sin(a)
    mid_z, mid_y = (top[0] + bottom[0]) / 2, (top[1] + bottom[1]) / 2
    cz = mid_z - inward * nz * thickness / 2
    cy = mid_y - inward * ny * thickness / 2
    return shape(name, "Cube", [x, cy, cz], [width, length, thickness], color,
                 rot=[math.degrees(a), 0, 0])


def light(name, pos, color, kind="Point", rng=3.0, intensity=1.5, rot=None, spot=None,
          lens=None, lens_scale=(0.12, 0.08, 0.02), active=False):
    comp = {"type": "Light", "lightType": kind, "color": list(color), "range": rng,
            "intensity": intensity}
    if spot:
        comp["spotAngle"] = spot
    o = {"name": name, "active": active, "position": r3(pos), "components": [comp]}
    if rot:
        o["rotation"] = r3(rot)
    if lens:
        # The glowing lamp itself, so a lit lamp reads as lit in daylight too.
        o["children"] = [shape("Glow", "Cube", [0, 0, 0], lens_scale, lens, emission=lens)]
    return o


# ---- The catalogue. Ratings go from 0 to 10; they follow the numbers below (a test holds the
# acceleration rating to the measured pull-away). Id 1 is a new player's starting vehicle.
CATALOGUE = [
    dict(name="Hatch", list="Ds", id=1, price=0, priceDp=0, marca="Vela Compact",
         detail="A small city hatch: easy to park, light on fuel.", engine="1.2 petrol, 90 hp",
         gearbox="5-speed manual", drive="FWD", acc=3, hand=6, brake=5, rank=1,
         colour=[0.35, 0.62, 0.85, 1], roof_colour=None, style="hatch",
         L=3.85, W=1.70, belt=0.92, roof=1.47, clearance=0.16, r=0.30, wb=2.45, track=1.46,
         cabin=(-1.30, 0.35), rake=0.75, rrake=0.25,
         mass=1050, torque=130, maxRPM=6300, maxSpeed=165, gears=[3.7, 2.1, 1.4, 1.05, 0.85],
         final=4.1, brakeTorque=1700, steer=38, fuel=40, heat=0.9, turbo=None, nos=False,
         grip=(1.05, 1.05)),
    dict(name="Sedan", list="Ds", id=2, price=12000, priceDp=60, marca="Vela Sedan",
         detail="A roomy family saloon that does everything well.", engine="2.0 petrol, 170 hp",
         gearbox="5-speed manual", drive="FWD", acc=5, hand=5, brake=5, rank=2,
         colour=[0.78, 0.8, 0.83, 1], roof_colour=None, style="saloon",
         L=4.50, W=1.78, belt=0.95, roof=1.45, clearance=0.16, r=0.32, wb=2.70, track=1.54,
         cabin=(-1.00, 0.50), rake=0.75, rrake=0.55,
         mass=1300, torque=300, maxRPM=7000, maxSpeed=160, gears=[3.6, 2.2, 1.5, 1.15, 0.92],
         final=4.3, brakeTorque=2200, steer=35, fuel=50, heat=1.0, turbo=None, nos=True,
         grip=(1.0, 1.0)),
    dict(name="Saloon", list="Ds", id=3, price=30000, priceDp=150, marca="Corvan Executive",
         detail="A long rear-drive executive saloon with a strong straight six.",
         engine="3.0 turbo six, 300 hp", gearbox="6-speed automatic", drive="RWD",
         acc=6, hand=5, brake=7, rank=3, colour=[0.08, 0.12, 0.24, 1], roof_colour=None,
         style="saloon", L=4.95, W=1.86, belt=1.0, roof=1.47, clearance=0.15, r=0.34, wb=2.95,
         track=1.60, cabin=(-1.15, 0.55), rake=0.8, rrake=0.6,
         mass=1650, torque=400, maxRPM=6500, maxSpeed=235, gears=[4.2, 2.6, 1.7, 1.25, 1.0, 0.8],
         final=3.4, brakeTorque=3200, steer=33, fuel=70, heat=1.1, turbo=14, nos=False,
         grip=(1.1, 1.05)),
    dict(name="Suv", list="Ds", id=4, price=38000, priceDp=190, marca="Corvan Ridge",
         detail="A tall four-wheel-drive estate: sure-footed, heavy in the bends.",
         engine="2.4 petrol, 190 hp", gearbox="6-speed automatic", drive="AWD",
         acc=5, hand=4, brake=5, rank=3, colour=[0.17, 0.3, 0.2, 1], roof_colour=None,
         style="suv", L=4.70, W=1.90, belt=1.15, roof=1.75, clearance=0.26, r=0.38, wb=2.80,
         track=1.62, cabin=(-1.95, 0.55), rake=0.65, rrake=0.12,
         mass=2000, torque=300, maxRPM=6000, maxSpeed=200, gears=[4.0, 2.4, 1.6, 1.2, 0.95, 0.78],
         final=3.9, brakeTorque=3000, steer=33, fuel=75, heat=1.2, turbo=12, nos=False,
         grip=(1.0, 0.95)),
    dict(name="Sport", list="Ds", id=5, price=45000, priceDp=220, marca="Ostra GT",
         detail="A low rear-drive coupe: quick, loud and keen to turn.",
         engine="3.0 twin turbo, 420 hp", gearbox="6-speed manual", drive="RWD",
         acc=8, hand=8, brake=8, rank=4, colour=[0.8, 0.08, 0.07, 1], roof_colour=BLACK,
         style="coupe", L=4.40, W=1.90, belt=0.82, roof=1.24, clearance=0.12, r=0.33, wb=2.60,
         track=1.62, cabin=(-0.95, -0.05), rake=0.85, rrake=0.8,
         mass=1300, torque=520, maxRPM=7500, maxSpeed=250, gears=[3.0, 2.1, 1.55, 1.2, 0.98, 0.82],
         final=3.6, brakeTorque=3600, steer=34, fuel=60, heat=1.5, turbo=20, nos=True,
         grip=(1.5, 1.3)),
    dict(name="Rally", list="Ds", id=6, price=80000, priceDp=400, marca="Ostra Rally",
         detail="A four-wheel-drive rally hatch: the best grip and pull in the garage.",
         engine="2.0 turbo, 300 hp", gearbox="6-speed sequential", drive="AWD",
         acc=9, hand=9, brake=8, rank=4, colour=[0.94, 0.94, 0.95, 1], roof_colour=None,
         style="rally", L=4.20, W=1.82, belt=0.92, roof=1.42, clearance=0.18, r=0.33, wb=2.55,
         track=1.58, cabin=(-1.25, 0.30), rake=0.75, rrake=0.3,
         mass=1320, torque=480, maxRPM=7500, maxSpeed=230, gears=[3.4, 2.3, 1.7, 1.3, 1.05, 0.86],
         final=4.3, brakeTorque=3600, steer=36, fuel=55, heat=1.4, turbo=24, nos=True,
         grip=(1.3, 1.3)),
    dict(name="Taxi", list="Taxi", id=7, price=15000, priceDp=80, marca="Cab Classic",
         detail="The city's yellow cab: a frugal diesel saloon built to carry fares.",
         engine="2.0 diesel, 120 hp", gearbox="5-speed automatic", drive="FWD",
         acc=4, hand=5, brake=5, rank=2, colour=[0.98, 0.78, 0.08, 1], roof_colour=None,
         style="taxi", L=4.70, W=1.80, belt=0.97, roof=1.48, clearance=0.16, r=0.32, wb=2.85,
         track=1.55, cabin=(-1.05, 0.55), rake=0.75, rrake=0.55,
         mass=1450, torque=280, maxRPM=4800, maxSpeed=170, gears=[3.6, 2.1, 1.35, 1.0, 0.78],
         final=3.9, brakeTorque=2300, steer=36, fuel=60, heat=0.8, turbo=None, nos=False,
         grip=(1.0, 1.0), diesel=True, taxi=True),
    dict(name="Police", list="Police", id=8, price=60000, priceDp=300, marca="Patrol Interceptor",
         detail="A four-wheel-drive pursuit saloon with a tuned V6 and heavy brakes.",
         engine="3.5 V6, 280 hp", gearbox="8-speed automatic", drive="AWD",
         acc=7, hand=7, brake=8, rank=4, colour=[0.06, 0.07, 0.1, 1], roof_colour=None,
         style="police", L=4.90, W=1.86, belt=0.98, roof=1.47, clearance=0.16, r=0.34, wb=2.90,
         track=1.60, cabin=(-1.10, 0.55), rake=0.8, rrake=0.6,
         mass=1750, torque=330, maxRPM=6800, maxSpeed=240,
         gears=[4.5, 3.0, 2.1, 1.65, 1.3, 1.0, 0.84, 0.68], final=3.3, brakeTorque=3800, steer=34,
         fuel=70, heat=1.2, turbo=15, nos=True, grip=(1.15, 1.1)),
]

SUSPENSION = {"hatch": 0.18, "saloon": 0.2, "suv": 0.28, "coupe": 0.14, "rally": 0.22,
              "taxi": 0.2, "police": 0.2}
SAG = {"hatch": 0.07, "saloon": 0.07, "suv": 0.09, "coupe": 0.05, "rally": 0.06,
       "taxi": 0.075, "police": 0.065}


def suspension(c):
    """Spring, damper, travel and the static sag the spring takes under the vehicle's weight."""
    travel = SUSPENSION[c["style"]]
    sag = SAG[c["style"]]
    spring = c["mass"] * G / 4 / sag
    damper = 0.6 * 2 * math.sqrt(spring * c["mass"] / 4)
    return round(spring), round(damper), travel, sag


def garage_lift(c):
    """How far a vehicle shown at rest must stand above the floor: a body that is not simulated
    lets its wheels hang at full travel, which is the static sag lower than they sit."""
    return suspension(c)[3]


def tail_lamps(W, arch, half):
    # Position red, shown while a beam is on (the beams switch the emission keyword); braking
    # turns it into the brake colour.
    o = shape("TailLamps", "Cube", [0, arch + 0.05, -half - 0.006], [W - 0.2, 0.12, 0.02],
              [0.55, 0.04, 0.03, 1])
    o["components"][0]["material"]["colors"]["_EmissionColor"] = [1, 0, 0, 1]
    return o


def body_shell(c):
    L, W, belt, roof, cl, r = c["L"], c["W"], c["belt"], c["roof"], c["clearance"], c["r"]
    half, front_axle, rear_axle = L / 2, c["wb"] / 2, -c["wb"] / 2
    arch = 2 * r + 0.05  # the wheel arches' tops
    gap = r + 0.06       # half an arch opening
    col = c["colour"]
    roof_col = c["roof_colour"] or col
    cab_rear, cab_front = c["cabin"]
    wind_base = cab_front + c["rake"]   # where the windscreen meets the bonnet
    rear_base = cab_rear - c["rrake"]   # where the rear window meets the boot or tail
    cw = W - 0.16                       # the glasshouse is narrower than the shoulders
    hw = W / 2

    lower = [
        box("Shoulders", -hw, hw, arch, belt, -half, half, col),
        box("Sill", -hw, hw, cl, arch, rear_axle + gap, front_axle - gap, col),
        box("Nose", -hw, hw, cl + 0.08, arch, front_axle + gap, half - 0.06, col),
        box("Tail", -hw, hw, cl + 0.08, arch, -half + 0.06, rear_axle - gap, col),
        # Dark insides of the wheel arches, so nobody looks through the car.
        box("Underbody", -hw + 0.28, hw - 0.28, cl, arch, -half + 0.1, half - 0.1, TRIM),
        box("FrontBumper", -hw, hw, cl, cl + 0.3, half - 0.14, half + 0.02, TRIM),
        box("RearBumper", -hw, hw, cl, cl + 0.3, -half - 0.02, -half + 0.14, TRIM),
        box("Grille", -hw + 0.45, hw - 0.45, cl + 0.32, arch + 0.02, half - 0.02, half + 0.01, BLACK),
        box("HeadlampL", -hw + 0.1, -hw + 0.42, arch - 0.06, arch + 0.1, half - 0.05, half + 0.012, LENS),
        box("HeadlampR", hw - 0.42, hw - 0.1, arch - 0.06, arch + 0.1, half - 0.05, half + 0.012, LENS),
        # The tail-lamp strip carries the light material: position red, brighter when braking.
        tail_lamps(W, arch, half),
        box("PlateFrontBack", -0.26, 0.26, cl + 0.12, cl + 0.25, half + 0.02, half + 0.035, PLATE),
        box("PlateRearBack", -0.26, 0.26, arch - 0.2, arch - 0.07, -half - 0.035, -half - 0.02, PLATE),
        box("MirrorL", -hw - 0.14, -hw, belt + 0.04, belt + 0.16, wind_base - 0.25, wind_base - 0.12, roof_col),
        box("MirrorR", hw, hw + 0.14, belt + 0.04, belt + 0.16, wind_base - 0.25, wind_base - 0.12, roof_col),
    ]
    # The bonnet: a thin lid that reads as a separate panel from the wings.
    lower.append(box("Bonnet", -hw + 0.12, hw - 0.12, belt, belt + 0.015, wind_base + 0.05, half - 0.12, col))
    # Outside-only glass: hidden in first person so the driver sees out.
    glass = [
        box("Glasshouse", -cw / 2, cw / 2, belt, roof - 0.05, cab_rear, cab_front, GLASS),
        slab("Windscreen", (wind_base, belt), (cab_front, roof - 0.03), cw - 0.04, 0, 0.1, GLASS, 1),
        slab("RearWindow", (rear_base, belt), (cab_rear, roof - 0.03), cw - 0.04, 0, 0.1, GLASS, -1),
    ]
    # Roof and pillars show from both sides.
    frame = [box("Roof", -cw / 2 - 0.01, cw / 2 + 0.01, roof - 0.06, roof, cab_rear - 0.02, cab_front + 0.02, roof_col)]
    for side, x in (("L", -cw / 2), ("R", cw / 2)):
        frame.append(slab("APillar" + side, (wind_base, belt), (cab_front, roof - 0.03), 0.07, x, 0.08, roof_col, 1))
        frame.append(slab("CPillar" + side, (rear_base, belt), (cab_rear, roof - 0.03), 0.09, x, 0.08, roof_col, -1))
        bz = (cab_front + cab_rear) / 2 - 0.1
        frame.append(box("BPillar" + side, x - 0.035 if x < 0 else x - 0.01, x + 0.01 if x < 0 else x + 0.035,
                         belt, roof - 0.04, bz - 0.05, bz + 0.05, roof_col))
    extras = []
    style = c["style"]
    if style == "coupe":
        extras.append(box("Spoiler", -hw + 0.1, hw - 0.1, belt + 0.2, belt + 0.25, -half + 0.05, -half + 0.3, BLACK))
        extras.append(box("SpoilerPostL", -hw + 0.35, -hw + 0.4, belt, belt + 0.2, -half + 0.12, -half + 0.22, BLACK))
        extras.append(box("SpoilerPostR", hw - 0.4, hw - 0.35, belt, belt + 0.2, -half + 0.12, -half + 0.22, BLACK))
    if style == "rally":
        blue = [0.08, 0.25, 0.75, 1]
        for s, x in (("L", -0.22), ("R", 0.22)):
            extras.append(box("StripeBonnet" + s, x - 0.08, x + 0.08, belt + 0.016, belt + 0.02, wind_base + 0.05, half - 0.12, blue))
            extras.append(box("StripeRoof" + s, x - 0.08, x + 0.08, roof, roof + 0.004, cab_rear, cab_front, blue))
        extras.append(box("Spoiler", -cw / 2, cw / 2, roof - 0.05, roof - 0.01, cab_rear - 0.28, cab_rear, BLACK))
    if style == "suv":
        for s, x in (("L", -cw / 2 + 0.1), ("R", cw / 2 - 0.1)):
            extras.append(box("RoofRail" + s, x - 0.03, x + 0.03, roof, roof + 0.06, cab_rear + 0.1, cab_front - 0.05, TRIM))
        # Black cladding along the sills and over the wheel arches.
        for s_, x0, x1 in (("L", -hw - 0.02, -hw + 0.01), ("R", hw - 0.01, hw + 0.02)):
            extras.append(box("SillTrim" + s_, x0, x1, cl, cl + 0.14, rear_axle + gap, front_axle - gap, TRIM))
            for a_, z in (("F", front_axle), ("R", rear_axle)):
                extras.append(box("ArchTrim" + s_ + a_, x0, x1, arch - 0.02, arch + 0.07, z - gap - 0.05,
                                  z + gap + 0.05, TRIM))
    if style == "taxi":
        for s, x in (("L", -hw - 0.01), ("R", hw + 0.01)):
            for i in range(12):
                z0 = rear_axle + gap + i * 0.18
                extras.append(box("Checker%s%d" % (s, i), x - 0.005, x + 0.005, belt - 0.12, belt - 0.04,
                                  z0, z0 + 0.09, BLACK))
    if style == "police":
        white = [0.95, 0.95, 0.96, 1]
        z0, z1 = rear_axle + gap - 0.1, front_axle - gap + 0.1
        extras.append(box("DoorsL", -hw - 0.012, -hw + 0.001, cl + 0.05, belt - 0.02, z0, z1, white))
        extras.append(box("DoorsR", hw - 0.001, hw + 0.012, cl + 0.05, belt - 0.02, z0, z1, white))
        zb = (cab_front + cab_rear) / 2
        extras.append(box("LightBarBase", -0.55, 0.55, roof, roof + 0.04, zb - 0.12, zb + 0.12, TRIM))
        extras.append(box("LightBarRed", -0.53, -0.03, roof + 0.04, roof + 0.12, zb - 0.1, zb + 0.1,
                          [0.9, 0.05, 0.05, 1], emission=[0.5, 0.02, 0.02, 1]))
        extras.append(box("LightBarBlue", 0.03, 0.53, roof + 0.04, roof + 0.12, zb - 0.1, zb + 0.1,
                          [0.05, 0.15, 0.95, 1], emission=[0.02, 0.08, 0.5, 1]))
    return lower + frame + extras, glass


def taxi_sign(c):
    zb = (c["cabin"][0] + c["cabin"][1]) / 2
    roof = c["roof"]
    return group("TaxiSign", [
        box("Sign", -0.3, 0.3, 0, 0.16, -0.1, 0.1, [1, 0.95, 0.7, 1], emission=[0.35, 0.3, 0.1, 1]),
        box("Free", -0.28, -0.04, 0.16, 0.19, -0.06, 0.06, [0.1, 0.9, 0.2, 1], emission=[0.1, 0.9, 0.2, 1]),
        box("Taken", 0.04, 0.28, 0.16, 0.19, -0.06, 0.06, [0.95, 0.1, 0.1, 1], emission=[0.95, 0.1, 0.1, 1],
            active=False),
    ], pos=(0, roof, zb))


def taxi_cabin(c):
    # The fare meter on the dashboard's passenger side, the passenger's seat behind it and the
    # passenger, who rides only during a fare.
    belt, sx = c["belt"], 0.37
    dash_z = c["cabin"][1] + c["rake"] * 0.35
    seat_z = dash_z - 0.38 - 0.7
    cabin = [
        {"name": "TaxiMeter", "position": r3([0.28, belt + 0.12, dash_z - 0.12]), "rotation": [-15, 0, 0],
         "components": [{"type": "TextLabel", "text": "0.00$", "fontSize": 10, "bold": True,
                         "color": [1, 0.62, 0.1, 1]}]},
        {"name": "PassengerSeat", "position": r3([sx, 0, seat_z])},
        group("Passenger", [
            shape("Torso", "Capsule", [0, belt - 0.05, 0], [0.38, 0.32, 0.28], [0.6, 0.25, 0.2, 1]),
            shape("Head", "Sphere", [0, belt + 0.3, 0.02], [0.2, 0.23, 0.21], SKIN),
        ], pos=(sx, 0, seat_z), active=False),
    ]
    cabin[-1]["components"] = [{"type": "Animator"}, {"type": "ClientTaxiAnimationController"}]
    return cabin



def steering_wheel(x, y, z, radius=0.18):
    """A rim of short bars round a hub with three spokes, tilted towards the driver: the
    driver looks through its upper half at the instruments."""
    bars = 14
    seg = 2 * math.pi * radius / bars * 1.08
    kids = []
    for i in range(bars):
        a = 2 * math.pi * i / bars
        kids.append(shape(f"Rim{i}", "Cube", [radius * math.cos(a), 0, radius * math.sin(a)],
                          [0.03, 0.03, seg], BLACK, rot=[0, -math.degrees(a), 0]))
    kids.append(shape("Hub", "Cylinder", [0, 0.01, 0], [0.1, 0.04, 0.1], TRIM))
    for name, a in (("SpokeL", 180), ("SpokeR", 0), ("SpokeLow", 270)):
        r = math.radians(a)
        kids.append(shape(name, "Cube", [radius / 2 * math.cos(r), 0, radius / 2 * math.sin(r)],
                          [radius, 0.02, 0.035], BLACK, rot=[0, -a, 0]))
    return group("SteeringWheel", kids, pos=(x, y, z), rot=[-70, 0, 0])


def eye_rise(c):
    """How far the driver's eyes sit above the belt line: in the head, and under a low roof."""
    return min(0.33, c["roof"] - 0.15 - c["belt"])


def gauges_up(c):
    """The dials' centre above the belt line: far enough under the eyes that the road shows
    over the cluster."""
    return min(0.12, eye_rise(c) - 0.21)


def eyes(c):
    """Where the driver's eyes are, for the first-person view."""
    return r3([-0.37, c["belt"] + eye_rise(c), c["cabin"][1] + c["rake"] * 0.35 - 1.08 + 0.1])


def interior(c):
    """What the driver sees from the seat: dashboard, instruments, steering wheel, seats."""
    belt, cab_front, cw = c["belt"], c["cabin"][1], c["W"] - 0.16
    dash_z = cab_front + c["rake"] * 0.35
    sx = -0.37
    wheel_z = dash_z - 0.38
    kids = [
        box("Dashboard", -cw / 2 + 0.02, cw / 2 - 0.02, belt - 0.2, belt + 0.08, dash_z - 0.25, dash_z + 0.2, TRIM),
        # The cluster stands above the dashboard, seen through the steering wheel's upper half
        # and low enough that the road shows over it.
        box("Cluster", sx - 0.17, sx + 0.17, belt - 0.02, belt + gauges_up(c) + 0.08, dash_z - 0.2, dash_z - 0.12, BLACK),
        shape("Gauges", "Cube", [sx, belt + gauges_up(c), dash_z - 0.205], [0.3, 0.14, 0.005],
              [0.2, 0.6, 0.9, 1], emission=[0.1, 0.35, 0.6, 1]),
        shape("SteeringColumn", "Cylinder", [sx, belt - 0.02, dash_z - 0.3], [0.05, 0.24, 0.05], BLACK, rot=[-65, 0, 0]),
        steering_wheel(sx, belt + min(0.04, eye_rise(c) - 0.29), wheel_z),
        box("Console", -0.12, 0.12, belt - 0.45, belt - 0.15, dash_z - 0.75, dash_z - 0.2, TRIM),
        box("SeatL", sx - 0.24, sx + 0.24, belt - 0.5, belt - 0.38, wheel_z - 0.9, wheel_z - 0.4, SEAT),
        box("SeatBackL", sx - 0.24, sx + 0.24, belt - 0.4, belt + 0.25, wheel_z - 0.98, wheel_z - 0.88, SEAT),
        box("SeatR", 0.13, 0.61, belt - 0.5, belt - 0.38, wheel_z - 0.9, wheel_z - 0.4, SEAT),
        box("SeatBackR", 0.13, 0.61, belt - 0.4, belt + 0.25, wheel_z - 0.98, wheel_z - 0.88, SEAT),
        box("MirrorInside", -0.12, 0.12, c["roof"] - 0.16, c["roof"] - 0.1, cab_front - 0.02, cab_front + 0.01, BLACK),
        # The roof's lining, the cabin's floor at the belt line and the footwell under the
        # dashboard, so first person sees a cabin rather than the inside of the paint.
        box("Headliner", -cw / 2, cw / 2, c["roof"] - 0.09, c["roof"] - 0.07, c["cabin"][0], cab_front, HEADLINER),
        box("Tub", -cw / 2, cw / 2, belt - 0.01, belt + 0.005, c["cabin"][0], dash_z - 0.2, TRIM),
        box("Footwell", -cw / 2 + 0.02, cw / 2 - 0.02, c["clearance"] + 0.05, belt - 0.2, dash_z - 0.2, dash_z + 0.2, TRIM),
    ] + cluster_needles(c, sx, dash_z) + [cabin_pointer(c, dash_z)]
    return group("Interior", kids, active=False)


# The driving screen's parts of a vehicle: the cluster's needles (CarUIController), the exhaust
# flames (ExhaustController), the road zones (CarInteractionController) and the pointers.
NEEDLE = [1, 0.35, 0.1, 1]


def needle(name, x, y, z, length):
    # A pivot at the dial's centre; the needle hangs upward from it so a turn about z sweeps it.
    return group(name, [shape("Hand", "Cube", [0, length / 2, 0], [0.01, length, 0.004], NEEDLE,
                              emission=NEEDLE)], pos=(x, y, z))


def cluster_needles(c, sx, dash_z):
    y, z = c["belt"] + gauges_up(c), dash_z - 0.21
    return [group("Needles", [
        needle("Rpm", sx - 0.075, y, z, 0.05),
        needle("Kmh", sx + 0.075, y, z, 0.05),
        needle("Turbo", sx, y + 0.03, z, 0.025),
        needle("Fuel", sx - 0.13, y - 0.04, z, 0.02),
        needle("Water", sx + 0.13, y - 0.04, z, 0.02)])]


def arrow(name, pos, scale, color, active=False):
    # Points along its own forward axis: a shaft and a head of two crossed fins. The pointer is
    # turned with the world's forward axis as its up hint, which leaves its roll to wherever the
    # goal lies; crossed fins read as an arrow from above at any roll.
    return group(name, [
        shape("Shaft", "Cube", [0, 0, 0], [0.22 * scale, 0.22 * scale, 1.0 * scale], color, emission=color),
        shape("Head", "Cube", [0, 0, 0.6 * scale], [0.6 * scale, 0.08 * scale, 0.3 * scale], color, emission=color),
        shape("HeadCross", "Cube", [0, 0, 0.6 * scale], [0.08 * scale, 0.6 * scale, 0.3 * scale], color, emission=color),
    ], pos=pos, active=active)


def cabin_pointer(c, dash_z):
    return arrow("Pointer", (0, c["belt"] + 0.25, dash_z - 0.3), 0.12, [0.1, 0.9, 0.3, 1])


def exhaust(c):
    z = -c["L"] / 2 - 0.05
    y = c["clearance"] + 0.12
    xs = [-0.35, 0.35] if c["style"] in ("coupe", "rally") else [-0.4]
    kids = []
    for i, x in enumerate(xs):
        kids.append({"name": f"Flame{i}", "position": r3([x, y, z - 0.05]),
                     "components": [{"type": "VisualEffect", "color": [0.35, 0.55, 1, 0.85],
                                     "floats": {"Nos Length": 0}, "size": 0.3,
                                     "stretchFloat": "Nos Length"}]})
        kids.append({"name": f"FlameLight{i}", "position": r3([x, y, z - 0.5]),
                     "components": [{"type": "Light", "color": [0.45, 0.6, 1, 1], "range": 0,
                                     "intensity": 2.5}]})
    return group("Exhaust", kids), {
        "type": "ExhaustController",
        "vfx_exhaustFlames": [f"./Exhaust/Flame{i}" for i in range(len(xs))],
        "vfx_exhaustFlamesLight": [f"./Exhaust/FlameLight{i}" for i in range(len(xs))],
        "exhaustFlameLightningSpeed": 40, "exhaustFlameLightningRange": 4,
        "endBoostFlameTiming": 0.3, "flameMaxLength": -3, "flameMaxLengthAtSpeed": 160}


def cluster(c):
    n = "./Interior/Needles/"
    return {"type": "CarUIController", "RPMNeedle": n + "Rpm", "KMHNeedle": n + "Kmh",
            "fuelNeedle": n + "Fuel", "waterNeedle": n + "Water",
            "TurboNeedle": n + "Turbo" if c["turbo"] else None,
            "speedIndexMultiplication": 1.2, "rpmIndexMultiplication": 0.6}


def driver(c):
    belt, sx = c["belt"], -0.37
    z = c["cabin"][1] + c["rake"] * 0.35 - 0.38 - 0.7
    return group("Driver", [
        shape("Torso", "Capsule", [0, belt - 0.05, 0], [0.38, 0.32, 0.28], [0.2, 0.3, 0.5, 1]),
        shape("Head", "Sphere", [0, belt + 0.3, 0.02], [0.2, 0.23, 0.21], SKIN),
    ], pos=(sx, 0, z))


def centre_of_mass(c):
    return [0, c["clearance"] + (c["belt"] - c["clearance"]) * 0.45, 0.08]


def wheels(c, spring, damper, travel, sag):
    top = c["r"] + travel - sag  # so the wheels sit on the ground at rest
    push = centre_of_mass(c)[1] - 0.05
    front_grip, side_grip = c["grip"]
    drive = c["drive"]
    objs, models = [], []
    for name, x, z, front in (("FL", -1, 1, True), ("FR", 1, 1, True), ("RL", -1, -1, False),
                              ("RR", 1, -1, False)):
        px, pz = x * c["track"] / 2, z * c["wb"] / 2
        powered = drive == "AWD" or (drive == "FWD") == front
        objs.append({"name": name, "position": r3([px, top, pz]), "components": [
            {"type": "WheelCollider", "radius": c["r"], "suspensionDistance": travel,
             "suspensionSpring": spring, "suspensionDamper": round(damper),
             "forwardFriction": front_grip, "sidewaysFriction": side_grip,
             # Tyre forces about the centre of mass, so cornering does not roll the car.
             "forceAppPointDistance": round(push, 3)},
            {"type": "VehicleWheel", "wheelCollider": "./" + name, "wheelModel": "./Models/" + name,
             "steer": front, "power": powered, "handbrake": not front}]})
        d = 2 * c["r"]
        width = 0.24 if c["style"] not in ("suv", "coupe") else 0.28
        models.append({"name": name, "position": r3([px, c["r"], pz]), "children": [
            shape("Tyre", "Cylinder", [0, 0, 0], [d, width, d], TYRE, rot=[0, 0, 90]),
            shape("Rim", "Cylinder", [x * (width / 2 + 0.004), 0, 0], [d * 0.62, 0.012, d * 0.62], RIM,
                  rot=[0, 0, 90]),
            # A spoke shows the wheel turning.
            box("Spoke", x * (width / 2 + 0.008) - 0.004, x * (width / 2 + 0.008) + 0.004,
                -d * 0.28, d * 0.28, -0.03, 0.03, TRIM),
        ]})
    return objs, models


def lamps(c):
    L, W, belt, r = c["L"], c["W"], c["belt"], c["r"]
    half, hw, arch = L / 2, W / 2, 2 * r + 0.05
    hy = arch + 0.02
    o = []
    for s, x in (("L", -hw + 0.26), ("R", hw - 0.26)):
        o.append(light("LowBeam" + s, [x, hy, half + 0.02], WHITE_LIGHT, "Spot", 28, 1.3, rot=[8, 0, 0],
                       spot=50, lens=[1, 1, 0.9, 1], lens_scale=(0.28, 0.12, 0.01)))
    for s, x in (("L", -hw + 0.26), ("R", hw - 0.26)):
        o.append(light("HighBeam" + s, [x, hy + 0.02, half + 0.025], WHITE_LIGHT, "Spot", 70, 2.2,
                       rot=[2, 0, 0], spot=36, lens=[1, 1, 1, 1], lens_scale=(0.3, 0.14, 0.01)))
    for s, x in (("L", -hw + 0.05), ("R", hw - 0.05)):
        o.append(light("IndicatorF" + s, [x, hy, half - 0.02], AMBER, rng=2.5, intensity=1.2,
                       lens=AMBER, lens_scale=(0.1, 0.07, 0.06)))
        o.append(light("IndicatorR" + s, [x, arch + 0.05, -half - 0.015], AMBER, rng=2.5, intensity=1.2,
                       lens=AMBER, lens_scale=(0.1, 0.07, 0.04)))
    for s, x in (("L", -hw + 0.25), ("R", hw - 0.25)):
        o.append(light("Brake" + s, [x, arch + 0.05, -half - 0.02], RED, rng=3.5, intensity=2.0,
                       lens=[1, 0.1, 0.05, 1], lens_scale=(0.3, 0.1, 0.02)))
    return o


def plates(c):
    half, cl, arch = c["L"] / 2, c["clearance"], 2 * c["r"] + 0.05
    return [
        {"name": "PlateFront", "position": r3([0, cl + 0.185, half + 0.04]),
         "components": [{"type": "TextLabel", "fontSize": 12, "color": [0.05, 0.05, 0.1, 1]}]},
        {"name": "PlateRear", "position": r3([0, arch - 0.135, -half - 0.04]), "rotation": [0, 180, 0],
         "components": [{"type": "TextLabel", "fontSize": 12, "color": [0.05, 0.05, 0.1, 1]}]},
    ]


def show_objects(c):
    # Garage display only: the turntable and its spot. The turntable stands on the floor
    # when the garage lifts the vehicle by its sag.
    lift = garage_lift(c)
    return [
        shape("Podium", "Cylinder", [0, -lift - 0.03, 0], [6.5, 0.06, 6.5], [0.22, 0.23, 0.26, 1], active=False),
        {"name": "ShowLight", "active": False, "position": [0, 5, 0], "rotation": [90, 0, 0],
         "components": [{"type": "Light", "lightType": "Spot", "color": [1, 1, 1, 1], "range": 12,
                         "intensity": 1.4, "spotAngle": 70}]},
    ]


def vehicle(c):
    spring, damper, travel, sag = suspension(c)
    L, W, belt, cl = c["L"], c["W"], c["belt"], c["clearance"]
    cab_rear, cab_front = c["cabin"]
    wheel_objs, wheel_models = wheels(c, spring, damper, travel, sag)
    outside, glass = body_shell(c)
    body = group("Body", outside + [group("Upper", glass)])
    children = wheel_objs + [
        {"name": "Models", "children": wheel_models},
        body,
    ] + lamps(c) + plates(c) + [driver(c), interior(c)] + show_objects(c)
    if c.get("taxi"):
        children.append(taxi_sign(c))
        children += taxi_cabin(c)
    # The tailpipe, left of centre under the rear bumper, blowing backwards and a little up.
    children.append({"name": "ExhaustSmoke", "position": r3([-W * 0.28, cl + 0.12, -L / 2 - 0.06]),
                     "rotation": [-10, 180, 0], "components": [
        {"type": "ParticleEmitter", "emissionRate": 0, "startSize": 0.05, "startLifetime": 2,
         "startSpeed": 0.2, "startColor": [0.75, 0.75, 0.78, 0.35], "coneAngle": 12, "gravity": -0.3,
         "maxParticles": 200}]})
    exhaust_group, exhaust_ctl = exhaust(c)
    children += [exhaust_group, arrow("Pointer", (0, c["roof"] + 1.2, 0), 1.6, [0.1, 0.9, 0.3, 1])]
    ui = cluster(c)
    if ui["TurboNeedle"] is None:
        del ui["TurboNeedle"]

    low, high = ["./LowBeamL", "./LowBeamR"], ["./HighBeamL", "./HighBeamR"]
    turbo = c["turbo"]
    controller = {
        "type": "VehicleController", "allWheels": ["./FL", "./FR", "./RL", "./RR"],
        "engineTorque": c["torque"], "maxEngineRPM": c["maxRPM"], "maxSpeed": c["maxSpeed"],
        "torqueCurve": torque_curve(c), "gearRatios": c["gears"], "finalDriveRatio": c["final"],
        "brakeTorque": c["brakeTorque"], "handbrakeTorque": round(c["brakeTorque"] * 2.2),
        "maxSteerAngle": c["steer"], "dragCoefficient": round(0.5 * 1.2 * 0.32 * W * c["roof"] * 1.1, 3),
        "fuelTank": c["fuel"], "fuelTankCapacity": c["fuel"],
        "fuelConsumptionRate": round(0.0001 * c["torque"], 4),
        "engineHeatRate": c["heat"], "useTurbo": turbo is not None,
        "maxTurboBoost": turbo or 30,
        "useNOS": c["nos"], "firstPersonOffset": eyes(c),
    }
    record = {
        "type": "CarDetailController", "Id": c["id"], "Price": c["price"], "PriceDp": c["priceDp"],
        "carType": {"Ds": "DrivingSchool", "Taxi": "Taxi", "Police": "Police"}[c["list"]],
        "canBeUsedInDragRacing": c["style"] in ("coupe", "rally"),
        "numereInmatriculare": ["./PlateFront", "./PlateRear"], "Marca": c["marca"],
        "Detaliu": c["detail"], "TipTractiune": c["drive"], "Acceleration": c["acc"],
        "Handling": c["hand"], "Braking": c["brake"], "rank": c["rank"], "gearbox": c["gearbox"],
        "engine": c["engine"], "luminiAnexeFazaScurta": low, "luminiAnexeFazaLunga": high,
        "semnalizareStanga": ["./IndicatorFL", "./IndicatorRL"],
        "semnalizareDreapta": ["./IndicatorFR", "./IndicatorRR"],
        "fpsObjs": ["./Interior"], "hFpsObjs": ["./Body/Upper", "./Driver"],
        "breakEmissionTexture": "car_lights_emission", "breakingColorSelector": [1.0, 0.1, 0.05, 1],
        "carGo": "./Body/TailLamps", "driverPos": "./Driver",
        "isTaxiCar": bool(c.get("taxi")), "isLocked": c["id"] != 1,
        "isDiesel": bool(c.get("diesel")), "withoutTurboBov": turbo is None,
        "ObiecteDeShow": ["./Podium", "./ShowLight"], "breakingElements": ["./BrakeL", "./BrakeR"],
        "hasInterior": True, "evacuari": ["./ExhaustSmoke"],
    }
    if c.get("taxi"):
        record["taxiFree"] = ["./TaxiSign/Free"]
        record["taxiTaken"] = ["./TaxiSign/Taken"]
        record["incomeCeasTaxi"] = "./TaxiMeter"
        record["pozitieClientTaxi"] = "./PassengerSeat"
        record["clientTaxi"] = "./Passenger"
    return {
        # The hull is on the traffic layer, so traffic brakes for the player's vehicle.
        "name": c["name"], "tag": "Player", "layer": TRAFFIC_LAYER,
        "components": [
            {"type": "RigidBody", "mass": c["mass"], "angularDrag": 0.1,
             "centerOfMass": r3(centre_of_mass(c))},
            # One hull from the sills to the roof: each trigger hears a vehicle once.
            {"type": "BoxCollider", "size": r3([W, c["roof"] - cl, L]),
             "center": r3([0, (c["roof"] + cl) / 2, 0])},
            controller, record, ui, exhaust_ctl, {"type": "Animator"},
            {"type": "CarInteractionController"},
            {"type": "CarAttachmentsController", "directionPointer": "./Pointer",
             "inCarDirectionPointer": "./Interior/Pointer"},
            # The fitted tuning parts; the garage fills the list.
            {"type": "TuningOptionCarManagerController"},
            # The exhaust smoke follows the engine and the record's (tunable) smoke settings.
            {"type": "TailpipeSmokeController"}],
        "children": children,
    }


def torque_curve(c):
    m = c["maxRPM"]
    if c.get("diesel"):
        return [[0, 0.6], [1200, 0.9], [2000, 1.0], [3200, 0.95], [m, 0.6]]
    if c["turbo"]:
        return [[0, 0.45], [1500, 0.7], [2500, 1.0], [round(m * 0.75), 0.95], [m, 0.75]]
    return [[0, 0.55], [1500, 0.8], [round(m * 0.55), 1.0], [round(m * 0.8), 0.92], [m, 0.75]]


def document():
    return {"templates": [vehicle(c) for c in CATALOGUE]}


if __name__ == "__main__":
    print(json.dumps(document(), indent=1))
