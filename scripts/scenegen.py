"""What the scene generators share: the scene files they write, the helpers they used to copy
from each other, and the one writer every scene file goes through.

The writer lays a scene out for review: each object is a block with a line per property, its
components one per line (a long one as a block of its own), arrays of numbers always inline.
An object's own properties come in a fixed order (name, template, ..., set, components,
children) whatever order a generator builds them in; a component's fields keep the order they
were written in, which is the order the loader sets them. So one number changed in a generator
is one line changed in its scene.
"""
import json
import sys

# Each generated scene and the script that writes it (to standard output); scripts/checks/scenes.py
# holds the files in data/scenes/ to these.
SCENES = [
    ("vehicles.json", "make_vehicles.py"),
    ("menu_garage.json", "make_menu_garage.py"),
    ("level.json", "make_level.py"),
    ("traffic_demo.json", "make_traffic.py"),
]


TRIGGER_LAYER = 2   # zones and corner points: the wheels' and the traffic's rays look through them
AMBER = [1.0, 0.76, 0.15, 1]   # the screens' highlight: titles, timers, what is on offer


def r3(v):
    """A position or size rounded to the millimetre."""
    return [round(float(x), 3) for x in v]


def model(name, mesh, pos=(0, 0, 0), color=(1, 1, 1, 1), yaw=0, scale=None, emission=None):
    # A model from data/models (scripts/make_assets.py); the unit cube stands in without it.
    m = {"colors": {"_Color": list(color)}}
    if emission:
        m["colors"]["_EmissionColor"] = list(emission)
    o = {"name": name, "position": r3(pos),
         "components": [{"type": "MeshRenderer", "shape": "Cube", "mesh": mesh, "material": m}]}
    if yaw:
        o["rotation"] = [0, round(yaw, 3), 0]
    if scale:
        o["scale"] = r3(scale)
    return o


def flat(name, pos, size, color, yaw=0):
    # Painted or surfaced areas: no collider, a hair above what they lie on.
    o = {"name": name, "position": r3(pos), "scale": r3(size),
         "components": [{"type": "MeshRenderer", "shape": "Cube",
                         "material": {"colors": {"_Color": color}}}]}
    if yaw:
        o["rotation"] = [0, yaw, 0]
    return o


