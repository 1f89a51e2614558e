#pragma once
// The exhaust smoke of a vehicle: its record's emitters follow the engine, from the idle
// settings with the throttle closed to the under-load settings (which an aggressive remap
// raises) with it wide open, and nothing while the engine is off.
#include "engine/scene/Component.h"

namespace game {

class TailpipeSmokeController : public engine::Behaviour {
public:
    // The record's sizes and speeds are in hundredths of a metre (per second).
    static constexpr float kUnitScale = 0.01f;

    static void Describe(engine::Description<TailpipeSmokeController>&) {}

protected:
    void PerFrame() override;
};

}  // namespace game
