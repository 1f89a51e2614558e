#pragma once
// The world: every scene object, the frame loop in its fixed order, time, timed routines and the
// platform services the game's components reach through it.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/platform/MainThreadQueue.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneObject.h"

namespace engine {

// The physics world plugs in here; the frame loop steps it at the fixed step.
class PhysicsStepper {
public:
    virtual ~PhysicsStepper() = default;
    // Advances the simulation by `dt` and sends the trigger reports of the step.
    virtual void Step(double dt) = 0;
};

// Told when objects leave the live scene, so systems drop what they hold of them.
class WorldListener {
public:
    virtual ~WorldListener() = default;
    virtual void ObjectDeactivated(SceneObject&) {}
    virtual void ComponentDisabled(Component&) {}
    virtual void ComponentDestroyed(Component&) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- Objects
    SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
    // Created inactive: its components wait for their created hooks until it is activated.
    SceneObject& CreateInactiveObject(std::string name, SceneObject* parent = nullptr);
    // Duplicates the tree under `original`. Described fields are copied, references into the
    // tree are redirected to the copies. An active copy is created during the call.
    SceneObject& Copy(const SceneObject& original, SceneObject* parent = nullptr);
    SceneObject& Copy(const SceneObject& original, Vec3 position, Quat rotation,
                      SceneObject* parent = nullptr);
    // Dead at once (no hooks, references empty, lookups skip it); released at the frame's end.
    void Destroy(SceneObject& object);
    void Destroy(Component& component);
    void KeepAcrossLoads(SceneObject& object);

    // First active object with the tag, in creation order.
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
    // An object by its path from a root ("Canvas/Panel/Button"), active or not.
    SceneObject* Find(std::string_view path) const;
    // Every object with this path; scene data uses it to insist on unique paths.
    std::vector<SceneObject*> FindAll(std::string_view path) const;
    // Every descendant of `base` at the relative path.
    std::vector<SceneObject*> FindAllUnder(SceneObject& base, std::string_view path) const;
    std::vector<SceneObject*> Roots() const;
    // Live objects in creation order.
    std::vector<SceneObject*> Objects() const;
    size_t ObjectCount() const { return objects_.size(); }
    // Objects and components made from now on get creation indices from this one up.
    uint64_t NextCreationIndex() const { return nextCreation_; }

    // Components of type T (or derived from it) on live objects, active ones unless asked,
    // in the objects' creation order. A search is remembered until something it could see
    // changes (an object or component made, switched on or off, destroyed), so the ones the
    // frame asks again and again (cameras, canvases, sounds) cost a lookup.
    template <class T>
    T* FindComponent(bool includeInactive = false) const {
        const std::vector<void*>& found = Search<T>(includeInactive);
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    template <class T>
    std::vector<T*> FindComponents(bool includeInactive = false) const {
        const std::vector<void*>& found = Search<T>(includeInactive);
        std::vector<T*> out;
        out.reserve(found.size());
        for (void* t : found) out.push_back(static_cast<T*>(t));
        return out;
    }

    // ---- Frames
    // Runs one frame of `unscaledDelta` real seconds, in the fixed order: Step, then Draw.
    void Frame(double unscaledDelta);
    // Phases 1 to 8: the game's logic and physics for `unscaledDelta` real seconds.
    void Step(double unscaledDelta);
    // Phase 9 alone: the window draws the world as the last step left it.
    void Draw();
    // Physics and game steps start counting afresh from here, as they would in a new world: a
    // drive replayed in another run then meets its physics steps on the same frames.
    void RestartStepPhase();
    // Runs frames of the headless frame time.
    void RunFrames(int count, double frameTime = Time::kHeadlessFrameTime);
    // Phase 1: input sampling or the next script step.
    void SetFrameInput(std::function<void(World&)> input) { frameInput_ = std::move(input); }
    // Phase 7: a finished scene load swaps scenes here.
    void SetSceneSwap(std::function<void(World&)> swap) { sceneSwap_ = std::move(swap); }
    // Phase 9: the window draws.
    void SetDraw(std::function<void(World&)> draw) { draw_ = std::move(draw); }
    void SetPhysics(PhysicsStepper* physics) { physics_ = physics; }
    PhysicsStepper* Physics() const { return physics_; }
    void AddListener(WorldListener* listener) { listeners_.push_back(listener); }
    void RemoveListener(WorldListener* listener);
    // Destroys every object not kept across scene loads (the old scene, on a swap).
    void DestroySceneObjects();
    // While suspended, activation changes wait (new objects, new components, switched flags);
    // on resume the new trees become active together, so their created hooks see every object
    // and field already in place. Only engine code that runs no game code suspends.
    void SuspendActivation() { ++suspended_; }
    void ResumeActivation();

    // ---- Timed routines
    using RoutineStep = std::function<bool()>;
    void StartTimedRoutine(Component& owner, double seconds, std::function<void()> action);
    // `step` runs each frame from the next one on until it returns true.
    void StartFrameRoutine(Component& owner, RoutineStep step);
    size_t PendingRoutines() const;

    // ---- Services
    // Systems that live as long as the world (physics, the scene loader, audio state), one per
    // type, made on first use with `World&` as their constructor argument.
    template <class S>
    S& Service() {
        auto it = services_.find(std::type_index(typeid(S)));
        if (it != services_.end()) return *static_cast<S*>(it->second.get());
        auto made = std::make_shared<S>(*this);
        S& ref = *made;
        services_.emplace(std::type_index(typeid(S)), std::move(made));
        serviceOrder_.push_back(std::type_index(typeid(S)));
        return ref;
    }
    template <class S>
    S* FindService() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second.get());
    }

