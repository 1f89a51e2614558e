#pragma once
// A call bound in scene data: a button's click or a slider's change runs an operation that a
// component type declared bindable, on a component of a target object, with a fixed argument
// or with the widget's own value.
#include <optional>
#include <string>

#include "engine/scene/Description.h"

namespace engine {

class Log;

struct Binding {
    Ref<SceneObject> target;
    std::string component;  // component type name on the target
    std::string operation;
    OpArg argument;          // fixed argument; empty for none or for the widget's value
    bool passValue = false;  // pass the slider's value instead of `argument`

    // Runs the call. What cannot run (empty target, unknown operation, argument of the wrong
    // kind) is logged and skipped.
    void Invoke(Log& log, std::optional<float> value = std::nullopt) const;
};

void InvokeAll(const std::vector<Binding>& bindings, Log& log,
               std::optional<float> value = std::nullopt);

template <>
struct FieldTraits<Binding> : FieldType {
    static const FieldType& Get() {
        static FieldTraits t;
        return t;
    }
    std::string Expected() const override {
        return "a binding: {\"target\": path, \"component\": type, \"operation\": name, "
               "\"argument\": value or \"passValue\": true}";
    }
    void Copy(void* dst, const void* src, const RefRemap& remap) const override;
    Json ToJson(const void* value, const FieldWriter& writer) const override;
    std::optional<std::string> FromJson(void* value, const Json& data,
                                        FieldReader& reader) const override;
};

}  // namespace engine
