/*
 * Connects the settings screen to the shared player settings. Each control goes through Change,
 * which copies the values, edits the copy, sets it back and redraws the widgets. Refresh notes the
 * revision it has drawn, and PerFrame redraws when the settings have moved past it. Choices apply
 * at once but are stored when Close runs. The settings service is required here, while the store
 * and the input service may be absent.
 */
#include "game/frontend/SettingsPanelController.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/platform/PlayerSettingsStore.h"
#include "engine/scene/World.h"

namespace game {

namespace {

using engine::PlayerSettingsValues;

void Show(const SettingsPanelController::Label& label, const std::string& text) {
    if (label) label->SetText(text);
}

// Rounds to the nearest whole percent: 0.426 shows as 43%.
std::string Percent(float share) {
    return engine::text::Int(static_cast<int64_t>(std::lround(share * 100))) + "%";
}

std::string OnOff(bool on) {
    return on ? "On" : "Off";
}

// "1280x720" as a width and a height; nothing for anything else.
bool ParseSize(const std::string& text, int32_t& width, int32_t& height) {
    // For "1280x720" the x is at index 4, and each number must fill its side exactly. Spaces, a
    // missing number, trailing text or a value too large for 32 bits all fail. The outputs may
    // already be written on failure, so use them only when this returns true.
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    const char* begin = text.data();
    auto w = std::from_chars(begin, begin + x, width);
    auto h = std::from_chars(begin + x + 1, begin + text.size(), height);
    return w.ec == std::errc() && w.ptr == begin + x && h.ec == std::errc() &&
           h.ptr == begin + text.size() && width > 0 && height > 0;
}

}  // namespace

engine::PlayerSettings& SettingsPanelController::Settings() {
    return GetWorld().Service<engine::PlayerSettings>();
}

void SettingsPanelController::FirstFrame() {
    // Done even if the panel starts hidden, so its widgets already hold the real values.
    Refresh();
    // Said once per run, wherever the screen first comes up.
    if (auto* store = GetWorld().FindService<engine::PlayerSettingsStore>())
        if (std::string text = store->TakeNotice(); !text.empty() && notice) {
            Show(noticeText, text);
            notice->SetActive(true);
        }
}

void SettingsPanelController::PerFrame() {
    // A hidden panel does no work; changes missed meanwhile are picked up by the Refresh in Open.
    if (!panel || !panel->ActiveInHierarchy()) return;
    // The pause key leaves the screen as it leaves the pause panel below it.
    if (const auto* input = GetWorld().FindService<engine::Input>();
        input && input->Pressed(engine::InputAction::Pause)) {
        // Closing through the same method as the button means that the pause key stores the
        // choices too.
        Close();
        return;
    }
    // Changes made elsewhere (F11, another screen) show here too.
    if (Settings().Revision() != shownRevision_) Refresh();
}

void SettingsPanelController::Open() {
    if (panel) panel->SetActive(true);
    Refresh();
}

void SettingsPanelController::Close() {
    if (panel) panel->SetActive(false);
    // Leaving the screen is the moment the player expects the choices kept.
    if (auto* store = GetWorld().FindService<engine::PlayerSettingsStore>()) store->SaveIfChanged();
}

// The edit works on a copy and reaches the settings in a single Set, so a half-edited state is
// never visible to others. The Refresh afterwards also records the new revision, which keeps
// PerFrame from drawing the same change again.
void SettingsPanelController::Change(const std::function<void(PlayerSettingsValues&)>& edit) {
    engine::PlayerSettings& settings = Settings();
    PlayerSettingsValues v = settings.Values();
    edit(v);
    settings.Set(v);
    Refresh();
}

void SettingsPanelController::SetMasterVolume(float value) {
    // Clamped to the 0 to 1 range, so a slider value of 1.3 is stored as 1.
    Change([value](PlayerSettingsValues& v) { v.masterVolume = engine::Clamp01(value); });
}

void SettingsPanelController::SetMusicVolume(float value) {
    Change([value](PlayerSettingsValues& v) { v.musicVolume = engine::Clamp01(value); });
}

void SettingsPanelController::SetEffectsVolume(float value) {
    Change([value](PlayerSettingsValues& v) { v.effectsVolume = engine::Clamp01(value); });
}

void SettingsPanelController::ToggleFullscreen() {
    Change([](PlayerSettingsValues& v) { v.fullscreen = !v.fullscreen; });
}

void SettingsPanelController::NextResolution() {
    StepResolution(1);
}

void SettingsPanelController::PreviousResolution() {
    StepResolution(-1);
}

// Steps through the listed sizes in list order, wrapping at both ends. Entries that do not parse
// are left out, and with none left the press does nothing.
void SettingsPanelController::StepResolution(int step) {
    std::vector<std::pair<int32_t, int32_t>> sizes;
    for (const std::string& r : resolutions)
        if (int32_t w, h; ParseSize(r, w, h)) sizes.emplace_back(w, h);
    if (sizes.empty()) return;
    const PlayerSettingsValues& now = Settings().Values();
    const auto current = std::pair{now.windowWidth, now.windowHeight};
    auto at = std::ranges::find(sizes, current);
    size_t next;
    if (at != sizes.end()) {
        // Signed, because stepping back from the first entry gives -1, and C++ keeps the sign in a
        // remainder. Adding the count first avoids that: with three sizes, (0 - 1 + 3) % 3 is 2
        // and (2 + 1 + 3) % 3 is 0.
        const auto n = static_cast<long>(sizes.size());
        next = static_cast<size_t>(((at - sizes.begin()) + step + n) % n);
    } else {
        // A size of the player's own (from the file): the next listed one by area.
        auto area = [](auto s) { return int64_t{s.first} * s.second; };
        // The wrap-round answer if no listed size is larger, or smaller when stepping back. Areas
        // are computed in 64 bits, so big sizes cannot overflow.
        next = step > 0 ? 0 : sizes.size() - 1;
        for (size_t i = 0; i < sizes.size(); ++i) {
            // Walks from the front when stepping up and from the back when stepping down, so the
            // first hit is the nearest size only if the list is ordered from small to large. From
            // 1500x900, with 1280x720 and 1920x1080 listed, up gives the second and down the
            // first.
            const size_t j = step > 0 ? i : sizes.size() - 1 - i;
            if (step > 0 ? area(sizes[j]) > area(current) : area(sizes[j]) < area(current)) {
                next = j;
                break;
            }
        }
    }
    const auto [w, h] = sizes[next];
    // Only the window size is edited; the fullscreen choice stays as it is.
    Change([w, h](PlayerSettingsValues& v) {
        v.windowWidth = w;
        v.windowHeight = h;
    });
}

void SettingsPanelController::ToggleVsync() {
    Change([](PlayerSettingsValues& v) { v.vsync = !v.vsync; });
}

void SettingsPanelController::NextQuality() {
    Change([](PlayerSettingsValues& v) {
        // Goes 0, 1, 2 and back to 0. The 3 has to match the number of names in Refresh, so a
        // further quality level means changing both.
        v.quality = engine::GraphicsQuality((static_cast<int>(v.quality) + 1) % 3);
    });
}

void SettingsPanelController::ToggleSpeedUnit() {
    Change([](PlayerSettingsValues& v) {
        v.speedUnit =
            v.speedUnit == engine::SpeedUnit::Kmh ? engine::SpeedUnit::Mph : engine::SpeedUnit::Kmh;
    });
}

void SettingsPanelController::NextTouchControls() {
    // In the order the player reads them: automatic, on, off.
    Change([](PlayerSettingsValues& v) {
        // The cycle relies on the enum's numeric order, which the names in Refresh follow as well.
        v.touchControls = engine::TouchControls((static_cast<int>(v.touchControls) + 1) % 3);
    });
}

void SettingsPanelController::ToggleGhost() {
    Change([](PlayerSettingsValues& v) { v.ghost = !v.ghost; });
}

void SettingsPanelController::CloseNotice() {
    if (notice) notice->SetActive(false);
}

// Only switches objects on. A path that finds nothing is written to the log and changes nothing,
// so a wrong path in the scene can be traced.
void SettingsPanelController::ActivateObject(std::string path) {
    engine::World& world = GetWorld();
    if (engine::SceneObject* o = world.Find(path))
        o->SetActive(true);
    else
        world.GetLog().Write("SettingsPanelController: no " + path + " in this scene");
}

void SettingsPanelController::Refresh() {
    engine::PlayerSettings& settings = Settings();
    // Recorded as the values are read, so any later change gives a different revision and triggers
    // a redraw.
    shownRevision_ = settings.Revision();
    const PlayerSettingsValues& v = settings.Values();
    // Set without notifying, since a notification would come back through the volume setters into
    // Change and from there into this method again.
    if (masterSlider) masterSlider->SetValueWithoutNotify(v.masterVolume);
    if (musicSlider) musicSlider->SetValueWithoutNotify(v.musicVolume);
    if (effectsSlider) effectsSlider->SetValueWithoutNotify(v.effectsVolume);
    Show(masterValue, Percent(v.masterVolume));
    Show(musicValue, Percent(v.musicVolume));
    Show(effectsValue, Percent(v.effectsVolume));
    Show(displayValue, v.fullscreen ? "Fullscreen" : "Window");
    // For display only: ParseSize would reject this form because of the spaces around the x.
    Show(resolutionValue,
         engine::text::Int(v.windowWidth) + " x " + engine::text::Int(v.windowHeight));
    Show(vsyncValue, OnOff(v.vsync));
    static const char* const kQuality[] = {"Low", "Medium", "High"};
    // The clamp keeps the index inside the array whatever number the settings hold; a 7 would show
    // as High.
    Show(qualityValue, kQuality[std::clamp(static_cast<int>(v.quality), 0, 2)]);
    Show(unitValue, v.speedUnit == engine::SpeedUnit::Mph ? "mph" : "km/h");
    static const char* const kTouch[] = {"Automatic", "On", "Off"};
    Show(touchValue, kTouch[std::clamp(static_cast<int>(v.touchControls), 0, 2)]);
    Show(ghostValue, OnOff(v.ghost));
}

void SettingsPanelController::Describe(engine::Description<SettingsPanelController>& d) {
    using T = SettingsPanelController;
    // Widgets in the scene call these operations by name, the volume setters with a number and
    // ActivateObject with a path. StepResolution is reached through the next and previous
    // operations, which fix its direction.
    d.Field("panel", &T::panel)
        .Field("masterSlider", &T::masterSlider)
        .Field("musicSlider", &T::musicSlider)
        .Field("effectsSlider", &T::effectsSlider)
        .Field("masterValue", &T::masterValue)
        .Field("musicValue", &T::musicValue)
        .Field("effectsValue", &T::effectsValue)
        .Field("displayValue", &T::displayValue)
        .Field("resolutionValue", &T::resolutionValue)
        .Field("vsyncValue", &T::vsyncValue)
        .Field("qualityValue", &T::qualityValue)
        .Field("unitValue", &T::unitValue)
        .Field("touchValue", &T::touchValue)
        .Field("ghostValue", &T::ghostValue)
        .Field("notice", &T::notice)
        .Field("noticeText", &T::noticeText)
        .Field("resolutions", &T::resolutions)
        .Operation("Open", &T::Open)
        .Operation("Close", &T::Close)
        .Operation("SetMasterVolume", &T::SetMasterVolume)
        .Operation("SetMusicVolume", &T::SetMusicVolume)
        .Operation("SetEffectsVolume", &T::SetEffectsVolume)
        .Operation("ToggleFullscreen", &T::ToggleFullscreen)
        .Operation("NextResolution", &T::NextResolution)
        .Operation("PreviousResolution", &T::PreviousResolution)
        .Operation("ToggleVsync", &T::ToggleVsync)
        .Operation("NextQuality", &T::NextQuality)
        .Operation("ToggleSpeedUnit", &T::ToggleSpeedUnit)
        .Operation("NextTouchControls", &T::NextTouchControls)
        .Operation("ToggleGhost", &T::ToggleGhost)
        .Operation("CloseNotice", &T::CloseNotice)
        .Operation("ActivateObject", &T::ActivateObject);
}

DS_REGISTER_COMPONENT(SettingsPanelController);

}  // namespace game
