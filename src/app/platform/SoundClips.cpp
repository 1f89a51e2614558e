/*
 * Loads sound clips by name and keeps them decoded. Find checks the name, reads the file under a
 * size cap, passes the bytes to DecodeOggVorbis and caches the outcome, good or bad. The decoder
 * first checks the checksum of each Ogg page, then lets vorbisfile read the same bytes through the
 * memory callbacks and mixes the channels to mono. SetFolder has to come before Find; changing the
 * folder empties the cache and ends the life of the pointers Find gave out.
 */
#include "app/platform/SoundClips.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "engine/platform/ReadFile.h"

namespace app {

namespace {

constexpr size_t kMaxSoundBytes = 16u << 20;
// The byte cap does not bound the decoded length, since quiet or simple sound packs very small, so
// the length has its own limit.
constexpr double kMaxSeconds = 600;  // ten minutes: longer is no clip of this game

// A read position over bytes it does not own. `at` stays between 0 and the size, which keeps the
// subtraction in ReadMemory from wrapping.
struct Memory {
    std::string_view bytes;
    size_t at = 0;
};

// Follows fread: it returns whole items, fewer near the end, and 0 once nothing is left, which the
// decoder takes as the end of the file.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    size_t want = size * count, left = m->bytes.size() - m->at;
    size_t n = std::min(want, left);
    std::memcpy(out, m->bytes.data() + m->at, n);
    m->at += n;
    return size ? n / size : 0;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? ogg_int64_t(m->at)
                                            : ogg_int64_t(m->bytes.size());
    ogg_int64_t to = base + offset;
    // Seeking exactly to the end is allowed, as with fseek. A refused seek leaves the position
    // where it was.
    if (to < 0 || to > ogg_int64_t(m->bytes.size())) return -1;
    m->at = size_t(to);
    return 0;
}

long TellMemory(void* source) {
    return long(static_cast<Memory*>(source)->at);
}

// The Ogg checksum: CRC-32 with the polynomial 0x04c11db7, most significant bit first.
uint32_t OggCrc(const unsigned char* p, size_t n) {
    // Built once, on the first call: entry i is the checksum of the single byte i, so the loop
    // below can take a byte at a time instead of a bit.
    static const auto table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    uint32_t crc = 0;
    for (size_t i = 0; i < n; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ p[i]) & 0xff];
    return crc;
}

// The decoder skips pages whose checksum fails and plays on with a gap; a file of the game
// that lost some of its sound is refused instead. Every byte must belong to a whole page.
bool PagesIntact(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    size_t at = 0;
    std::vector<unsigned char> page;
    while (at < bytes.size()) {
        // A page header has 27 fixed bytes, and the last of them counts the segment lengths that
        // follow. Each size is checked against what is left before the bytes it covers are read.
        if (bytes.size() - at < 27 || bytes.substr(at, 4) != "OggS") return false;
        const size_t segments = p[at + 26];
        if (bytes.size() - at < 27 + segments) return false;
        size_t body = 0;
        // The body is the sum of the segment lengths: three segments of 255, 255 and 10 make 520
        // bytes, and the page is 27 + 3 + 520 = 550 long.
        for (size_t i = 0; i < segments; ++i) body += p[at + 27 + i];
        const size_t length = 27 + segments + body;
        if (bytes.size() - at < length) return false;
        // The checksum is taken with its own field set to zero, so that is done on a copy.
        page.assign(p + at, p + at + length);
        const uint32_t stored = uint32_t(page[22]) | uint32_t(page[23]) << 8 |
                                uint32_t(page[24]) << 16 | uint32_t(page[25]) << 24;
        std::fill(page.begin() + 22, page.begin() + 26, 0);
        if (OggCrc(page.data(), page.size()) != stored) return false;
        at += length;
    }
    return true;
}

}  // namespace

