/*
 * Runs the on-screen driving controls once a frame: moves the blink overlay, takes the camera key,
 * lets the base controls update and then passes nitrous on to the exhaust and the screen effect. A
 * camera change only sets closeEyes and schedules two callbacks half a second later, one that
 * switches the view and one that clears the flag, so the switch happens behind the darkened
 * overlay. SetEyes drives the same flag directly.
 */
#include "game/drivescreen/GameMobileControls.h"

#include <algorithm>
#include <functional>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameManager.h"
#include "game/missions/CasyCanvasController.h"
#include "game/vehicle/CarDetailController.h"
#include "game/vehicle/ExhaustController.h"
#include "game/vehicle/GraphicEffectsController.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"
#include "vehiclekit/view/DrivingCamera.h"

namespace game {

using ObjectList = std::vector<engine::Ref<engine::SceneObject>>;

namespace {
void SetAll(const ObjectList& list, bool on) {
    for (auto& o : list)
        if (o) o->SetActive(on);
}
// False for a control that is missing, hidden through a parent or without a Button, so a button
// left pressed when its panel was hidden does not count as held.
bool Held(const engine::Ref<engine::SceneObject>& control) {
    engine::SceneObject* o = control.Get();
    if (!o || !o->ActiveInHierarchy()) return false;
    auto* b = o->GetComponent<engine::Button>();
    return b && b->Pressed();
}
}  // namespace

void GameMobileControls::FirstFrame() {
    // Looked up once by tag; without the object or its component graphics_ stays null and
    // FeedEffects skips the screen effect.
    engine::SceneObject* o = GetWorld().FindWithTag("GraphicController");
    graphics_ = o ? o->GetComponent<GraphicEffectsController>() : nullptr;
}

void GameMobileControls::PerFrame() {
    const float dt = float(GetWorld().GetTime().deltaTime);
    Blink(dt);
    // The camera key (or the controller's camera button) blinks like the on-screen control.
    if (vehiclekit::VehicleInput::Of(GetWorld()).TakePress(engine::InputAction::CameraChange))
        ChangeCamera();
    // The base goes first, so FeedEffects reads the nitrous inputs as this frame's update leaves
    // them.
    MobileControls::PerFrame();
    FeedEffects();
}

void GameMobileControls::Blink(float dt) {
    // Closing and opening share one speed, so they take equally long: at 0.2 per second, half a
    // second of closing adds about 0.1. Opening ends with the step that takes the opacity below 0.
    if (closeEyes) {
        eyesOpacity += eyseSpeed * dt;
        if (eyes) eyes->SetAlpha(eyesOpacity);
    }
    if (eyesOpacity >= 0 && !closeEyes) {
        eyesOpacity -= eyseSpeed * dt;
        if (eyes) eyes->SetAlpha(eyesOpacity);
    }
}

void GameMobileControls::FeedEffects() {
    auto* m = vehiclekit::VehicleSceneManager::Find(GetWorld());
    vehiclekit::VehicleController* car = m ? m->activePlayerVehicle.Get() : nullptr;
    if (car) {
        if (auto* exhaust = car->GetComponent<ExhaustController>()) {
            // The keyboard's nitrous key and a script's boost beside the on-screen buttons:
            // whichever is held.
            const float key = GetWorld().Service<engine::Input>().Held(engine::InputAction::Nitrous)
                                  ? 1.0f
                                  : 0.0f;
            exhaust->boostInput = std::max({NitrousInput(), key, car->input.boost});
        }
    }
    // A held second button counts as full input; otherwise the value must reach 0.1, so 0.05 shows
    // no effect.
    if (graphics_) graphics_->isNitrous = (Held(nitrousButton2) ? 1.0f : nitrousInput2) >= 0.1f;
}

void GameMobileControls::ChangeCamera() {
    closeEyes = true;
    engine::World& world = GetWorld();
    auto* m = vehiclekit::VehicleSceneManager::Find(world);
    engine::Ref<vehiclekit::DrivingCamera> camera = m ? m->activePlayerCamera : nullptr;
    vehiclekit::VehicleController* car = m ? m->activePlayerVehicle.Get() : nullptr;
    auto* detail = car ? car->GetComponent<CarDetailController>() : nullptr;
    // Copied now, so the delayed callback needs neither the vehicle nor its details.
    ObjectList fps = detail ? detail->fpsObjs : ObjectList{};
    ObjectList hFps = detail ? detail->hFpsObjs : ObjectList{};

    // A Ref instead of a plain this: the controls may be destroyed during the half second, and the
    // callbacks then do nothing.
    engine::Ref<GameMobileControls> self = this;
    auto change = [self, camera, fps, hFps] {
        if (!self) return;
        if (camera) camera->ChangeCamera();
        // Without a camera this is false, so the objects of the outside view are shown.
        const bool firstPerson = camera && camera->Mode() == vehiclekit::CameraMode::FirstPerson;
        SetAll(self->HideFps, !firstPerson);
        SetAll(self->HideFpsGauges, false);
        // The first-person list is applied last, so an object in both lists ends up as fps
        // demands.
        SetAll(hFps, !firstPerson);
        SetAll(fps, firstPerson);
        if (!firstPerson)
            if (auto* panel = self->GetComponent<CasyCanvasController>())
                panel->SwitchGauges(false);
    };
    auto reopen = [self] {
        if (self) self->closeEyes = false;
    };
    // On the game manager, which outlives the controls; the test ground has none.
    if (GameManager::instance) {
        GameManager::instance->WaitFunc(0.5f, change);
        GameManager::instance->WaitFunc(0.5f, reopen);
    } else {
        RunAfter(0.5, change);
        RunAfter(0.5, reopen);
    }
}

void GameMobileControls::SetEyes(bool value) {
    engine::Log& log = GetWorld().GetLog();
    log.Write("hit close eyes");
    log.Write(value ? "True" : "False");
    closeEyes = value;
}

void GameMobileControls::Describe(engine::Description<GameMobileControls>& d) {
    DescribeControls(d);
    using T = GameMobileControls;
    d.Field("HideFps", &T::HideFps)
        .Field("HideFpsGauges", &T::HideFpsGauges)
        .Field("eyesOpacity", &T::eyesOpacity)
        .Field("eyseSpeed", &T::eyseSpeed)
        .Field("eyes", &T::eyes)
        .Field("closeEyes", &T::closeEyes)
        .Operation("ChangeCamera", &T::ChangeCamera)
        .Operation("SetEyes", &T::SetEyes);
}

DS_REGISTER_COMPONENT(GameMobileControls);

}  // namespace game
