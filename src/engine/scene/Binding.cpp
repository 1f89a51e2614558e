/*
 * Runs calls that are stored as data, and copies, writes and reads them. Invoke goes from target
 * to component to operation, converts the argument to the kind the operation takes and calls it,
 * logging the step that stopped it. FromJson checks the component and operation names while
 * loading, but leaves the target path to the reader, which resolves it later.
 */
#include "engine/scene/Binding.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {
std::string Describe(const Binding& b) {
    // The target may be gone, and the log messages still need a text for it.
    SceneObject* t = b.target.Get();
    return (t ? t->Path() : std::string("(nothing)")) + " " + b.component + "." + b.operation;
}

// Converts a bound argument to what the operation takes, the way the editor's field would.
std::optional<OpArg> Convert(const OpArg& arg, ArgKind kind) {
    // An empty argument becomes the kind's zero value. Int and float convert into each other,
    // while bool and text fit only their own kind; nullopt means no fit.
    switch (kind) {
        case ArgKind::None:
            return OpArg{};
        case ArgKind::Bool:
            if (auto* b = std::get_if<bool>(&arg)) return OpArg{*b};
            if (std::holds_alternative<std::monostate>(arg)) return OpArg{false};
            break;
        case ArgKind::Int:
            if (auto* i = std::get_if<int>(&arg)) return OpArg{*i};
            // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
            if (auto* f = std::get_if<float>(&arg)) return OpArg{static_cast<int>(*f)};
            if (std::holds_alternative<std::monostate>(arg)) return OpArg{0};
            break;
        case ArgKind::Float:
            if (auto* f = std::get_if<float>(&arg)) return OpArg{*f};
            if (auto* i = std::get_if<int>(&arg)) return OpArg{static_cast<float>(*i)};
            if (std::holds_alternative<std::monostate>(arg)) return OpArg{0.0f};
            break;
        case ArgKind::Text:
            if (auto* s = std::get_if<std::string>(&arg)) return OpArg{*s};
            if (std::holds_alternative<std::monostate>(arg)) return OpArg{std::string()};
            break;
    }
    return std::nullopt;
}
}  // namespace

void Binding::Invoke(Log& log, std::optional<float> value) const {
    SceneObject* t = target.Get();
    if (!t) {
        log.Write("binding " + Describe(*this) + ": the target is gone");
        return;
    }
    for (auto& c : t->Components()) {
        // Names must match exactly, so a component of a derived type does not answer to its base's
        // name.
        if (!c->IsAlive() || c->Type().name != component) continue;
        const OperationInfo* op = c->Type().FindOperation(operation);
        // Another component of this type would have the same operations, so the search ends and
        // the last log line reports it.
        if (!op) break;
        // With passValue set but no value supplied, the fixed argument is used.
        OpArg given = passValue && value ? OpArg{*value} : argument;
        auto arg = Convert(given, op->arg);
        if (!arg) {
            log.Write("binding " + Describe(*this) + ": the argument does not fit");
            return;
        }
        try {
            op->call(*c, *arg);
        } catch (const std::exception& e) {
            log.Write("binding " + Describe(*this) + " failed: " + e.what());
        }
        // The operation may have changed the component list, so the loop must not advance after
        // the call.
        return;
    }
    log.Write("binding " + Describe(*this) + ": no such operation on the target");
}

void InvokeAll(const std::vector<Binding>& bindings, Log& log, std::optional<float> value) {
    // A call may change the list (a screen that rebuilds its buttons), so walk a copy.
    std::vector<Binding> calls = bindings;
    for (const Binding& b : calls) b.Invoke(log, value);
}

void FieldTraits<Binding>::Copy(void* dst, const void* src, const RefRemap& remap) const {
    auto& d = *static_cast<Binding*>(dst);
    const auto& s = *static_cast<const Binding*>(src);
    // Takes over all members, the target still pointing at the original. The next line copies the
    // target again through its field type, which redirects it when the target was copied along.
    d = s;
    FieldTypeOf<Ref<SceneObject>>().Copy(&d.target, &s.target, remap);
}

Json FieldTraits<Binding>::ToJson(const void* value, const FieldWriter& writer) const {
    const auto& b = *static_cast<const Binding*>(value);
    Json j = Json::object();
    j["target"] = FieldTypeOf<Ref<SceneObject>>().ToJson(&b.target, writer);
    j["component"] = b.component;
    j["operation"] = b.operation;
    std::visit(
        [&](auto&& a) {
            using A = std::decay_t<decltype(a)>;
            // An empty argument is left out, and FromJson reads the missing key back as empty.
            if constexpr (!std::is_same_v<A, std::monostate>) j["argument"] = a;
        },
        b.argument);
    if (b.passValue) j["passValue"] = true;
    return j;
}

std::optional<std::string> FieldTraits<Binding>::FromJson(void* value, const Json& data,
                                                          FieldReader& reader) const {
    if (!data.is_object() || !data.contains("target") || !data.contains("component") ||
        !data.contains("operation") || !data["component"].is_string() ||
        !data["operation"].is_string())
        return Expected();
    auto& b = *static_cast<Binding*>(value);
    b.component = data["component"].get<std::string>();
    b.operation = data["operation"].get<std::string>();
    b.passValue = data.value("passValue", false);
    // Clears what the binding held before, since a missing or null argument sets nothing below.
    b.argument = std::monostate{};
    if (data.contains("argument")) {
        const Json& a = data["argument"];
        // The integer test has to precede is_number, which is true for integers too and would
        // store 3 as a float.
        if (a.is_boolean())
            b.argument = a.get<bool>();
        else if (a.is_number_integer())
            b.argument = a.get<int>();
        else if (a.is_number())
            b.argument = a.get<float>();
        else if (a.is_string())
            b.argument = a.get<std::string>();
        else if (!a.is_null())
            return "an argument that is true/false, a number or text";
    }
    // The type must be registered before scene data is read. A misspelt name then shows up on
    // loading instead of at the first click.
    const TypeInfo* type = ComponentRegistry::Find(b.component);
    if (!type) return "a known component type, not \"" + b.component + "\"";
    if (!type->FindOperation(b.operation))
        return "an operation of " + b.component + ", not \"" + b.operation + "\"";
    // The reader gets the address of b.target, so the binding must stay in place until references
    // are resolved.
    return FieldTypeOf<Ref<SceneObject>>().FromJson(&b.target, data["target"], reader);
}

}  // namespace engine
