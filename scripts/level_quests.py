# The free city's parking quests, added to the level by make_level.py: quest points on the
# streets, each with a kerbside bay elsewhere in town (hidden until the quest is accepted, four
# corner markers and a beacon to find it), taxi stands where a passenger waits for a taxi, the
# quest, finish and taxi finish modal templates, the quest manager and the mission panel's
# finish-parking button. Points and stands are the free city's: the level switches them on there
# only. The manager has an object of its own, since it is kept across scene loads and the
# points are not.
#
# A quest's time budget is in counter units (0.025 a frame, 1.5 a second at 60 frames a
# second): the street distance at 8 m/s, which traffic and junctions allow, plus 20 s to find
# the bay and park. The cash per corner grows with the distance.
import functools
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenegen  # noqa: E402
from scenegen import r3, rect, model, flat, label, button, panel, ring_and_beacon  # noqa: E402
from scenegen import AMBER, TRIGGER_LAYER  # noqa: E402

QUEST_MODAL = "QuestModal"
FINISH_MODAL = "FinishQuestModal"
TAXI_FINISH_MODAL = "FinishTaxiQuestModal"
CRUISE = 8.0     # m/s through town
SLACK = 20.0     # s to find the bay and park in it
UNITS_PER_S = 1.5


def quest_values(point, bay):
    d = abs(point[0] - bay[0]) + abs(point[1] - bay[1])   # the streets run on a grid
    budget = round((d / CRUISE + SLACK) * UNITS_PER_S / 5) * 5
    offer = int(round((20 + d / 10) / 5) * 5)
    return budget, offer, d


def taxi_fare(stand, place):
    # What a perfect parking over the same distance pays: four corners' worth.
    return 4 * quest_values(stand, place)[1]


def add(objects, templates, canvas, roads, lane, kerb, map_mark):
    """Adds the quests to the level's objects and templates and to its driving screen `canvas`.
    `roads` are the town's three street centre lines, `lane` and `kerb` a lane's and a kerbside
    bay's offsets from a centre line; `map_mark(color)` makes a target's mark on the minimap."""
    quest_points(objects, roads, lane, kerb, map_mark)
    quest_modals(templates)
    quest_dashboard(canvas)
    taxi_passengers(objects)
    taxi_stands(objects, roads, lane, map_mark)
    # The finish-parking button is the driving screen's (buttonCasiCanvasController.FinishParking).


def quest_points(objects, roads, lane, kerb, map_mark):
    # (point on a lane, bay centre, bay yaw): points and bays keep clear of the lamps.
    a, b, c = roads
    quests = [
        ((b + lane, -35), (c + kerb, 60), 0),  # clear of the free-city start at (kerb, -45)
        ((c + lane, -60), (a + kerb, 40), 0),
        ((a + lane, -60), (b + kerb, 60), 0),
        ((-55, b - lane), (55, c - kerb), 90),
        ((55, a - lane), (-55, b - kerb), 90),
        ((-55, c - lane), (c + kerb, -60), 0),
        ((55, c - lane), (a + kerb, -60), 0),
        ((a + lane, 55), (55, a - kerb), 90),
        ((c + lane, 55), (-55, c - kerb), 90),
    ]
    objects.append({"name": "QuestManager", "components": [
        {"type": "QuestManagaer", "UiQuestModal": "@" + QUEST_MODAL, "UiFinishQuestModal": "@" + FINISH_MODAL,
         "UiFinishTaxiQuestModal": "@" + TAXI_FINISH_MODAL}]})
    root = {"name": "Quests", "active": False, "children": []}
    Q = root["children"]
    for n, (pt, bay, yaw) in enumerate(quests, start=1):
        budget, offer, _ = quest_values(pt, bay)
        name = f"Quest{n}"
        base = f"Quests/{name}"
        corners = []
        for i, (u, v) in enumerate([(-0.55, 1.7), (0.55, 1.7), (-0.55, -1.7), (0.55, -1.7)], start=1):
            corners.append({"name": f"PP{i}", "layer": TRIGGER_LAYER, "position": [u, 0.6, v],
                            "components": [{"type": "BoxCollider", "size": [0.5, 1.2, 0.5], "isTrigger": True},
                                           {"type": "ParkingPoint", "ppNumber": i}],
                            "children": [flat("Post", (0, -0.5, 0), (0.18, 0.2, 0.18), AMBER)]})
        bay_obj = {"name": "Bay", "active": False, "position": r3((bay[0], 0, bay[1])), "rotation": [0, yaw, 0],
                   "children": [
                       model("Marking", "parking_bay", color=[0.95, 0.55, 0.1, 1]),
                       flat("Beacon", (0, 9, 0), (0.5, 14, 0.5), [1.0, 0.6, 0.1, 1])] + corners
                   + [map_mark([1.0, 0.6, 0.1, 1])]}
        point = {"name": "Point", "layer": TRIGGER_LAYER, "position": r3((pt[0], 0.8, pt[1])),
                 "components": [{"type": "BoxCollider", "size": [7, 2.5, 7], "isTrigger": True},
                                {"type": "QuestController", "qustNumber": n, "timeToElaps": budget,
                                 "offer": offer, "parkLocation": base + "/Bay", "parkingInstance": base + "/Bay",
                                 "parkingPoints": [f"{base}/Bay/PP{i}" for i in range(1, 5)]}],
                 "children": [flat("Pad", (0, -0.77, 0), (6, 0.02, 6), [0.2, 0.85, 0.95, 1]),
                              flat("Pillar", (0, 3, 0), (0.4, 6, 0.4), [0.2, 0.85, 0.95, 1])]}
        Q.append({"name": name, "children": [point, bay_obj]})
    objects.append(root)
    level = next(o for o in objects if o["name"] == "LevelController")
    level["components"][0]["freeCityObjects"] += ["Quests", "TaxiStands"]


