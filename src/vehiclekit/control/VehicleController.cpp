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

namespace {
// A knock harder than this change of velocity in one step dents the body.
constexpr float kDamageThreshold = 3.0f;  // m/s
}  // namespace

void VehicleController::Created() {
    body_ = GetComponent<RigidBody>();
    if (allWheels.empty()) RefreshWheels();
    if (engineRunning && engineRPM < minEngineRPM) engineRPM = minEngineRPM;
}

RigidBody* VehicleController::Body() const {
    return body_.Get();
}

bool VehicleController::AutomaticGear() const {
    return VehicleSettings::Of(GetWorld()).automaticGear;
}

float VehicleController::TorqueShareAt(float rpm) const {
    if (torqueCurve.empty()) return 1;
    if (rpm <= torqueCurve.front().x) return torqueCurve.front().y;
    for (size_t i = 1; i < torqueCurve.size(); ++i) {
        const Vec2 a = torqueCurve[i - 1], b = torqueCurve[i];
        if (rpm <= b.x) return b.x > a.x ? Lerp(a.y, b.y, (rpm - a.x) / (b.x - a.x)) : b.y;
    }
    return torqueCurve.back().y;
}

void VehicleController::StartEngine() {
    if (fuelTank <= 0) return;  // an empty tank does not start
    engineRunning = true;
}

void VehicleController::KillEngine() {
    engineRunning = false;
}

void VehicleController::Shift(int gear) {
    gear = std::clamp(gear, 0, std::max(GearCount() - 1, 0));
    if (gear == currentGear) return;
    currentGear = gear;
    shiftTimer_ = gearShiftingDelay;
    shiftCooldown_ = gearShiftingDelay + 0.5f;
}

void VehicleController::GearShiftUp() {
    if (reverse) {
        reverse = false;
        currentGear = 0;
        return;
    }
    Shift(currentGear + 1);
}

void VehicleController::GearShiftDown() {
    if (reverse) return;
    if (currentGear == 0) {
        reverse = true;
        return;
    }
    Shift(currentGear - 1);
}

void VehicleController::SetInput(const DriverInput& in) {
    externalInput_ = in;
    externalInputSet_ = true;
}

void VehicleController::RefreshWheels() {
    if (allWheels.empty())
        for (VehicleWheel* w : Object().GetComponentsInChildren<VehicleWheel>(true))
            allWheels.emplace_back(w);
    UpdateWheelModels();
}

DriverInput VehicleController::GatherInput() {
    if (Autopilot* pilot = GetComponent<Autopilot>(); pilot && pilot->IsActiveAndEnabled()) {
        DriverInput in;
        if (pilot->ReadInput(*this, in)) return in;
    }
    if (externalInputSet_) return externalInput_;
    if (!canControl) return {};
    if (Component* c = inputSource.Get()) {
        auto* source = dynamic_cast<DriverInputSource*>(c);
        DriverInput in;
        if (source && c->IsActiveAndEnabled() && source->ReadInput(*this, in)) return in;
    }
    if (VehicleSceneManager* m = VehicleSceneManager::Find(GetWorld()))
        if (m->activePlayerVehicle.Get() == this)
            return VehicleInput::Of(GetWorld()).PlayerInput(*this);
    return {};
}

float VehicleController::ShiftUpRPM() const {
    return maxEngineRPM * (0.5f + 0.45f * Clamp01(gearShiftingThreshold));
}

void VehicleController::UpdateGearbox(float wheelRPM, float throttle, float dt) {
    shiftCooldown_ = std::max(shiftCooldown_ - dt, 0.0f);
    if (!AutomaticGear() || reverse || gearRatios.empty() || shiftCooldown_ > 0) return;
    const float upRPM = ShiftUpRPM();
    const float inGear = std::abs(wheelRPM) * gearRatios[size_t(currentGear)] * finalDriveRatio;
    if (inGear >= upRPM && currentGear + 1 < GearCount() && throttle > 0.05f) {
        Shift(currentGear + 1);
        return;
    }
    // Down when the gear below would still sit well under the shift-up point.
    if (currentGear > 0) {
        const float below =
            std::abs(wheelRPM) * gearRatios[size_t(currentGear - 1)] * finalDriveRatio;
        if (below < upRPM * 0.7f) Shift(currentGear - 1);
    }
}