def rect(amin, amax, pos=(0, 0), size=(100, 100), pivot=(0.5, 0.5)):
    """A screen element's rectangle: anchors in the parent's fractions, position and size in
    reference pixels."""
    return {"type": "UiRect", "anchorMin": list(amin), "anchorMax": list(amax), "pivot": list(pivot),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def at(anchor, pos, size):
    return rect(anchor, anchor, pos, size)


def ring_and_beacon(color, diameter, height):
    """A target on the road: a glowing ring of `diameter` metres round it and a glowing post
    `height` metres tall above it, seen from afar."""
    material = {"colors": {"_Color": color, "_EmissionColor": color}}
    return [{"name": "Ring", "position": [0, 0.03, 0], "scale": [diameter, 0.02, diameter],
             "components": [{"type": "MeshRenderer", "shape": "Cylinder", "material": material}]},
            {"name": "Beacon", "position": [0, height, 0], "scale": [0.5, height, 0.5],
             "components": [{"type": "MeshRenderer", "shape": "Cylinder", "material": material}]}]


def label(name, anchor, pos, size, text="", font=32, color=None, bold=False, align="MiddleCenter"):
    c = {"type": "TextLabel", "text": text, "fontSize": font, "bold": bold, "alignment": align}
    if color:
        c["color"] = color
    return {"name": name, "components": [at(anchor, pos, size), c]}


def call(op, arg=None, *, target, comp):
    """A button's or slider's call of `op` on component `comp` of the object at `target`; each
    screen binds its own target and component (functools.partial) as the defaults."""
    b = {"target": target, "component": comp, "operation": op}
    if arg is not None:
        b["argument"] = arg
    return b


def button(name, anchor, pos, size, text, calls, color=(0.16, 0.45, 0.85, 1), font=34, active=True, cancel=False):
    """`cancel`: the screen's back, close or continue button, which Esc and the controller's B press."""
    b = {"type": "Button", "onClick": calls}
    if cancel:
        b["cancel"] = True
    o = {"name": name, "components": [at(anchor, pos, size),
                                      {"type": "Image", "color": list(color), "rounded": True, "cornerRadius": 14},
                                      b],
         "children": [{"name": "Label", "components": [rect((0, 0), (1, 1), size=(0, 0)),
                                                        {"type": "TextLabel", "text": text, "fontSize": font, "bold": True}]}]}
    if not active:
        o["active"] = False
    return o


def panel(name, anchor, pos, size, children, color=(0.05, 0.07, 0.1, 0.85), active=True, blocks=False):
    """A rounded backing; `blocks` keeps clicks from the screen below."""
    img = {"type": "Image", "color": list(color), "rounded": True, "cornerRadius": 18}
    if blocks:
        img["blocksClicks"] = True
    o = {"name": name, "components": [at(anchor, pos, size), img], "children": children}
    if not active:
        o["active"] = False
    return o


# ---------------------------------------------------------------- the writer
WIDTH = 100    # a component, list or table longer than this on one line is written as a block
INDENT = " "

FIRST = ("name", "template", "tag", "layer", "active", "keepAcrossLoads", "position", "rotation",
         "scale")
LAST = ("set", "components", "children")


def _inline(v):
    return json.dumps(v, separators=(", ", ": "))


def _numbers(v):
    if isinstance(v, list):
        return all(_numbers(x) for x in v)
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def _object_keys(o):
    rest = [k for k in o if k not in FIRST and k not in LAST]
    return [k for k in FIRST if k in o] + rest + [k for k in LAST if k in o]


def _component_keys(c):
    return (["type"] if "type" in c else []) + [k for k in c if k != "type"]


def _block(lines, pad, opening, entries, closing):
    # `entries` are (prefix, writer) pairs; a writer appends the value's lines after the prefix.
    if not entries:
        lines[-1] += opening + closing
        return
    lines[-1] += opening
    for i, (prefix, write) in enumerate(entries):
        lines.append(pad + INDENT + prefix)
        write(pad + INDENT)
        if i + 1 < len(entries):
            lines[-1] += ","
    lines.append(pad + closing)


def _value(lines, pad, v):
    text = _inline(v)
    if _numbers(v) or not isinstance(v, (list, dict)) or len(text) <= WIDTH:
        lines[-1] += text
    elif isinstance(v, dict):
        _block(lines, pad, "{", [(_inline(k) + ": ", lambda p, x=v[k]: _value(lines, p, x)) for k in v], "}")
    else:
        _block(lines, pad, "[", [("", lambda p, x=x: _value(lines, p, x)) for x in v], "]")


def _component(lines, pad, c):
    text = _inline(c)
    if len(text) <= WIDTH:
        lines[-1] += text
    else:
        _block(lines, pad, "{", [(_inline(k) + ": ", lambda p, x=c[k]: _value(lines, p, x))
                                 for k in _component_keys(c)], "}")


def _list(lines, pad, items, write):
    _block(lines, pad, "[", [("", lambda p, x=x: write(lines, p, x)) for x in items], "]")


def _object(lines, pad, o):
    entries = []
    for k in _object_keys(o):
        v = o[k]
        if k == "children" and isinstance(v, list):
            entries.append((_inline(k) + ": ", lambda p, v=v: _list(lines, p, v, _object)))
        elif k == "components" and isinstance(v, list):
            entries.append((_inline(k) + ": ", lambda p, v=v: _list(lines, p, v, _component)))
        else:
            entries.append((_inline(k) + ": ", lambda p, v=v: _value(lines, p, v)))
    _block(lines, pad, "{", entries, "}")


def dumps(doc):
    """The scene document `doc` ({"include", "templates", "objects", "set"}) as the text of its file."""
    lines = [""]
    entries = []
    for k, v in doc.items():
        if k in ("templates", "objects") and isinstance(v, list):
            entries.append((_inline(k) + ": ", lambda p, v=v: _list(lines, p, v, _object)))
        else:
            entries.append((_inline(k) + ": ", lambda p, v=v: _value(lines, p, v)))
    _block(lines, "", "{", entries, "}")
    return "\n".join(lines) + "\n"


def write(doc, out=None):
    """Writes the scene to standard output, where each generator's README command sends it."""
    (out or sys.stdout).write(dumps(doc))
