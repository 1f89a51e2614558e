#pragma once
// A drivable vehicle: engine, gearbox, fuel, heat, turbo and nitrous, lights and indicators,
// body damage, and the wheels it drives. It sits beside the vehicle's rigid body and turns the
// driver's input into wheel torques once per physics step.
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "vehiclekit/control/DriverInput.h"
#include "vehiclekit/control/VehicleWheel.h"

namespace vehiclekit {

enum class IndicatorState { Off = 0, Right = 1, Left = 2, All = 3 };

inline std::span<const engine::EnumName> EnumNameTable(IndicatorState*) {
    static const engine::EnumName names[] = {{"Off", 0}, {"Right", 1}, {"Left", 2}, {"All", 3}};
    return names;
}

class VehicleController : public engine::Behaviour {
public:
    // ---- Wheels, in a fixed order (front left, front right, rear left, rear right for the
    // vehicles the game builds).
    std::vector<engine::Ref<VehicleWheel>> allWheels;

    // ---- Engine
    float engineTorque = 300;  // N·m at the peak of the torque curve
    // (rpm, share of engineTorque), by rising rpm; straight lines between the points.
    std::vector<engine::Vec2> torqueCurve = {
        {0, 0.55f}, {1500, 0.8f}, {3500, 1.0f}, {5500, 0.92f}, {7000, 0.75f}};
    float minEngineRPM = 800;    // idle
    float maxEngineRPM = 7000;   // the limiter cuts in here
    float maxSpeed = 180;        // km/h; the engine stops pushing beyond it
    float maxReverseSpeed = 30;  // km/h
    float brakeTorque = 2200;    // N·m per braked wheel at full brake
    float handbrakeTorque = 5000;
    float dragCoefficient = 0.45f;  // air drag, newtons per (m/s)²

    // ---- Steering
    float maxSteerAngle = 35;                // degrees at walking pace
    float highSpeedSteerAngle = 8;           // degrees at highSpeedSteerAngleAtSpeed and above
    float highSpeedSteerAngleAtSpeed = 130;  // km/h
    float steerSpeed = 3;                    // steering input travel per second

    // ---- Gearbox
    std::vector<float> gearRatios = {3.6f, 2.2f, 1.5f, 1.15f, 0.92f};
    float reverseGearRatio = 3.4f;
    float finalDriveRatio = 4.3f;
    // How late the automatic gearbox shifts up, 0 to 1: from half of maxEngineRPM at 0 to 95 %
    // of it at 1 (more is taken as 1). Sport modes raise it.
    float gearShiftingThreshold = 0.6f;
    float gearShiftingDelay = 0.25f;  // seconds without drive while a gear changes

    // ---- Heat: degrees Celsius; rises with load at engineHeatRate, cools toward the air
    // temperature when the engine idles or is off.
    float engineHeat = 20;
    float engineHeatRate = 1;
    float engineCoolingRate = 1;
    float ambientTemperature = 20;
    float maxEngineHeat = 125;

    // ---- Fuel, litres
    float fuelTank = 50;
    float fuelTankCapacity = 50;
    float fuelConsumptionRate = 0.03f;  // litres per second at full load

    // ---- Turbo and nitrous
    bool useTurbo = false;
    float turboBoost = 0;  // psi, rises with throttle and rpm
    float maxTurboBoost = 30;
    float turboTorqueGain = 0.3f;  // extra share of torque at full boost
    bool useNOS = true;
    float NoS = 100;              // nitrous reserve, 0 to 100
    float NoSConsumption = 25;    // per second while boosting
    float NoSRegenerateRate = 2;  // per second while not boosting
    float NoSTorqueMultiplier = 1.6f;

    // ---- Lights, indicators, state
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    IndicatorState indicatorsOn = IndicatorState::Off;
    bool canControl = true;  // whether the player may drive it
    bool engineRunning = true;
    bool useDamage = true;     // body damage from hard knocks
    float damage = 0;          // 0 intact to 1 wrecked; a wreck has half its power
    bool customizable = true;  // the garage may change its parts

    // Drives this vehicle instead of the player's controls (an AI, a script); empty for none.
    engine::Ref<engine::Behaviour> inputSource;

    // ---- Read by instruments and game code
    float speed = 0;  // km/h, always positive
    float engineRPM = 0;
    int currentGear = 0;     // 0 is first gear
    bool reverse = false;    // reverse gear selected
    bool brakingOn = false;  // the brakes are applied
    DriverInput input;       // what the driver did in the last step

    float ForwardSpeed() const { return forwardSpeed_; }  // m/s along the heading, signed
    bool Shifting() const { return shiftTimer_ > 0; }
    bool Boosting() const { return boosting_; }
    int GearCount() const { return int(gearRatios.size()); }
    bool AutomaticGear() const;
    engine::RigidBody* Body() const;
    // Engine speed at which the automatic gearbox shifts up.
    float ShiftUpRPM() const;
    // Share of engineTorque at `rpm` from the torque curve.
    float TorqueShareAt(float rpm) const;

