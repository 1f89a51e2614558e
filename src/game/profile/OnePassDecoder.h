#pragma once
// The profile decoder's fast path: reads a profile laid out the way our encoder and the runtime's
// serializer write it (every object after the one that refers to it, each class described once
// with its member types, text inline) in one pass over the records, building each record straight
// into the profile as it is read. A reference names an object still to come; the member or slot
// it fills waits for that object by id, and the object is read into it when it arrives.
//
// It declines everything else: other valid layouts (records inline, shared records, untyped
// classes, other spellings) as well as every damaged file. DecodeProfile then gives the input
// to the checking reader (NrbfReader), which accepts the other layouts and says what is wrong
// with the rest, so both paths together accept and refuse exactly what the checking reader
// does. What this accepts, the checking reader accepts as the same profile: it charges the same
// costs against the same limit and holds to every rule of the format it reads.
#include <cstddef>
#include <cstdint>
#include <span>

#include "game/profile/PlayerData.h"

namespace game {

// Fills `out` (a default PlayerData) and returns true, or returns false when the input is not
// in the usual layout or breaks a rule; `out` is then unspecified. `limit` caps what the input
// may build, in the checking reader's costs. Throws only std::bad_alloc.
bool DecodeUsualProfile(std::span<const uint8_t> bytes, size_t limit, PlayerData& out);

}  // namespace game
