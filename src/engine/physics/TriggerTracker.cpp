/*
 * Compares two sorted pair lists in a single walk. Touch gathers overlaps in found_; EndStep sorts
 * them, removes repeats, sorts out the differences and makes them the new current_. Drop takes
 * pairs out of current_ between steps, so EndStep does not report them as left again.
 */
#include "engine/physics/TriggerTracker.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

bool Before(const TriggerPair& x, const TriggerPair& y) {
    return x.a.key != y.a.key ? x.a.key < y.a.key : x.b.key < y.b.key;
}

bool Same(const TriggerPair& x, const TriggerPair& y) {
    return x.a.key == y.a.key && x.b.key == y.b.key;
}

}  // namespace

void TriggerTracker::Touch(TriggerSide x, TriggerSide y) {
    if (x.key == y.key) return;
    // Smaller key first, so both ways round give the same pair.
    if (y.key < x.key) std::swap(x, y);
    found_.push_back({std::move(x), std::move(y)});
}

TriggerTracker::Changes TriggerTracker::EndStep() {
    // Stable, so the first report of a pair is the one kept.
    std::stable_sort(found_.begin(), found_.end(), Before);
    found_.erase(std::unique(found_.begin(), found_.end(), Same), found_.end());

    Changes changes;
    auto old = current_.begin();
    // With 1-2 and 1-3 before and 1-3 and 2-4 now, 1-2 left, 1-3 stayed and 2-4 entered.
    for (const TriggerPair& now : found_) {
        while (old != current_.end() && Before(*old, now)) changes.left.push_back(*old++);
        if (old != current_.end() && Same(*old, now)) {
            changes.stayed.push_back(now);
            ++old;
        } else {
            changes.entered.push_back(now);
        }
    }
    changes.left.insert(changes.left.end(), old, current_.end());
    current_.swap(found_);
    found_.clear();
    return changes;
}

std::vector<TriggerPair> TriggerTracker::Drop(uint64_t key) {
    std::vector<TriggerPair> dropped;
    std::erase_if(current_, [&](const TriggerPair& p) {
        if (p.a.key != key && p.b.key != key) return false;
        dropped.push_back(p);
        return true;
    });
    return dropped;
}

}  // namespace engine
