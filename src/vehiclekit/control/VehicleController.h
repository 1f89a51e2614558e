#pragma once
// A drivable vehicle: engine, gearbox, forced induction, fuel and heat (the powertrain parts),
// brakes and steering, lights and indicators, body damage, and the wheels it drives. It sits
// beside the vehicle's rigid body and turns the driver's input into wheel torques once per
// physics step. Each part keeps its settings (scene data) apart from its running state; the
// controller is made of both, so every value keeps one plain name.
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/Component.h"
#include "vehiclekit/control/DriverInput.h"
#include "vehiclekit/control/DriverInputSources.h"
#include "vehiclekit/control/RoadRecovery.h"
#include "vehiclekit/control/VehicleWheel.h"
#include "vehiclekit/powertrain/Engine.h"
#include "vehiclekit/powertrain/ForcedInduction.h"
#include "vehiclekit/powertrain/FuelAndHeat.h"
#include "vehiclekit/powertrain/Gearbox.h"

namespace vehiclekit {

enum class IndicatorState { Off = 0, Right = 1, Left = 2, All = 3 };

inline std::span<const engine::EnumName> EnumNameTable(IndicatorState*) {
    static const engine::EnumName names[] = {{"Off", 0}, {"Right", 1}, {"Left", 2}, {"All", 3}};
    return names;
}

// Brakes, steering, speed limits, air drag and the body.
struct ChassisSettings {
    float maxSpeed = 180;                    // km/h; the engine stops pushing beyond it
    float maxReverseSpeed = 30;              // km/h
    float brakeTorque = 2200;                // N·m per braked wheel at full brake
    float handbrakeTorque = 5000;            // N·m per handbraked wheel
    float dragCoefficient = 0.45f;           // air drag, N per (m/s)²
    float maxSteerAngle = 35;                // degrees at walking pace
    float highSpeedSteerAngle = 8;           // degrees at highSpeedSteerAngleAtSpeed and above
    float highSpeedSteerAngleAtSpeed = 130;  // km/h
    float steerSpeed = 3;                    // steering input travel per second
    bool useDamage = true;                   // body damage from hard knocks
    bool customizable = true;                // the garage may change its parts
    // The driver's eyes, metres in the vehicle's own space (x right, y up from the floor, z
    // forward). The default suits the sedan body: above its bonnet line, under the roof, close
    // enough to the windscreen that the cabin's front face lies inside the camera's near plane.
    engine::Vec3 firstPersonOffset{-0.35f, 1.45f, 0.65f};
};

// What the vehicle does and shows now.
struct ChassisState {
    bool lowBeamHeadLightsOn = false;
    bool highBeamHeadLightsOn = false;
    IndicatorState indicatorsOn = IndicatorState::Off;
    bool canControl = true;  // whether the player may drive it
    float damage = 0;        // 0 intact to 1 wrecked; a wreck has half its power
    float speed = 0;         // km/h, always positive
    bool brakingOn = false;  // the brakes are applied
    DriverInput input;       // what the driver did in the last step
};

class Autopilot;

class VehicleController : public engine::Behaviour,
                          public powertrain::EngineSettings,
                          public powertrain::EngineState,
                          public powertrain::GearboxSettings,
                          public powertrain::GearboxState,
                          public powertrain::ForcedInductionSettings,
                          public powertrain::ForcedInductionState,
                          public powertrain::FuelAndHeatSettings,
                          public powertrain::FuelAndHeatState,
                          public ChassisSettings,
                          public ChassisState,
                          public RoadRecoverySettings {
public:
    // Wheels, in a fixed order (front left, front right, rear left, rear right for the
    // vehicles the game builds).
    std::vector<engine::Ref<VehicleWheel>> allWheels;

    // Drives this vehicle instead of the player's controls (an AI, a script); empty for none.
    engine::Ref<engine::Behaviour> inputSource;

    float ForwardSpeed() const { return forwardSpeed_; }  // m/s along the heading, signed
    bool Shifting() const { return powertrain::Shifting(*this); }
    bool Boosting() const { return boosting; }
    int GearCount() const { return powertrain::GearCount(*this); }
    bool AutomaticGear() const;
    engine::RigidBody* Body() const;
    // Engine speed at which the automatic gearbox shifts up.
    float ShiftUpRPM() const { return powertrain::ShiftUpRPM(*this, maxEngineRPM); }
    // Share of engineTorque at `rpm` from the torque curve.
    float TorqueShareAt(float rpm) const { return powertrain::TorqueShareAt(*this, rpm); }
    // The autopilot component on this vehicle, or null. Looked up again only when the
    // vehicle's components change: a cast over a vehicle's components every step is not free.
    Autopilot* OwnAutopilot();
    // Times it was put back on the road after leaving it.
    int Recoveries() const { return recoveries_; }

    void StartEngine();
    void KillEngine();
    void GearShiftUp();
    void GearShiftDown();
    // Drives from outside (traffic, tests) until ClearInput; the autopilot still comes first.
    void SetInput(const DriverInput& in) { external_.input = in; }
    void ClearInput() { external_.input.reset(); }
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
    // The steps of PerPhysicsStep, in order.
    DriverInput ReadDriver(float dt);
    struct Driveline {
        int driven = 0;        // driven wheels with a collider
        float wheelRPM = 0;    // their mean speed, rpm, signed
        float ratio = 1;       // engine turns per wheel turn
        float coupledRPM = 0;  // engine speed the wheels ask for, rpm
    };
    Driveline ReadDriveline() const;
    float RunPowertrain(const Driveline& line, float throttle, float boost, float dt);
    void DriveWheels(float wheelTorque, float brake, float handbrake, float steer, float dt);
    void ApplyAirDrag(engine::RigidBody& body, float dt);
    // Keeps a car at rest with no drive from crawling away.
    void HoldAtRest(engine::RigidBody& body, float drive, float dt);
    void TakeKnocks();
    void WatchRoad(engine::RigidBody& body, float dt);
    void UpdateWheelModels();

    engine::Ref<engine::RigidBody> body_;
    engine::Ref<Autopilot> autopilot_;
    size_t componentsSeen_ = 0;
    bool autopilotLooked_ = false;
    ExternalInput external_;
    RoadRecoveryState road_;
    int recoveries_ = 0;
    engine::Vec3 velocity_{0, 0, 0};
    engine::Vec3 holdForce_{0, 0, 0};  // N, world space, learnt by HoldAtRest
    float forwardSpeed_ = 0;
    float steer_ = 0;
    bool lastGearUp_ = false, lastGearDown_ = false;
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
        .Field("engineBrakeTorque", &VehicleController::engineBrakeTorque)
        .Range(0, 1e5)
        .Unit("N m")
        .Field("maxSpeed", &VehicleController::maxSpeed)
        .Field("maxReverseSpeed", &VehicleController::maxReverseSpeed)
        .Field("brakeTorque", &VehicleController::brakeTorque)
        .Field("handbrakeTorque", &VehicleController::handbrakeTorque)
        .Field("dragCoefficient", &VehicleController::dragCoefficient)
        .Range(0, 100)
        .Field("maxSteerAngle", &VehicleController::maxSteerAngle)
        .Range(1, 80)
        .Clamped()
        .Unit("degrees")
        .Field("highSpeedSteerAngle", &VehicleController::highSpeedSteerAngle)
        .Field("highSpeedSteerAngleAtSpeed", &VehicleController::highSpeedSteerAngleAtSpeed)
        .Range(1, 1000)
        .Clamped()
        .Unit("km/h")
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
        .Field("firstPersonOffset", &VehicleController::firstPersonOffset)
        .Field("recoverOffRoad", &VehicleController::recoverOffRoad)
        .Field("recoverAfterAirborne", &VehicleController::recoverAfterAirborne)
        .Field("recoverBelowRoad", &VehicleController::recoverBelowRoad)
        .Field("inputSource", &VehicleController::inputSource)
        .Operation("StartEngine", &VehicleController::StartEngine)
        .Operation("KillEngine", &VehicleController::KillEngine)
        .Operation("GearShiftUp", &VehicleController::GearShiftUp)
        .Operation("GearShiftDown", &VehicleController::GearShiftDown);
}

}  // namespace vehiclekit
