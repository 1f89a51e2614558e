#include "engine/scene/SettingsFile.h"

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

}  // namespace

SettingsRead ReadSettingsValue(const FieldType& type, void* value, const Json& data,
                               const std::string& label, const std::string& root) {
    SettingsRead r;
    SettingsReader reader(r.notes);
    const std::string from = label.empty() ? "" : label + ": ";
    if (auto err = type.Read(value, data, reader, root))
        r.error = from + err->at + (err->at.empty() ? "" : ": ") + "expected " + err->expected +
                  ", found " + err->found;
    else if (reader.referenced)
        r.error = from + "a settings file cannot refer to scene objects";
    for (std::string& note : r.notes) note = from + note;
    return r;
}

}  // namespace engine
