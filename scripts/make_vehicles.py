#!/usr/bin/env python3
# Writes data/scenes/vehicles.json: one template per catalogue vehicle, carrying everything that
# vehicle is - its record for the garage and the missions, its engine and gearbox, its body,
# wheels, lights and cabin. The garage (scripts/make_menu_garage.py) and the test ground place
# these templates; nothing else describes a vehicle.
# Run: python3 scripts/make_vehicles.py > data/scenes/vehicles.json
import math

import scenegen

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


# To a tenth of a millimetre, whole numbers kept whole: finer than scenegen.r3, for a body's parts.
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


def model(name, mesh, color, pos=(0, 0, 0), rot=None, emission=None, active=True, keywords=None):
    """A mesh renderer drawing the model data/models/<mesh>.glb (made by make_assets.py); the
    unit cube stands in while the model cannot be read. Not scenegen.model: a vehicle's parts
    are placed to a tenth of a millimetre (r3 here) and turn on any axis."""
    m = mat(color)
    if emission:
        m["colors"]["_EmissionColor"] = list(emission)
    if keywords:
        m["keywords"] = list(keywords)
    o = {"name": name, "position": r3(pos),
         "components": [{"type": "MeshRenderer", "shape": "Cube", "mesh": mesh, "material": m}]}
    if rot:
        o["rotation"] = r3(rot)
    if not active:
        o["active"] = False
    return o


def asset_name(c):
    return "car_" + c["name"].lower()


def body_shell(c):
    """The body (paint, trim, lamps, plates, mirrors, roof) and, apart, its glass: the driver's
    view hides the glass. The body's material is the light material: its colour paints the
    body and its emission lights the tail lamps (position red while a beam is on, the brake
    colour while braking)."""
    col = c["colour"]
    # The roof and mirrors take the body colour unless the model has a roof colour of its own.
    shell = model("Shell", asset_name(c), col, emission=[1, 0, 0, 1])
    glass = model("Glass", asset_name(c) + "_glass", [1, 1, 1, 1])
    return [shell], [glass]


def taxi_sign(c):
    zb = (c["cabin"][0] + c["cabin"][1]) / 2
    roof = c["roof"]
    return group("TaxiSign", [
        model("Sign", "taxi_sign", [1, 1, 1, 1]),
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
        {"name": "TaxiMeter", "position": r3([0.16, belt + 0.12, dash_z - 0.12]), "rotation": [-15, 180, 0],
         "components": [{"type": "TextLabel", "text": "0.00$", "fontSize": 5, "bold": True,
                         "color": [1, 0.62, 0.1, 1]}]},
        {"name": "PassengerSeat", "position": r3([sx, 0, seat_z])},
        group("Passenger", [
            shape("Torso", "Capsule", [0, belt - 0.05, 0], [0.38, 0.32, 0.28], [0.6, 0.25, 0.2, 1]),
            shape("Head", "Sphere", [0, belt + 0.3, 0.02], [0.2, 0.23, 0.21], SKIN),
        ], pos=(sx, 0, seat_z), active=False),
    ]
    cabin[-1]["components"] = [{"type": "Animator"}, {"type": "ClientTaxiAnimationController"}]
    return cabin



def eye_rise(c):
    """How far the driver's eyes sit above the belt line: in the head, and under a low roof."""
    return min(0.33, c["roof"] - 0.15 - c["belt"])


def gauges_up(c):
    """The dials' centre above the belt line: far enough under the eyes that the road shows
    over the cluster."""
    return min(0.12, eye_rise(c) - 0.21)


def wheel_rise(c):
    """The steering wheel's centre above the belt line, lower under a low roof."""
    return min(0.04, eye_rise(c) - 0.29)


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
        # Dashboard, cluster hood, seats, door cards, headliner and mirror: one model; the wheel
        # apart. The cluster sits low enough under the eyes that the road shows over it.
        model("Dashboard", asset_name(c) + "_cabin", [1, 1, 1, 1]),
        shape("Gauges", "Cube", [sx, belt + gauges_up(c), dash_z - 0.205], [0.3, 0.14, 0.005],
              [0.2, 0.6, 0.9, 1], emission=[0.1, 0.35, 0.6, 1]),
        model("SteeringWheel", "steering_wheel", [1, 1, 1, 1], pos=[sx, belt + wheel_rise(c), wheel_z],
              rot=[20, 0, 0]),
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
            # Wired on every car: a turbo fitted in the garage moves it too.
            "TurboNeedle": n + "Turbo",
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
        # The wheel model's rim faces -x (a left wheel); mirrored on the right.
        tyre = model("Wheel", "wheel", [1, 1, 1, 1])
        tyre["scale"] = r3([-x * width, d, d])
        models.append({"name": name, "position": r3([px, c["r"], pz]), "children": [tyre]})
    return objs, models


def lamps(c):
    L, W, belt, r = c["L"], c["W"], c["belt"], c["r"]
    half, hw, arch = L / 2, W / 2, 2 * r + 0.05
    hy = arch + 0.02
    o = []
    for s, x in (("L", -hw + 0.26), ("R", hw - 0.26)):
        o.append(light("LowBeam" + s, [x, hy, half + 0.02], WHITE_LIGHT, "Spot", 32, 7.0, rot=[8, 0, 0],
                       spot=50, lens=[1, 1, 0.9, 1], lens_scale=(0.28, 0.12, 0.01)))
    for s, x in (("L", -hw + 0.26), ("R", hw - 0.26)):
        o.append(light("HighBeam" + s, [x, hy + 0.02, half + 0.025], WHITE_LIGHT, "Spot", 70, 5.0,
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
    # The labels lie 3 mm proud of the plates' faces (the body model's plates end at half + 0.05),
    # in the middle of the white beside the blue strip on the reader's left: the car's -x seen
    # from in front, its +x seen from behind. An em of 0.1 m gives 73 mm capitals on the 130 mm
    # plate, and "RT4418" fits the white with room to spare.
    half, cl, arch = c["L"] / 2, c["clearance"], 2 * c["r"] + 0.05
    label = {"type": "TextLabel", "fontSize": 10, "color": [0.05, 0.05, 0.1, 1]}
    return [
        {"name": "PlateFront", "position": r3([-0.024, cl + 0.185, half + 0.053]),
         "components": [dict(label)]},
        {"name": "PlateRear", "position": r3([0.024, arch - 0.135, -half - 0.053]), "rotation": [0, 180, 0],
         "components": [dict(label)]},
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
        "carGo": "./Body/Shell", "driverPos": "./Driver",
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
            {"type": "TailpipeSmokeController"},
            # The engine, tyres, knocks and indicator relay; the engine kind follows the record.
            {"type": "CarSoundController"}],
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


def main():
    scenegen.write(document())


if __name__ == "__main__":
    main()
