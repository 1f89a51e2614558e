#pragma once
// The menu music: each garage start picks one of the first four tracks at random, a second later.
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class MusicManagerController : public engine::Behaviour {
public:
    std::vector<std::string> tracks;  // clip names; only the first four can be picked

    void StartMusic();

    static void Describe(engine::Description<MusicManagerController>& d);

private:
    void PlayRandomTrack();
};

}  // namespace game
