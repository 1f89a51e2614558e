/*
 * Picks the folder and a free file name for a screenshot. Nothing is created or reserved here, so
 * a caller must write one shot before asking for the next name, or both get the same one.
 */
#include "app/platform/ScreenshotFiles.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace app {

std::filesystem::path ScreenshotFolder(const std::filesystem::path& dataFolder) {
    const char* pictures = std::getenv("XDG_PICTURES_DIR");
    // An empty or relative value counts as unset; a relative one would depend on the working
    // directory.
    if (pictures && *pictures && std::filesystem::path(pictures).is_absolute())
        return std::filesystem::path(pictures) / "drivingschool";
    return dataFolder;
}

std::filesystem::path ScreenshotPath(const std::filesystem::path& folder,
                                     const engine::DateTime& when) {
    using namespace std::chrono;
    // The clock's ticks count from year 1 in local time; read as a calendar date they give the
    // local date and time the player sees.
    int64_t seconds =
        (when.ticks - engine::DateTime::kUnixEpochTicks) / engine::DateTime::kTicksPerSecond;
    sys_seconds at{std::chrono::seconds(seconds)};
    // Splits the time into whole days, which give the date, and the rest, which gives the time of
    // day.
    sys_days day = floor<days>(at);
    year_month_day date{day};
    hh_mm_ss time{at - day};
    char stem[64];
    std::snprintf(stem, sizeof stem, "drivingschool-%04d-%02u-%02u_%02d-%02d-%02d",
                  static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                  static_cast<unsigned>(date.day()), static_cast<int>(time.hours().count()),
                  static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()));
    std::filesystem::path path = folder / (std::string(stem) + ".png");
    std::error_code ec;
    // Looks at the link itself, not its target, so a link that points nowhere still counts as a
    // taken name.
    for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(path, ec)); ++n)
        path = folder / (std::string(stem) + "-" + std::to_string(n) + ".png");
    return path;
}

}  // namespace app
