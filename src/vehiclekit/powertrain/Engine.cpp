#include "vehiclekit/powertrain/Engine.h"

#include <algorithm>

namespace vehiclekit::powertrain {

using engine::Vec2;

namespace {
constexpr float kRevRate = 20000;       // rpm per second the engine speed can change
constexpr float kClutchSlip = 0.35f;    // share of the rev range full throttle reaches at pull-away
constexpr float kClutchSlipMax = 2500;  // rpm the slipping clutch lets the engine run above
constexpr float kLimiterOvershoot = 1.02f;  // the limiter lets the engine run a little past it
}  // namespace

float TorqueShareAt(const EngineSettings& s, float rpm) {
    const std::vector<Vec2>& curve = s.torqueCurve;
    if (curve.empty()) return 1;
    if (rpm <= curve.front().x) return curve.front().y;
    for (size_t i = 1; i < curve.size(); ++i) {
        const Vec2 a = curve[i - 1], b = curve[i];
        if (rpm <= b.x) return b.x > a.x ? engine::Lerp(a.y, b.y, (rpm - a.x) / (b.x - a.x)) : b.y;
    }
    return curve.back().y;
}

void UpdateEngineSpeed(const EngineSettings& s, EngineState& e, float coupledRPM, float throttle,
                       float dt) {
    float target = 0;
    if (e.engineRunning) {
        const float clutch =
            s.minEngineRPM + throttle * kClutchSlip * (s.maxEngineRPM - s.minEngineRPM);
        target = std::max(coupledRPM, std::min(clutch, coupledRPM + kClutchSlipMax));
        target = std::max(target, s.minEngineRPM);
    }
    e.engineRPM = engine::MoveTowards(
        e.engineRPM, std::min(target, s.maxEngineRPM * kLimiterOvershoot), kRevRate * dt);
}

float CrankTorque(const EngineSettings& s, const EngineState& e, float coupledRPM, float throttle) {
    if (!e.engineRunning) return 0;
    const float drive = s.engineTorque * TorqueShareAt(s, e.engineRPM) * throttle;
    // The engine drags only while the wheels turn it faster than it idles; below that the
    // clutch (or converter) lets go, so a slow car is not pulled to a stop.
    if (coupledRPM <= s.minEngineRPM || s.maxEngineRPM <= 0) return drive;
    const float drag = s.engineBrakeTorque * std::min(coupledRPM / s.maxEngineRPM, 1.0f);
    return drive - drag * (1 - throttle);
}

}  // namespace vehiclekit::powertrain
