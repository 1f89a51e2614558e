/*
 * Gives the engine the names of a tuning part's fields and of its two enums' values.
 */
#include "game/vehicle/TuningOptionController.h"

namespace game {

// The pointer only selects the overload for this enum; its value is not read. The table is static
// because the returned span points into it after the call ends.
std::span<const engine::EnumName> EnumNameTable(TuningOptionController::CategorieTuningOption*) {
    static const engine::EnumName t[] = {
        {"ChipTuning", 0}, {"Engine", 1}, {"Transmission", 2}, {"Drivetrain", 3}};
    return t;
}

std::span<const engine::EnumName> EnumNameTable(TuningOptionController::SubcategorieTuningOption*) {
    // Each number must equal its enumerator's value in the header, so a new or renumbered
    // subcategory needs the same change here.
    static const engine::EnumName t[] = {
        {"AirFilter", 0}, {"Injectors", 1},       {"Turbo", 2},   {"Intercooler", 3},
        {"Radiator", 4},  {"ForgedInternals", 5}, {"Exhaust", 6}, {"Suspension", 7}};
    return t;
}

void TuningOptionController::Describe(engine::Description<TuningOptionController>& d) {
    using T = TuningOptionController;
    d.Field("id", &T::id)
        .Field("denumire", &T::denumire)
        .Field("powerGain", &T::powerGain)
        .Field("weightReduction", &T::weightReduction)
        .Field("weightGain", &T::weightGain)
        .Field("powerMultiplication", &T::powerMultiplication)
        .Field("isAgressivRemap", &T::isAgressivRemap)
        .Field("engineHeatRate", &T::engineHeatRate)
        .Field("priceCash", &T::priceCash)
        .Field("priceDragPoints", &T::priceDragPoints)
        .Field("catTuningOption", &T::catTuningOption)
        .Field("subcatTuningOption", &T::subcatTuningOption)
        .Field("rideHight", &T::rideHight);
}

DS_REGISTER_COMPONENT(TuningOptionController);

}  // namespace game
