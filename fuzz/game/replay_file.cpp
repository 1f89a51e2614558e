// Feeds arbitrary bytes to the replay reader. Whatever it accepts must write back to the very
// bytes it read, so nothing in a file is silently changed on the way in.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "game/missions/ReplayFile.h"

inline int FuzzReplayFile(const uint8_t* data, size_t size) {
    std::string error;
    auto replay = game::DecodeReplay(std::span(data, size), error);
    if (!replay) {
        if (error.empty()) std::abort();
        return 0;
    }
    auto encoded = game::EncodeReplay(*replay);
    if (encoded.size() != size || !std::equal(encoded.begin(), encoded.end(), data)) std::abort();
    return 0;
}

#ifdef DS_FUZZ_MAIN
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return FuzzReplayFile(data, size);
}
#endif
