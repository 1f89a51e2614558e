#pragma once
// Writes a mix as a plain WAV file (16-bit PCM), for recordings of headless runs.
#include <filesystem>
#include <string>
#include <vector>

namespace app {

// `samples` interleaves `channels` channels of floats from -1 to 1. False, with the reason in
// `error`, when the file could not be written.
bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels,
              int rate, std::string* error);

}  // namespace app
