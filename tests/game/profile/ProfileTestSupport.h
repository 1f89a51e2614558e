/*
 * Supplies the profile tests with fixed input and with helpers for files and raw bytes. The sample
 * profiles are compared by value and byte for byte, so a changed field shows up in each test that
 * uses them. The stream builder appends to one buffer and each call returns the builder, so a
 * stream is written as a chain: header, library, records with their values, end. It checks
 * nothing, which lets tests write broken streams but leaves ids, counts and the order of values to
 * the caller.
 */
#pragma once
// Sample profiles and a small MS-NRBF stream builder for the profile tests.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "game/profile/PlayerData.h"

namespace profiletest {

using game::CooldownCar;
using game::HomeHouses;
using game::OwnedCar;
using game::PlayerData;

inline engine::DateTime Date(int64_t ticks, engine::DateKind kind) {
    return {ticks, kind};
}

// The profile that tests/game/profile/mono/ProfileInterop.cs builds; keep the two in step.
inline PlayerData MonoSample() {
    PlayerData p;
    p.isFirstTime = true;
    p.NumarInmatriculare = "B 123 ABC";
    // The repeated 1 and the unsorted order must survive, so a list may not be treated as a set.
    p.IdUnlockedCars = std::vector<int32_t>{3, 1, 4, 1, 5};
    // Both amounts are exact in binary, so comparing the floats with == is reliable. The second
    // car's options are an empty list, not a missing one.
    p.OwnedCars = std::vector<OwnedCar>{{7, std::vector<int32_t>{11, 12}, 2, 37.5f},
                                        {9, std::vector<int32_t>{}, 0, -0.25f}};
    p.OwnedHouses = std::vector<HomeHouses>{{1, 2, true}, {1, 6, false}};
    p.RewardedForID = std::vector<int32_t>{0, 3};
    // The one list here that is null, so that a stream with a null member is covered too.
    p.OwnedLevels = std::nullopt;
    p.loadedUnlockVehicleAds = -5;
    p.unlockVehDay = 6;
    p.loadedDailyRewards = 7;
    p.dailyRewardDay = 8;
    p.daysPlayed = 9;
    p.dayUntilCollected = 10;
    p.gameTime = Date(638448111100000000, engine::DateKind::Utc);  // 2024-02-29 13:45:10
    p.level = 11;
    p.races = 12;
    p.experience = 4500;
    // The two ends of the int32 range show a value that is narrowed or loses its sign on the way.
    p.cash = std::numeric_limits<int32_t>::max();
    p.dragPoints = std::numeric_limits<int32_t>::min();
    p.carBuyingCoolDown = Date(0, engine::DateKind::Unspecified);
    p.cooldownCars =
        std::vector<CooldownCar>{{7, Date(639021978000000000, engine::DateKind::Local)}};
    p.lastRaceId = 13;
    return p;
}

// A profile the way a player who has played a while has one.
inline PlayerData TypicalProfile() {
    // Fields not set below keep the defaults of PlayerData.
    PlayerData p;
    p.NumarInmatriculare = "DS 01 RAL";
    p.IdUnlockedCars = std::vector<int32_t>{0, 1, 2};
    p.OwnedCars = std::vector<OwnedCar>{{0, std::vector<int32_t>{1, 4, 9, 12}, 0, 50.0f},
                                        {3, std::vector<int32_t>{2}, 1, 12.5f},
                                        {5, std::vector<int32_t>{}, 0, 80.0f}};
    p.OwnedHouses = std::vector<HomeHouses>{{1, 2, true}, {1, 6, true}};
    p.RewardedForID = std::vector<int32_t>{0, 2};
    p.OwnedLevels = std::vector<int32_t>{};
    p.daysPlayed = 4;
    p.dayUntilCollected = 3;
    p.level = 2;
    p.races = 17;
    p.experience = 2300;
    p.cash = 15400;
    p.dragPoints = 35;
    // The dates lie 864,000,000,000 ticks of 100 ns apart, which is exactly one day.
    p.cooldownCars =
        std::vector<CooldownCar>{{3, Date(638700000000000000, engine::DateKind::Local)},
                                 {5, Date(638700864000000000, engine::DateKind::Local)}};
    p.lastRaceId = 6;
    return p;
}

// A file that cannot be opened gives an empty vector, the same as an empty file, so a test that
// cares about the difference must check that the file exists.
inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The stream is flushed and closed when it goes out of scope, so the file can be read as soon as
// this returns.
inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

// A fresh, empty folder under the system's temporary folder, removed with the object.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable string and not a
        // literal. It creates the folder with access for the owner only.
        std::string tmpl = (std::filesystem::temp_directory_path() / "ds-profile-XXXXXX").string();
        path_ = mkdtemp(tmpl.data());
    }
    // Uses the error_code overloads because a destructor must not throw. The permissions come
    // first: a test may have made the folder read-only, and then its entries could not be deleted.
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// Replaces every length-prefixed occurrence of `from` by `to` (short strings only).
inline std::vector<uint8_t> ReplaceName(const std::vector<uint8_t>& in, std::string_view from,
                                        std::string_view to) {
    // The prefix is a single byte, so `from` must be shorter than 128 bytes. For "Id" the pattern
    // is 02 49 64, which does not match the end of "CarId", because an "r" stands before the "Id"
    // there.
    std::vector<uint8_t> pattern{static_cast<uint8_t>(from.size())};
    pattern.insert(pattern.end(), from.begin(), from.end());
    std::vector<uint8_t> out;
    for (size_t i = 0; i < in.size();) {
        // The length check comes first so that the comparison never runs past the end of the
        // input.
        if (i + pattern.size() <= in.size() &&
            std::equal(pattern.begin(), pattern.end(), in.begin() + static_cast<long>(i))) {
            // The new length is written in groups of 7 bits, lowest first, with the high bit set
            // while more follow: 300 becomes AC 02. So `to` may be longer than 127 bytes, unlike
            // `from`.
            size_t n = to.size();
            while (n >= 0x80) out.push_back(static_cast<uint8_t>(n | 0x80)), n >>= 7;
            out.push_back(static_cast<uint8_t>(n));
            out.insert(out.end(), to.begin(), to.end());
            // Continues behind the old name. The replacement is not searched again, so `to` may
            // itself contain `from`.
            i += pattern.size();
        } else {
            out.push_back(in[i++]);
        }
    }
    return out;
}

