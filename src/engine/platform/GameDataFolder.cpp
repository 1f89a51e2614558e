/*
 * Locates the data folder by testing candidates in order for scenes/build.json, and keeps the list
 * of folders tried so that GameDataNotFound can name them.
 */
#include "engine/platform/GameDataFolder.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

fs::path ProgramFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : exe.parent_path();
}

GameDataSearch FindGameData(const fs::path& programFolder,
                            const std::vector<fs::path>& candidates) {
    GameDataSearch search;
    for (const fs::path& c : candidates) {
        if (c.empty()) continue;
        // Without a program folder a relative candidate would be looked up from the working
        // folder, so it is skipped and not listed as tried.
        if (c.is_relative() && programFolder.empty()) continue;
        // From /opt/game/bin, "../share" becomes /opt/game/share, which also reads better in the
        // message.
        fs::path folder = (c.is_relative() ? programFolder / c : c).lexically_normal();
        search.tried.push_back(folder);
        // A folder that cannot be read counts as no match instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(folder / "scenes" / "build.json", ec)) {
            search.found = folder;
            break;
        }
    }
    return search;
}

std::string GameDataNotFound(const GameDataSearch& search) {
    std::string text = "cannot find the game's data (scenes/build.json); looked in";
    for (size_t i = 0; i < search.tried.size(); ++i)
        text += (i ? ", " : " ") + search.tried[i].string();
    if (search.tried.empty()) text += " no folder";
    return text +
           ". Reinstall the game, or name the data folder with --game-data DIR or "
           "DRIVINGSCHOOL_DATA=DIR";
}

}  // namespace engine
