"""The settings screen, one for the title screen (scripts/make_menu_garage.py) and the pause panel
(scripts/make_level.py): volumes, window, graphics, speed unit, touch controls and the ghost car,
plus the notice shown when the settings file could not be read. Its own canvas sits above every
other screen; the panel and the notice start hidden.

Laid out for the reference 1920x1080 scaled by height: the box is 1240 wide, so it fits a 4:3
screen (1440 reference pixels wide) as well as a wide one."""
import functools

import controls_panel
import scenegen
from scenegen import at, rect, AMBER

ROOT = "SettingsScreen"
PANEL = ROOT + "/Panel"
BOX = PANEL + "/Box"
COMP = "SettingsPanelController"
call = functools.partial(scenegen.call, target=ROOT, comp=COMP)

BOX_W, BOX_H = 1240, 940
ROW_TOP, ROW_STEP = 320, 70
CAPTION = [0.82, 0.86, 0.94, 1]
CONTROL = (0.2, 0.3, 0.48, 1)


def _caption(name, y, text):
    return scenegen.label(name + "Caption", (0.5, 0.5), (-360, y), (440, 56), text, 32, CAPTION, False,
                          "MiddleLeft")


def _slider(name, y, op):
    return [
        _caption(name, y, name + " volume"),
        {"name": name + "Slider", "components": [
            at((0.5, 0.5), (130, y), (420, 36)),
            {"type": "Slider", "minValue": 0, "maxValue": 1, "value": 1,
             "trackColor": [0.2, 0.24, 0.35, 1], "fillColor": AMBER, "handleColor": [1, 1, 1, 1],
             "onValueChanged": [dict(call(op), passValue=True)]}]},
        scenegen.label(name + "Value", (0.5, 0.5), (470, y), (160, 56), "100%", 32, [1, 1, 1, 1], True),
    ]


def _toggle(name, y, caption, op):
    return [_caption(name, y, caption),
            scenegen.button(name, (0.5, 0.5), (235, y), (560, 60), "", [call(op)], color=CONTROL, font=30)]


def _resolution(y):
    return [
        _caption("Resolution", y, "Window size"),
        scenegen.button("ResolutionPrevious", (0.5, 0.5), (-10, y), (80, 60), "<", [call("PreviousResolution")],
                        color=CONTROL, font=36),
        scenegen.label("ResolutionValue", (0.5, 0.5), (235, y), (380, 56), "1280 x 720", 32, [1, 1, 1, 1], True),
        scenegen.button("ResolutionNext", (0.5, 0.5), (480, y), (80, 60), ">", [call("NextResolution")],
                        color=CONTROL, font=36),
    ]


def settings_screen(sort_order=50):
    rows = []
    y = [ROW_TOP - i * ROW_STEP for i in range(10)]
    rows += _slider("Master", y[0], "SetMasterVolume")
    rows += _slider("Music", y[1], "SetMusicVolume")
    rows += _slider("Effects", y[2], "SetEffectsVolume")
    rows += _toggle("Display", y[3], "Display", "ToggleFullscreen")
    rows += _resolution(y[4])
    rows += _toggle("Vsync", y[5], "Vertical sync", "ToggleVsync")
    rows += _toggle("Quality", y[6], "Graphics quality", "NextQuality")
    rows += _toggle("Unit", y[7], "Speed in", "ToggleSpeedUnit")
    rows += _toggle("Touch", y[8], "Touch controls", "NextTouchControls")
    rows += _toggle("Ghost", y[9], "Ghost car", "ToggleGhost")
    footer = [
        # The rebinding screen opens over this one, on the same canvas.
        scenegen.button("ControlsButton", (0.5, 0), (-250, 70), (420, 84), "CONTROLS",
                        [controls_panel.open_call(ROOT)], color=(0.3, 0.32, 0.38, 1), font=34),
        scenegen.button("BackButton", (0.5, 0), (250, 70), (420, 84), "BACK", [call("Close")], font=34, cancel=True),
    ]
    box = scenegen.panel("Box", (0.5, 0.5), (0, 0), (BOX_W, BOX_H),
                         [scenegen.label("Title", (0.5, 1), (0, -70), (800, 80), "Settings", 56, AMBER, True)]
                         + rows + footer, color=(0.06, 0.08, 0.12, 1))
    panel = {"name": "Panel", "active": False,
             "components": [rect((0, 0), (1, 1), size=(0, 0)),
                            {"type": "Image", "color": [0, 0, 0, 0.55], "blocksClicks": True}],
             "children": [box]}
    notice = scenegen.panel("Notice", (0.5, 1), (0, -110), (1240, 150), [
        scenegen.label("Text", (0, 0.5), (470, 0), (880, 110), "", 30, [1, 0.85, 0.6, 1], False, "MiddleLeft"),
        scenegen.button("OkButton", (1, 0.5), (-130, 0), (200, 84), "OK", [call("CloseNotice")], font=34),
    ], color=(0.35, 0.12, 0.06, 0.95), active=False)
    values = {"masterValue": BOX + "/MasterValue", "musicValue": BOX + "/MusicValue",
              "effectsValue": BOX + "/EffectsValue", "displayValue": BOX + "/Display/Label",
              "resolutionValue": BOX + "/ResolutionValue", "vsyncValue": BOX + "/Vsync/Label",
              "qualityValue": BOX + "/Quality/Label", "unitValue": BOX + "/Unit/Label",
              "touchValue": BOX + "/Touch/Label", "ghostValue": BOX + "/Ghost/Label"}
    controller = {"type": COMP, "panel": PANEL, "masterSlider": BOX + "/MasterSlider",
                  "musicSlider": BOX + "/MusicSlider", "effectsSlider": BOX + "/EffectsSlider"}
    controller.update(values)
    controller.update({"notice": ROOT + "/Notice", "noticeText": ROOT + "/Notice/Text"})
    return {"name": ROOT, "components": [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 1, "sortOrder": sort_order},
        controller], "children": [panel, notice, controls_panel.controls_panel(ROOT)]}


def open_call():
    """The call that opens the screen, for a button elsewhere."""
    return call("Open")
