// The mission panel's gauge sets.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/World.h"
#include "game/missions/CasyCanvasController.h"

using namespace game;

// Drives one panel through a fixed list of gauge switches and checks, after each, the number it
// holds and which of three objects is active. The steps share the panel's state, so their order
// matters: true goes from 1 to 2 to 3 and then wraps to 1, while false keeps the number and shows
// that set again. With the number set to 7, a false call leaves the objects as they were.
TEST(GaugeSetsTest, SwitchGaugesCyclesAndShowsTheCurrentSetAgain) {
    engine::World world;
    auto& panelObject = world.CreateObject("Panel");
    auto& panel = panelObject.AddComponent<CasyCanvasController>();
    const char* names[] = {"Eco", "Stats", "Sport"};
    std::vector<engine::SceneObject*> sets;
    for (const char* n : names) sets.push_back(&world.CreateObject(n));
    panel.ecoGauges = {sets[0]};
    panel.statsGauges = {sets[1]};
    panel.sportGauges = {sets[2]};
    auto shown = [&] {
        std::vector<bool> s;
        for (auto* o : sets) s.push_back(o->ActiveSelf());
        return s;
    };
    struct Step {
        bool increment;
        int wantGauge;
        std::vector<bool> wantShown;
    };
    const std::vector<Step> steps = {
        {false, 1, {true, false, false}}, {true, 2, {false, true, false}},
        {true, 3, {false, false, true}},  {false, 3, {false, false, true}},
        {true, 1, {true, false, false}},
    };
    for (const Step& s : steps) {
        panel.SwitchGauges(s.increment);
        EXPECT_EQ(panel.currentGauge, s.wantGauge);
        EXPECT_EQ(shown(), s.wantShown);
    }
    // A value outside the sets changes nothing.
    panel.currentGauge = 7;
    panel.SwitchGauges(false);
    EXPECT_EQ(shown(), (std::vector<bool>{true, false, false}));
}
