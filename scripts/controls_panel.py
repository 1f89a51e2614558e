"""The controls screen, shared by the menu and the level: a row per input action with its two
keys and its controller button, each a button that waits for the next key; Reset and Back.
Its component is game/frontend/ControlsPanelController."""
import functools

import scenegen
from scenegen import at, button, label, rect

# The input actions in the engine's order (engine/input/Input.cpp), as the rows show them.
ACTIONS = [
    ("Throttle", "Accelerate"), ("Brake", "Brake, reverse when stopped"), ("SteerLeft", "Steer left"),
    ("SteerRight", "Steer right"), ("Handbrake", "Handbrake"), ("CameraChange", "Change camera"),
    ("Lights", "Lights"), ("IndicatorLeft", "Left indicator"), ("IndicatorRight", "Right indicator"),
    ("Hazards", "Hazard lights"), ("Nitrous", "Nitrous"), ("Pause", "Pause"), ("Screenshot", "Screenshot"),
    ("Help", "Show or hide these keys"), ("Ghost", "Show or hide the best run's ghost"),
    ("Park", "Park in the bay"),
]
GREY = [0.7, 0.75, 0.8, 1]
SLOT = (0.14, 0.2, 0.3, 1)
COLUMNS = [("Key1", "key 0", -40, 250), ("Key2", "key 1", 240, 250), ("Pad", "pad 0", 540, 300)]
TOP, STEP = -170, 44


def controls_panel(parent):
    """The panel, inactive, under the object at path `parent` (the canvas it draws on)."""
    me = f"{parent}/ControlsPanel"
    call = functools.partial(scenegen.call, target=me, comp="ControlsPanelController")
    rows = []
    for i, (action, words) in enumerate(ACTIONS):
        y = TOP - i * STEP
        slots = [button(slot, (0.5, 1), (x, y), (w, 40), "-", [call("Choose", f"{action} {place}")],
                        color=SLOT, font=24) for slot, place, x, w in COLUMNS]
        rows.append({"name": action, "components": [rect((0, 0), (1, 1), size=(0, 0))],
                     "children": [label("Does", (0.5, 1), (-470, y), (440, 40), words, 26, None, False,
                                        "MiddleLeft")] + slots})
    headings = [label("ActionHeading", (0.5, 1), (-470, -120), (440, 44), "Action", 26, GREY, True, "MiddleLeft")]
    headings += [label(f"{slot}Heading", (0.5, 1), (x, -120), (w, 44), text, 26, GREY, True)
                 for (slot, _, x, w), text in zip(COLUMNS, ["Key", "Second key", "Controller"])]
    box = scenegen.panel("Box", (0.5, 0.5), (0, 0), (1560, 1040), [
        label("Title", (0.5, 1), (0, -60), (900, 70), "Controls", 54, scenegen.AMBER, True),
        *headings, *rows,
        label("Notice", (0.5, 0), (0, 140), (1400, 44), "", 26, GREY),
        button("ResetButton", (0.5, 0), (-200, 70), (320, 80), "RESET", [call("ResetAll")],
               color=(0.85, 0.5, 0.1, 1), font=30),
        button("BackButton", (0.5, 0), (200, 70), (320, 80), "BACK", [call("Close")], font=30, cancel=True),
    ], color=(0.06, 0.08, 0.12, 1))
    return {"name": "ControlsPanel", "active": False,
            "components": [rect((0, 0), (1, 1), size=(0, 0)),
                           {"type": "Image", "color": [0, 0, 0, 0.55], "blocksClicks": True},
                           {"type": "ControlsPanelController", "rows": [f"{me}/Box/{a}" for a, _ in ACTIONS],
                            "notice": f"{me}/Box/Notice"}],
            "children": [box]}


def open_call(parent):
    """A button's call that opens the panel under `parent`."""
    return scenegen.call("Open", target=f"{parent}/ControlsPanel", comp="ControlsPanelController")
