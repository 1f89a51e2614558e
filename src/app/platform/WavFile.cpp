/*
 * Builds the whole WAV file in memory, a 44-byte header and then the samples, and writes it in one
 * go over whatever the file held.
 */
#include "app/platform/WavFile.h"

#include <algorithm>
#include <cstdint>
#include <fstream>

namespace app {

namespace {
// Low byte first, as WAV wants, whatever the machine's own byte order.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xff));
}
void Put16(std::string& out, uint16_t v) {
    out.push_back(char(v & 0xff));
    out.push_back(char(v >> 8));
}
}  // namespace

bool WriteWav(const std::filesystem::path& file, const std::vector<float>& samples, int channels,
              int rate, std::string* error) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // This size leaves out the first 8 bytes: 44 - 8 = 36.
    Put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, uint16_t(channels));
    Put32(out, uint32_t(rate));
    // Bytes per second: 44100 Hz in stereo gives 176400.
    Put32(out, uint32_t(rate * channels * 2));
    Put16(out, uint16_t(channels * 2));
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    // Without the clamp, a mix louder than 1 would not fit 16 bits.
    for (float x : samples) Put16(out, uint16_t(int16_t(std::clamp(x, -1.0f, 1.0f) * 32767.0f)));
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (f) f.write(out.data(), std::streamsize(out.size()));
    if (!f) {
        if (error) *error = "cannot write " + file.string();
        return false;
    }
    return true;
}

}  // namespace app
