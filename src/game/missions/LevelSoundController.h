#pragma once
// The level's own sounds around the player: rain while it rains, the wind growing with the
// player's speed, and the police siren while a police stop is on screen.
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class CasyCanvasController;

class LevelSoundController : public engine::Behaviour {
public:
    float rainVolume = 0.5f;
    float windVolume = 0.6f;
    float windFullAtSpeed = 140;  // km/h at which the wind is at its loudest
    float sirenVolume = 0.7f;

    static void Describe(engine::Description<LevelSoundController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;

private:
    engine::AudioSource* Make(const char* name, const char* clip);

    engine::Ref<engine::AudioSource> rain_, wind_, siren_;
    engine::Ref<CasyCanvasController> panel_;
};

}  // namespace game
