#!/usr/bin/env python3
# Writes data/scenes/menu_garage.json, the garage part of the menu scene: the vehicle catalogue
# standing in the garage with its lights, the garage screen, the camera rig and its viewpoints.
# Run: python3 scripts/make_menu_garage.py > data/scenes/menu_garage.json
import functools
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_vehicles  # noqa: E402
import scenegen  # noqa: E402
import settings_screen  # noqa: E402
from scenegen import rect, at  # noqa: E402


# The garage's own text label: its arguments and its fields come in another order than the
# driving screen's (scenegen.label), and the scene keeps that order.
def label(name, anchor, pos, size, text="", font=32, align="MiddleCenter", bold=False, color=None):
    c = {"type": "TextLabel", "text": text, "fontSize": font, "alignment": align, "bold": bold}
    if color: c["color"] = color
    return {"name": name, "components": [at(anchor, pos, size), c]}


call = functools.partial(scenegen.call, target="Garage", comp="GarageController")
button = scenegen.button
# The garage's panels let a little more of the car show through than the driving screen's.
panel = functools.partial(scenegen.panel, color=(0.05, 0.07, 0.1, 0.72))


# Exactly the numbers given: make_vehicles.shape rounds them and takes a cylinder's height in
# metres.
def shape(name, shape_, pos, scale, color, rot=None):
    o = {"name": name, "position": pos, "scale": scale,
         "components": [{"type": "MeshRenderer", "shape": shape_, "material": {"colors": {"_Color": color}}}]}
    if rot: o["rotation"] = rot
    return o


# ---- The catalogue: the drivable templates of data/scenes/vehicles.json, shown at rest on the
# podium. A shown vehicle is not simulated (kinematic), cannot be driven and has its engine off;
# its show objects (podium, spot) are on. The copy a level makes of it drives.
def shown_vehicles():
    vehicles = []
    lists = {"Ds": [], "Taxi": [], "Police": []}
    for c in make_vehicles.CATALOGUE:
        shown = c["marca"].replace(" ", "")  # "Vela Compact" stands as Garage/Vehicles/VelaCompact
        path = "Garage/Vehicles/" + shown
        lists[c["list"]].append(path)
        if c["list"] == "Taxi":
            lists["Ds"].append(path)  # the free city has taxi stands: its list offers the taxi too
        # Wheels of a body that is not simulated hang at full travel: stand it up by its sag.
        vehicles.append({"name": shown, "template": c["name"],
                         "position": [0, round(make_vehicles.garage_lift(c), 4), 0], "rotation": [0, 215, 0],
                         "set": {"RigidBody.isKinematic": True, "VehicleController.canControl": False,
                                 "VehicleController.engineRunning": False,
                                 "Podium/#active": True, "ShowLight/#active": True}})
    return vehicles, lists


