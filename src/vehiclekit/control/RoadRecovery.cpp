#include "vehiclekit/control/RoadRecovery.h"

namespace vehiclekit {

namespace {
constexpr float kSampleEvery = 1;   // seconds between good places
constexpr float kUpright = 0.9f;    // up-axis height of a vehicle that stands on its wheels
constexpr float kOnItsSide = 0.5f;  // and below this it lies on its side or roof
// Farther than this in one step no vehicle drives (it is 250 m/s at 50 steps a second): game
// code placed it there.
constexpr float kPlaced = 5;  // metres
}  // namespace

bool UpdateRoadRecovery(const RoadRecoverySettings& s, RoadRecoveryState& r, const RoadContact& c,
                        float dt) {
    if (c.wheels == 0) return false;
    const bool moved = r.haveLastPosition && glm::length(c.position - r.lastPosition) > kPlaced;
    r.lastPosition = c.position;
    r.haveLastPosition = true;
    if (moved) {
        r.haveGoodPlace = false;
        r.airborne = 0;
    }
    r.sinceGoodSample += dt;
    if (c.groundedWheels == c.wheels && c.upY > kUpright) {
        r.airborne = 0;
        // Taken now and then rather than every step, so the place is not the very edge the
        // vehicle left from.
        if (!r.haveGoodPlace || r.sinceGoodSample >= kSampleEvery) {
            r.haveGoodPlace = true;
            r.goodPosition = c.position;
            const engine::Vec3 level(c.forward.x, 0, c.forward.z);
            if (glm::length(level) > 1e-3f) r.goodHeading = glm::normalize(level);
            r.sinceGoodSample = 0;
        }
        return false;
    }
    // Off its wheels: in the air, on its side or its roof.
    if (c.groundedWheels * 2 < c.wheels || c.upY < kOnItsSide)
        r.airborne += dt;
    else
        r.airborne = 0;
    if (!s.recoverOffRoad || !r.haveGoodPlace) return false;
    const bool fell = c.groundedWheels == 0 && c.position.y < r.goodPosition.y - s.recoverBelowRoad;
    if (!fell && r.airborne < s.recoverAfterAirborne) return false;
    r.airborne = 0;
    r.sinceGoodSample = 0;
    return true;
}

}  // namespace vehiclekit
