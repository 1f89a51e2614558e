#pragma once
// The settings screen, the same on the title screen and under the pause panel: volumes, the
// window, graphics quality, the speed unit, the on-screen touch controls and the ghost car.
// Every change goes straight into the world's PlayerSettings, whose readers apply it at once;
// the settings store writes the file. The screen also shows, once, why the settings file could
// not be read.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextLabel.h"

namespace game {

class SettingsPanelController : public engine::Behaviour {
public:
    using Label = engine::Ref<engine::TextLabel>;
    using SliderRef = engine::Ref<engine::Slider>;

    engine::Ref<engine::SceneObject> panel;  // shown by Open, hidden by Close
    SliderRef masterSlider, musicSlider, effectsSlider;
    Label masterValue, musicValue, effectsValue;  // "80%"
    Label displayValue, resolutionValue, vsyncValue, qualityValue, unitValue, touchValue,
        ghostValue;
    engine::Ref<engine::SceneObject> notice;  // the file could not be read
    Label noticeText;
    // The window sizes offered, "1280x720"; the player's own size stays selectable.
    std::vector<std::string> resolutions{"1280x720", "1366x768", "1600x900", "1920x1080",
                                         "2560x1440"};

    void Open();
    void Close();
    void SetMasterVolume(float value);
    void SetMusicVolume(float value);
    void SetEffectsVolume(float value);
    void ToggleFullscreen();
    void NextResolution();
    void PreviousResolution();
    void ToggleVsync();
    void NextQuality();
    void ToggleSpeedUnit();
    void NextTouchControls();
    void ToggleGhost();
    void CloseNotice();
    // Shows the object at `path` if the scene has one (the screens this one leads to).
    void ActivateObject(std::string path);
    // Shows the values as they stand, the sliders included (without calling their bindings).
    void Refresh();

    static void Describe(engine::Description<SettingsPanelController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;

private:
    engine::PlayerSettings& Settings();
    void Change(const std::function<void(engine::PlayerSettingsValues&)>& edit);
    void StepResolution(int step);
    uint64_t shownRevision_ = 0;
};

}  // namespace game
