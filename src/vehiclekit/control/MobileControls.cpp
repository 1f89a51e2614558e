/*
 * Combines on-screen buttons, arrows and values passed to the setters into one DriverInput. While
 * active, the component is registered with its world's VehicleInput; PerFrame moves the steering
 * and turns the wheel image, and ReadInput hands out the current state. Steering has two owners,
 * the slider value and the arrows, and sliderSteering_ records which was used last.
 */
#include "vehiclekit/control/MobileControls.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "vehiclekit/control/VehicleInput.h"

namespace vehiclekit {

using namespace engine;

namespace {
// Whether the button on `control`'s object is held down by the pointer.
bool Held(const Ref<SceneObject>& control) {
    SceneObject* o = control.Get();
    if (!o || !o->ActiveInHierarchy()) return false;
    Button* b = o->GetComponent<Button>();
    return b && b->Pressed();
}
// A held button gives full input whatever the stored value; otherwise the value left by the
// setters counts.
float HeldOr(const Ref<SceneObject>& control, float value) {
    return Held(control) ? 1.0f : value;
}
}  // namespace

// The two buttons add up but are capped: both held give 1, not 2.
float MobileControls::NitrousInput() const {
    return Clamp01(HeldOr(nitrousButton, nitrousInput1) + HeldOr(nitrousButton2, nitrousInput2));
}
float MobileControls::Accelerator() const {
    return HeldOr(gasPedal, acceleratorInput);
}
float MobileControls::Brake() const {
    return HeldOr(brakePedal, brakeInput);
}
float MobileControls::Handbrake() const {
    return HeldOr(handbrakeButton, handbrakeInput);
}

void MobileControls::SetAccelerator(float value) {
    acceleratorInput = Clamp01(value);
}
void MobileControls::SetBrake(float value) {
    brakeInput = Clamp01(value);
}

// The value stays until the next call or until an arrow takes over, as PerFrame does not centre
// slider steering.
void MobileControls::SetSteer(float value) {
    steerInput = std::clamp(value, -1.0f, 1.0f);
    sliderSteering_ = true;
}

// Letting go also ends slider steering, so the wheel then returns to the centre.
void MobileControls::PressLeft(bool down) {
    leftPressed = down;
    sliderSteering_ = false;
}

void MobileControls::PressRight(bool down) {
    rightPressed = down;
    sliderSteering_ = false;
}

void MobileControls::SetHandbrake(bool down) {
    handbrakeInput = down ? 1.0f : 0.0f;
}

void MobileControls::PressNitrous(int which, bool down) {
    (which == 0 ? nitrousInput1 : nitrousInput2) = down ? 1.0f : 0.0f;
}

void MobileControls::Activated() {
    VehicleInput::Of(GetWorld()).SetOnScreenControls(this);
}

void MobileControls::Deactivated() {
    VehicleInput& input = VehicleInput::Of(GetWorld());
    // Other controls may have registered since; only this component's own registration is removed.
    if (input.OnScreenControls() == this) input.SetOnScreenControls(nullptr);
}

void MobileControls::PerFrame() {
    const float dt = float(GetWorld().GetTime().deltaTime);
    if (Held(leftArrow) || Held(rightArrow)) sliderSteering_ = false;
    if (!sliderSteering_) {
        // Arrows steer in while held and centre again when let go.
        const bool right = rightPressed || Held(rightArrow), left = leftPressed || Held(leftArrow);
        // Both arrows together cancel out to 0. The step is limited by time: at an arrowSteerSpeed
        // of 2 and a frame of 0.1 seconds, steering goes from 0 to 0.2.
        const float wanted = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
        steerInput = MoveTowards(steerInput, wanted, arrowSteerSpeed * dt);
    }
    if (SceneObject* wheel = steeringWheel.Get())
        wheel->transform.SetLocalEulerAngles({0, 0, -steerInput * steeringWheelMaxAngle});
}

DriverInput MobileControls::Current() const {
    DriverInput in;
    in.throttle = Accelerator();
    in.brake = Brake();
    in.steer = steerInput;
    in.handbrake = Handbrake();
    in.boost = NitrousInput();
    in.gearUp = gearUpPressed_;
    in.gearDown = gearDownPressed_;
    return in;
}

bool MobileControls::ReadInput(const VehicleController&, DriverInput& in) {
    in = Current();
    // A gear press is handed out once and then forgotten, so a second read in the same step would
    // miss it. Current leaves the presses in place.
    gearUpPressed_ = gearDownPressed_ = false;
    return true;
}

DS_REGISTER_COMPONENT(MobileControls);

}  // namespace vehiclekit
