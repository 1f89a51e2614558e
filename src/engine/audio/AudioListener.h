#pragma once
// Where the player's ears are for 3D sound. Without one, the main camera hears.
#include "engine/scene/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    static void Describe(Description<AudioListener>&) {}
};

}  // namespace engine
