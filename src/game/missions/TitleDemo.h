#pragma once
// The title screen's demo: after a while with nobody at the controls, the shown car drives a
// mission track on its own, so a game left standing shows what it is about.
#include "engine/scene/Component.h"
#include "game/core/GameTypes.h"

namespace game {

class TrakKontroller;

class TitleDemo : public engine::Behaviour {
public:
    float idleSeconds = 60;                 // real seconds without a key, click, touch or button
    engine::Ref<TrakKontroller> demoTrack;  // the card of the track the demo drives
    SkyMaterialSelected weather = SkyMaterialSelected::Day;

    double IdleSeconds() const { return idle_; }

    static void Describe(engine::Description<TitleDemo>& d) {
        d.Field("idleSeconds", &TitleDemo::idleSeconds)
            .Field("demoTrack", &TitleDemo::demoTrack)
            .Field("weather", &TitleDemo::weather);
    }

protected:
    void PerFrame() override;

private:
    void StartDemo();

    double idle_ = 0;
    uint64_t activitySeen_ = 0;
};

}  // namespace game
