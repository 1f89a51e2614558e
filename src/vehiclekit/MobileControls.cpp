/*
 * Turns touches on the on-screen controls into a DriverInput for the vehicle. The operations store
 * the latest state, PerFrame moves the steering for the arrows and turns the drawn wheel, and
 * ReadInput hands over the whole state when asked. Activation registers the component with the
 * world's VehicleInput, and deactivation takes it out again.
 */
#include "vehiclekit/MobileControls.h"

#include <algorithm>

#include "engine/World.h"
#include "vehiclekit/VehicleInput.h"

namespace vehiclekit {

using namespace engine;

void MobileControls::Describe(Description<MobileControls>& d) {
    d.Field("gasPedal", &MobileControls::gasPedal)
        .Field("brakePedal", &MobileControls::brakePedal)
        .Field("leftArrow", &MobileControls::leftArrow)
        .Field("rightArrow", &MobileControls::rightArrow)
        .Field("handbrakeButton", &MobileControls::handbrakeButton)
        .Field("nitrousButton", &MobileControls::nitrousButton)
        .Field("nitrousButton2", &MobileControls::nitrousButton2)
        .Field("steeringWheel", &MobileControls::steeringWheel)
        .Field("steeringWheelMaxAngle", &MobileControls::steeringWheelMaxAngle)
        .Field("arrowSteerSpeed", &MobileControls::arrowSteerSpeed)
        .Operation("SetAccelerator", &MobileControls::SetAccelerator)
        .Operation("SetBrake", &MobileControls::SetBrake)
        .Operation("SetSteer", &MobileControls::SetSteer)
        .Operation("PressLeft", &MobileControls::PressLeft)
        .Operation("PressRight", &MobileControls::PressRight)
        .Operation("SetHandbrake", &MobileControls::SetHandbrake)
        .Operation("PressNitrous1", &MobileControls::PressNitrous1)
        .Operation("PressNitrous2", &MobileControls::PressNitrous2)
        .Operation("GearUp", &MobileControls::GearUp)
        .Operation("GearDown", &MobileControls::GearDown);
}

// The sum is clamped, so holding both buttons gives 1, not 2.
float MobileControls::NitrousInput() const { return Clamp01(nitrousInput1 + nitrousInput2); }

void MobileControls::SetAccelerator(float value) { acceleratorInput = Clamp01(value); }
void MobileControls::SetBrake(float value) { brakeInput = Clamp01(value); }

void MobileControls::SetSteer(float value) {
    steerInput = std::clamp(value, -1.0f, 1.0f);
    // From here PerFrame leaves steerInput alone, until an arrow is pressed or released.
    sliderSteering_ = true;
}

void MobileControls::PressLeft(bool down) {
    leftPressed = down;
    // A release also comes through here, so the steering then moves back to the centre.
    sliderSteering_ = false;
}

void MobileControls::PressRight(bool down) {
    rightPressed = down;
    sliderSteering_ = false;
}

void MobileControls::SetHandbrake(bool down) { handbrakeInput = down ? 1.0f : 0.0f; }

void MobileControls::PressNitrous(int which, bool down) {
    (which == 0 ? nitrousInput1 : nitrousInput2) = down ? 1.0f : 0.0f;
}

void MobileControls::Activated() { VehicleInput::Of(GetWorld()).SetOnScreenControls(this); }

void MobileControls::Deactivated() {
    VehicleInput& input = VehicleInput::Of(GetWorld());
    // Another screen may have registered itself meanwhile; its registration must survive this
    // one's deactivation.
    if (input.OnScreenControls() == this) input.SetOnScreenControls(nullptr);
}

void MobileControls::PerFrame() {
    const float dt = float(GetWorld().GetTime().deltaTime);
    if (!sliderSteering_) {
        // Arrows steer in while held and centre again when let go.
        const float wanted = (rightPressed ? 1.0f : 0.0f) - (leftPressed ? 1.0f : 0.0f);
        // Scaling by dt keeps the rate independent of the frame rate: at speed 2 and a frame of
        // 0.05 s, steering moves by 0.1, so full lock takes ten frames. Both arrows held together
        // give a wanted value of 0.
        steerInput = MoveTowards(steerInput, wanted, arrowSteerSpeed * dt);
    }
    // Done in both steering modes, so the wheel follows the slider too. A steer of 0.5 with a
    // maximum angle of 200 gives a z angle of -100.
    if (SceneObject* wheel = steeringWheel.Get())
        wheel->transform.SetLocalEulerAngles({0, 0, -steerInput * steeringWheelMaxAngle});
}

bool MobileControls::ReadInput(const VehicleController&, DriverInput& in) {
    in = DriverInput{};
    in.throttle = acceleratorInput;
    in.brake = brakeInput;
    in.steer = steerInput;
    in.handbrake = handbrakeInput;
    in.boost = NitrousInput();
    in.gearUp = gearUpPressed_;
    in.gearDown = gearDownPressed_;
    // Cleared once delivered, so one tap is seen as one press. The flags hold a tap until the next
    // read, and leaving them set would look like a button held down.
    gearUpPressed_ = gearDownPressed_ = false;
    // Counts as driving even when nothing is touched.
    return true;
}

DS_REGISTER_COMPONENT(MobileControls);

}  // namespace vehiclekit
