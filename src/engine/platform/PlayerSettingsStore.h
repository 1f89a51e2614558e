#pragma once
// The player's settings on disk: settings.json in the config folder, apart from the profile.
// Read into the world's PlayerSettings at start; written back, atomically, once the values have
// rested after a change (a dragged slider is one write, not one a frame) and when the run ends.
// Keys this version does not know are written back as they were, so an older game does not
// lose what a newer one stored. A file that cannot be read is moved aside, said once, and the
// defaults are used.
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/JsonLimits.h"
#include "engine/platform/PlayerSettings.h"

namespace engine {

class World;

inline constexpr char kPlayerSettingsFileName[] = "settings.json";

// A settings file's content read against the described values.
struct PlayerSettingsRead {
    PlayerSettingsValues values;     // the defaults where the file says nothing
    Json unknown = Json::object();   // keys this version does not know, kept as they were
    std::string error;               // why the file cannot be used; empty when it can
    std::vector<std::string> notes;  // values moved into their range
};
PlayerSettingsRead ReadPlayerSettings(const Json& data, const std::string& label);
// The file's content for `values`, with the `unknown` keys beside them.
Json PlayerSettingsJson(const PlayerSettingsValues& values, const Json& unknown);

class PlayerSettingsStore {
public:
    explicit PlayerSettingsStore(World& world) : world_(world) {}

    // How long the values rest after a change before they are written.
    static constexpr double kRestSeconds = 0.5;

    // Reads `file` into the world's PlayerSettings. A missing file leaves the defaults; one
    // that cannot be read is moved aside (settings.json.bad-DATE) with one notice.
    void Load(const std::filesystem::path& file);
    // Whether changes are written (a run that must not touch the player's files only reads).
    void SetWritable(bool writable) { writable_ = writable; }
    bool Writable() const { return writable_; }
    // Once a frame: writes when the values changed and have rested for kRestSeconds of real
    // time (`now`, in seconds).
    void Update(double now);
    // Writes now if the values changed since the last read or write. False when a write failed.
    bool SaveIfChanged();

    const std::filesystem::path& File() const { return file_; }
    // What the player should be told about the file at start ("" for nothing); the screen that
    // shows it calls TakeNotice, so it is shown once.
    const std::string& Notice() const { return notice_; }
    std::string TakeNotice() { return std::exchange(notice_, std::string()); }
    int Writes() const { return writes_; }

private:
    World& world_;
    std::filesystem::path file_;
    Json unknown_ = Json::object();
    bool writable_ = true;
    bool failed_ = false;         // the last write failed: said once, tried again on change
    uint64_t savedRevision_ = 0;  // the revision the file holds
    uint64_t seenRevision_ = 0;   // the revision at the last Update
    double changedAt_ = 0;        // when Update first saw seenRevision_
    std::string notice_;
    int writes_ = 0;
};

}  // namespace engine
