#pragma once
// Components and behaviours: the pieces of logic and data attached to scene objects.
#include <cstdint>
#include <functional>

#include "engine/core/Ref.h"
#include "engine/scene/Description.h"

namespace engine {

class Collider;
class SceneObject;
class Transform;
class World;

class Component : public Living {
public:
    Component() = default;
    ~Component() override = default;

    SceneObject& Object() const { return *object_; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    const TypeInfo& Type() const { return *type_; }
    uint64_t CreationIndex() const { return creationIndex_; }

    // A disabled component keeps its data but gets no per-frame hooks.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, alive, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    // Lifecycle hooks. The world calls them; a component overrides the ones it needs.
    virtual void Created() {}
    virtual void FirstFrame() {}
    virtual void PerFrame() { unusedHooks_ |= kPerFrameHook; }
    virtual void PerPhysicsStep() { unusedHooks_ |= kPhysicsHook; }
    virtual void LatePerFrame() { unusedHooks_ |= kLateHook; }
    virtual void Activated() {}
    virtual void Deactivated() {}
    virtual void Destroyed() {}
    virtual void TriggerEnter(Collider&) {}
    virtual void TriggerStay(Collider&) {}
    virtual void TriggerLeave(Collider&) {}

    static constexpr uint8_t kPerFrameHook = 1, kPhysicsHook = 2, kLateHook = 4;

private:
    friend class SceneObject;
    friend class World;

    SceneObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint64_t creationIndex_ = 0;
    uint32_t routineEpoch_ = 0;  // bumped on deactivation and destruction: drops routines
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool activeCalled_ = false;  // Activated ran without a matching Deactivated
    uint8_t unusedHooks_ = 0;    // hooks the type does not override, found on first call
};

// A component with timed routines. Routines run in the routine phase of a frame, on scaled
// time, and end with their behaviour: destroying or deactivating its object drops them.
class Behaviour : public Component {
public:
    // Runs `action` once, in the first frame after this call at which `seconds` of scaled time
    // have passed since the call.
    void RunAfter(double seconds, std::function<void()> action);
    // Runs `action` in the next frame.
    void RunNextFrame(std::function<void()> action);
    // Checks `done` every frame from the next one on, and runs `action` once it is true.
    void RunWhenTrue(std::function<bool()> done, std::function<void()> action);
    // Runs `step` every frame from the next one on, until it returns true.
    void RunEachFrame(std::function<bool()> step);
};

}  // namespace engine
