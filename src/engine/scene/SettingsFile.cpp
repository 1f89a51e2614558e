#include "engine/scene/SettingsFile.h"

#include "engine/core/Text.h"

namespace engine {

namespace {

// Settings stand alone: there is no scene in which a reference could be found.
class SettingsReader : public FieldReader {
public:
    explicit SettingsReader(std::vector<std::string>& notes) : notes_(notes) {}
    void ResolveLater(std::string, const TypeInfo*, std::function<void(Living*)>) override {
        referenced = true;
    }
    void Note(const std::string& what) override { notes_.push_back(what); }
    bool referenced = false;

private:
    std::vector<std::string>& notes_;
};

// Settings hold no references to write as paths.
class SettingsWriter : public FieldWriter {
public:
    std::string PathOf(const SceneObject&) const override { return {}; }
};

}  // namespace

Json WriteSettingsValue(const FieldType& type, const void* value) {
    return type.ToJson(value, SettingsWriter{});
}

SettingsRead ReadSettingsValue(const FieldType& type, void* value, const Json& data,
                               const std::string& label, const std::string& root) {
    SettingsRead r;
    SettingsReader reader(r.notes);
    const std::string from = label.empty() ? "" : label + ": ";
    // Keys and values from the file are in these messages: escaped whole.
    if (auto err = type.Read(value, data, reader, root))
        r.error = text::Escaped(from + err->at + (err->at.empty() ? "" : ": ") + "expected " +
                                err->expected + ", found " + err->found);
    else if (reader.referenced)
        r.error = text::Escaped(from + "a settings file cannot refer to scene objects");
    for (std::string& note : r.notes) note = text::Escaped(from + note);
    return r;
}

}  // namespace engine
