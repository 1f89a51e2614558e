/*
 * Turns a Replay into a compact byte file and back. EncodeReplay writes the fields through Writer
 * in a fixed order, joins equal steps into runs and closes with a checksum. DecodeReplay checks
 * the magic, version and checksum, then reads the same order through Reader, which keeps its first
 * error and answers later reads with zeros. That lets the parsing run straight down, with the
 * error looked at before loops and allocations and once at the end. Both functions must keep the
 * same field order, and a change of layout needs a new kVersion.
 */
#include "game/missions/ReplayFile.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace game {

namespace {

// A plain character array without a closing zero, so sizeof gives exactly the 8 bytes written and
// compared.
constexpr char kMagic[8] = {'D', 'S', 'R', 'E', 'P', 'L', 'A', 'Y'};

// The multiplication is meant to wrap at 32 bits, which unsigned arithmetic defines. It detects
// accidental damage.
uint32_t Checksum(std::span<const uint8_t> bytes) {
    uint32_t h = 2166136261u;  // FNV-1a
    for (uint8_t b : bytes) h = (h ^ b) * 16777619u;
    return h;
}

// Appends to a growing buffer and checks no limits; cutting values to size is up to EncodeReplay.
class Writer {
public:
    std::vector<uint8_t> out;
    void Bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        out.insert(out.end(), b, b + n);
    }
    template <class T>
    void Int(T v) {
        using U = std::make_unsigned_t<T>;
        // Shifting the unsigned value writes the low byte first on any machine and handles
        // negative numbers too: the 16-bit value 0x1234 becomes 34 12.
        U u = static_cast<U>(v);
        for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
    void Real(float v) { Int(std::bit_cast<uint32_t>(v)); }
    void Real(double v) { Int(std::bit_cast<uint64_t>(v)); }
    void Text(const std::string& s) {
        // The length takes two bytes, so a text over 65535 bytes would lose the top of its length.
        // Callers cut to kMaxText first.
        Int(static_cast<uint16_t>(s.size()));
        Bytes(s.data(), s.size());
    }
};

// Reads from a view and does not own the bytes, so they must outlive it. Once error is set, reads
// no longer move the position.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : bytes_(b) {}
    std::string error;

    bool Need(size_t n, const char* what) {
        if (!error.empty()) return false;
        // The position never passes the end, so this subtraction cannot wrap, whereas adding n to
        // the position could for a huge n. Need only checks; the caller moves on.
        if (bytes_.size() - at_ >= n) return true;
        error = std::string("the file is cut short at byte ") + std::to_string(at_) + " (reading " +
                what + ")";
        return false;
    }
    template <class T>
    T Int(const char* what) {
        // Zero after a failure means a count read too late is 0, and its loop does not run.
        if (!Need(sizeof(T), what)) return 0;
        std::make_unsigned_t<T> u = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            u |= static_cast<std::make_unsigned_t<T>>(bytes_[at_ + i]) << (8 * i);
        at_ += sizeof(T);
        return static_cast<T>(u);
    }
    float Real32(const char* what) {
        float f = std::bit_cast<float>(Int<uint32_t>(what));
        // Infinity and NaN are refused here, because a NaN would slip through later comparisons
        // such as the check that the path's times do not go back.
        if (error.empty() && !std::isfinite(f)) Fail(std::string(what) + " is not a number");
        return f;
    }
    double Real64(const char* what) {
        double d = std::bit_cast<double>(Int<uint64_t>(what));
        if (error.empty() && !std::isfinite(d)) Fail(std::string(what) + " is not a number");
        return d;
    }
    std::string Text(const char* what) {
        uint16_t n = Int<uint16_t>(what);
        // Checked before the string is built, so a damaged length cannot ask for more than
        // kMaxText bytes.
        if (n > Replay::kMaxText) {
            Fail(std::string(what) + " is " + std::to_string(n) + " bytes long, more than " +
                 std::to_string(Replay::kMaxText));
            return {};
        }
        if (!Need(n, what)) return {};
        std::string s(reinterpret_cast<const char*>(bytes_.data() + at_), n);
        at_ += n;
        return s;
    }
    void Fail(std::string why) {
        // Keeps the first reason, since later failures are usually only its consequences.
        if (error.empty()) error = std::move(why);
    }
    size_t Left() const { return bytes_.size() - at_; }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
};