// Finds the name only with its one-byte length in front, so a longer name that merely contains it
// does not count. The name must be shorter than 128 bytes.
inline bool ContainsName(const std::vector<uint8_t>& bytes, std::string_view name) {
    std::vector<uint8_t> pattern{static_cast<uint8_t>(name.size())};
    pattern.insert(pattern.end(), name.begin(), name.end());
    return std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) != bytes.end();
}

// Builds streams by hand for the cases our encoder never writes.
class Nrbf {
public:
    // One member of a class record. The type code decides which other fields Class() writes: the
    // primitive code for 0, the class name for 3, the class name and library id for 4, and nothing
    // more for 1 and 2.
    struct Member {
        std::string name;
        uint8_t binaryType;  // 0 primitive, 1 string, 2 object, 3 system class, 4 class
        uint8_t primitive = 0;
        std::string className;
        int32_t library = 2;  // classes
    };
    static Member Prim(std::string name, uint8_t primitive) {
        return {std::move(name), 0, primitive, {}};
    }
    static Member Text(std::string name) { return {std::move(name), 1, 0, {}}; }
    static Member Obj(std::string name) { return {std::move(name), 2, 0, {}}; }
    static Member Sys(std::string name, std::string type) {
        return {std::move(name), 3, 0, std::move(type)};
    }
    static Member Cls(std::string name, std::string type) {
        return {std::move(name), 4, 0, std::move(type)};
    }
    // A system list class as the runtime's serializer describes it: its items typed as an
    // array of the element class.
    static std::vector<Member> ListMembers(const std::string& element) {
        // For "OwnedCar" the items are typed as "OwnedCar[]" from library 2, whereas ListClass()
        // declares them as a plain object.
        return {Cls("_items", element + "[]"), Prim("_size", kInt32), Prim("_version", kInt32)};
    }

    static constexpr uint8_t kBool = 1, kInt32 = 8, kSingle = 11, kDateTime = 13;
    static inline const std::string kIntList =
        "System.Collections.Generic.List`1[[System.Int32, mscorlib, Version=4.0.0.0, "
        "Culture=neutral, PublicKeyToken=b77a5c561934e089]]";
    // The assembly name "Game" is the same as the default name in Library().
    static std::string RecordList(const std::string& element) {
        return "System.Collections.Generic.List`1[[" + element + ", Game]]";
    }