    void StartEngine();
    void KillEngine();
    void GearShiftUp();
    void GearShiftDown();
    // Drives from outside (traffic, tests) until ClearInput; the autopilot still comes first.
    void SetInput(const DriverInput& in);
    void ClearInput() { externalInputSet_ = false; }
    // Finds the wheels under the vehicle when none are listed, and moves the wheel models to
    // their wheels. The customisation service calls it after parts change.
    void RefreshWheels();

    static void Describe(engine::Description<VehicleController>& d) { DescribeVehicle(d); }
    // The fields and operations above, for a vehicle type of the game's own that adds more.
    template <class T>
    static void DescribeVehicle(engine::Description<T>& d);

protected:
    void Created() override;
    void PerPhysicsStep() override;
    void PerFrame() override;

private:
    DriverInput GatherInput();
    void UpdateGearbox(float wheelRPM, float throttle, float dt);
    void Shift(int gear);
    void UpdateWheelModels();

    engine::Ref<engine::RigidBody> body_;
    float forwardSpeed_ = 0;
    float steer_ = 0;
    float shiftTimer_ = 0;
    float shiftCooldown_ = 0;
    float reverseHold_ = 0;
    bool boosting_ = false;
    bool lastGearUp_ = false, lastGearDown_ = false;
    bool externalInputSet_ = false;
    DriverInput externalInput_;
    engine::Vec3 lastVelocity_{0, 0, 0};
    bool haveLastVelocity_ = false;
};

template <class T>
void VehicleController::DescribeVehicle(engine::Description<T>& d) {
    d.Field("allWheels", &VehicleController::allWheels)
        .Field("engineTorque", &VehicleController::engineTorque)
        .Field("torqueCurve", &VehicleController::torqueCurve)
        .Field("minEngineRPM", &VehicleController::minEngineRPM)
        .Field("maxEngineRPM", &VehicleController::maxEngineRPM)
        .Field("maxSpeed", &VehicleController::maxSpeed)
        .Field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
        .Field("brakeTorque", &VehicleController::brakeTorque)
        .Field("handbrakeTorque", &VehicleController::handbrakeTorque)
        .Field("dragCoefficient", &VehicleController::dragCoefficient)
        .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .Field("highSpeedSteerAngleAtSpeed", &VehicleController::highSpeedSteerAngleAtSpeed)
        .Field("steerSpeed", &VehicleController::steerSpeed)
        .Field("gearRatios", &VehicleController::gearRatios)
        .Field("reverseGearRatio", &VehicleController::reverseGearRatio)
        .Field("finalDriveRatio", &VehicleController::finalDriveRatio)
        .Field("gearShiftingThreshold", &VehicleController::gearShiftingThreshold)
        .Field("gearShiftingDelay", &VehicleController::gearShiftingDelay)
        .Field("engineHeat", &VehicleController::engineHeat)
        .Field("engineHeatRate", &VehicleController::engineHeatRate)
        .Field("engineCoolingRate", &VehicleController::engineCoolingRate)
        .Field("ambientTemperature", &VehicleController::ambientTemperature)
        .Field("maxEngineHeat", &VehicleController::maxEngineHeat)
        .Field("fuelTank", &VehicleController::fuelTank)
        .Field("fuelTankCapacity", &VehicleController::fuelTankCapacity)
        .Field("fuelConsumptionRate", &VehicleController::fuelConsumptionRate)
        .Field("useTurbo", &VehicleController::useTurbo)
        .Field("maxTurboBoost", &VehicleController::maxTurboBoost)
        .Field("turboTorqueGain", &VehicleController::turboTorqueGain)
        .Field("useNOS", &VehicleController::useNOS)
        .Field("NoS", &VehicleController::NoS)
        .Field("NoSConsumption", &VehicleController::NoSConsumption)
        .Field("NoSRegenerateRate", &VehicleController::NoSRegenerateRate)
        .Field("NoSTorqueMultiplier", &VehicleController::NoSTorqueMultiplier)
        .Field("lowBeamHeadLightsOn", &VehicleController::lowBeamHeadLightsOn)
        .Field("highBeamHeadLightsOn", &VehicleController::highBeamHeadLightsOn)
        .Field("indicatorsOn", &VehicleController::indicatorsOn)
        .Field("canControl", &VehicleController::canControl)
        .Field("engineRunning", &VehicleController::engineRunning)
        .Field("useDamage", &VehicleController::useDamage)
        .Field("customizable", &VehicleController::customizable)
        .Field("inputSource", &VehicleController::inputSource)
        .Operation("StartEngine", &VehicleController::StartEngine)
        .Operation("KillEngine", &VehicleController::KillEngine)
        .Operation("GearShiftUp", &VehicleController::GearShiftUp)
        .Operation("GearShiftDown", &VehicleController::GearShiftDown);
}

}  // namespace vehiclekit
