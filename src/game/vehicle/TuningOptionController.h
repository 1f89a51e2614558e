#pragma once
// One tuning part: what it is, what it does to a car and what it costs. The garage sells it and
// the car it is fitted to applies it.
#include <span>
#include <string>

#include "engine/scene/Component.h"

namespace game {

class TuningOptionController : public engine::Component {
public:
    enum class CategorieTuningOption {
        ChipTuning = 0,
        Engine = 1,
        Transmission = 2,
        Drivetrain = 3
    };
    enum class SubcategorieTuningOption {
        AirFilter = 0,
        Injectors = 1,
        Turbo = 2,
        Intercooler = 3,
        Radiator = 4,
        ForgedInternals = 5,
        Exhaust = 6,
        Suspension = 7
    };

    int id = 0;  // saved in the owned car's option list; unique among the options
    std::string denumire;
    float powerGain = 0;  // torque added
    float weightReduction = 0;
    float weightGain = 0;
    float powerMultiplication = 1;  // factor on powerGain for an aggressive remap
    bool isAgressivRemap = false;
    float engineHeatRate = 1;  // factor on the car's heat rate
    float priceCash = 200;
    float priceDragPoints = 40;
    CategorieTuningOption catTuningOption = CategorieTuningOption::ChipTuning;
    SubcategorieTuningOption subcatTuningOption = SubcategorieTuningOption::AirFilter;
    float rideHight = 0;  // suspension travel a suspension part sets

    bool IsSuspension() const { return subcatTuningOption == SubcategorieTuningOption::Suspension; }

    static void Describe(engine::Description<TuningOptionController>& d);
};

std::span<const engine::EnumName> EnumNameTable(TuningOptionController::CategorieTuningOption*);
std::span<const engine::EnumName> EnumNameTable(TuningOptionController::SubcategorieTuningOption*);

}  // namespace game
