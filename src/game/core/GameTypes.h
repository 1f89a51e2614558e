/*
 * Gives the enumerations fixed numbers and declares one name table for each of them. The numbers
 * matter outside this header, because the garage's button handler for tuning options receives a
 * plain int and compares it with them. Renumbering an enumerator therefore changes what an
 * existing argument selects.
 */
#pragma once
// The enumerations the game's subsystems share, with the names scene data uses for them.
#include <span>

#include "engine/scene/Description.h"

namespace game {

enum class IntroState {
    Intro = 0,
    SelectRaceType = 1,
    SelectTrack = 2,
    SelectCar = 3,
    TuneCar = 4,
    SelectWeather = 5
};
enum class RaceType { DrivingSchool = 0, Taxi = 1, DragRacing = 2, Police = 3, FreeRide = 4 };
enum class SkyMaterialSelected { Day = 0, Rain = 1, Night = 2 };
enum class Currency { Cash = 0, DragPoints = 1 };
enum class PoliceModalType { SpeedLimit = 1, TimeOver = 2 };
enum class TaxiMissionLocation { NotArrived = 0, Start = 1, Finish = 2 };
enum class TipTractiune { FWD = 1, RWD = 2, AWD = 3 };
// CarSelection and CarTuning are one value, 3, so a switch can have a case for only one of them.
enum class TuningOption {
    General = 0,
    WheelsSwitcher = 1,
    ChipTuning = 2,
    CarSelection = 3,
    CarTuning = 3
};
enum class RewardedForSocialMedia { Instagram = 0, Facebook = 1, Youtube = 2, Harrowfen = 3 };
enum class Ads {
    AndroidInterstitialFailLevel = 0,
    AndroidInterstitialFinishLevel = 1,
    AndroidRewardDoubleUpIncome = 2,
    AndroidRewardFailLevelPoliceContinue = 3
};

// The overloads stand in the enumerations' own namespace, so an unqualified call with a pointer to
// one finds its table.
std::span<const engine::EnumName> EnumNameTable(IntroState*);
std::span<const engine::EnumName> EnumNameTable(RaceType*);
std::span<const engine::EnumName> EnumNameTable(SkyMaterialSelected*);
std::span<const engine::EnumName> EnumNameTable(Currency*);
std::span<const engine::EnumName> EnumNameTable(PoliceModalType*);
std::span<const engine::EnumName> EnumNameTable(TaxiMissionLocation*);
std::span<const engine::EnumName> EnumNameTable(TipTractiune*);
std::span<const engine::EnumName> EnumNameTable(TuningOption*);
std::span<const engine::EnumName> EnumNameTable(RewardedForSocialMedia*);
std::span<const engine::EnumName> EnumNameTable(Ads*);

}  // namespace game