// A step takes 28 bytes, two 32-bit masks and five floats; a pose takes 32, eight floats.
// DecodeReplay uses these sizes to test counts against the bytes left, so they must follow any
// change to what is written.
constexpr size_t kStepBytes = 4 + 4 + 5 * 4;
constexpr size_t kPoseBytes = 8 * 4;

void WriteStep(Writer& w, const ReplayStep& s) {
    w.Int(s.held);
    w.Int(s.pressed);
    for (float f : {s.throttle, s.brake, s.steer, s.handbrake, s.boost}) w.Real(f);
}

}  // namespace

// Texts and lists beyond the limits are cut, not refused, and each count written is the count
// after cutting.
std::vector<uint8_t> EncodeReplay(const Replay& r) {
    Writer w;
    w.Bytes(kMagic, sizeof kMagic);
    w.Int(Replay::kVersion);
    w.Text(r.dataBuild.substr(0, Replay::kMaxText));
    w.Int(r.seed);
    w.Int(r.randomDraws);
    w.Text(r.vehicle.substr(0, Replay::kMaxText));
    size_t settings = std::min(r.vehicleSettings.size(), Replay::kMaxSettings);
    w.Int(static_cast<uint8_t>(settings));
    for (size_t i = 0; i < settings; ++i) {
        w.Text(r.vehicleSettings[i].first.substr(0, Replay::kMaxText));
        w.Int(r.vehicleSettings[i].second);
    }
    w.Int(r.track);
    w.Int(r.raceType);
    w.Int(r.weather);
    w.Real(r.finishSeconds);
    w.Int(r.finalHash);
    for (float f : r.finalPosition) w.Real(f);
    // Steps as runs of the same input: a held key or a resting car costs one entry.
    size_t steps = std::min<size_t>(r.steps.size(), Replay::kMaxSteps);
    w.Int(static_cast<uint32_t>(steps));
    std::vector<std::pair<uint32_t, ReplayStep>> runs;
    // Steps A A A B A become the runs 3 A, 1 B, 1 A: three entries of 32 bytes instead of five
    // steps of 28. Only neighbours are joined, so the order of the drive is kept.
    for (size_t i = 0; i < steps; ++i) {
        if (!runs.empty() && runs.back().second == r.steps[i])
            ++runs.back().first;
        else
            runs.emplace_back(1, r.steps[i]);
    }
    w.Int(static_cast<uint32_t>(runs.size()));
    for (auto& [count, step] : runs) {
        w.Int(count);
        WriteStep(w, step);
    }
    size_t poses = std::min<size_t>(r.path.size(), Replay::kMaxPoses);
    w.Int(static_cast<uint32_t>(poses));
    for (size_t i = 0; i < poses; ++i) {
        const ReplayPose& p = r.path[i];
        w.Real(p.seconds);
        for (float f : p.position) w.Real(f);
        for (float f : p.rotation) w.Real(f);
    }
    size_t clicks = std::min(r.clicks.size(), Replay::kMaxClicks);
    w.Int(static_cast<uint32_t>(clicks));
    for (size_t i = 0; i < clicks; ++i) {
        w.Int(r.clicks[i].step);
        w.Text(r.clicks[i].path.substr(0, Replay::kMaxText));
    }
    // The checksum is worked out before Int appends it, so it covers every byte in front of it and
    // not itself.
    w.Int(Checksum(w.out));
    // A member of a local is copied on return unless it is moved explicitly.
    return std::move(w.out);
}

