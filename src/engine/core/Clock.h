#pragma once
// Wall-clock dates as the profile stores them: 100-nanosecond ticks counted from the first of
// January of year 1, with a kind that says whether the ticks are local time, UTC or unspecified.
#include <cstdint>
#include <optional>

namespace engine {

enum class DateKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    int64_t ticks = 0;
    DateKind kind = DateKind::Unspecified;

    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86400 * kTicksPerSecond;
    // Ticks from year 1 to 1970-01-01.
    static constexpr int64_t kUnixEpochTicks = 621355968000000000;
    static constexpr int64_t kMaxTicks = 3155378975999999999;  // 9999-12-31 23:59:59.9999999

    friend bool operator==(const DateTime&, const DateTime&) = default;
    DateTime AddSeconds(double seconds) const;
    DateTime AddDays(double days) const { return AddSeconds(days * 86400.0); }
};

// A span of time split the way a countdown shows it.
struct TimeSpanParts {
    int64_t days, hours, minutes, seconds;
    double totalSeconds;
};
TimeSpanParts SplitSpan(int64_t ticks);

// The local wall clock. Real by default; tests and scripts can pin it and move it.
class Clock {
public:
    DateTime NowLocal() const;
    DateTime NowUtc() const;
    void Set(DateTime local);  // pins the clock at this local time
    void Advance(double seconds);
    void Release() { pinned_.reset(); }
    bool IsPinned() const { return pinned_.has_value(); }

private:
    std::optional<DateTime> pinned_;
};

}  // namespace engine