    Time& GetTime() { return time_; }
    const Time& GetTime() const { return time_; }
    Log& GetLog() { return log_; }
    Random& GetRandom() { return random_; }
    Clock& GetClock() { return clock_; }
    Platform& GetPlatform() { return platform_; }
    // Drained at the start of every frame, before input.
    MainThreadQueue& MainThread() { return mainThread_; }

    // Runs a hook and logs what it throws, so one faulty component cannot stop the frame.
    void Guard(Component& c, const char* hook, void (Component::*fn)());
    template <class F>
    void Guard(Component& c, const char* hook, F&& fn);

private:
    friend class SceneObject;
    friend class Component;

    struct Routine {
        uint64_t seq;
        uint64_t startFrame;
        double due;  // scaled time at which a timed routine fires
        Component* owner;
        std::shared_ptr<LifeBlock> ownerLife;
        uint32_t epoch;
        std::function<void()> action;  // timed
        RoutineStep step;              // per frame
    };
    struct RoutineLater {
        bool operator()(const Routine& a, const Routine& b) const {
            return a.due > b.due || (a.due == b.due && a.seq > b.seq);
        }
    };
    using HookList = std::map<int, std::vector<Component*>>;

    SceneObject& Place(std::unique_ptr<SceneObject> object, SceneObject* parent);
    void Register(Component& c);
    void UpdateActive(SceneObject& o, bool parentActive);
    void Activate(Component& c);
    void Deactivate(Component& c);
    void RunDestroyHooks(SceneObject& o);
    void MarkDead(SceneObject& o);
    void RunHookList(HookList& list, uint8_t hookBit, void (Component::*fn)(), const char* name);
    void RunFirstFrames();
    void JoinHookLists(const std::vector<Component*>& started);
    void RunRoutines();
    void Release();
    bool RoutineLive(const Routine& r) const;
    void IndexTag(SceneObject& o, std::string_view oldTag);
    void UnindexTag(SceneObject& o, std::string_view tag);
    SceneObject& CopyTree(const SceneObject& original, SceneObject* parent, RefRemap& remap,
                          std::vector<std::pair<const SceneObject*, SceneObject*>>& pairs);

    // A search by type as of `version`.
    struct TypeSearch {
        uint64_t version = 0;
        std::vector<void*> found;
    };
    template <class T>
    const std::vector<void*>& Search(bool includeInactive) const {
        TypeSearch& s = searches_[includeInactive ? 1 : 0][std::type_index(typeid(T))];
        if (s.version == version_) return s.found;
        s.found.clear();
        for (auto& o : objects_)
            if (o->IsAlive() && (includeInactive || o->ActiveInHierarchy()))
                for (T* t : o->GetComponents<T>())
                    s.found.push_back(const_cast<void*>(static_cast<const void*>(t)));
        s.version = version_;
        return s.found;
    }
    // Whatever a search by type could see changed.
    void Changed() { ++version_; }

    uint64_t version_ = 1;  // remembered searches start at 0: not yet made
    mutable std::array<std::unordered_map<std::type_index, TypeSearch>, 2> searches_;
    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
    std::unordered_map<std::string, std::vector<SceneObject*>> tagIndex_;
    HookList perFrame_, late_, physicsStep_;
    std::vector<Component*> pendingFirstFrame_;
    std::vector<Routine> timed_;  // heap by due time
    std::vector<Routine> perFrameRoutines_;
    uint64_t nextRoutineSeq_ = 0;
    uint64_t nextCreation_ = 0;
    bool needsRelease_ = false;
    bool hooksDirty_ = false;
    int suspended_ = 0;
    std::vector<SceneObject*> suspendedObjects_;
    std::vector<Component*> suspendedComponents_;
    double physicsAccumulator_ = 0;

    std::function<void(World&)> frameInput_, sceneSwap_, draw_;
    PhysicsStepper* physics_ = nullptr;
    std::vector<WorldListener*> listeners_;

    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    std::vector<std::type_index> serviceOrder_;  // released in reverse order of making
    Time time_;
    Log log_;
    Random random_;
    Clock clock_;
    Platform platform_;
    MainThreadQueue mainThread_;
};

template <class F>
void World::Guard(Component& c, const char* hook, F&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        log_.Write(std::string(c.Type().name) + "." + hook + " on " + c.Object().Path() +
                   " failed: " + e.what());
    }
}

}  // namespace engine