void VehicleController::PerPhysicsStep() {
    RigidBody* body = body_.Get();
    if (!body) body = (body_ = GetComponent<RigidBody>()).Get();
    if (!body) return;
    const float dt = float(GetWorld().GetTime().fixedDeltaTime);
    const Transform& t = GetTransform();
    const Vec3 velocity = body->Velocity();
    forwardSpeed_ = glm::dot(velocity, t.Forward());
    speed = glm::length(velocity) * 3.6f;

    // Scene data or game code may have shortened the gearbox.
    currentGear = std::clamp(currentGear, 0, std::max(GearCount() - 1, 0));
    input = GatherInput();
    DriverInput in = input;
    in.throttle = Clamp01(in.throttle);
    in.brake = Clamp01(in.brake);
    in.handbrake = Clamp01(in.handbrake);
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    if (in.gearUp && !lastGearUp_) GearShiftUp();
    if (in.gearDown && !lastGearDown_) GearShiftDown();
    lastGearUp_ = in.gearUp;
    lastGearDown_ = in.gearDown;

    // Automatic reverse: hold the brake at a standstill to back up, press the accelerator
    // to go forward again.
    if (AutomaticGear()) {
        if (!reverse && in.autoReverse && forwardSpeed_ < 0.5f && in.brake > 0.1f &&
            in.throttle < 0.1f) {
            reverseHold_ += dt;
            if (reverseHold_ >= 0.3f) {
                reverse = true;
                currentGear = 0;
            }
        } else {
            reverseHold_ = 0;
        }
        if (reverse && forwardSpeed_ > -0.5f && in.throttle > 0.1f && in.brake < 0.1f)
            reverse = false;
    }
    float throttle = in.throttle, brake = in.brake;
    if (reverse && AutomaticGear()) std::swap(throttle, brake);
    brakingOn = brake > 0.1f;

    if (engineRunning && fuelTank <= 0) KillEngine();

    // Engine speed from the driven wheels through the gearbox; at pull-away the clutch lets
    // the engine rev above what the wheels allow.
    int driven = 0;
    float wheelRPM = 0;
    for (auto& ref : allWheels)
        if (VehicleWheel* w = ref.Get(); w && w->power)
            if (WheelCollider* wc = w->wheelCollider.Get()) {
                wheelRPM += wc->Rpm();
                ++driven;
            }
    if (driven > 0) wheelRPM /= float(driven);
    const float ratio = (reverse ? reverseGearRatio
                                 : (gearRatios.empty() ? 1.0f : gearRatios[size_t(currentGear)])) *
                        finalDriveRatio;
    const float fromWheels = std::abs(wheelRPM) * ratio;
    float targetRPM = 0;
    if (engineRunning) {
        const float clutch = minEngineRPM + throttle * 0.35f * (maxEngineRPM - minEngineRPM);
        targetRPM = std::max(fromWheels, std::min(clutch, fromWheels + 2500));
        targetRPM = std::max(targetRPM, minEngineRPM);
    }
    engineRPM = MoveTowards(engineRPM, std::min(targetRPM, maxEngineRPM * 1.02f), 20000 * dt);

    float torque = 0;
    if (engineRunning) {
        torque = engineTorque * TorqueShareAt(engineRPM) * throttle;
        // Turbo pressure builds with throttle and revs, and falls off quicker than it rises.
        const float boostTarget =
            useTurbo ? maxTurboBoost * throttle * Clamp01(engineRPM / maxEngineRPM) : 0;
        const float rate = maxTurboBoost * (boostTarget > turboBoost ? 1.5f : 3.0f);
        turboBoost = MoveTowards(turboBoost, boostTarget, rate * dt);
        if (maxTurboBoost > 0) torque *= 1 + turboTorqueGain * turboBoost / maxTurboBoost;
        // Once the reserve has run dry it must refill a little before it boosts again, or a
        // held button would stutter on every drop that comes back.
        boosting_ =
            useNOS && in.boost > 0.1f && throttle > 0.05f && NoS > (boosting_ ? 0.0f : 5.0f);
    } else {
        turboBoost = MoveTowards(turboBoost, 0, maxTurboBoost * 3 * dt);
        boosting_ = false;
    }
    if (boosting_) {
        torque *= NoSTorqueMultiplier;
        NoS = std::max(NoS - NoSConsumption * dt, 0.0f);
    } else {
        NoS = std::min(NoS + NoSRegenerateRate * dt, 100.0f);
    }
    torque *= 1 - 0.5f * Clamp01(damage);
    const float limit = reverse ? maxReverseSpeed : maxSpeed;
    if (engineRPM >= maxEngineRPM || speed >= limit || shiftTimer_ > 0) torque = 0;
    shiftTimer_ = std::max(shiftTimer_ - dt, 0.0f);
    if (!reverse) UpdateGearbox(wheelRPM, throttle, dt);

    // Wheels.
    const float steerTarget = in.steer;
    steer_ = MoveTowards(steer_, steerTarget, steerSpeed * dt);
    const float steerRange = Lerp(maxSteerAngle, highSpeedSteerAngle,
                                  speed / std::max(highSpeedSteerAngleAtSpeed, 1.0f));
    const float wheelTorque = driven > 0 ? torque * ratio / float(driven) * (reverse ? -1 : 1) : 0;
    for (auto& ref : allWheels) {
        VehicleWheel* w = ref.Get();
        if (!w) continue;
        WheelCollider* wc = w->wheelCollider.Get();
        if (!wc) continue;
        wc->motorTorque = w->power ? wheelTorque : 0;
        float b = w->brake ? brake * brakeTorque : 0;
        if (w->handbrake) b = std::max(b, in.handbrake * handbrakeTorque);
        wc->brakeTorque = b;
        wc->steerAngle = w->steer ? steer_ * steerRange : 0;
    }

    // Air drag holds the top speed down and lets a coasting car slow. Never more than would
    // stop the car within the step, however light scene data made it.
    const float v = glm::length(velocity);
    const float dragForce =
        std::min(v * v * std::max(dragCoefficient, 0.0f), body->mass * v / dt * 0.5f);
    if (v > 0) body->AddForce(-velocity / v * dragForce);

    // Heat and fuel follow the load on the engine.
    const float load = engineRunning ? throttle * Clamp01(engineRPM / maxEngineRPM) : 0;
    if (engineRunning) {
        engineHeat += engineHeatRate * load * 2.0f * dt;
        fuelTank = std::max(fuelTank - fuelConsumptionRate * (0.05f + load) * dt, 0.0f);
        if (fuelTank <= 0) KillEngine();
    }
    if (load < 0.2f && engineHeat > ambientTemperature)
        engineHeat =
            std::max(engineHeat - engineCoolingRate * (1 - load) * 0.5f * dt, ambientTemperature);
    engineHeat = std::min(engineHeat, maxEngineHeat);

    // Damage from hard knocks: a change of velocity in one step beyond what tyres and brakes
    // can give.
    if (useDamage && haveLastVelocity_) {
        const float knock = glm::length(velocity - lastVelocity_);
        if (knock > kDamageThreshold) damage = Clamp01(damage + (knock - kDamageThreshold) * 0.05f);
    }
    lastVelocity_ = velocity;
    haveLastVelocity_ = true;
}

void VehicleController::PerFrame() {
    UpdateWheelModels();
    // The player's keys for lights and indicators.
    VehicleSceneManager* m = VehicleSceneManager::Find(GetWorld());
    if (!canControl || !m || m->activePlayerVehicle.Get() != this) return;
    VehicleInput& keys = VehicleInput::Of(GetWorld());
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
