/*
 * Answers a layer mask with a box tree of just the Bullet objects that have a collider on it. A
 * lookup finds or makes the mask's entry, refills it when records or layers changed, and otherwise
 * only updates the boxes that moved. The leaves point at objects the records own, so a returned
 * tree must not be used after a record is rebuilt or removed.
 */
#include "engine/physics/LayerIndex.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/physics/BodyRecords.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneObject.h"

namespace engine {

namespace {

// Below this share of all objects a tree of their own is worth keeping up to date.
constexpr size_t kMostShare = 4;  // one in four
// Masks kept at most: the game asks for a handful.
constexpr size_t kMostMasks = 8;

bool OnMask(const Collider* c, uint32_t mask) {
    return c && (mask & LayerBit(c->Object().Layer())) != 0;
}

btDbvtVolume BoxOf(const btCollisionObject* o) {
    // The cast holds because the bridge's broadphase is a btDbvtBroadphase; the object must
    // already be in the world, or it has no handle.
    return static_cast<const btDbvtProxy*>(o->getBroadphaseHandle())->leaf->volume;
}

}  // namespace

struct LayerIndex::Kept {
    uint32_t mask = 0;
    // All ones match no real counter, so a new entry is filled on its first lookup.
    uint64_t generation = ~uint64_t(0), layerChanges = ~uint64_t(0), boxesMoved = ~uint64_t(0);
    bool worth = false;
    btDbvt tree;
    std::vector<std::pair<btDbvtNode*, const btCollisionObject*>> leaves;

    void Fill(const BodyRecords& records) {
        tree.clear();
        leaves.clear();
        std::vector<const btCollisionObject*> objects;
        size_t all = 0;
        for (const auto& [k, rec] : records.bodies) {
            if (!rec->bt) continue;
            ++all;
            // One matching child is enough, and stopping there keeps a compound from entering the
            // tree twice.
            for (const Collider* c : rec->children)
                if (OnMask(c, mask)) {
                    objects.push_back(rec->bt.get());
                    break;
                }
        }
        // In creation order, as Bullet's own tree was filled, so that a run repeats exactly.
        std::vector<std::pair<uint64_t, const btCollisionObject*>> singles;
        for (const auto& [c, rec] : records.singles) {
            if (!rec->obj) continue;
            ++all;
            if (OnMask(c, mask)) singles.emplace_back(c->CreationIndex(), rec->obj.get());
        }
        std::sort(singles.begin(), singles.end());
        for (const auto& [key, o] : singles) objects.push_back(o);
        // Of 100 objects, 25 matches give 100 <= 100 and a tree, 26 give 104 and none. Zero
        // matches yield an empty tree, not nullptr.
        worth = objects.size() * kMostShare <= all;
        if (!worth) return;
        for (const btCollisionObject* o : objects)
            leaves.emplace_back(tree.insert(BoxOf(o), const_cast<btCollisionObject*>(o)), o);
    }

    void Refresh() {
        for (auto& [leaf, o] : leaves) {
            btDbvtVolume box = BoxOf(o);
            if (NotEqual(box, leaf->volume)) tree.update(leaf, box);
        }
    }
};

LayerIndex::LayerIndex() = default;
LayerIndex::~LayerIndex() = default;

const btDbvt* LayerIndex::Tree(uint32_t mask, const BodyRecords& records, uint64_t boxesMoved) {
    Kept* k = nullptr;
    for (auto& p : kept_)
        if (p->mask == mask) k = p.get();
    if (!k) {
        // Entries are never dropped, so a ninth distinct mask gets nullptr every time.
        if (kept_.size() >= kMostMasks) return nullptr;
        kept_.push_back(std::make_unique<Kept>());
        k = kept_.back().get();
        k->mask = mask;
    }
    const uint64_t layerChanges = SceneObject::LayerChanges();
    if (k->generation != records.Generation() || k->layerChanges != layerChanges) {
        k->generation = records.Generation();
        k->layerChanges = layerChanges;
        // Filling reads the current boxes, so no refresh is due until they move again.
        k->boxesMoved = boxesMoved;
        k->Fill(records);
    } else if (k->worth && k->boxesMoved != boxesMoved) {
        k->boxesMoved = boxesMoved;
        k->Refresh();
    }
    return k->worth ? &k->tree : nullptr;
}

}  // namespace engine
