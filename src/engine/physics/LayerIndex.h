#pragma once
// Broadphase trees of their own for ray casts that look at a few layers only (a traffic car's
// rays see other traffic, not the town): such a ray walks a tree of the objects it can hit
// rather than the whole world's. A tree is kept per layer mask that was asked for, holds every
// Bullet object with a collider on one of the mask's layers, under the very boxes Bullet's own
// broadphase holds them in, so a ray visits the same candidates, less the ones it would refuse.
#include <cstdint>
#include <memory>
#include <vector>

struct btDbvt;

namespace engine {

class BodyRecords;

class LayerIndex {
public:
    LayerIndex();
    ~LayerIndex();
    LayerIndex(const LayerIndex&) = delete;
    LayerIndex& operator=(const LayerIndex&) = delete;

    // The tree for `mask`, up to date; nullptr when the mask's objects are too many of all for
    // a tree of their own to pay. `boxesMoved` must change whenever Bullet may have moved boxes
    // (after each step).
    const btDbvt* Tree(uint32_t mask, const BodyRecords& records, uint64_t boxesMoved);

private:
    struct Kept;
    std::vector<std::unique_ptr<Kept>> kept_;
};

}  // namespace engine
