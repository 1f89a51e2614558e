/*
 * Connects a component to its object and world, and builds the routine helpers on two world calls,
 * one for timed and one for per-frame routines. Everything here except the enabled flag goes
 * through object_, which is null until set from outside, so a constructor must not use these
 * methods.
 */
#include "engine/scene/Component.h"

#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

Transform& Component::GetTransform() const {
    return object_->transform;
}
World& Component::GetWorld() const {
    return object_->GetWorld();
}

bool Component::IsActiveAndEnabled() const {
    return enabled_ && IsAlive() && object_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // Stored before the world is told, so code run by Activate or Deactivate already sees the new
    // state.
    enabled_ = enabled;
    if (!IsAlive() || !object_->ActiveInHierarchy()) return;
    World& w = GetWorld();
    if (enabled)
        w.Activate(*this);
    else
        w.Deactivate(*this);
}

void Behaviour::RunAfter(double seconds, std::function<void()> action) {
    GetWorld().StartTimedRoutine(*this, seconds, std::move(action));
}

void Behaviour::RunNextFrame(std::function<void()> action) {
    // Returning true ends a frame routine, so this one runs once.
    GetWorld().StartFrameRoutine(*this, [a = std::move(action)] {
        a();
        return true;
    });
}

void Behaviour::RunWhenTrue(std::function<bool()> done, std::function<void()> action) {
    GetWorld().StartFrameRoutine(*this, [d = std::move(done), a = std::move(action)] {
        if (!d()) return false;
        a();
        return true;
    });
}

void Behaviour::RunEachFrame(std::function<bool()> step) {
    GetWorld().StartFrameRoutine(*this, std::move(step));
}

}  // namespace engine