def quest_modals(templates):
    # The modals: each a copy of its template with its own canvas above the mission panel.
    def modal_template(name, title, children, size):
        return {"name": name, "active": False,
                "components": [{"type": "Canvas", "referenceResolution": [1920, 1080], "sortOrder": 20},
                               children.pop(0)],
                "children": [{"name": "Dim", "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                                            {"type": "Image", "color": [0, 0, 0, 0.45], "blocksClicks": True}],
                              "children": [panel("Box", (0.5, 0.5), (0, 0), size,
                                                 [label("Title", (0.5, 1), (0, -60), (820, 70), title, 52, AMBER, True)]
                                                 + children, color=(0.06, 0.08, 0.12, 0.94))]}]}

    me = functools.partial(scenegen.call, target="./", comp="UiQuestController")

    box_path = "./Dim/Box/"
    quest_modal = modal_template(QUEST_MODAL, "Parking quest", [
        {"type": "UiQuestController", "YesUiBtn": box_path + "YesButton", "NoUiBtn": box_path + "NoButton",
         "QuestNr": box_path + "QuestNr", "Time": box_path + "Time", "Offer": box_path + "Offer"},
        label("QuestNr", (0.5, 1), (0, -140), (820, 60), "", 40, None, True),
        label("TimeCaption", (0.5, 0.5), (-180, 40), (320, 60), "Time", 34, [0.7, 0.75, 0.8, 1]),
        label("Time", (0.5, 0.5), (150, 40), (320, 60), "", 44, None, True, "MiddleLeft"),
        label("OfferCaption", (0.5, 0.5), (-180, -30), (320, 60), "Up to", 34, [0.7, 0.75, 0.8, 1]),
        label("Offer", (0.5, 0.5), (150, -30), (320, 60), "", 44, [0.45, 0.9, 0.45, 1], True, "MiddleLeft"),
        button("YesButton", (0.5, 0), (-190, 90), (320, 100), "ACCEPT", [], color=(0.15, 0.65, 0.3, 1)),
        button("NoButton", (0.5, 0), (190, 90), (320, 100), "NO THANKS", [], color=(0.3, 0.32, 0.38, 1),
               cancel=True)],
        (900, 560))
    def result_modal(name, title, subtitle, taxi):
        # The quest's and the taxi stand's finish: the result and its double, taken as shown.
        # The double follows a rewarded advert; the manager closes the modal on its reward.
        return modal_template(name, title, [
            {"type": "UiQuestController", "isRewardModal": True, **({"isTaxi": True} if taxi else {}),
             "resultOffer": box_path + "Result", "doubleOffer": box_path + "Double",
             "subTitle": box_path + "SubTitle"},
            label("SubTitle", (0.5, 1), (0, -140), (820, 60), subtitle, 30),
            label("ResultCaption", (0.5, 0.5), (-180, 40), (320, 60), "Reward", 34, [0.7, 0.75, 0.8, 1]),
            label("Result", (0.5, 0.5), (150, 40), (320, 60), "", 48, [0.45, 0.9, 0.45, 1], True, "MiddleLeft"),
            label("DoubleCaption", (0.5, 0.5), (-180, -30), (320, 60), "Doubled", 34, [0.7, 0.75, 0.8, 1]),
            label("Double", (0.5, 0.5), (150, -30), (320, 60), "", 48, [0.95, 0.6, 0.1, 1], True, "MiddleLeft"),
            button("TakeButton", (0.5, 0), (-190, 90), (320, 100), "COLLECT",
                   [me("FinishParkingQuest", False), me("Close")], color=(0.15, 0.65, 0.3, 1), cancel=True),
            button("DoubleButton", (0.5, 0), (190, 90), (320, 100), "COLLECT x2",
                   [me("FinishParkingQuest", True)], color=(0.85, 0.5, 0.1, 1))],
            (900, 560))

    finish_modal = result_modal(FINISH_MODAL, "Quest finished",
                                "Your parking is judged by the corners you cover.", False)
    taxi_finish_modal = result_modal(TAXI_FINISH_MODAL, "Fare complete", "", True)
    templates += [quest_modal, finish_modal, taxi_finish_modal]


