/*
 * Gives the time as ticks, from the system clock or from a pinned value that stands still between
 * calls. Set and Advance both leave the clock pinned, and the two Now methods then return the same
 * ticks under different kinds.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

namespace engine {

DateTime DateTime::AddSeconds(double seconds) const {
    double t = static_cast<double>(ticks) + seconds * kTicksPerSecond;
    t = std::clamp(t, 0.0, static_cast<double>(kMaxTicks));
    return {static_cast<int64_t>(t), kind};
}

TimeSpanParts SplitSpan(int64_t ticks) {
    // Truncate toward zero, component by component, like a time span does.
    int64_t totalSec = ticks / DateTime::kTicksPerSecond;
    TimeSpanParts p{};
    // 90061 seconds split into 1 day, 1 hour, 1 minute and 1 second; a negative span gives parts
    // that are negative or zero.
    p.days = totalSec / 86400;
    p.hours = (totalSec / 3600) % 24;
    p.minutes = (totalSec / 60) % 60;
    p.seconds = totalSec % 60;
    p.totalSeconds = static_cast<double>(ticks) / DateTime::kTicksPerSecond;
    return p;
}

DateTime Clock::NowUtc() const {
    if (pinned_) {
        // A pinned clock has no time zone of its own; UTC is the same instant.
        return {pinned_->ticks, DateKind::Utc};
    }
    using namespace std::chrono;
    // One microsecond is ten ticks.
    auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return {DateTime::kUnixEpochTicks + us * 10, DateKind::Utc};
}

DateTime Clock::NowLocal() const {
    if (pinned_) return {pinned_->ticks, DateKind::Local};
    DateTime utc = NowUtc();
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is seconds east of UTC, daylight saving included, so one hour ahead adds 3600
    // seconds of ticks.
    return {utc.ticks + static_cast<int64_t>(local.tm_gmtoff) * DateTime::kTicksPerSecond,
            DateKind::Local};
}

void Clock::Set(DateTime local) {
    pinned_ = DateTime{local.ticks, DateKind::Local};
}

void Clock::Advance(double seconds) {
    // Advancing a running clock first freezes it at the present local time.
    if (!pinned_) pinned_ = NowLocal();
    *pinned_ = pinned_->AddSeconds(seconds);
}

}  // namespace engine
