#pragma once
// Hashes a name the way a std::string of it hashes, so maps keyed by names can be searched with
// a view of one without making a string.
#include <cstddef>
#include <functional>
#include <string_view>

namespace app {

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

}  // namespace app
