/*
 * Carries player settings between a JSON file and the world's PlayerSettings service. Load reads
 * the bytes, parses them and splits the keys into described ones, which become values, and unknown
 * ones, which are held until the next write merges them back. Saving rests on revision numbers:
 * Update notes when the revision moved, and SaveIfChanged writes when it differs from the one last
 * dealt with. Load therefore has to run before saving can do anything, since it supplies the path.
 */
#include "engine/platform/PlayerSettingsStore.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/platform/Files.h"
#include "engine/platform/ReadFile.h"
#include "engine/scene/SettingsFile.h"
#include "engine/scene/World.h"

namespace engine {

// The pointer parameter just selects the overload by type and is never read. The table is static
// so the returned span stays valid. StoredSettings gives quality the range 0 to 2 to match these
// numbers, so a further entry needs that bound raised too.
inline std::span<const EnumName> EnumNameTable(GraphicsQuality*) {
    static const EnumName names[] = {{"Low", 0}, {"Medium", 1}, {"High", 2}};
    return names;
}
inline std::span<const EnumName> EnumNameTable(SpeedUnit*) {
    static const EnumName names[] = {{"Kmh", 0}, {"Mph", 1}};
    return names;
}
inline std::span<const EnumName> EnumNameTable(TouchControls*) {
    static const EnumName names[] = {{"Automatic", 0}, {"On", 1}, {"Off", 2}};
    return names;
}

namespace {

// The values with their description; the record itself stays free of the scene's machinery.
struct StoredSettings : PlayerSettingsValues {
    // These strings are the keys in the file, and Known tests against them. Renaming one turns the
    // old key in existing files into an unknown one: its value is carried along but no longer
    // applied.
    static void DescribeFields(StructFields<StoredSettings>& f) {
        using V = PlayerSettingsValues;
        using Bindings = std::map<std::string, std::vector<std::string>>;
        f.Field<float>("masterVolume", &V::masterVolume)
            .Range(0, 1)
            .Clamped()
            .Field<float>("musicVolume", &V::musicVolume)
            .Range(0, 1)
            .Clamped()
            .Field<float>("effectsVolume", &V::effectsVolume)
            .Range(0, 1)
            .Clamped()
            .Field<bool>("fullscreen", &V::fullscreen)
            .Field<int32_t>("windowWidth", &V::windowWidth)
            .Range(320, 16384)
            .Field<int32_t>("windowHeight", &V::windowHeight)
            .Range(240, 16384)
            .Field<bool>("vsync", &V::vsync)
            .Field<GraphicsQuality>("quality", &V::quality)
            .Range(0, 2)
            .Field<SpeedUnit>("speedUnit", &V::speedUnit)
            .Range(0, 1)
            .Field<TouchControls>("touchControls", &V::touchControls)
            .Range(0, 2)
            .Field<bool>("ghost", &V::ghost)
            .Field<Bindings>("keyBindings", &V::keyBindings)
            .Field<Bindings>("padBindings", &V::padBindings);
    }
};

constexpr size_t kMaxSettingsBytes = size_t{1} << 20;

bool Known(const std::string& key) {
    for (const auto& e : FieldTraits<StoredSettings>::Fields().Entries())
        if (e.name == key) return true;
    return false;
}

// "2027-01-05_01-20-33" of the local clock: the name a set-aside file gets.
std::string Stamp(const DateTime& local) {
    using namespace std::chrono;
    // Whole seconds since the Unix epoch, still in local time: the ticks are already local, so the
    // calendar arithmetic below applies no time zone. A time 4833 seconds past midnight comes out
    // as 01-20-33.
    const int64_t unixSeconds =
        (local.ticks - DateTime::kUnixEpochTicks) / DateTime::kTicksPerSecond;
    const sys_seconds at{seconds{unixSeconds}};
    const sys_days day = floor<days>(at);
    const year_month_day ymd{day};
    const hh_mm_ss<seconds> hms{at - day};
    char out[32];
    std::snprintf(out, sizeof out, "%04d-%02u-%02u_%02d-%02d-%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()));
    return out;
}

}  // namespace

PlayerSettingsRead ReadPlayerSettings(const Json& data, const std::string& label) {
    PlayerSettingsRead out;
    if (!data.is_object()) {
        out.error =
            text::Escaped(label + ": expected an object of settings, found " + ShownValue(data));
        return out;
    }
    Json known = Json::object();
    // Both branches are lvalues of the same type, so the assignment lands in one of the two
    // objects. The split looks at top-level keys alone.
    for (auto it = data.begin(); it != data.end(); ++it)
        (Known(it.key()) ? known : out.unknown)[it.key()] = it.value();
    StoredSettings values;
    SettingsRead r = ReadSettings(known, values, label);
    out.error = r.error;
    out.notes = std::move(r.notes);
    // On an error the values stay at their defaults, so a half-read record never gets out.
    if (r.Ok()) out.values = values;
    return out;
}

Json PlayerSettingsJson(const PlayerSettingsValues& values, const Json& unknown) {
    StoredSettings described;
    // Copies the base part, which is all the data there is: StoredSettings adds a description but
    // no fields.
    static_cast<PlayerSettingsValues&>(described) = values;
    Json out = unknown.is_object() ? unknown : Json::object();
    Json known = WriteSettings(described);
    // A float written as the double it widens to reads 0.800000011920929 in the file; its
    // shortest form reads back to the same float.
    for (const char* key : {"masterVolume", "musicVolume", "effectsVolume"}) {
        char text[32];
        // Each listed key must be a described float. 0.8f becomes the text "0.8" and then the
        // double 0.8. to_chars adds no terminator, hence the string built from the two pointers
        // before strtod.
        const float value = known[key].get<float>();
        auto end = std::to_chars(text, text + sizeof text, value).ptr;
        known[key] = std::strtod(std::string(text, end).c_str(), nullptr);
    }
    // Known keys go in last, so a current value wins over an unknown key of the same name.
    for (auto it = known.begin(); it != known.end(); ++it) out[it.key()] = it.value();
    return out;
}

void PlayerSettingsStore::Load(const std::filesystem::path& file) {
    file_ = file;
    unknown_ = Json::object();
    PlayerSettings& settings = world_.Service<PlayerSettings>();
    Log& log = world_.GetLog();
    std::string error;
    ReadProblem problem = ReadProblem::None;
    auto bytes = ReadWholeFile(file.string(), kMaxSettingsBytes, error, &problem);
    if (problem == ReadProblem::Missing) {
        // Marks the defaults as already saved, so no file is created until a setting changes.
        savedRevision_ = settings.Revision();
        return;
    }
    if (problem == ReadProblem::Unusable) {
        // Nothing says the file is bad: it stays, and this run does not write over it.
        writable_ = false;
        log.Tell(text::Escaped("The settings in " + file.string() +
                               " cannot be read, so this run uses the defaults and keeps "
                               "changes to itself: " +
                               error));
        notice_ = "Your settings could not be read: this run uses the defaults";
        savedRevision_ = settings.Revision();
        return;
    }
    PlayerSettingsRead read;
    if (bytes) {
        JsonParse parsed = ParseJson(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
        if (parsed.Ok())
            read = ReadPlayerSettings(parsed.value, file.string());
        else
            read.error = text::Escaped(file.string() + ": not valid JSON: " + parsed.error);
    } else {
        read.error = text::Escaped(file.string() + ": " + error);
    }
    if (read.error.empty()) {
        for (const std::string& note : read.notes) log.Write(note);
        unknown_ = std::move(read.unknown);
        settings.Set(read.values);
        // Taken after Set, so a revision moved by the load itself does not count as a change to
        // write. Values clamped while reading thus reach the file with the next real change.
        savedRevision_ = settings.Revision();
        return;
    }
    // Set aside, so that the next write cannot destroy what the player may want back.
    std::string moveError;
    // An empty result means either that nothing was tried, because the run does not write, or that
    // the move failed. That is why writable_ is tested first below.
    const std::string movedTo =
        writable_
            ? MoveAside(file.string(), ".bad-" + Stamp(world_.GetClock().NowLocal()), moveError)
            : std::string();
    if (!writable_)
        log.Tell(read.error + "; using the default settings");
    else if (movedTo.empty()) {
        writable_ = false;  // writing would replace the only copy
        log.Tell(read.error + "; using the default settings, and could not move the file aside: " +
                 text::Escaped(moveError));
    } else {
        log.Tell(read.error + "; moved it to " + text::Escaped(movedTo) +
                 " and using the default settings");
    }
    notice_ = "Your settings could not be read and were reset to the defaults";
    savedRevision_ = settings.Revision();
}

void PlayerSettingsStore::Update(double now) {
    const uint64_t revision = world_.Service<PlayerSettings>().Revision();
    // Every new revision restarts the wait. Changes seen at 10.0 and 10.3 seconds are written
    // together by the first Update at 10.8 or later.
    if (revision != seenRevision_) {
        seenRevision_ = revision;
        changedAt_ = now;
        return;
    }
    if (revision != savedRevision_ && now - changedAt_ >= kRestSeconds) SaveIfChanged();
}

bool PlayerSettingsStore::SaveIfChanged() {
    PlayerSettings& settings = world_.Service<PlayerSettings>();
    // Having nothing to write, or not being allowed to, counts as success.
    if (settings.Revision() == savedRevision_ || !writable_ || file_.empty()) return true;
    const std::string text = PlayerSettingsJson(settings.Values(), unknown_).dump(2) + "\n";
    std::string error;
    // The folder comes first, and a failure there skips the file write, so error holds the reason
    // of the step that failed.
    if (!MakeFolders(file_.parent_path(), error) ||
        !WriteFileAtomically(file_.string(),
                             std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                             error)) {
        // Said once; the next change tries again.
        if (!failed_) world_.GetLog().Tell(text::Escaped("Could not save the settings: " + error));
        failed_ = true;
        // Counts the failed revision as dealt with; otherwise Update would try the disk again
        // every frame.
        savedRevision_ = settings.Revision();
        return false;
    }
    // Lets a later failure be reported again after a write has worked.
    failed_ = false;
    savedRevision_ = settings.Revision();
    ++writes_;
    return true;
}

}  // namespace engine