// Gives either a whole replay or nullopt with the reason in error; on success error is left as it
// was passed in. Every list count is checked before memory is reserved for it.
std::optional<Replay> DecodeReplay(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.size() > Replay::kMaxFileBytes) {
        error = "the file is larger than a replay can be";
        return std::nullopt;
    }
    // The length is tested first so that memcmp does not read past a short file.
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        error = "not a replay file";
        return std::nullopt;
    }
    Reader in(bytes);
    in.Need(sizeof kMagic, "the header");
    for (size_t i = 0; i < sizeof kMagic; ++i) in.Int<uint8_t>("the header");
    uint16_t version = in.Int<uint16_t>("the version");
    // Tested before the checksum, so an intact file of another version is named as such even if
    // its layout differs.
    if (in.error.empty() && version != Replay::kVersion) {
        error = "a replay of version " + std::to_string(version) + "; this game reads version " +
                std::to_string(Replay::kVersion);
        return std::nullopt;
    }
    // The checksum before anything else is believed: a damaged file says so, not what broke.
    if (in.error.empty()) {
        if (bytes.size() < sizeof kMagic + 2 + 4) {
            // Asking for one byte more than the file holds always fails, which gives a file under
            // 14 bytes the usual cut-short message.
            in.Need(bytes.size() + 1, "the checksum");
        } else {
            auto body = bytes.first(bytes.size() - 4);
            auto tail = bytes.last(4);
            uint32_t stored = uint32_t(tail[0]) | uint32_t(tail[1]) << 8 | uint32_t(tail[2]) << 16 |
                              uint32_t(tail[3]) << 24;
            if (stored != Checksum(body)) {
                error = "the file is damaged or cut short (its checksum does not match)";
                return std::nullopt;
            }
            in = Reader(body);
            // The new reader starts at byte 0, so the 10 bytes of magic and version are passed
            // over again. Its view ends before the checksum, which keeps those four bytes out of
            // Left().
            for (size_t i = 0; i < sizeof kMagic + 2; ++i) in.Int<uint8_t>("the header");
        }
    }
    Replay r;
    r.dataBuild = in.Text("the game data's identity");
    r.seed = in.Int<uint64_t>("the seed");
    r.randomDraws = in.Int<uint64_t>("the random numbers drawn");
    r.vehicle = in.Text("the vehicle");
    uint8_t settings = in.Int<uint8_t>("the vehicle's settings");
    if (settings > Replay::kMaxSettings)
        in.Fail("the vehicle has " + std::to_string(settings) + " settings, more than " +
                std::to_string(Replay::kMaxSettings));
    for (uint8_t i = 0; i < settings && in.error.empty(); ++i) {
        std::string name = in.Text("a vehicle setting");
        int32_t value = in.Int<int32_t>("a vehicle setting");
        r.vehicleSettings.emplace_back(std::move(name), value);
    }
    r.track = in.Int<int32_t>("the track");
    r.raceType = in.Int<uint8_t>("the race type");
    r.weather = in.Int<uint8_t>("the weather");
    // Values 0 to 4 are accepted for the race type and 0 to 2 for the weather. A new value of
    // either needs its limit raised here.
    if (in.error.empty() && r.raceType > 4)
        in.Fail("unknown race type " + std::to_string(r.raceType));
    if (in.error.empty() && r.weather > 2) in.Fail("unknown weather " + std::to_string(r.weather));
    r.finishSeconds = in.Real64("the finish time");
    r.finalHash = in.Int<uint64_t>("the final hash");
    for (float& f : r.finalPosition) f = in.Real32("the final position");
    uint32_t steps = in.Int<uint32_t>("the step count");
    uint32_t runs = in.Int<uint32_t>("the run count");
    if (in.error.empty() && steps > Replay::kMaxSteps)
        in.Fail(std::to_string(steps) + " steps, more than the " +
                std::to_string(Replay::kMaxSteps) + " a replay may hold");
    // Each run stands for at least one step, so there cannot be more runs than steps, and each
    // takes 32 bytes: 10 runs need 320. The product is taken in 64 bits so a huge count cannot
    // wrap to a small one.
    if (in.error.empty() && (runs > steps || uint64_t(runs) * (4 + kStepBytes) > in.Left()))
        in.Fail("the step list does not fit the file");
    if (in.error.empty()) r.steps.reserve(steps);
    uint64_t total = 0;
    for (uint32_t i = 0; i < runs && in.error.empty(); ++i) {
        uint32_t count = in.Int<uint32_t>("a step");
        ReplayStep s;
        s.held = in.Int<uint32_t>("a step");
        s.pressed = in.Int<uint32_t>("a step");
        s.throttle = in.Real32("a step's throttle");
        s.brake = in.Real32("a step's brake");
        s.steer = in.Real32("a step's steering");
        s.handbrake = in.Real32("a step's handbrake");
        s.boost = in.Real32("a step's boost");
        total += count;
        // Tested before the insert, so the list never grows past its stated count. With 5 steps
        // stated, runs of 3 and 3 fail at the second, where the total reaches 6.
        if (count == 0 || total > steps) {
            in.Fail("the step list does not add up to its count");
            break;
        }
        // The writer joins equal neighbours; a file that does not was not written by it.
        if (!r.steps.empty() && r.steps.back() == s) {
            in.Fail("the step list repeats a run");
            break;
        }
        r.steps.insert(r.steps.end(), count, s);
    }
    // Catches the opposite case, runs that add up to too little, such as 3 and 1 for 5 steps.
    if (in.error.empty() && total != steps) in.Fail("the step list does not add up to its count");
    uint32_t poses = in.Int<uint32_t>("the path's length");
    if (in.error.empty() && poses > Replay::kMaxPoses)
        in.Fail("a path of " + std::to_string(poses) + " poses, more than the " +
                std::to_string(Replay::kMaxPoses) + " a replay may hold");
    if (in.error.empty() && uint64_t(poses) * kPoseBytes > in.Left())
        in.Fail("the path does not fit the file");
    if (in.error.empty()) r.path.reserve(poses);
    for (uint32_t i = 0; i < poses && in.error.empty(); ++i) {
        ReplayPose p;
        p.seconds = in.Real32("a pose's time");
        for (float& f : p.position) f = in.Real32("a pose's position");
        for (float& f : p.rotation) f = in.Real32("a pose's rotation");
        // Two poses may share a time; only a step backwards is refused.
        if (in.error.empty() && !r.path.empty() && p.seconds < r.path.back().seconds)
            in.Fail("the path goes back in time");
        r.path.push_back(p);
    }
    uint32_t clicks = in.Int<uint32_t>("the click count");
    if (in.error.empty() && clicks > Replay::kMaxClicks)
        in.Fail(std::to_string(clicks) + " clicks, more than the " +
                std::to_string(Replay::kMaxClicks) + " a replay may hold");
    // Each click takes at least its step and its path's length.
    if (in.error.empty() && uint64_t(clicks) * 6 > in.Left())
        in.Fail("the clicks do not fit the file");
    for (uint32_t i = 0; i < clicks && in.error.empty(); ++i) {
        ReplayClick c;
        c.step = in.Int<uint32_t>("a click's step");
        c.path = in.Text("a click's button");
        // In a drive of 5 steps a click may fall on steps 0 to 4. Several clicks may share a step,
        // but their steps must not decrease.
        if (in.error.empty() &&
            (c.step >= r.steps.size() || (!r.clicks.empty() && c.step < r.clicks.back().step)))
            in.Fail("a click outside the drive's steps or out of order");
        r.clicks.push_back(std::move(c));
    }
    // The body has to be used up exactly; leftover bytes mean the counts and the contents
    // disagree.
    if (in.error.empty() && in.Left() != 0) in.Fail("unexpected bytes after the clicks");
    // A failure from any read above ends here, and the partly filled replay is dropped.
    if (!in.error.empty()) {
        error = in.error;
        return std::nullopt;
    }
    return r;
}

}  // namespace game
