/*
 * Runs a tree of scene objects and their components: creates and copies them, switches them on and
 * off, calls their hooks each frame and takes them apart. Switching on flows from parent to child
 * through UpdateActive and Activate, which queue a component for FirstFrame; after that it joins
 * the hook lists that Step runs. Destruction has two stages: hooks run and objects are marked dead
 * at once, but memory goes only in Release, at the end of a Step, so raw pointers stay readable
 * until then. Hooks may change the tree at any time, so loops here work on copies or indexes and
 * check the state again after each call.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace engine {

namespace {
// The clock is a sum of rounded deltas, so a routine due at 0.5 s still runs in the frame where
// the clock reads 0.4999999, not one frame later.
constexpr double kRoutineTolerance = 1e-6;
// Objects with this tag are kept out of tagIndex_, so searching for it by tag finds nothing.
const std::string kUntagged = "Untagged";
}  // namespace

World::World() = default;

World::~World() {
    // Teardown runs no game code: objects are marked dead and freed.
    for (auto& o : objects_) {
        for (auto& c : o->components_) c->MarkDead();
        o->MarkDead();
    }
    Changed();
    // Routines go before the objects, since each holds a raw pointer to its owner.
    timed_.clear();
    perFrameRoutines_.clear();
    objects_.clear();
    // Services go after the objects, so they still exist while components are being freed, and
    // from the back of serviceOrder_ to the front.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it) services_.erase(*it);
}

// ---- Objects -----------------------------------------------------------------------------

SceneObject& World::Place(std::unique_ptr<SceneObject> object, SceneObject* parent) {
    // The reference is taken first because the pointer is moved into objects_ below. Creation
    // numbers only grow, so appending to a tag's list keeps it in creation order, which the binary
    // search in IndexTag relies on.
    SceneObject& o = *object;
    o.creationIndex_ = nextCreation_++;
    o.parent_ = parent;
    if (parent) parent->children_.push_back(&o);
    objects_.push_back(std::move(object));
    Changed();
    if (o.tag_ != kUntagged) tagIndex_[o.tag_].push_back(&o);
    // A root counts as having an active parent. While activation is suspended this only queues the
    // object.
    UpdateActive(o, parent ? parent->activeInHierarchy_ : true);
    return o;
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
    return Place(std::make_unique<SceneObject>(*this, std::move(name)), parent);
}

SceneObject& World::CreateInactiveObject(std::string name, SceneObject* parent) {
    auto o = std::make_unique<SceneObject>(*this, std::move(name));
    // Cleared before Place, so the object never counts as active and components added to it wait
    // until it is switched on.
    o->activeSelf_ = false;
    return Place(std::move(o), parent);
}

void World::Register(Component& c) {
    c.creationIndex_ = nextCreation_++;
    Changed();
    // A component joins the hook lists when it starts (JoinHookLists): one that never becomes
    // active, a template's among them, costs the frame nothing.
    if (suspended_ > 0) {
        // A component on an inactive object needs no entry: UpdateActive walks the object's
        // components when it becomes active.
        if (c.object_->activeInHierarchy_) suspendedComponents_.push_back(&c);
        return;
    }
    if (c.object_->activeInHierarchy_) Activate(c);
}

void World::ResumeActivation() {
    // Suspensions nest, and only the outermost resume goes on; a resume without a suspension does
    // nothing.
    if (suspended_ == 0 || --suspended_ > 0) return;
    // Taken out of the members first, because the hooks run below may suspend again and fill the
    // lists anew.
    std::vector<SceneObject*> objects = std::move(suspendedObjects_);
    std::vector<Component*> components = std::move(suspendedComponents_);
    suspendedObjects_.clear();
    suspendedComponents_.clear();
    // Whatever order they were touched in, an update with nothing to change is a no-op, and a
    // parent's update carries its children.
    for (SceneObject* o : objects)
        if (o->IsAlive()) UpdateActive(*o, o->parent_ ? o->parent_->activeInHierarchy_ : true);
    // Needed for components added to an object that was already active, where UpdateActive returns
    // early. One that UpdateActive has already handled is not run twice, thanks to the flags in
    // Activate.
    for (Component* c : components)
        if (c->IsAlive() && c->object_->activeInHierarchy_) Activate(*c);
}

void World::UpdateActive(SceneObject& o, bool parentActive) {
    if (suspended_ > 0) {
        suspendedObjects_.push_back(&o);
        return;
    }
    bool now = o.activeSelf_ && parentActive && o.IsAlive();
    if (now == o.activeInHierarchy_) return;
    // Set before any hook runs, so hooks see the new state and a nested call with the same result
    // returns at once.
    o.activeInHierarchy_ = now;
    Changed();
    // Hooks may add components or reparent children, so walk by index over what is there now.
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.IsAlive()) continue;
        if (now) {
            Activate(c);
            if (!o.activeInHierarchy_) return;  // a created hook switched its object off again
        } else {
            Deactivate(c);
            // Ends the component's routines: one started at epoch 3 no longer matches once this
            // reads 4. This happens even when Deactivate had nothing to do, as for a disabled
            // component.
            ++c.routineEpoch_;
        }
    }
    if (!now)
        for (WorldListener* l : listeners_) l->ObjectDeactivated(o);
    // Copied because hooks may reparent children. One that has moved away is skipped by the parent
    // check, and the flag is read afresh for each child in case a hook switched this object again.
    std::vector<SceneObject*> children = o.children_;
    for (SceneObject* child : children)
        if (child->parent_ == &o) UpdateActive(*child, o.activeInHierarchy_);
}

void World::Activate(Component& c) {
    if (!c.IsAlive() || !c.object_->activeInHierarchy_) return;
    if (!c.created_) {
        // Each flag here is set before its hook runs, so a nested Activate cannot call it twice,
        // and a hook that throws is not tried again.
        c.created_ = true;
        Guard(c, "Created", &Component::Created);
        // The hook may have destroyed the component or switched its object off. The next
        // activation then carries on from Activated, without a second Created.
        if (!c.IsAlive() || !c.object_->activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.activeCalled_) {
        c.activeCalled_ = true;
        Guard(c, "Activated", &Component::Activated);
    }
    // A disabled component gets Created but is not queued. One switched off while waiting stays in
    // the queue, as RunFirstFrames puts it back, so startQueued_ need not be cleared.
    if (c.enabled_ && !c.started_ && !c.startQueued_) {
        c.startQueued_ = true;
        pendingFirstFrame_.push_back(&c);
    }
}

void World::Deactivate(Component& c) {
    // Pairs each Deactivated with an earlier Activated. The flag is cleared before the hook, so a
    // hook that destroys its own component does not come back here.
    if (!c.activeCalled_) return;
    c.activeCalled_ = false;
    Guard(c, "Deactivated", &Component::Deactivated);
    for (WorldListener* l : listeners_) l->ComponentDisabled(c);
}

// Makes the objects and their components but leaves the component fields to the caller, who must
// have suspended activation so that no hook sees a half-made copy. `remap` and `pairs` receive
// what the field copy needs.
SceneObject& World::CopyTree(const SceneObject& original, SceneObject* parent, RefRemap& remap,
                             std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs) {
    // The tree is listed before anything is made, so a copy placed inside its own original
    // is not copied again.
    struct Node {
        const SceneObject* source;
        size_t parent;
    };
    std::vector<Node> nodes;
    // SIZE_MAX stands for "no parent in the list"; it is never used as an index, because entry 0
    // takes `parent` instead.
    std::vector<Node> stack{{&original, SIZE_MAX}};
    while (!stack.empty()) {  // depth first, in child order, as scenes are built
        Node n = stack.back();
        stack.pop_back();
        size_t index = nodes.size();
        nodes.push_back(n);
        const auto& children = n.source->children_;
        // Pushed in reverse so the first child is popped first: children A, B go on as B, A, then
        // A and all below it are listed before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if ((*it)->IsAlive()) stack.push_back({*it, index});
    }
    std::vector<SceneObject*> made(nodes.size(), nullptr);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const SceneObject& src = *nodes[i].source;
        auto obj = std::make_unique<SceneObject>(*this, src.name_);
        obj->tag_ = src.tag_;
        obj->layer_ = src.layer_;
        obj->activeSelf_ = src.activeSelf_;
        obj->transform.localPosition = src.transform.localPosition;
        obj->transform.localRotation = src.transform.localRotation;
        obj->transform.localScale = src.transform.localScale;
        // Parents are listed before their children, so the parent's copy already exists here.
        SceneObject& copy = Place(std::move(obj), i == 0 ? parent : made[nodes[i].parent]);
        made[i] = &copy;
        remap.Add(&src, &copy);
        pairs.emplace_back(&src, &copy);
        for (auto& c : src.components_) {
            if (!c->IsAlive()) continue;
            Component& cc = copy.AddComponentOfType(*c->type_);
            // Set while activation is suspended, so a disabled component's copy does not get
            // Activated on resume.
            cc.enabled_ = c->enabled_;
            remap.Add(c.get(), &cc);
        }
    }
    return *made[0];
}

// Fields are copied in a second pass, once the whole tree exists, so a reference to an object
// later in the tree can already be mapped to its copy. Hooks wait until the fields are filled.
SceneObject& World::Copy(const SceneObject& original, SceneObject* parent) {
    SuspendActivation();
    RefRemap remap;
    std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
    SceneObject& root = CopyTree(original, parent, remap, pairs);
    for (auto& [src, dst] : pairs) {
        // Counts live source components only, since CopyTree copied no others: with a dead one in
        // the middle of three, the third source component matches copy 1, not 2.
        size_t n = 0;
        for (auto& c : src->components_) {
            if (!c->IsAlive()) continue;
            Component& from = *c;
            Component& to = *dst->components_[n++];
            for (const FieldInfo& f : from.type_->fields) f.type->Copy(f.at(to), f.at(from), remap);
        }
    }
    ResumeActivation();
    return root;
}

SceneObject& World::Copy(const SceneObject& original, Vec3 position, Quat rotation,
                         SceneObject* parent) {
    // Holds hooks back past the inner Copy: the count goes 1, 2, back to 1, and Created runs only
    // after the world position and rotation are set.
    SuspendActivation();
    SceneObject* made = nullptr;
    try {
        made = &Copy(original, parent);
        made->transform.SetPositionAndRotation(position, rotation);
    } catch (...) {
        ResumeActivation();
        throw;
    }
    ResumeActivation();
    return *made;
}

// All live components of an object get Deactivated before any gets Destroyed, and the object comes
// before its children. Nothing is marked dead yet, so hooks can still use the rest of the tree.
void World::RunDestroyHooks(SceneObject& o) {
    if (o.activeInHierarchy_) {
        o.activeInHierarchy_ = false;
        Changed();
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.IsAlive()) Deactivate(c);
        }
        for (WorldListener* l : listeners_) l->ObjectDeactivated(o);
    }
    for (size_t i = 0; i < o.components_.size(); ++i) {
        Component& c = *o.components_[i];
        if (!c.IsAlive()) continue;
        ++c.routineEpoch_;
        // Destroyed runs only where Created did, while listeners hear of every live component,
        // started or not.
        if (c.created_) Guard(c, "Destroyed", &Component::Destroyed);
        for (WorldListener* l : listeners_) l->ComponentDestroyed(c);
    }
    std::vector<SceneObject*> children = o.children_;
    for (SceneObject* child : children)
        if (child->IsAlive()) RunDestroyHooks(*child);
}

// Runs after all destroy hooks of the tree. It calls no game code, so the child list can be walked
// without a copy.
void World::MarkDead(SceneObject& o) {
    Changed();
    for (auto& c : o.components_) c->MarkDead();
    o.MarkDead();
    for (SceneObject* child : o.children_)
        if (child->IsAlive()) MarkDead(*child);
}

void World::Destroy(SceneObject& object) {
    if (!object.IsAlive()) return;
    RunDestroyHooks(object);
    MarkDead(object);
    // The object stays in objects_ and in its parent's child list until Release, which is why
    // searches test IsAlive.
    needsRelease_ = true;
}

// Follows the same order as for a whole object. The dead component keeps its place in the lists,
// where RunHookList skips it, until Release.
void World::Destroy(Component& c) {
    if (!c.IsAlive()) return;
    Deactivate(c);
    ++c.routineEpoch_;
    if (c.created_) Guard(c, "Destroyed", &Component::Destroyed);
    for (WorldListener* l : listeners_) l->ComponentDestroyed(c);
    c.MarkDead();
    Changed();
    needsRelease_ = true;
}

void World::KeepAcrossLoads(SceneObject& object) {
    // Only whole trees survive a load, so a kept object becomes a root of its own.
    if (object.parent_) object.SetParent(nullptr);
    object.keepAcrossLoads_ = true;
}

void World::DestroySceneObjects() {
    // Roots returns a copy, so objects made by destroy hooks do not disturb the loop, and they are
    // not destroyed by it either. A root already destroyed by another's hook is ignored by
    // Destroy.
    for (SceneObject* root : Roots())
        if (!root->keepAcrossLoads_) Destroy(*root);
}

// A tag nobody carries any more leaves the index, so scenes that come and go with tags of their
// own do not leave a trail of empty entries behind.
void World::UnindexTag(SceneObject& o, std::string_view tag) {
    auto it = tagIndex_.find(std::string(tag));
    if (it == tagIndex_.end()) return;
    std::erase(it->second, &o);
    if (it->second.empty()) tagIndex_.erase(it);
}

// Expects tag_ to hold the new tag already, which is why the old one is passed in.
void World::IndexTag(SceneObject& o, std::string_view oldTag) {
    if (oldTag != kUntagged) {
        UnindexTag(o, oldTag);
    }
    if (o.tag_ == kUntagged) return;
    auto& list = tagIndex_[o.tag_];
    // Keeps the list in creation order whenever the tag was given: with 3 and 9 in the list,
    // object 5 goes between them. FindWithTag thus returns the oldest active match.
    auto at = std::lower_bound(list.begin(), list.end(), &o, [](SceneObject* a, SceneObject* b) {
        return a->creationIndex_ < b->creationIndex_;
    });
    list.insert(at, &o);
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    auto it = tagIndex_.find(std::string(tag));
    if (it == tagIndex_.end()) return nullptr;
    for (SceneObject* o : it->second)
        if (o->IsAlive() && o->activeInHierarchy_) return o;
    return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    auto it = tagIndex_.find(std::string(tag));
    if (it == tagIndex_.end()) return out;
    for (SceneObject* o : it->second)
        if (o->IsAlive() && o->activeInHierarchy_) out.push_back(o);
    return out;
}

namespace {
// Collects every match, since siblings may share a name. Runs of slashes count as one and a
// trailing slash is ignored.
void CollectPath(SceneObject& at, std::string_view rest, std::vector<SceneObject*>& out) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    if (rest.empty()) {
        out.push_back(&at);
        return;
    }
    // The remainder keeps its slash for the next level to strip: "Arm/Hand" gives "Arm" and
    // "/Hand", then "Hand" and an empty rest, which adds the object reached.
    size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    std::string_view next =
        slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    for (SceneObject* c : at.Children())
        if (c->IsAlive() && c->Name() == part) CollectPath(*c, next, out);
}
}  // namespace

// An empty path yields `base` itself, whereas FindAll yields nothing for one.
std::vector<SceneObject*> World::FindAllUnder(SceneObject& base, std::string_view path) const {
    std::vector<SceneObject*> out;
    CollectPath(base, path, out);
    return out;
}

std::vector<SceneObject*> World::FindAll(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    std::vector<SceneObject*> out;
    if (path.empty()) return out;
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest =
        slash == std::string_view::npos ? std::string_view{} : path.substr(slash);
    // Inactive objects are found too, unlike in the searches by tag. Roots are tried in creation
    // order, which decides what Find returns when several match.
    for (auto& o : objects_)
        if (!o->parent_ && o->IsAlive() && o->name_ == first) CollectPath(*o, rest, out);
    return out;
}

SceneObject* World::Find(std::string_view path) const {
    auto all = FindAll(path);
    return all.empty() ? nullptr : all.front();
}

std::vector<SceneObject*> World::Roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent_ && o->IsAlive()) out.push_back(o.get());
    return out;
}

std::vector<SceneObject*> World::Objects() const {
    std::vector<SceneObject*> out;
    out.reserve(objects_.size());
    for (auto& o : objects_)
        if (o->IsAlive()) out.push_back(o.get());
    return out;
}

void World::RemoveListener(WorldListener* listener) {
    std::erase(listeners_, listener);
}

// ---- Frames ------------------------------------------------------------------------------

void World::Guard(Component& c, const char* hook, void (Component::*fn)()) {
    // A failure derived from std::exception is logged and ends only this hook, so the other
    // components still get their turn. Other thrown types pass through.
    try {
        (c.*fn)();
    } catch (const std::exception& e) {
        log_.Write(c.type_->name + "." + hook + " on " + c.Object().Path() +
                   " failed: " + e.what());
    }
}

void World::RunHookList(HookList& list, uint8_t hookBit, void (Component::*fn)(),
                        const char* name) {
    for (auto& [order, components] : list) {
        // Components added while the list runs wait for the next frame.
        size_t n = components.size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = components[i];
            if (!c) continue;
            if (c->unusedHooks_ & hookBit) {
                // Cleared rather than erased, so the indexes of the running loop stay valid;
                // Release removes the gaps. The bit is tested again after the call because the
                // hook itself may set it.
                components[i] = nullptr;
                hooksDirty_ = true;
                continue;
            }
            // Skipped but not removed, so a component switched on again resumes at its old place
            // in the order.
            if (!c->started_ || !c->enabled_ || !c->IsAlive() || !c->object_->activeInHierarchy_)
                continue;
            Guard(*c, name, fn);
            if (c->unusedHooks_ & hookBit) {
                components[i] = nullptr;
                hooksDirty_ = true;
            }
        }
    }
}

void World::RunFirstFrames() {
    if (pendingFirstFrame_.empty()) return;
    // Moved out because FirstFrame may create components; those queue in the member and wait for
    // the next frame.
    std::vector<Component*> pending = std::move(pendingFirstFrame_);
    pendingFirstFrame_.clear();
    std::vector<Component*> ready, started;
    for (Component* c : pending) {
        if (!c->IsAlive() || c->started_) continue;
        if (c->IsActiveAndEnabled())
            ready.push_back(c);
        else
            pendingFirstFrame_.push_back(c);  // waits until it is active again
    }
    std::stable_sort(ready.begin(), ready.end(), [](Component* a, Component* b) {
        if (a->type_->order != b->type_->order) return a->type_->order < b->type_->order;
        return a->creationIndex_ < b->creationIndex_;
    });
    for (Component* c : ready) {
        // Checked again because an earlier FirstFrame in this loop may have destroyed, or switched
        // off, this one.
        if (!c->IsAlive() || c->started_) continue;
        if (!c->IsActiveAndEnabled()) {
            pendingFirstFrame_.push_back(c);
            continue;
        }
        c->started_ = true;
        Guard(*c, "FirstFrame", &Component::FirstFrame);
        started.push_back(c);
    }
    // Joining happens before Step runs any hook list, so a component gets its physics and
    // per-frame hooks in the same frame as FirstFrame.
    JoinHookLists(started);
}

void World::JoinHookLists(const std::vector<Component*>& started) {
    if (started.empty()) return;
    // Each list stays in creation order within an execution order: the newcomers, in creation
    // order, are merged into the live entries.
    std::map<int, std::vector<Component*>> byOrder;
    for (Component* c : started)
        if (c->IsAlive()) byOrder[c->type_->order].push_back(c);
    auto earlier = [](const Component* a, const Component* b) {
        return a->creationIndex_ < b->creationIndex_;
    };
    for (auto& [order, joining] : byOrder) {
        std::sort(joining.begin(), joining.end(), earlier);
        // A newcomer joins all three lists; RunHookList drops it from those whose hook bit is
        // marked unused.
        for (HookList* list : {&perFrame_, &late_, &physicsStep_}) {
            std::vector<Component*>& entries = (*list)[order];
            // Must come before the merge, whose comparison reads every entry and would fail on a
            // null. Entries 2 and 7 with newcomer 4 then give 2, 4, 7.
            std::erase_if(entries, [](Component* c) { return c == nullptr || !c->IsAlive(); });
            std::vector<Component*> merged;
            merged.reserve(entries.size() + joining.size());
            std::merge(entries.begin(), entries.end(), joining.begin(), joining.end(),
                       std::back_inserter(merged), earlier);
            entries = std::move(merged);
        }
    }
}

bool World::RoutineLive(const Routine& r) const {
    // The life handle is tested first: after Release the owner pointer may dangle, and the epoch
    // must not be read through it.
    return r.ownerLife->alive && r.owner->routineEpoch_ == r.epoch;
}

void World::StartTimedRoutine(Component& owner, double seconds, std::function<void()> action) {
    if (!owner.IsAlive() || !owner.object_->activeInHierarchy_) {
        log_.Write("a timed routine was not started: " + owner.Object().Path() + " is inactive");
        return;
    }
    // The delay runs in scaled time, so it stretches with timeScale and stands still while the
    // scale is 0.
    timed_.push_back(Routine{nextRoutineSeq_++,
                             time_.frameCount,
                             time_.time + seconds,
                             &owner,
                             owner.LifeHandle(),
                             owner.routineEpoch_,
                             std::move(action),
                             {}});
    // Keeps the earliest due time at the front, so RunRoutines can stop at the first one that is
    // not due.
    std::push_heap(timed_.begin(), timed_.end(), RoutineLater{});
}

void World::StartFrameRoutine(Component& owner, RoutineStep step) {
    if (!owner.IsAlive() || !owner.object_->activeInHierarchy_) {
        log_.Write("a routine was not started: " + owner.Object().Path() + " is inactive");
        return;
    }
    perFrameRoutines_.push_back(Routine{nextRoutineSeq_++,
                                        time_.frameCount,
                                        0,
                                        &owner,
                                        owner.LifeHandle(),
                                        owner.routineEpoch_,
                                        {},
                                        std::move(step)});
}

size_t World::PendingRoutines() const {
    size_t n = 0;
    for (const Routine& r : timed_) n += RoutineLive(r);
    for (const Routine& r : perFrameRoutines_) n += RoutineLive(r);
    return n;
}

void World::RunRoutines() {
    const uint64_t frame = time_.frameCount;
    const double now = time_.time;
    std::vector<Routine> due;
    // A routine never runs in the frame that started it: one started in frame 10 with no delay
    // runs in frame 11. It is set aside here because pushing it straight back would make the loop
    // below pop it forever.
    std::vector<Routine> notYet;
    while (!timed_.empty() && timed_.front().due <= now + kRoutineTolerance) {
        std::pop_heap(timed_.begin(), timed_.end(), RoutineLater{});
        Routine r = std::move(timed_.back());
        timed_.pop_back();
        if (!RoutineLive(r)) continue;
        (r.startFrame < frame ? due : notYet).push_back(std::move(r));
    }
    for (Routine& r : notYet) {
        timed_.push_back(std::move(r));
        std::push_heap(timed_.begin(), timed_.end(), RoutineLater{});
    }
    // Everything due this frame resumes in the order it was started.
    std::sort(due.begin(), due.end(),
              [](const Routine& a, const Routine& b) { return a.seq < b.seq; });
    // Moved out so that a step can start new routines without disturbing this walk.
    std::vector<Routine> frames = std::move(perFrameRoutines_);
    perFrameRoutines_.clear();
    std::vector<Routine> keep;
    size_t d = 0, f = 0;
    while (d < due.size() || f < frames.size()) {
        // Merges two lists that are each in start order: timed 4 and 9 with per-frame 6 run as 4,
        // 6, 9.
        bool takeTimed = f == frames.size() || (d < due.size() && due[d].seq < frames[f].seq);
        if (takeTimed) {
            Routine& r = due[d++];
            // Checked again here, since a routine run just before may have destroyed or
            // deactivated the owner.
            if (RoutineLive(r)) Guard(*r.owner, "timed routine", [&] { r.action(); });
            continue;
        }
        Routine& r = frames[f++];
        if (!RoutineLive(r)) continue;
        if (r.startFrame >= frame) {
            keep.push_back(std::move(r));
            continue;
        }
        // Starts as true, so a step that throws counts as finished and is not run again.
        bool finished = true;
        Guard(*r.owner, "routine", [&] { finished = r.step(); });
        if (!finished && RoutineLive(r)) keep.push_back(std::move(r));
    }
    // Routines started during this phase were appended meanwhile; they keep start order.
    keep.insert(keep.end(), std::make_move_iterator(perFrameRoutines_.begin()),
                std::make_move_iterator(perFrameRoutines_.end()));
    perFrameRoutines_ = std::move(keep);
}

void World::Release() {
    needsRelease_ = false;
    Changed();
    hooksDirty_ = false;
    auto gone = [](Component* c) { return c == nullptr || !c->IsAlive(); };
    // The raw pointers in these lists are dropped before the components they point to are freed
    // below.
    for (HookList* list : {&perFrame_, &late_, &physicsStep_})
        for (auto& [order, components] : *list) std::erase_if(components, gone);
    std::erase_if(pendingFirstFrame_, gone);
    std::erase_if(suspendedComponents_, gone);
    for (auto& o : objects_) {
        if (!o->IsAlive()) {
            // Unlinked only from a live parent; a dead parent goes in the same pass, child list
            // and all.
            if (o->parent_ && o->parent_->IsAlive()) std::erase(o->parent_->children_, o.get());
            if (o->tag_ != kUntagged) UnindexTag(*o, o->tag_);
        } else {
            std::erase_if(o->components_, [](auto& c) { return !c->IsAlive(); });
        }
    }
    // Freed only after the loop, because the loop still reads the parents of dead objects.
    std::erase_if(objects_, [](auto& o) { return !o->IsAlive(); });
}

void World::Frame(double unscaledDelta) {
    Step(unscaledDelta);
    Draw();
}

void World::Draw() {
    if (draw_) draw_(*this);
}

void World::Step(double unscaledDelta) {
    Time& t = time_;
    ++t.frameCount;
    t.unscaledDeltaTime = unscaledDelta;
    t.deltaTime = unscaledDelta * t.timeScale;
    t.unscaledTime += unscaledDelta;
    t.time += t.deltaTime;
    t.gameStepTime += t.deltaTime;
    // A hair below a whole step counts as one, so 1/60 s frames give exactly one step each.
    t.gameSteps = int(std::floor((t.gameStepTime + 1e-9) / Time::kGameStep));
    // Counting a hair below a step as whole can leave the remainder slightly negative, hence the
    // floor at zero.
    t.gameStepTime = std::max(0.0, t.gameStepTime - t.gameSteps * Time::kGameStep);

    // Results of work done on other threads arrive with the frame's input.
    mainThread_.Drain(log_);
    if (frameInput_) frameInput_(*this);
    // Comes before physics and the per-frame hooks, so none of them reaches a component before its
    // FirstFrame.
    RunFirstFrames();

    // At time scale 0 physics stands still, but the per-frame hooks below still run, with a
    // deltaTime of 0.
    if (t.timeScale > 0 && t.deltaTime > 0) {
        physicsAccumulator_ += t.deltaTime;
        int steps = 0;
        const double frameDelta = t.deltaTime;
        // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over; the
        // next such frame runs three. If the step limit is reached, at most one step's worth is
        // carried over.
        while (physicsAccumulator_ + 1e-9 >= t.fixedDeltaTime && steps < t.maxStepsPerFrame) {
            physicsAccumulator_ -= t.fixedDeltaTime;
            ++steps;
            t.inPhysicsStep = true;
            // Hooks read the fixed step as deltaTime during physics. The frame's own value is put
            // back after each step, for PerFrame and the rest.
            t.deltaTime = t.fixedDeltaTime;
            t.fixedTime += t.fixedDeltaTime;
            RunHookList(physicsStep_, Component::kPhysicsHook, &Component::PerPhysicsStep,
                        "PerPhysicsStep");
            // Physics moves after the components' hooks, so what they set takes effect in this
            // same step.
            if (physics_) physics_->Step(t.fixedDeltaTime);
            t.inPhysicsStep = false;
            t.deltaTime = frameDelta;
        }
        // A long stall is not caught up step by step.
        if (steps == t.maxStepsPerFrame)
            physicsAccumulator_ = std::min(physicsAccumulator_, t.fixedDeltaTime);
    }

    RunHookList(perFrame_, Component::kPerFrameHook, &Component::PerFrame, "PerFrame");
    RunRoutines();
    RunHookList(late_, Component::kLateHook, &Component::LatePerFrame, "LatePerFrame");
    // Runs once no hook list or routine is in progress, and before Release, so objects destroyed
    // by the swap are freed in this same Step.
    if (sceneSwap_) sceneSwap_(*this);
    if (needsRelease_ || hooksDirty_) Release();
}

void World::RestartStepPhase() {
    // Drops the time left over from earlier frames, so the next frame's step counts depend on its
    // own delta alone.
    physicsAccumulator_ = 0;
    time_.gameStepTime = 0;
}

void World::RunFrames(int count, double frameTime) {
    for (int i = 0; i < count; ++i) Frame(frameTime);
}

}  // namespace engine
