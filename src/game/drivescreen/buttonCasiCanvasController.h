#pragma once
// The driving-controls screen of a level: manual gear buttons or the automatic display, an
// accelerator button or slider, the minimap zoom, swapping to the other controls screen, muting
// while paused and ending a timed parking quest.
#include <span>

#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/Description.h"
#include "engine/scene/SceneObject.h"

namespace engine {
class Camera;
}

namespace game {

// Orthographic sizes of the minimap camera.
enum class MinimapZoomEnum { one = 40, two = 68, three = 100, four = 140, five = 180 };

inline std::span<const engine::EnumName> EnumNameTable(MinimapZoomEnum*) {
    static const engine::EnumName names[] = {
        {"one", 40}, {"two", 68}, {"three", 100}, {"four", 140}, {"five", 180}};
    return names;
}

// The next zoom of the cycle; a value outside it stays.
MinimapZoomEnum NextZoom(MinimapZoomEnum zoom);

class buttonCasiCanvasController : public engine::Behaviour {
public:
    using ObjRef = engine::Ref<engine::SceneObject>;
    ObjRef gearUp, gearDown, gearUp2, gearDown2;
    ObjRef automaticGearbox;
    ObjRef buttonAcceleration, sliderAcceleration;
    ObjRef finishParkButton;
    ObjRef newCanvas;
    engine::Ref<engine::Camera> MinimapCam;

    MinimapZoomEnum Zoom() const { return minimapZoom; }
    void SetZoom(MinimapZoomEnum zoom) { minimapZoom = zoom; }

    void ChangeMinimapZoom();
    void SwitchCanvas();
    void SetGamePause(bool value);
    void FinishParking();

    static void Describe(engine::Description<buttonCasiCanvasController>& d);

protected:
    void FirstFrame() override;

private:
    MinimapZoomEnum minimapZoom = MinimapZoomEnum::one;
};

}  // namespace game
