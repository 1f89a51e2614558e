#pragma once
// What the profile's schema is made of. Each profile record (PlayerData, OwnedCar, CooldownCar,
// HomeHouses) lists its members once, in file order, in a table beside it; the record's fields
// and its schema::Record (class name, members with their names and accessors) are both made from
// that table. The file's encoder and decoder, the profile tool's JSON and the game manager's copy
// of a handed-over profile all walk schema::Record, so adding a member is one line of a table.
//
// A member's type in the file and in the JSON follows from its C++ type:
//   bool                    Boolean               true / false
//   int32_t                 Int32                 whole number
//   float                   Single                number, or "NaN", "Infinity", "-Infinity"
//   engine::DateTime        DateTime              {"ticks": n, "kind": "Unspecified"|"Utc"|"Local"}
//   Text                    string or null        text or null
//   IntList                 List<Int32> or null   list of whole numbers or null
//   List<R>                 List<R> or null       list of R or null
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/Clock.h"

namespace game {

using Text = std::optional<std::string>;
using IntList = std::optional<std::vector<int32_t>>;
template <class T>
using List = std::optional<std::vector<T>>;

namespace schema {

// Whether GameManager.SetPlayerData takes a member over from the profile it is handed.
enum Copy : bool { kKept = false, kCopied = true };

template <class R, class T>
struct Member {
    using Type = T;
    std::string_view name;  // here, in the JSON, and in the file unless fileName is set
    T R::*field;
    std::string_view fileName = {};  // the file's spelling when it differs
    Copy copy = kKept;

    constexpr std::string_view FileName() const { return fileName.empty() ? name : fileName; }
};

// Specialised beside each record with kClassName (the class in the file), kWhat (the record in
// messages) and kMembers (a tuple of Member, in file order).
template <class R>
struct Record;

template <class R>
inline constexpr size_t kMemberCount =
    std::tuple_size_v<std::remove_cvref_t<decltype(Record<R>::kMembers)>>;

template <class R, class F>
constexpr void ForEachMember(F&& f) {
    std::apply([&](const auto&... m) { (f(m), ...); }, Record<R>::kMembers);
}

template <class R>
inline constexpr std::array<std::string_view, kMemberCount<R>> kNames = std::apply(
    [](const auto&... m) { return std::array<std::string_view, sizeof...(m)>{m.name...}; },
    Record<R>::kMembers);

template <class R>
inline constexpr std::array<std::string_view, kMemberCount<R>> kFileNames = std::apply(
    [](const auto&... m) { return std::array<std::string_view, sizeof...(m)>{m.FileName()...}; },
    Record<R>::kMembers);

}  // namespace schema
}  // namespace game

// Turn a record's member table into its fields and its schema rows. A table is a macro taking
// the name of another, applied to each line M(type, name, options): the options are designated
// initialisers of schema::Member (.fileName, .copy) or nothing.
#define DS_PROFILE_FIELD(T, N, ...) T N{};
#define DS_PROFILE_ROW(T, N, ...) Member<Self, T>{.name = #N, .field = &Self::N, __VA_ARGS__},
