// Peak memory of `drivingschool profile show FILE` on the worst profiles that fit under the file
// size cap, beyond a tiny profile: each must stay under 64 MB. Every file is read in a child
// process of its own, so its peak is the child's maximum resident size; the tiny profile's peak,
// measured the same way just before, is the baseline taken off.
//
// Each shape is tried as the largest file under the cap and as the largest the decoder still
// reads. Counters: extra_MB (peak beyond the baseline), base_MB (the tiny profile's peak),
// file_KB, accepted (1 when the file was read as a profile, 0 when it was refused; either way
// the memory counts).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/tools/ProfileTool.h"
#include "game/profile/NrbfWriter.h"
#include "game/profile/ProfileCodec.h"
#include "game/profile/ProfileStore.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
constexpr size_t kCap = game::kMaxProfileBytes;

// The largest count for which `make(count)` still fits under the cap and, when `accepted`, is
// still read as a profile (the decoder's budget may refuse it first). A list's capacity doubles,
// so sizes are searched for the largest that fits, not only the first that does not.
size_t Fill(const std::function<Bytes(size_t)>& make, bool accepted) {
    auto fits = [&](size_t n) {
        const Bytes b = make(n);
        return b.size() <= kCap && (!accepted || game::DecodeProfile(b).ok());
    };
    size_t lo = 1, hi = 2;
    while (fits(hi)) lo = hi, hi *= 2;
    while (hi - lo > 1) {
        size_t mid = (lo + hi) / 2;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

game::PlayerData Tiny() {
    game::PlayerData p;
    p.isFirstTime = true;
    return p;
}

Bytes ManyCars(size_t n) {
    game::PlayerData p = Tiny();
    p.OwnedCars = std::vector<game::OwnedCar>(n, game::OwnedCar{7, std::nullopt, 0, 50.0f});
    return game::EncodeProfile(p);
}

// Three lists of numbers, as full as their doubling capacities allow together.
Bytes ManyInts(size_t n) {
    game::PlayerData p = Tiny();
    p.IdUnlockedCars = std::vector<int32_t>(std::min<size_t>(n, 131072), 7);
    p.OwnedLevels = std::vector<int32_t>(std::min<size_t>(n / 2, 65536), 7);
    p.RewardedForID = std::vector<int32_t>(n / 4, 7);
    return game::EncodeProfile(p);
}

// Control characters: six bytes each once shown as JSON.
Bytes LongText(size_t n) {
    game::PlayerData p = Tiny();
    p.NumarInmatriculare = std::string(n, '\x01');
    return game::EncodeProfile(p);
}

// Every slot of the car list refers to the first car: one record read many times over. The
// other cars stay in the stream, referred to by nothing.
Bytes SharedCar(size_t n) {
    Bytes b = ManyCars(n);
    // The list's slots are a run of references (record 9) to ids counting up from the first.
    auto id = [&](size_t at) {
        return int32_t(b[at + 1] | b[at + 2] << 8 | b[at + 3] << 16 | uint32_t(b[at + 4]) << 24);
    };
    for (size_t at = 0; at + 10 <= b.size(); ++at) {
        if (b[at] != 9 || b[at + 5] != 9 || id(at + 5) != id(at) + 1) continue;
        const int32_t first = id(at);
        for (size_t k = at;
             k + 5 <= b.size() && b[k] == 9 && id(k) == first + int32_t((k - at) / 5); k += 5)
            for (int i = 0; i < 4; ++i) b[k + 1 + i] = uint8_t(uint32_t(first) >> (8 * i));
        break;
    }
    return b;
}

// A tiny profile followed by as many empty text records as fit, referred to by nothing: at six
// bytes each, the most objects a file of this size can hold.
Bytes Orphans(size_t n) {
    Bytes b = game::EncodeProfile(Tiny());
    b.pop_back();  // the message end, written again after them
    game::nrbf::Writer w(b);
    for (size_t i = 0; i < n; ++i) w.String(int32_t(1000000 + i), "");
    w.End();
    w.Finish();
    return b;
}

struct Shape {
    const char* name;
    std::function<Bytes(size_t)> make;
};

const Shape kShapes[] = {
    {"many_cars", ManyCars},   {"many_list_elements", ManyInts}, {"long_text", LongText},
    {"shared_car", SharedCar}, {"orphan_objects", Orphans},
};

// Peak resident KB of a child that shows `file`, and whether it read it.
std::pair<long, bool> ShowInChild(const std::string& file) {
    std::fflush(nullptr);
    // The child starts with what the parent holds resident; what the parent freed while making
    // files goes back first, or the child would reuse it without a rise in its peak.
    ::malloc_trim(0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::ostringstream out, err;
        std::istringstream in;
        const int code = app::RunProfileTool({"show", file}, in, out, err);
        ::_exit(code);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    return {usage.ru_maxrss, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

const fs::path& Folder() {
    static const fs::path dir = [] {
        fs::path d =
            fs::temp_directory_path() / ("ds-profile-memory-" + std::to_string(::getpid()));
        fs::create_directories(d);
        std::atexit([] { fs::remove_all(Folder()); });
        return d;
    }();
    return dir;
}

void Write(const fs::path& file, const Bytes& bytes) {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void BM_ProfileShowPeakMemory(benchmark::State& state) {
    const Shape& shape = kShapes[state.range(0)];
    const bool accepted = state.range(1) == 1;
    const fs::path tiny = Folder() / "tiny.txt",
                   file = Folder() / (std::string(shape.name) + ".txt");
    Write(tiny, game::EncodeProfile(Tiny()));
    const Bytes bytes = shape.make(Fill(shape.make, accepted));
    Write(file, bytes);
    long extra = 0, baseline = 0;
    bool read = false;
    for (auto _ : state) {
        baseline = ShowInChild(tiny).first;
        const auto [peak, ok] = ShowInChild(file);
        extra = peak - baseline;
        read = ok;
    }
    state.SetLabel(std::string(shape.name) + (accepted ? ", largest read" : ", largest under cap"));
    state.counters["extra_MB"] = double(extra) / 1024;
    state.counters["base_MB"] = double(baseline) / 1024;
    state.counters["file_KB"] = double(bytes.size()) / 1024;
    state.counters["accepted"] = read;
}
// Second argument: 0 the largest file under the cap, 1 the largest the decoder still reads.
BENCHMARK(BM_ProfileShowPeakMemory)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