def garage_root(vehicles, lists):
    all_paths = list(dict.fromkeys(lists["Ds"] + lists["Taxi"] + lists["Police"]))

    garage = {
        "name": "Garage", "tag": "GarageController",
        "components": [{"type": "GarageController",
            "GeneralCarPack": all_paths, "DsCarPack": lists["Ds"], "TaxiCarPack": lists["Taxi"],
            "PoliceCarPack": lists["Police"], "_spawnedVehicles": lists["Ds"],
            "hoursToAddOnCooldown": 4, "mmc": "Music",
            "cooldownModule": "GarageCanvas/Cooldown", "cooldownTimerGui": "GarageCanvas/Cooldown/Timer",
            "carIsOwned": ["GarageCanvas/Owned"], "carIsNotOwned": ["GarageCanvas/Buy"],
            "pretMasinaCash": "GarageCanvas/Buy/PriceCash", "pretMasinaDp": "GarageCanvas/Buy/PriceDp",
            "btnPretMasinaCash": "GarageCanvas/Buy/BuyCash/Label", "btnPretMasinaDp": "GarageCanvas/Buy/BuyDp/Label",
            "cooldownNoticeGui": "GarageCanvas/Buy/ReadyNotice",
            "engineUi": "GarageCanvas/Details/Engine", "transmissionUi": "GarageCanvas/Details/Drivetrain",
            "carDetailPanels": ["GarageCanvas/Details"],
            "NotEnoughMoneyModal": "@NotEnoughMoney",
            "playerCash": "GarageCanvas/TopBar/Cash", "playerDp": "GarageCanvas/TopBar/Dp",
            "playerCash2": "GarageCanvas/Buy/YourCash", "playerDp2": "GarageCanvas/Buy/YourDp",
            "experienceGUI": "GarageCanvas/TopBar/Xp", "carsGUI": "GarageCanvas/TopBar/Cars",
            "racesGUI": "GarageCanvas/TopBar/Missions",
            "minimLevelBtn": "GarageCanvas/FreeCity", "rewardPanel": "GarageCanvas/RewardPanel",
            "cameraPivotPosition": "Garage/CameraRig",
            "cameraPositionsInGarage": ["Garage/Viewpoints/VehicleView", "Garage/Viewpoints/TuningView",
                                        "Garage/Viewpoints/WheelView"],
            "cameraMovementSpeed": 2}],
        "children": [
            {"name": "Vehicles", "children": vehicles},
            shape("Floor", "Plane", [0, -0.1, 0], [3, 1, 3], [0.12, 0.12, 0.14, 1]),
            {"name": "Sun", "rotation": [50, -30, 0], "components": [{"type": "Light", "intensity": 0.9}],
             "set": {"Light.lightType": "Directional"}},
            {"name": "Viewpoints", "children": [
                {"name": "VehicleView", "position": [0, 1.7, -7.5]},
                # Both tuning views keep the whole car in the left half, clear of the parts cards.
                {"name": "TuningView", "position": [3.3, 1.6, -7.8]},
                {"name": "WheelView", "position": [3.4, 0.85, -7.8]}]},
            {"name": "CameraRig", "position": [0, 1.7, -7.5], "children": [
                {"name": "Camera", "tag": "MainCamera", "rotation": [8, 0, 0],
                 "components": [{"type": "Camera", "fieldOfView": 50, "clearFlags": "SolidColor",
                                 "backgroundColor": [0.07, 0.08, 0.1, 1]}]}]},
        ]}
    return garage


def row(name, caption, y, value=None):
    kids = [label(name + "Caption", (0, 1), (95, y), (150, 36), caption, 22, "MiddleLeft")]
    kids.append(value or label(name, (0, 1), (305, y), (260, 36), "", 22, "MiddleLeft"))
    return kids


def rating(name, y):
    return {"name": name, "components": [at((0, 1), (300, y), (230, 16)),
            {"type": "Slider", "minValue": 0, "maxValue": 10, "interactable": False,
             "trackColor": [0.2, 0.24, 0.35, 1], "fillColor": [1.0, 0.76, 0.15, 1],
             "handleColor": [1, 1, 1, 0]}]}


