/*
 * Gathers the objects tagged SemaforKontroller once, then has the lights on them change together
 * each time the countdown in timeLeft runs out. With the defaults that is about every 5 / 0.002 =
 * 2500 frames.
 */
#include "game/traffic/IntersektieSemafoareKontroller.h"

#include "engine/scene/World.h"
#include "game/traffic/SemforKontroller.h"

namespace game {

void IntersektieSemafoareKontroller::FirstFrame() {
    semafoare.clear();
    // Lights added to the scene after this frame are not picked up.
    for (engine::SceneObject* o : GetWorld().FindAllWithTag("SemaforKontroller"))
        semafoare.emplace_back(o);
}

void IntersektieSemafoareKontroller::PerFrame() {
    timeLeft -= speedOfSpawning;
    if (timeLeft > 0) return;
    // The overshoot is dropped, so the next round starts from the full timeLeftDefault.
    timeLeft = timeLeftDefault;
    for (auto& o : semafoare)
        if (o)
            if (auto* light = o->GetComponent<SemforKontroller>()) light->SetSemaforState();
}

void IntersektieSemafoareKontroller::Describe(
    engine::Description<IntersektieSemafoareKontroller>& d) {
    d.Field("timeLeft", &IntersektieSemafoareKontroller::timeLeft)
        .Field("timeLeftDefault", &IntersektieSemafoareKontroller::timeLeftDefault)
        .Field("speedOfSpawning", &IntersektieSemafoareKontroller::speedOfSpawning)
        .Field("semafoare", &IntersektieSemafoareKontroller::semafoare);
}

DS_REGISTER_COMPONENT(IntersektieSemafoareKontroller);

}  // namespace game
