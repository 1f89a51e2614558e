// The program drives on the test ground from a script.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string RunProgram(const std::string& args) {
    std::string cmd = std::string(DS_BINARY_DIR) + "/src/app/drivingschool " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    if (!p) return "cannot start";
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) out.append(buf.data(), n);
    int status = pclose(p);
    out += "\nexit " + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return out;
}

}  // namespace

TEST(Driving, AutopilotParksOnTheTestGround) {
    namespace fs = std::filesystem;
    fs::path profile = fs::path(DS_BINARY_DIR) / "e2e_scratch" / "AutopilotParksOnTheTestGround";
    fs::create_directories(profile);
    std::string out =
        RunProgram("--headless --data-dir " + profile.string() + " --scene " +
                   std::string(DS_SOURCE_DIR) + "/data/scenes/testground.json --script " +
                   std::string(DS_SOURCE_DIR) + "/data/scripts/testground_drive.txt");
    EXPECT_NE(out.find("parked in the bay"), std::string::npos) << out;
    EXPECT_NE(out.find("exit 0"), std::string::npos) << out;
}