def garage_canvas(garage):
    top = panel("TopBar", (0.5, 1), (0, -55), (1860, 90), [
        label("Cash", (0, 0.5), (130, 0), (240, 60), "0$", 36, bold=True),
        label("Dp", (0, 0.5), (380, 0), (240, 60), "0Dp", 36, bold=True),
        label("Xp", (1, 0.5), (-620, 0), (240, 60), "Xp: 0", 30),
        label("Cars", (1, 0.5), (-380, 0), (220, 60), "Cars: 0", 30),
        label("Missions", (1, 0.5), (-150, 0), (260, 60), "Missions: 0", 30),
    ])
    # The vehicle's record: name, rank, engine, gearbox, drive and the three ratings out of 10. It sits
    # left of the car, below the screen's heading and clear of the browse arrow and the Back button.
    details = panel("Details", (0, 0.5), (370, 20), (440, 440),
        [label("Title", (0.5, 1), (0, -40), (400, 56), "", 36, bold=True)]
        + row("Rank", "Rank", -95) + row("Engine", "Engine", -140) + row("Gearbox", "Gearbox", -185)
        + row("Drivetrain", "Drive", -230)
        + row("Acceleration", "Acceleration", -285, rating("Acceleration", -285))
        + row("Handling", "Handling", -335, rating("Handling", -335))
        + row("Braking", "Braking", -385, rating("Braking", -385)))
    details["components"].append({"type": "GarageCarDetailController",
        "titleTextPro2": "./Details/Title", "rank": "./Details/Rank", "gearbox": "./Details/Gearbox",
        "engine": "./Details/Engine", "accelerationSlider": "./Details/Acceleration",
        "handlingSlider": "./Details/Handling", "brakingSlider": "./Details/Braking"})
    nav = [
        button("Previous", (0, 0.5), (60, -80), (90, 140), "<", [call("PreviousVehicle")], font=60),
        button("Next", (1, 0.5), (-60, -80), (90, 140), ">", [call("NextVehicle")], font=60),
    ]
    buy = panel("Buy", (1, 0), (-400, 370), (500, 380), [
        label("Heading", (0.5, 1), (0, -35), (460, 44), "Buy this vehicle", 30, bold=True),
        label("PriceCash", (0, 1), (130, -95), (220, 44), "0$", 30),
        label("PriceDp", (1, 1), (-130, -95), (220, 44), "0Dp", 30),
        button("BuyCash", (0, 1), (130, -170), (220, 80), "0$", [call("BuyVehicle", 0)], color=(0.13, 0.6, 0.3, 1)),
        button("BuyDp", (1, 1), (-130, -170), (220, 80), "0Dp", [call("BuyVehicle", 1)], color=(0.55, 0.25, 0.75, 1)),
        label("ReadyNotice", (0.5, 0), (0, 132), (460, 34), "", 21, color=[1.0, 0.76, 0.15, 1]),
        label("YourCaption", (0.5, 0), (0, 80), (460, 36), "Your balance", 22),
        label("YourCash", (0, 0), (130, 40), (220, 40), "0$", 26),
        label("YourDp", (1, 0), (-130, 40), (220, 40), "0Dp", 26),
    ])
    owned = panel("Owned", (1, 0), (-400, 370), (500, 330), [
        label("Heading", (0.5, 1), (0, -40), (460, 44), "In your garage", 30, bold=True),
        {"name": "Wallet", "components": [at((0.5, 1), (0, -100), (460, 44)),
            {"type": "CreditHolderController", "credit": "GarageCanvas/Owned/Wallet/Cash",
             "dragPoints": "GarageCanvas/Owned/Wallet/Dp"}],
         "children": [label("Cash", (0, 0.5), (110, 0), (220, 44), "", 26), label("Dp", (1, 0.5), (-110, 0), (220, 44), "", 26)]},
        button("SetOnStart", (0.5, 0), (0, 160), (420, 70), "Choose", [call("SetCarOnStartForGameManager")],
               color=(0.2, 0.35, 0.55, 1), font=30),
        button("Drive", (0.5, 0), (0, 65), (420, 90), "Drive", [call("StartDriving")], color=(0.13, 0.6, 0.3, 1), font=40),
    ])
    cooldown = panel("Cooldown", (1, 0), (-400, 370), (500, 330), [
        label("Heading", (0.5, 1), (0, -60), (460, 50), "Getting your car ready", 30, bold=True),
        label("Timer", (0.5, 0.5), (0, -10), (460, 90), "", 56, bold=True, color=[1, 0.8, 0.2, 1]),
        label("Hint", (0.5, 0), (0, 55), (460, 40), "You can drive it when the time is up", 22),
    ], active=False)
    views = panel("Views", (0.5, 0), (0, 70), (620, 100), [
        button("CarView", (0, 0.5), (110, 0), (190, 70), "Car", [call("SetTuningOption", 3)], font=28),
        button("TuningView", (0.5, 0.5), (0, 0), (190, 70), "Tuning", [call("SetTuningOption", 0)], font=28),
        button("WheelView", (1, 0.5), (-110, 0), (190, 70), "Wheels", [call("SetTuningOption", 1)], font=28),
    ])
    free = button("FreeCity", (0, 0), (200, 70), (320, 90), "Free city", [call("SetFreeCityType")],
                  color=(1, 1, 1, 1), font=32)
    reward = reward_panel(garage)

    # Scaled by the screen's height, as the menu's canvas is: a wide phone gets more room at the
    # sides, never less above and below.
    canvas = {"name": "GarageCanvas", "components": [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortOrder": 1}],
        "children": [top, details] + nav + [buy, owned, cooldown, views, free, reward]}
    return canvas


def reward_panel(garage):
    # The daily boxes: one a day for a week, collectable once the day has come. The amounts grow with
    # the day from the base amounts.
    R = "GarageCanvas/RewardPanel"
    BOX_W = 180
    boxes = []
    for day in range(1, 8):
        b = R + "/Day%d" % day
        x = (day - 4) * (BOX_W + 12)
        box_ = {"name": "Day%d" % day, "components": [at((0.5, 1), (x, -245), (BOX_W, 240)),
            {"type": "Image", "color": [1, 1, 1, 1], "rounded": True, "cornerRadius": 14},
            {"type": "Button", "onClick": [call("GetReward", target=b, comp="RewardBoxController")]},
            {"type": "RewardBoxController", "dayNumber": day, "cashReward": 300, "dragPointsReward": 15,
             "dayNumberGUI": b + "/Day", "cashGUI": b + "/Cash", "dragPointsGUI": b + "/Dp",
             "creditGUI": b + "/Credit"}],
            "children": [
                {"name": "Inner", "components": [rect((0, 0), (1, 1), size=(-12, -12)),
                    {"type": "Image", "color": [0.1, 0.12, 0.16, 1], "rounded": True, "cornerRadius": 10}]},
                label("Day", (0.5, 1), (0, -35), (BOX_W - 20, 40), "", 28, bold=True),
                label("Cash", (0.5, 0.5), (0, 45), (BOX_W - 20, 40), "", 30, bold=True, color=[0.5, 1, 0.5, 1]),
                label("Dp", (0.5, 0.5), (0, 10), (BOX_W - 20, 34), "", 24, color=[0.85, 0.7, 1, 1]),
                label("CreditCaption", (0.5, 0.5), (0, -26), (BOX_W - 20, 26), "You get", 20, color=[0.7, 0.75, 0.8, 1]),
                # Two lines: the cash, then the drag points.
                label("Credit", (0.5, 0), (0, 44), (BOX_W - 24, 62), "", 22, bold=True, color=[1.0, 0.76, 0.15, 1])]}
        boxes.append(box_)
    # The game's pages on outside services (example addresses until the real pages exist); each pays
    # once, the first time it is opened.
    LINKS = [("Instagram", "https://example.com/drivingschool/instagram", (0.75, 0.25, 0.55, 1)),
             ("Facebook", "https://example.com/drivingschool/facebook", (0.23, 0.35, 0.6, 1)),
             ("Youtube", "https://example.com/drivingschool/youtube", (0.75, 0.15, 0.15, 1)),
             ("Harrowfen", "https://example.com/drivingschool", (0.2, 0.5, 0.45, 1))]
    links = []
    for i, (kind, url, colour) in enumerate(LINKS):
        b = R + "/Links/" + kind
        x = (i - 1.5) * 330
        link = button(kind, (0.5, 0.5), (x, 0), (300, 80), kind,
                      [call("OpenLink", target=b, comp="SendToLinkController")], color=colour, font=30)
        link["components"].append({"type": "SendToLinkController", "url": url, "isReward": True,
            "cashValue": 250, "dragPointsValue": 10, "linkType": kind,
            "hideForRewarded": [b + "/Badge"], "showIfRewarded": [b + "/Done"]})
        link["children"] += [
            label("Badge", (0.5, 0), (0, -22), (300, 32), "+500$ +20Dp once", 20, color=[1.0, 0.76, 0.15, 1]),
            dict(label("Done", (0.5, 0), (0, -22), (300, 32), "Thanks for following", 20,
                       color=[0.6, 0.9, 0.6, 1]), active=False)]
        links.append(link)
    reward = panel("RewardPanel", (0.5, 0.5), (0, 0), (1420, 620), [
        label("Heading", (0.5, 1), (0, -60), (560, 60), "Daily reward", 44, bold=True),
        label("Hint", (0.5, 1), (0, -105), (900, 36), "Come back every day: a new box opens each day", 24),
        button("Close", (1, 1), (-90, -55), (140, 70), "Close", [call("CloseRewardPanel")],
               color=(0.35, 0.38, 0.45, 1), font=30, cancel=True)] + boxes + [
        label("LinksHeading", (0.5, 0), (0, 215), (900, 40), "Follow us for a one-off bonus", 26, bold=True),
        {"name": "Links", "components": [at((0.5, 0), (0, 135), (1340, 90))], "children": links},
    ], color=(0.05, 0.07, 0.1, 0.97), active=False)
    garage["components"][0]["rewardBoxes"] = [R + "/Day%d" % d for d in range(1, 8)]
    # It opens over the car screen: nothing below may show through or take a click.
    reward["components"][1]["blocksClicks"] = True
    return reward


def not_enough_money():
    return {"name": "NotEnoughMoney", "components": [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortOrder": 20},
        {"type": "SelfDestroyController", "AutoDestory": True, "waitTiming": 2.5}],
        # Below the car screen's heading, between the detail panel and the buying panel.
        "children": [panel("Panel", (0.5, 1), (0, -290), (700, 130), [
            label("Text", (0.5, 0.5), (0, 20), (660, 56), "Not enough money", 40, bold=True, color=[1, 0.45, 0.35, 1]),
            label("Hint", (0.5, 0.5), (0, -34), (660, 40), "Finish missions to earn cash and drag points", 24)],
            color=(0.1, 0.02, 0.02, 0.85))]}


# ---- Tuning: the parts on sale, their cards, the wheel designs and the tuning screen.
# Chip-tuning gains are shown a tenth as "hp" on the card, so they are given in tens.
PARTS = [  # id, name, category, subcategory, effects, cash, drag points, spec (if not generated)
    (1, "Stage 1 Remap", "ChipTuning", "AirFilter", {"powerGain": 100, "engineHeatRate": 1.05}, 400, 40, None),
    (2, "Stage 2 Remap", "ChipTuning", "AirFilter", {"powerGain": 200, "engineHeatRate": 1.12}, 900, 90, None),
    (3, "Aggressive Remap", "ChipTuning", "AirFilter",
     {"powerGain": 250, "powerMultiplication": 1.4, "isAgressivRemap": True, "engineHeatRate": 1.3}, 1600, 160, None),
    (4, "Cold Air Intake", "Engine", "AirFilter", {"powerGain": 15}, 250, 25, "+15 Nm torque"),
    (5, "High-Flow Injectors", "Engine", "Injectors", {"powerGain": 25, "engineHeatRate": 1.05}, 450, 45,
     "+25 Nm, runs warmer"),
    (6, "Turbo Kit", "Engine", "Turbo", {"powerGain": 80, "weightGain": 25, "engineHeatRate": 1.15}, 2200, 220,
     "Turbo, +80 Nm, +25 kg"),
    (7, "Intercooler", "Engine", "Intercooler", {"powerGain": 20, "engineHeatRate": 0.9}, 600, 60,
     "+20 Nm, runs cooler"),
    (8, "Alloy Radiator", "Engine", "Radiator", {"engineHeatRate": 0.8}, 350, 35, "Heats 20% slower"),
    (9, "Forged Internals", "Engine", "ForgedInternals", {"powerGain": 30, "weightGain": 5}, 1800, 180,
     "+30 Nm, +5 kg"),
    (10, "Sport Exhaust", "Engine", "Exhaust", {"powerGain": 20, "weightReduction": 6}, 700, 70, "+20 Nm, -6 kg"),
    (11, "Light Flywheel", "Transmission", "ForgedInternals", {"powerGain": 10, "weightReduction": 6}, 500, 50,
     "Quicker revs, -6 kg"),
    (12, "Race Clutch", "Transmission", "ForgedInternals", {"powerGain": 10}, 650, 65, "Holds +10 Nm"),
    (13, "Carbon Driveshaft", "Drivetrain", "ForgedInternals", {"weightReduction": 12}, 800, 80, None),
    (14, "Lowered Suspension", "Drivetrain", "Suspension", {"weightReduction": 5, "rideHight": 0.14}, 1100, 110, None),
    (15, "Comfort Suspension", "Drivetrain", "Suspension", {"weightReduction": 2, "rideHight": 0.22}, 700, 70, None),
    (16, "Off-Road Lift Kit", "Drivetrain", "Suspension", {"rideHight": 0.3}, 900, 90, None),
]


def parts_on_sale(garage):
    part_objs = []
    for pid, name, cat, sub, fx, cash, dp, _ in PARTS:
        c = {"type": "TuningOptionController", "id": pid, "denumire": name, "catTuningOption": cat,
             "subcatTuningOption": sub, "priceCash": cash, "priceDragPoints": dp}
        c.update(fx)
        part_objs.append({"name": "Part%d" % pid, "components": [c]})
    tuning_parts = {"name": "TuningParts", "children": part_objs}
    garage["components"][0]["TuningOptions"] = ["TuningParts/Part%d" % p[0] for p in PARTS]
    garage["components"][0]["clickSound"] = "click"
    garage["components"][0]["clickSoundPlayer"] = "Garage/ClickSound"
    garage["children"].append({"name": "ClickSound", "components": [
        {"type": "AudioSource", "clip": "click", "playOnAwake": False, "loop": False}]})
    return tuning_parts


CATEGORY_COLOURS = {"ChipTuning": (0.45, 0.2, 0.55, 0.92), "Engine": (0.55, 0.22, 0.18, 0.92),
                    "Transmission": (0.18, 0.4, 0.55, 0.92), "Drivetrain": (0.2, 0.45, 0.25, 0.92)}
CARD_W, CARD_H, COLS = 250, 150, 4


def tuning_cards():
    cards = []
    for i, (pid, name, cat, sub, fx, cash, dp, spec) in enumerate(PARTS):
        col, rowi = i % COLS, i // COLS
        path = "TuningCanvas/Parts/Card%d" % pid
        x = -((COLS - 1) / 2) * (CARD_W + 10) + col * (CARD_W + 10)
        y = 250 - rowi * (CARD_H + 10)
        card = panel("Card%d" % pid, (0.5, 0.5), (x, y - 30), (CARD_W, CARD_H), [
            label("Title", (0.5, 1), (0, -22), (CARD_W - 12, 30), "", 19, bold=True),
            label("Specs", (0.5, 1), (0, -54), (CARD_W - 16, 28), spec or "", 17, color=[0.85, 0.88, 0.95, 1]),
            button("BuyCash", (0, 0), (57, 32), (100, 46), "",
                   [call("InstallOption", True, target=path, comp="TuningOptionHolderController")],
                   color=(0.13, 0.6, 0.3, 1), font=20),
            button("BuyDp", (1, 0), (-57, 32), (100, 46), "",
                   [call("InstallOption", False, target=path, comp="TuningOptionHolderController")],
                   color=(0.55, 0.25, 0.75, 1), font=20),
            label("Installed", (0.5, 0), (0, 32), (CARD_W - 16, 46), "INSTALLED", 22, bold=True,
                  color=[1.0, 0.76, 0.15, 1]),
        ], color=CATEGORY_COLOURS[cat])
        card["tag"] = "TuningOptionHolder"
        card["components"].append({"type": "TuningOptionHolderController", "tuningOption": "TuningParts/Part%d" % pid,
            "garageController": "Garage", "titluOptiune": path + "/Title", "specs": path + "/Specs",
            "price": path + "/BuyCash/Label", "priceDp": path + "/BuyDp/Label", "installed": path + "/Installed",
            "buttonBunCash": path + "/BuyCash", "buttonBuyDp": path + "/BuyDp"})
        cards.append(card)
    parts_w = COLS * (CARD_W + 10) + 30
    parts_panel = panel("Parts", (1, 0.5), (-parts_w / 2 - 40, -10), (parts_w, 4 * (CARD_H + 10) + 90),
        [label("Heading", (0.5, 1), (0, -30), (parts_w - 40, 40), "Parts for your car", 28, bold=True)] + cards)
    return parts_panel


# Five wheel designs for the preview, each a model of scripts/make_assets.py (rim, spokes and
# colours differ). Each stands for a left-hand wheel (rim face toward -x); the garage mirrors it
# on the right.
def wheel_design(name, mesh):
    d, w = 0.64, 0.24
    tyre = make_vehicles.model("Wheel", mesh, [1, 1, 1, 1])
    tyre["scale"] = [w, d, d]
    return {"name": name, "children": [tyre]}


def wheel_designs():
    return [
        wheel_design("WheelClassic", "wheel_classic"),
        wheel_design("WheelFiveSpoke", "wheel_five_spoke"),
        wheel_design("WheelBlackMesh", "wheel_black_mesh"),
        wheel_design("WheelGoldRally", "wheel_gold_rally"),
        wheel_design("WheelRedDeepDish", "wheel_red_deep_dish"),
    ]


def wheel_registry(wheels):
    return {"name": "WheelRegistry", "components": [
        {"type": "ChangeableWheels", "wheels": ["@" + w["name"] for w in wheels]}]}


def tuning_canvas(parts_panel, wheels):
    # Right of the Back button and left of the parts cards.
    wheels_panel = panel("WheelPicker", (0, 0), (530, 80), (480, 110), [
        label("Caption", (0, 0.5), (80, 0), (130, 40), "Wheels", 26, bold=True),
        {"name": "Slider", "components": [at((0, 0.5), (310, 0), (300, 24)),
            {"type": "Slider", "minValue": 0, "maxValue": len(wheels) - 1, "wholeNumbers": True,
             "trackColor": [0.2, 0.24, 0.35, 1], "fillColor": [1.0, 0.76, 0.15, 1], "handleColor": [1, 1, 1, 1],
             "onValueChanged": [dict(call("ChangeWheelsBySlider"), passValue=True)]}]},
    ])
    tuning_views = panel("TuningViews", (0, 0), (530, 210), (480, 90), [
        button("PartsView", (0, 0.5), (125, 0), (220, 64), "Parts view", [call("SetTuningOption", 0)], font=26),
        button("WheelsView", (1, 0.5), (-125, 0), (220, 64), "Wheels view", [call("SetTuningOption", 1)], font=26),
    ])
    tuning_canvas = {"name": "TuningCanvas", "active": False, "components": [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortOrder": 1}],
        "children": [parts_panel, tuning_views, wheels_panel]}
    return tuning_canvas


def document():
    vehicles, lists = shown_vehicles()
    garage = garage_root(vehicles, lists)
    canvas = garage_canvas(garage)
    notice = not_enough_money()
    parts = parts_on_sale(garage)
    wheels = wheel_designs()
    return {"include": ["scenes/vehicles.json"], "templates": [notice] + wheels,
            "objects": [garage, canvas, tuning_canvas(tuning_cards(), wheels), parts, wheel_registry(wheels),
                        settings_screen.settings_screen()]}


def main():
    scenegen.write(document())


if __name__ == "__main__":
    main()
