#include "game/services/MusicManagerController.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/GameManager.h"

namespace game {

void MusicManagerController::StartMusic() {
    GameManager* gm = GameManager::instance.Get();
    if (!gm) return;
    // The timed action lives on the game manager, which outlives the menu: it must not reach
    // a music object that went with its scene.
    engine::Ref<MusicManagerController> self(this);
    gm->WaitFunc(1.0f, [self] {
        if (MusicManagerController* m = self.Get()) m->PlayRandomTrack();
    });
}

void MusicManagerController::PlayRandomTrack() {
    const int i = GetWorld().GetRandom().Range(0, 4);
    // A list shorter than four is a fault of the scene data; a pick past its end plays nothing.
    if (i >= static_cast<int>(tracks.size())) return;
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (!source) return;
    source->clip = tracks[static_cast<size_t>(i)];
    source->Play();
}

void MusicManagerController::Describe(engine::Description<MusicManagerController>& d) {
    d.Field("tracks", &MusicManagerController::tracks)
        .Operation("StartMusic", &MusicManagerController::StartMusic);
}

DS_REGISTER_COMPONENT(MusicManagerController);

}  // namespace game