def quest_dashboard(canvas):
    # The quest countdown ("Time Left: 59.'s") is longer than the mission's "99": a wider timer
    # box with a smaller font keeps it inside, the box's left edge where it was.
    timer_box = next(o for o in canvas["children"] if o["name"] == "TimerBox")
    timer_box["components"][0].update(anchoredPosition=[220, -70], sizeDelta=[380, 100])
    timer = next(o for o in timer_box["children"] if o["name"] == "Timer")
    timer["components"][0]["sizeDelta"] = [360, 60]
    timer["components"][1].update(fontSize=42, wrap=False)

    # The dashboard's taxi trip: the fare of a taxi on screen, beside the timer (below it the
    # minimap would cover it); it switches itself off for any other vehicle.
    canvas["children"].append(
        {"name": "TaxiTrip", "components": [{"type": "TaxiTripDisplay", "taxiTrip": "CasyCanvas/TaxiTrip",
                                             "tripPrice": "CasyCanvas/TaxiTrip/Price"}],
         "children": [panel("Trip", (0, 1), (610, -70), (380, 100), [
             label("Caption", (0.5, 0.5), (0, 28), (220, 36), "FARE", 24, [0.7, 0.75, 0.8, 1], True)]),
             label("Price", (0, 1), (610, -82), (360, 60), "0.00$", 44, AMBER, True)]})


# A taxi passenger, and the parts of one.
def part(name, shape, pos, size, color):
    return {"name": name, "position": r3(pos), "scale": r3(size),
            "components": [{"type": "MeshRenderer", "shape": shape, "material": {"colors": {"_Color": color}}}]}


def figure(name, pos, active=True):
    o = {"name": name, "position": r3(pos),
         "components": [{"type": "Animator"}, {"type": "ClientTaxiAnimationController"}],
         "children": [part("Torso", "Capsule", (0, 0.9, 0), (0.45, 0.9, 0.35), [0.6, 0.25, 0.2, 1]),
                      part("Head", "Sphere", (0, 1.75, 0), (0.28, 0.3, 0.28), [0.92, 0.74, 0.6, 1])]}
    if not active:
        o["active"] = False
    return o


# Taxi passengers: one waits at each fare's pick-up (hidden with it when the fare starts and
# rides in the taxi), another stands at the drop-off once the fare ends.
def taxi_passengers(objects):
    tracks = next(o for o in objects if o["name"] == "Tracks")
    for t in tracks["children"]:
        if not t["name"].startswith("Taxi"):
            continue
        kids = {c["name"]: c for c in t["children"]}
        kids["PickUp"]["children"].append(figure("Client", (2.6, 0, 0)))
        dx, _, dz = kids["DropOff"]["position"]
        t["children"].append(figure("Arrived", (dx + 2.6, 0, dz), active=False))


def taxi_stands(objects, roads, lane, map_mark):
    # Taxi stands: a passenger waits at each for a taxi and asks for one of the town's places,
    # all on the kerb of a north-south street (the passenger steps out on the right).
    a, b, c = roads
    places = [(c + lane, 30), (b + lane, 40), (b + lane, 80)]
    stands = [((b + lane, -20), 0), ((c + lane, -115), 1), ((a + lane, 20), 2)]
    stand_root = {"name": "TaxiStands", "active": False,
                  "components": [{"type": "TaxiClientDestinationController",
                                  "spawnablePos": "TaxiStands/Destinations"}],
                  "children": [{"name": "Destinations", "children": [
                      {"name": f"D{i}", "position": r3((x, 0, z))} for i, (x, z) in enumerate(places)]}]}
    TAXI_YELLOW = [1.0, 0.82, 0.1, 1]
    for n, (pos, dest) in enumerate(stands, start=1):
        base = f"TaxiStands/Stand{n}"
        ring = [0.95, 0.6, 0.1, 1]
        drop = {"name": "DropOff", "active": False, "children": ring_and_beacon(ring, 5, 6) + [map_mark(ring)]}
        stand_root["children"].append({
            "name": f"Stand{n}", "layer": TRIGGER_LAYER, "position": r3((pos[0], 0.8, pos[1])),
            "components": [{"type": "BoxCollider", "size": [7, 2.5, 7], "isTrigger": True},
                           {"type": "TaxiQuestController", "fare": taxi_fare(pos, places[dest]),
                            "client": base + "/Client", "destinations": "TaxiStands", "destinationIndex": dest,
                            "dropOff": base + "/DropOff", "arrived": base + "/Arrived"}],
            "children": [flat("Pad", (0, -0.77, 0), (6, 0.02, 6), TAXI_YELLOW),
                         flat("Sign", (2.6, 1.2, -1.2), (0.15, 4, 0.15), TAXI_YELLOW),
                         figure("Client", (2.6, -0.8, 0)), figure("Arrived", (2.6, -0.8, 0), active=False), drop]})
    objects.append(stand_root)