    Nrbf& U8(uint8_t v) { return b.push_back(v), *this; }
    // Writes the lowest byte first, so 300 becomes 2C 01 00 00. The cast to unsigned turns a
    // negative number into its two's complement bytes: -1 is four times FF.
    Nrbf& I32(int32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        return *this;
    }
    Nrbf& U64(uint64_t v) {
        for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        return *this;
    }
    // The prefix counts bytes, not characters, and uses 7-bit groups: a length of 200 becomes C8
    // 01.
    Nrbf& Str(std::string_view s) {
        size_t n = s.size();
        while (n >= 0x80) b.push_back(static_cast<uint8_t>(n | 0x80)), n >>= 7;
        b.push_back(static_cast<uint8_t>(n));
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    // The root is the id of the top object, so the profile's class record must carry the same id.
    // The constants after it are the header id -1 and the format version 1.0.
    Nrbf& Header(int32_t root = 1) { return U8(0x00).I32(root).I32(-1).I32(1).I32(0); }
    Nrbf& Library(int32_t id = 2, std::string_view name = "Game") {
        return U8(0x0C).I32(id).Str(name);
    }
    // A class record with member types (0x05, or 0x04 without a library when lib is 0).
    Nrbf& Class(int32_t id, std::string_view name, const std::vector<Member>& members,
                int32_t lib = 2) {
        // Writes only the description of the class. The caller must append one value per member
        // next, in the same order.
        U8(lib ? 0x05 : 0x04).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
        for (const auto& m : members) Str(m.name);
        for (const auto& m : members) U8(m.binaryType);
        // Names, type codes and type details come in separate passes, not member by member.
        // Prim("_size", kInt32) adds its name to the first, 0 to the second and 8 to the third.
        for (const auto& m : members) {
            if (m.binaryType == 0) U8(m.primitive);
            if (m.binaryType == 3) Str(m.className);
            if (m.binaryType == 4) Str(m.className).I32(m.library);
        }
        if (lib) I32(lib);
        return *this;
    }
    // A class record without member types (0x03): every value is a record.
    Nrbf& UntypedClass(int32_t id, std::string_view name, const std::vector<std::string>& members,
                       int32_t lib = 2) {
        U8(0x03).I32(id).Str(name).I32(static_cast<int32_t>(members.size()));
        for (const auto& m : members) Str(m);
        return I32(lib);
    }
    // Three values must follow, as in ListClass(6, ...).Ref(7).I32(10).I32(0): array 7 holds the
    // items, the size is 10 and the version 0.
    Nrbf& ListClass(int32_t id, const std::string& type) {
        return Class(id, type, {Obj("_items"), Prim("_size", kInt32), Prim("_version", kInt32)}, 0);
    }
    // Takes its member names and types from an earlier class record with the object id metadataId,
    // so just the values follow.
    Nrbf& ClassWithId(int32_t id, int32_t metadataId) { return U8(0x01).I32(id).I32(metadataId); }
    // The items are raw 4-byte numbers without record headers, and the count always matches them.
    Nrbf& IntArray(int32_t id, const std::vector<int32_t>& values) {
        U8(0x0F).I32(id).I32(static_cast<int32_t>(values.size())).U8(kInt32);
        for (int32_t v : values) I32(v);
        return *this;
    }
    // Writes only the stated length. The caller adds that many element records, or covers several
    // at once with Nulls().
    Nrbf& ObjectArray(int32_t id, int32_t length) { return U8(0x10).I32(id).I32(length); }
    Nrbf& String(int32_t id, std::string_view s) { return U8(0x06).I32(id).Str(s); }
    Nrbf& Ref(int32_t id) { return U8(0x09).I32(id); }
    Nrbf& Null() { return U8(0x0A); }
    // Picks the short record while the count fits in a byte: 255 gives 0D FF, 256 gives 0E 00 01
    // 00 00.
    Nrbf& Nulls(int32_t n) {
        return n < 256 ? U8(0x0D).U8(static_cast<uint8_t>(n)) : U8(0x0E).I32(n);
    }
    Nrbf& End() { return U8(0x0B); }

    // The stream built so far, public so that tests can hand it to the decoder or check its size.
    std::vector<uint8_t> b;
};

}  // namespace profiletest
