#include "game/vehicle/TunedValues.h"

namespace game {

DrivingValues TunedValues(const DrivingValues& untuned, std::span<const TuningPart> parts) {
    DrivingValues v = untuned;
    for (const TuningPart& o : parts) {
        v.torque += o.powerGain * (o.isAgressivRemap ? o.powerMultiplication : 1.0f);
        v.mass += o.weightGain;
        v.mass -= o.weightReduction;
        v.heatRate *= o.engineHeatRate;
        if (o.turbo) v.turbo = true;  // nothing takes a turbo off
        if (o.chipTuning && o.isAgressivRemap) {
            // Only light smoke grows; the default already shows.
            if (v.startSize < 20) v.startSize *= 1.5f;
            if (v.emissionRate < 4) v.emissionRate *= 6;
        }
        // The last suspension of the list decides.
        if (o.suspension)
            for (float& travel : v.suspension) travel = o.rideHight;
    }
    return v;
}

}  // namespace game
