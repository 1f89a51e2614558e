/*
 * Pairs the enumerators with the names scene data uses, one table per enumeration. The pointer
 * parameter is never read: its type alone picks the overload, so a null pointer of the right type
 * is enough to ask for a table. The arrays are static, so a returned span stays valid for the
 * whole run. The numbers are written out by hand and have to change together with the enumerations
 * in the header.
 */
#include "game/core/GameTypes.h"

namespace game {

using engine::EnumName;

std::span<const EnumName> EnumNameTable(IntroState*) {
    static const EnumName t[] = {{"Intro", 0},     {"SelectRaceType", 1}, {"SelectTrack", 2},
                                 {"SelectCar", 3}, {"TuneCar", 4},        {"SelectWeather", 5}};
    return t;
}
std::span<const EnumName> EnumNameTable(RaceType*) {
    static const EnumName t[] = {
        {"DrivingSchool", 0}, {"Taxi", 1}, {"DragRacing", 2}, {"Police", 3}, {"FreeRide", 4}};
    return t;
}
std::span<const EnumName> EnumNameTable(SkyMaterialSelected*) {
    static const EnumName t[] = {{"Day", 0}, {"Rain", 1}, {"Night", 2}};
    return t;
}
std::span<const EnumName> EnumNameTable(Currency*) {
    static const EnumName t[] = {{"Cash", 0}, {"DragPoints", 1}};
    return t;
}
// Counts from 1, so the value 0 has no name here.
std::span<const EnumName> EnumNameTable(PoliceModalType*) {
    static const EnumName t[] = {{"SpeedLimit", 1}, {"TimeOver", 2}};
    return t;
}
std::span<const EnumName> EnumNameTable(TaxiMissionLocation*) {
    static const EnumName t[] = {{"NotArrived", 0}, {"Start", 1}, {"Finish", 2}};
    return t;
}
// Also starts at 1. The garage screen prints the bare number when a drive value has no name.
std::span<const EnumName> EnumNameTable(TipTractiune*) {
    static const EnumName t[] = {{"FWD", 1}, {"RWD", 2}, {"AWD", 3}};
    return t;
}
std::span<const EnumName> EnumNameTable(TuningOption*) {
    // CarTuning is a second name for CarSelection; dumps write the first name.
    static const EnumName t[] = {{"General", 0},
                                 {"WheelsSwitcher", 1},
                                 {"ChipTuning", 2},
                                 {"CarSelection", 3},
                                 {"CarTuning", 3}};
    return t;
}
std::span<const EnumName> EnumNameTable(RewardedForSocialMedia*) {
    static const EnumName t[] = {
        {"Instagram", 0}, {"Facebook", 1}, {"Youtube", 2}, {"Harrowfen", 3}};
    return t;
}

std::span<const EnumName> EnumNameTable(Ads*) {
    static const EnumName t[] = {{"AndroidInterstitialFailLevel", 0},
                                 {"AndroidInterstitialFinishLevel", 1},
                                 {"AndroidRewardDoubleUpIncome", 2},
                                 {"AndroidRewardFailLevelPoliceContinue", 3}};
    return t;
}

}  // namespace game