std::optional<DecodedClip> DecodeOggVorbis(std::string_view bytes, std::string* error) {
    auto fail = [&](const char* why) -> std::optional<DecodedClip> {
        if (error) *error = why;
        return std::nullopt;
    };
    if (bytes.size() > kMaxSoundBytes) return fail("the file is too large");
    if (bytes.substr(0, 4) != "OggS") return fail("not an Ogg Vorbis file");
    if (!PagesIntact(bytes))
        return fail("it is damaged (a page is cut short or fails its checksum)");
    Memory memory{bytes, 0};
    OggVorbis_File file;
    // There is no close callback: the bytes belong to the caller.
    ov_callbacks calls{&ReadMemory, &SeekMemory, nullptr, &TellMemory};
    if (ov_open_callbacks(&memory, &file, nullptr, 0, calls) != 0)
        return fail("not an Ogg Vorbis file");
    // Made only once the open has succeeded, so each return below frees the decoder's state.
    struct Closer {
        OggVorbis_File* f;
        ~Closer() { ov_clear(f); }
    } closer{&file};
    const vorbis_info* info = ov_info(&file, -1);
    if (!info || info->channels < 1 || info->channels > 8) return fail("its channels are unusable");
    if (info->rate < 8000 || info->rate > 192000) return fail("its sample rate is unusable");
    DecodedClip clip;
    clip.rate = int(info->rate);
    const int channels = info->channels;
    // At 44100 Hz this is 26,460,000 samples.
    const size_t maxFrames = size_t(kMaxSeconds * double(info->rate));
    float** pcm = nullptr;
    int section = 0;
    while (true) {
        // Gives up to 4096 frames, one array per channel, in the decoder's own buffer, which the
        // next call may reuse. 0 is the end; a negative result is an error or a gap.
        long n = ov_read_float(&file, &pcm, 4096, &section);
        if (n == 0) break;
        if (n < 0) return fail("its audio data is damaged");
        // Every section must keep the first's layout; a chained file that changes it is refused.
        const vorbis_info* now = ov_info(&file, section);
        if (!now || now->channels != channels || now->rate != info->rate)
            return fail("its sections change their layout");
        if (clip.samples.size() + size_t(n) > maxFrames) return fail("it is too long");
        for (long i = 0; i < n; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c) sum += pcm[c][i];
            // The channels are averaged: 0.5 and -0.1 give 0.2, stored as 6553. Vorbis can decode
            // slightly past 1, which without the clamp would not fit 16 bits.
            float x = std::clamp(sum / float(channels), -1.0f, 1.0f);
            clip.samples.push_back(int16_t(x * 32767.0f));
        }
    }
    if (clip.samples.empty()) return fail("it holds no sound");
    return clip;
}

// The name is joined to the folder, and a leading '/' would replace the folder altogether. Dots
// are not among the allowed characters, so a name cannot bring its own extension.
bool IsClipName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '/' || name.back() == '/')
        return false;
    if (name.find("//") != std::string_view::npos || name.find("..") != std::string_view::npos)
        return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-' || c == '/';
    });
}

void SoundClips::SetFolder(const std::filesystem::path& folder, LogFn log) {
    log_ = std::move(log);
    // The same folder again keeps the decoded clips; only the log function is replaced.
    if (folder == folder_) return;
    folder_ = folder;
    cache_.clear();
}

const DecodedClip* SoundClips::Find(const std::string& name) {
    auto it = cache_.find(name);
    if (it != cache_.end()) return it->second ? &*it->second : nullptr;
    // The empty slot goes in before any check, so a clip that fails is remembered: later calls
    // return null without touching the disk or logging again.
    std::optional<DecodedClip>& slot = cache_[name];
    auto say = [&](const std::string& why) {
        if (log_) log_("Sound \"" + name + "\" not loaded (" + why + "); its sources stay silent");
    };
    if (!IsClipName(name)) {
        say("not a clip name");
        return nullptr;
    }
    if (folder_.empty()) {
        say("no sound folder");
        return nullptr;
    }
    engine::FileRead read = engine::ReadRegularFile(folder_ / (name + ".ogg"), kMaxSoundBytes);
    if (!read.bytes) {
        say(read.error);
        return nullptr;
    }
    std::string why;
    slot = DecodeOggVorbis(*read.bytes, &why);
    if (!slot) say(why);
    // Map entries do not move when others are added, so the pointer holds until the folder
    // changes.
    return slot ? &*slot : nullptr;
}

}  // namespace app
