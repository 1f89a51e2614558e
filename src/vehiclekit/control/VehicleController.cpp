#include "vehiclekit/control/VehicleController.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "vehiclekit/control/Autopilot.h"
#include "vehiclekit/control/VehicleInput.h"
#include "vehiclekit/setup/VehicleSceneManager.h"
#include "vehiclekit/setup/VehicleSettings.h"

namespace vehiclekit {

using namespace engine;
namespace pt = powertrain;

namespace {
// A knock harder than this change of velocity in one step dents the body.
constexpr float kDamageThreshold = 3.0f;  // m/s
constexpr float kDamagePerKnock = 0.05f;  // damage per m/s beyond the threshold
constexpr float kWreckPowerLoss = 0.5f;   // share of torque a wreck loses
constexpr float kBrakeLights = 0.1f;      // brake pedal travel that lights the brake lights
constexpr float kMsToKmh = 3.6f;
// The springs push along the body's up. A body that sits slightly pitched on them (its centre
// of mass is rarely midway between the axles) gets a small push along the ground, which the
// wheel model's tyres meet only by rolling against it: the car would crawl on, about a
// millimetre a second, for ever. At rest the controller meets that push itself.
constexpr float kAtRest = 0.2f;    // m/s: slower than this counts as at rest
constexpr float kHoldGain = 0.5f;  // share of the remaining crawl taken out per step
constexpr float kHoldMargin = 8;   // the most it holds, in multiples of the push
}  // namespace

void VehicleController::Created() {
    body_ = GetComponent<RigidBody>();
    if (allWheels.empty()) RefreshWheels();
    if (engineRunning && engineRPM < minEngineRPM) engineRPM = minEngineRPM;
}

RigidBody* VehicleController::Body() const {
    return body_.Get();
}

Autopilot* VehicleController::OwnAutopilot() {
    const size_t count = Object().Components().size();
    if (!autopilotLooked_ || count != componentsSeen_) {
        autopilot_ = GetComponent<Autopilot>();
        componentsSeen_ = count;
        autopilotLooked_ = true;
    }
    return autopilot_.Get();
}

bool VehicleController::AutomaticGear() const {
    return VehicleSettings::Of(GetWorld()).automaticGear;
}

void VehicleController::StartEngine() {
    if (fuelTank <= 0) return;  // an empty tank does not start
    engineRunning = true;
}

void VehicleController::KillEngine() {
    engineRunning = false;
}

void VehicleController::GearShiftUp() {
    pt::ShiftUp(*this, *this);
}

void VehicleController::GearShiftDown() {
    pt::ShiftDown(*this, *this);
}

void VehicleController::RefreshWheels() {
    if (allWheels.empty())
        for (VehicleWheel* w : Object().GetComponentsInChildren<VehicleWheel>(true))
            allWheels.emplace_back(w);
    UpdateWheelModels();
}

void VehicleController::PerPhysicsStep() {
    RigidBody* body = body_.Get();
    if (!body) body = (body_ = GetComponent<RigidBody>()).Get();
    if (!body) return;
    const float dt = float(GetWorld().GetTime().fixedDeltaTime);
    velocity_ = body->Velocity();
    forwardSpeed_ = glm::dot(velocity_, GetTransform().Forward());
    speed = glm::length(velocity_) * kMsToKmh;

    const DriverInput in = ReadDriver(dt);
    float throttle = in.throttle, brake = in.brake;
    if (reverse && AutomaticGear()) std::swap(throttle, brake);
    brakingOn = brake > kBrakeLights;
    if (engineRunning && fuelTank <= 0) KillEngine();

    const Driveline line = ReadDriveline();
    const float crank = RunPowertrain(line, throttle, in.boost, dt);
    // The drive pushes the way the gear turns the wheels; engine braking holds against the way
    // they turn, whichever gear is in.
    const float direction =
        crank > 0 ? (reverse ? -1.0f : 1.0f) : (line.wheelRPM < 0 ? -1.0f : 1.0f);
    const float wheelTorque =
        line.driven > 0 ? crank * line.ratio / float(line.driven) * direction : 0;
    DriveWheels(wheelTorque, brake, in.handbrake, in.steer, dt);
    ApplyAirDrag(*body, dt);
    HoldAtRest(*body, wheelTorque, dt);
    TakeKnocks();
    WatchRoad(*body, dt);
}

DriverInput VehicleController::ReadDriver(float dt) {
    pt::ClampGear(*this, *this);
    input = GatherDriverInput(*this, external_);
    DriverInput in = input;
    in.throttle = Clamp01(in.throttle);
    in.brake = Clamp01(in.brake);
    in.handbrake = Clamp01(in.handbrake);
    in.boost = Clamp01(in.boost);
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    if (in.gearUp && !lastGearUp_) GearShiftUp();
    if (in.gearDown && !lastGearDown_) GearShiftDown();
    lastGearUp_ = in.gearUp;
    lastGearDown_ = in.gearDown;
    if (AutomaticGear())
        pt::UpdateAutoReverse(*this, in.autoReverse, forwardSpeed_, in.throttle, in.brake, dt);
    return in;
}

VehicleController::Driveline VehicleController::ReadDriveline() const {
    Driveline line;
    for (const auto& ref : allWheels)
        if (const VehicleWheel* w = ref.Get(); w && w->power)
            if (const WheelCollider* wc = w->wheelCollider.Get()) {
                line.wheelRPM += wc->Rpm();
                ++line.driven;
            }
    if (line.driven > 0) line.wheelRPM /= float(line.driven);
    line.ratio = pt::OverallRatio(*this, *this);
    line.coupledRPM = std::abs(line.wheelRPM) * line.ratio;
    return line;
}

float VehicleController::RunPowertrain(const Driveline& line, float throttle, float boost,
                                       float dt) {
    pt::UpdateEngineSpeed(*this, *this, line.coupledRPM, throttle, dt);
    const float rpmShare = maxEngineRPM > 0 ? engineRPM / maxEngineRPM : 0;
    float torque = pt::CrankTorque(*this, *this, line.coupledRPM, throttle);
    const float boostFactor =
        pt::UpdateForcedInduction(*this, *this, engineRunning, throttle, boost, rpmShare, dt);
    if (torque > 0) {
        torque *= boostFactor * (1 - kWreckPowerLoss * Clamp01(damage));
        // The limiter, the top speed and a gear change cut the drive, not the engine braking.
        const float limit = reverse ? maxReverseSpeed : maxSpeed;
        if (engineRPM >= maxEngineRPM || speed >= limit || Shifting()) torque = 0;
    } else if (Shifting()) {
        torque = 0;  // the clutch is open
    }
    pt::UpdateGearbox(*this, *this, AutomaticGear(), maxEngineRPM, line.wheelRPM, throttle, dt);
    const float load = pt::EngineLoad(engineRunning, throttle, rpmShare);
    if (!pt::UpdateFuelAndHeat(*this, *this, engineRunning, load, dt)) KillEngine();
    return torque;
}

void VehicleController::DriveWheels(float wheelTorque, float brake, float handbrake, float steer,
                                    float dt) {
    steer_ = MoveTowards(steer_, steer, steerSpeed * dt);
    const float steerRange =
        Lerp(maxSteerAngle, highSpeedSteerAngle, speed / highSpeedSteerAngleAtSpeed);
    for (auto& ref : allWheels) {
        VehicleWheel* w = ref.Get();
        if (!w) continue;
        WheelCollider* wc = w->wheelCollider.Get();
        if (!wc) continue;
        wc->motorTorque = w->power ? wheelTorque : 0;
        float b = w->brake ? brake * brakeTorque : 0;
        if (w->handbrake) b = std::max(b, handbrake * handbrakeTorque);
        wc->brakeTorque = b;
        wc->steerAngle = w->steer ? steer_ * steerRange : 0;
    }
}

void VehicleController::ApplyAirDrag(RigidBody& body, float dt) {
    // Air drag holds the top speed down and slows a coasting car. Never more than would stop
    // the car within the step, however light scene data made it.
    const float v = glm::length(velocity_);
    if (!(v > 0)) return;
    const float force = std::min(v * v * dragCoefficient, body.mass * v / dt * 0.5f);
    body.AddForce(-velocity_ / v * force);
}

void VehicleController::HoldAtRest(RigidBody& body, float drive, float dt) {
    const Vec3 up = GetTransform().Up();
    const Vec3 crawl = velocity_ - up * glm::dot(velocity_, up);
    if (drive != 0 || glm::length(crawl) > kAtRest || allWheels.empty()) {
        holdForce_ = {0, 0, 0};
        return;
    }
    // The part of the springs' push that runs along the ground.
    Vec3 push{0, 0, 0};
    for (const auto& ref : allWheels) {
        const VehicleWheel* w = ref.Get();
        const WheelCollider* wc = w ? w->wheelCollider.Get() : nullptr;
        WheelHit hit;
        if (!wc || !wc->GetGroundHit(hit)) {
            holdForce_ = {0, 0, 0};
            return;
        }
        push += hit.force * (up - hit.normal * glm::dot(up, hit.normal));
    }
    // Adds up, so the push is met in full, however much of each step's correction the tyres'
    // own damping takes back; never more than a few times the push, so a car on a slope still
    // rolls away as its tyres let it.
    holdForce_ -= crawl * (body.mass / dt * kHoldGain);
    const float most = kHoldMargin * glm::length(push);
    if (const float f = glm::length(holdForce_); f > most) holdForce_ *= f > 0 ? most / f : 0;
    body.AddForce(holdForce_);
}

void VehicleController::TakeKnocks() {
    // A change of velocity in one step beyond what tyres and brakes can give.
    if (useDamage && haveLastVelocity_) {
        const float knock = glm::length(velocity_ - lastVelocity_);
        if (knock > kDamageThreshold)
            damage = Clamp01(damage + (knock - kDamageThreshold) * kDamagePerKnock);
    }
    lastVelocity_ = velocity_;
    haveLastVelocity_ = true;
}

void VehicleController::WatchRoad(RigidBody& body, float dt) {
    RoadContact c;
    for (const auto& ref : allWheels)
        if (const VehicleWheel* w = ref.Get())
            if (const WheelCollider* wc = w->wheelCollider.Get()) {
                ++c.wheels;
                c.groundedWheels += wc->IsGrounded() ? 1 : 0;
            }
    const Transform& t = GetTransform();
    c.position = t.Position();
    c.forward = t.Forward();
    c.upY = t.Up().y;
    if (!UpdateRoadRecovery(*this, road_, c, dt)) return;
    // Back where it last stood on its wheels, a little above so the springs take it gently.
    constexpr float kDropHeight = 0.3f;  // m
    GetTransform().SetPositionAndRotation(road_.goodPosition + axis::Up * kDropHeight,
                                          LookRotation(road_.goodHeading, axis::Up));
    body.SetVelocity({0, 0, 0});
    body.SetAngularVelocity({0, 0, 0});
    velocity_ = lastVelocity_ = {0, 0, 0};  // the jump back is no knock
    road_.lastPosition = GetTransform().Position();
    ++recoveries_;
}

void VehicleController::PerFrame() {
    UpdateWheelModels();
    // The player's keys for pause, lights and indicators.
    VehicleSceneManager* m = VehicleSceneManager::Find(GetWorld());
    if (!m || m->activePlayerVehicle.Get() != this) return;
    VehicleInput& keys = VehicleInput::Of(GetWorld());
    keys.HandlePauseKey();
    if (!canControl) return;
    if (keys.TakePress(InputAction::Lights)) {
        // Off, low beams, high beams, off again.
        if (!lowBeamHeadLightsOn) {
            lowBeamHeadLightsOn = true;
        } else if (!highBeamHeadLightsOn) {
            highBeamHeadLightsOn = true;
        } else {
            lowBeamHeadLightsOn = highBeamHeadLightsOn = false;
        }
    }
    auto toggle = [&](IndicatorState s) {
        indicatorsOn = indicatorsOn == s ? IndicatorState::Off : s;
    };
    if (keys.TakePress(InputAction::IndicatorLeft)) toggle(IndicatorState::Left);
    if (keys.TakePress(InputAction::IndicatorRight)) toggle(IndicatorState::Right);
    if (keys.TakePress(InputAction::Hazards)) toggle(IndicatorState::All);
}

void VehicleController::UpdateWheelModels() {
    for (auto& ref : allWheels) {
        VehicleWheel* w = ref.Get();
        if (!w) continue;
        WheelCollider* wc = w->wheelCollider.Get();
        SceneObject* model = w->wheelModel.Get();
        if (!wc || !model) continue;
        Vec3 p;
        Quat r;
        wc->GetWorldPose(p, r);
        model->transform.SetPositionAndRotation(p, r);
    }
}

DS_REGISTER_COMPONENT(VehicleController);

}  // namespace vehiclekit
