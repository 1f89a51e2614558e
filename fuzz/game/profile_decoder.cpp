// Feeds arbitrary bytes to the profile decoder. It must give exactly what the checking reader on
// its own gives (the same profile or the same error), and whatever it accepts must encode and
// decode back to the same profile.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/profile/ProfileCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto bytes = std::span(data, size);
    auto result = game::DecodeProfile(bytes);
    auto checked = game::DecodeProfileChecked(bytes);
    if (result.ok() != checked.ok() || result.error != checked.error) std::abort();
    if (!result.ok()) return 0;
    // Compare encodings rather than values: a NaN fuel amount never equals itself.
    auto encoded = game::EncodeProfile(*result.profile);
    if (encoded != game::EncodeProfile(*checked.profile)) std::abort();
    auto again = game::DecodeProfile(encoded);
    if (!again.ok() || game::EncodeProfile(*again.profile) != encoded) std::abort();
    return 0;
}
