#pragma once
// The profile file format: one MS-NRBF stream of the PlayerData graph, laid out the way the
// runtime's object-graph serializer writes it (header, our library, the PlayerData class record
// with member types, then every referenced object once in breadth-first order, then the end
// record). Lists are the system library's generic list with _items, _size and _version.
//
// The records' member tables (ProfileSchema.h) say what is written and read; NrbfWriter and
// NrbfReader do the records. Decoding treats its input as untrusted: it knows only the
// profile's own records and turns anything it does not understand into an error message (see
// NrbfReader.h for how it stays safe). A profile in the usual layout is read in one pass
// (OnePassDecoder.h); anything else goes through the checking reader.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/PlayerData.h"

namespace game {

// The library record our encoder writes for the profile classes. Readers of other writers'
// files accept any library name.
inline constexpr std::string_view kProfileLibraryName =
    "DrivingSchool, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

std::vector<uint8_t> EncodeProfile(const PlayerData& data);

// What a decoded profile may build, in bytes of its encoding: every profile the decoder accepts
// can be saved and read back under the file size cap, and shared records cannot make it large in
// memory.
inline constexpr size_t kMaxDecodedProfileBytes = 960u << 10;

struct ProfileDecodeResult {
    std::optional<PlayerData> profile;  // set on success
    std::string error;                  // set on failure: what is wrong and where

    bool ok() const { return profile.has_value(); }
};

// Never throws; every failure, including running out of memory, comes back as an error.
ProfileDecodeResult DecodeProfile(std::span<const uint8_t> bytes);

// The same through the checking reader alone, without the one-pass reader in front of it
// (OnePassDecoder.h): the reference the tests and the fuzz target hold the fast path to.
ProfileDecodeResult DecodeProfileChecked(std::span<const uint8_t> bytes);

}  // namespace game
