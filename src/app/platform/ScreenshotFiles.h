#pragma once
// Where screenshots go and what they are called: named by the time they were taken, so they
// sort by date and a new run never writes over an old one.
#include <filesystem>

#include "engine/core/Clock.h"

namespace app {

// The pictures folder's drivingschool/ when $XDG_PICTURES_DIR is set (an absolute path),
// otherwise the player's data folder.
std::filesystem::path ScreenshotFolder(const std::filesystem::path& dataFolder);

// drivingschool-YYYY-MM-DD_HH-MM-SS.png in `folder` for the local time `when`; a second shot in
// the same second gets -2, -3, ... before the extension. No name already in the folder is given.
std::filesystem::path ScreenshotPath(const std::filesystem::path& folder,
                                     const engine::DateTime& when);

}  // namespace app
