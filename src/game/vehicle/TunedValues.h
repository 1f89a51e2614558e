#pragma once
// What tuning parts do to a car's driving values: one pure function from the untuned values
// and the fitted parts, in fitting order, so applying the list again never adds a part twice.
#include <cstdint>
#include <span>
#include <vector>

#include "engine/scene/StructField.h"

namespace game {

// The values tuning changes.
struct DrivingValues {
    float torque = 0;
    float mass = 0;
    float heatRate = 1;
    bool turbo = false;
    std::vector<float> suspension;  // per wheel, in the controller's wheel order
    float startSize = 25;           // exhaust smoke
    float emissionRate = 25;

    friend bool operator==(const DrivingValues&, const DrivingValues&) = default;
    static void DescribeFields(engine::StructFields<DrivingValues>& f) {
        f.Field("torque", &DrivingValues::torque)
            .Field("mass", &DrivingValues::mass)
            .Field("heatRate", &DrivingValues::heatRate)
            .Field("turbo", &DrivingValues::turbo)
            .Field("suspension", &DrivingValues::suspension)
            .Field("startSize", &DrivingValues::startSize)
            .Field("emissionRate", &DrivingValues::emissionRate);
    }
};

// A fitted part's data, as the car keeps it.
struct TuningPart {
    int32_t id = 0;
    float powerGain = 0;
    float powerMultiplication = 1;  // on the gain of an aggressive remap
    bool isAgressivRemap = false;
    float weightGain = 0;
    float weightReduction = 0;
    float engineHeatRate = 1;  // factor on the heat rate
    bool chipTuning = false;   // a remap
    bool turbo = false;        // an engine turbo: fits the turbo
    bool suspension = false;   // a drivetrain suspension: sets every wheel's travel
    float rideHight = 0;

    static void DescribeFields(engine::StructFields<TuningPart>& f) {
        f.Field("id", &TuningPart::id)
            .Field("powerGain", &TuningPart::powerGain)
            .Field("powerMultiplication", &TuningPart::powerMultiplication)
            .Field("isAgressivRemap", &TuningPart::isAgressivRemap)
            .Field("weightGain", &TuningPart::weightGain)
            .Field("weightReduction", &TuningPart::weightReduction)
            .Field("engineHeatRate", &TuningPart::engineHeatRate)
            .Field("chipTuning", &TuningPart::chipTuning)
            .Field("turbo", &TuningPart::turbo)
            .Field("suspension", &TuningPart::suspension)
            .Field("rideHight", &TuningPart::rideHight);
    }
};

DrivingValues TunedValues(const DrivingValues& untuned, std::span<const TuningPart> parts);

}  // namespace game
