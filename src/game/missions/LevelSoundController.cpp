/*
 * Keeps three looping sounds on child objects and steers them by volume alone, plus pitch for the
 * wind, instead of starting and stopping them. FirstFrame finds or makes the sources and looks up
 * the panel; PerFrame then sets each level from the weather, the active vehicle's speed and the
 * police modals. A source that is missing is skipped, and a missing manager, car or panel means
 * silence for its sound.
 */
#include "game/missions/LevelSoundController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"
#include "game/missions/CasyCanvasController.h"
#include "vehiclekit/control/VehicleController.h"
#include "vehiclekit/setup/VehicleSceneManager.h"

namespace game {

// Reuses a child of that name if it already carries an AudioSource, so a second call does not
// stack another loop on top.
engine::AudioSource* LevelSoundController::Make(const char* name, const char* clip) {
    if (engine::SceneObject* had = Object().FindChild(name))
        if (auto* s = had->GetComponent<engine::AudioSource>()) return s;
    // The holder stays inactive until clip, loop and volume are set, so the source does not come
    // alive half configured. Volume 0 keeps it silent until PerFrame decides.
    engine::SceneObject& holder = GetWorld().CreateInactiveObject(name, &Object());
    auto& s = holder.AddComponent<engine::AudioSource>();
    s.clip = clip;
    s.loop = true;
    s.volume = 0;
    s.spatialBlend = 0;  // all around the listener
    holder.SetActive(true);
    return &s;
}

void LevelSoundController::FirstFrame() {
    rain_ = Make("Rain", "rain");
    wind_ = Make("Wind", "wind");
    siren_ = Make("Police siren", "police_siren");
    if (engine::SceneObject* o = GetWorld().FindWithTag("CasyCanvas"))
        panel_ = o->GetComponent<CasyCanvasController>();
}

void LevelSoundController::PerFrame() {
    if (engine::AudioSource* s = rain_.Get()) {
        const GameManager* gm = GameManager::instance.Get();
        const bool raining = gm && gm->GetSkyMaterialSelected() == SkyMaterialSelected::Rain;
        s->volume = raining ? rainVolume : 0;
    }
    if (engine::AudioSource* s = wind_.Get()) {
        const auto* m = vehiclekit::VehicleSceneManager::Find(GetWorld());
        const vehiclekit::VehicleController* car = m ? m->activePlayerVehicle.Get() : nullptr;
        // Squaring the share keeps the wind faint at low speed. With the default values, a speed
        // of 70 gives a share of 0.5, volume 0.6 * 0.25 = 0.15 and pitch 1.05. The clamp holds the
        // share at 0 for negative speeds and at 1 beyond windFullAtSpeed, which must not be zero.
        const float share = car ? std::clamp(car->speed / windFullAtSpeed, 0.0f, 1.0f) : 0.0f;
        s->volume = windVolume * share * share;
        s->pitch = 0.8f + 0.5f * share;
    }
    if (engine::AudioSource* s = siren_.Get()) {
        const CasyCanvasController* p = panel_.Get();
        // ActiveInHierarchy also asks the parents, so a modal under a hidden panel does not sound
        // the siren.
        auto shown = [](const engine::Ref<engine::SceneObject>& o) {
            return o && o->ActiveInHierarchy();
        };
        const bool stopped =
            p && (shown(p->speedLimitPoliceModal) || shown(p->timeOverPoliceModal));
        s->volume = stopped ? sirenVolume : 0;
    }
}

void LevelSoundController::Describe(engine::Description<LevelSoundController>& d) {
    d.Field("rainVolume", &LevelSoundController::rainVolume)
        .Field("windVolume", &LevelSoundController::windVolume)
        .Field("windFullAtSpeed", &LevelSoundController::windFullAtSpeed)
        .Field("sirenVolume", &LevelSoundController::sirenVolume);
}

DS_REGISTER_COMPONENT(LevelSoundController);

}  // namespace game
