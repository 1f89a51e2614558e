#pragma once
// Runs the drivingschool program from a test in this folder: no message boxes (no one sees the
// virtual display to click them), and the player's own settings neither read nor written.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <utility>

namespace app_test {

// The program with its environment, for the start of a shell command line.
inline const std::string kGame = "DS_NO_DIALOGS=1 XDG_CONFIG_HOME=" + std::string(DS_BINARY_DIR) +
                                 "/app_config " + std::string(DS_BINARY_DIR) +
                                 "/src/app/drivingschool";

// Runs a shell command line; its exit code (-1 when it did not exit normally) and its output.
inline std::pair<int, std::string> RunGame(const std::string& cmd) {
    std::string output;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "cannot start: " + cmd};
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) output.append(buf.data(), n);
    int status = pclose(p);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace app_test
