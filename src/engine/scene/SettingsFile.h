#pragma once
// Settings files read through the same field descriptions as scene data: a settings record
// describes its fields once (DescribeFields, with range hints where a value can be wrong), and
// a file that does not fit is refused with the file, the key's path and what was expected.
#include <string>
#include <vector>

#include "engine/scene/StructField.h"

namespace engine {

struct SettingsRead {
    std::string error;               // "file: units[0].format: expected ..., found ..."
    std::vector<std::string> notes;  // values moved into their range, for the log
    bool Ok() const { return error.empty(); }
};

// Reads `data` into `value` of `type`. `root` names the whole record in messages ("" for
// none). On error the value may be half written: callers read into a copy.
SettingsRead ReadSettingsValue(const FieldType& type, void* value, const Json& data,
                               const std::string& label, const std::string& root);

// Replaces `out` with the settings in `data`, or leaves it as it was when they do not fit.
template <class S>
SettingsRead ReadSettings(const Json& data, S& out, const std::string& label,
                          const std::string& root = "") {
    S next = out;
    SettingsRead r = ReadSettingsValue(FieldTypeOf<S>(), &next, data, label, root);
    if (r.Ok()) out = std::move(next);
    return r;
}

// The settings as a file holds them, through the same descriptions: what ReadSettings reads
// back to the same values.
Json WriteSettingsValue(const FieldType& type, const void* value);

template <class S>
Json WriteSettings(const S& value) {
    return WriteSettingsValue(FieldTypeOf<S>(), &value);
}

}  // namespace engine
