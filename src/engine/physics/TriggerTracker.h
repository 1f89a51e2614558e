#pragma once
// Which collider pairs overlap, from one physics step to the next. A pure diff: the step's
// overlaps come in as they are found, and the tracker says which pairs entered, which stayed and
// which left. A side that is deactivated or destroyed drops its pairs at once. Pairs are told
// apart and ordered by the two colliders' creation indices, so reports come in a repeatable
// order; the references only ride along for whoever sends the reports.
#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

class Collider;
class SceneObject;

struct TriggerSide {
    uint64_t key = 0;  // the collider's creation index
    Ref<Collider> collider;
    Ref<SceneObject> body;  // the object of the collider's rigid body, which hears as well
};

struct TriggerPair {
    TriggerSide a, b;  // a.key < b.key
};

class TriggerTracker {
public:
    struct Changes {
        std::vector<TriggerPair> entered;  // new this step
        std::vector<TriggerPair> stayed;   // also there the step before
        std::vector<TriggerPair> left;     // there the step before, gone now
    };

    // An overlap found in this step, either way round; the same pair may come more than once
    // and its first report counts. A collider never pairs with itself.
    void Touch(TriggerSide x, TriggerSide y);
    // Ends the step: the differences against the step before, each list in key order. Stayed
    // and entered pairs carry this step's sides, left pairs the sides they were last seen with.
    Changes EndStep();

    // `key`'s collider left the simulation: its pairs, which the caller may report as left.
    std::vector<TriggerPair> Drop(uint64_t key);

    // Pairs overlapping as of the last step.
    const std::vector<TriggerPair>& Current() const { return current_; }

private:
    std::vector<TriggerPair> current_;  // sorted by key, one per pair
    std::vector<TriggerPair> found_;    // this step's, as they came
};

}  // namespace engine
