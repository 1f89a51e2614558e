#pragma once
// Keeps a marker or sign sprite turned with its front to the main camera.
#include "engine/scene/Component.h"

namespace game {

class SpriteFacePlayerController : public engine::Behaviour {
public:
    static void Describe(engine::Description<SpriteFacePlayerController>&) {}

protected:
    void PerFrame() override;
};

}  // namespace game
