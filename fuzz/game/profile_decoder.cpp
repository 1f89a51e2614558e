// Feeds arbitrary bytes to the profile decoder. Whatever it accepts must encode and decode
// back to the same profile.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/profile/ProfileCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto result = game::DecodeProfile(std::span(data, size));
    if (!result.ok()) return 0;
    auto again = game::DecodeProfile(game::EncodeProfile(*result.profile));
    // Compare encodings rather than values: a NaN fuel amount never equals itself.
    if (!again.ok() || game::EncodeProfile(*again.profile) != game::EncodeProfile(*result.profile))
        std::abort();
    return 0;
}
