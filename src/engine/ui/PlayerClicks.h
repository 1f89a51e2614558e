#pragma once
// The buttons the player pressed (the pointer, a touch, the menu keys, a script's press), by
// their objects' paths, until someone takes them: a recorded drive presses them again on the
// step they came. Buttons that game code presses for itself are not in it.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Button;
class World;

class PlayerClicks {
public:
    explicit PlayerClicks(World&) {}

    // Presses `button` for the player; false when it could not take the press.
    static bool Press(Button& button);
    // The paths pressed since the last take, oldest first.
    std::vector<std::string> Take();

private:
    struct Click {
        uint64_t frame;
        std::string path;
    };
    std::vector<Click> clicks_;
};

}  // namespace engine
