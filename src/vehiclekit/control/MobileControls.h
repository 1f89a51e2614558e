#pragma once
// The on-screen driving controls: accelerator and brake pedals, left and right steering arrows
// (or a steering slider), handbrake and two nitrous buttons. A control is pressed while the
// button on its object is held down, or through the operations below (sliders and scene-data
// bindings call them); the player's vehicle reads the result while these controls are shown.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "vehiclekit/control/DriverInput.h"

namespace vehiclekit {

class MobileControls : public engine::Behaviour, public DriverInputSource {
public:
    // UI objects; each is optional.
    engine::Ref<engine::SceneObject> gasPedal, brakePedal, leftArrow, rightArrow, handbrakeButton,
        nitrousButton, nitrousButton2, steeringWheel;
    float steeringWheelMaxAngle = 270;  // degrees the steering-wheel graphic turns at full lock
    float arrowSteerSpeed = 3;          // steering travel per second while an arrow is held

    // The controls' state.
    float acceleratorInput = 0, brakeInput = 0, steerInput = 0, handbrakeInput = 0;
    float nitrousInput1 = 0, nitrousInput2 = 0;
    bool leftPressed = false, rightPressed = false;

    // Both nitrous buttons together, at most 1.
    float NitrousInput() const;
    // What the pedals, arrows and buttons give now, held buttons included.
    float Accelerator() const;
    float Brake() const;
    float Handbrake() const;

    void SetAccelerator(float value);
    void SetBrake(float value);
    void SetSteer(float value);  // a steering slider: -1 to 1
    void PressLeft(bool down);
    void PressRight(bool down);
    void SetHandbrake(bool down);
    void PressNitrous(int which, bool down);  // which: 0 or 1
    void PressNitrous1(bool down) { PressNitrous(0, down); }
    void PressNitrous2(bool down) { PressNitrous(1, down); }
    void GearUp() { gearUpPressed_ = true; }
    void GearDown() { gearDownPressed_ = true; }

    bool ReadInput(const VehicleController& vehicle, DriverInput& input) override;
    // What ReadInput would give now, without taking the gear presses.
    DriverInput Current() const;

    static void Describe(engine::Description<MobileControls>& d) { DescribeControls(d); }
    // The fields and operations above, for a type of the game's own that adds more.
    template <class T>
    static void DescribeControls(engine::Description<T>& d);

protected:
    void Activated() override;
    void Deactivated() override;
    void PerFrame() override;

private:
    bool sliderSteering_ = false;
    bool gearUpPressed_ = false, gearDownPressed_ = false;
};

template <class T>
void MobileControls::DescribeControls(engine::Description<T>& d) {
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

}  // namespace vehiclekit
