/*
 * Moves a see-through copy of a car along recorded poses. Make builds the copy and sets it at time
 * zero; after that each frame applies the settings switch, adds the frame's game time to a clock
 * and has PoseAt turn that clock into a pose. The root object carries the component and the
 * motion, while its child holds the meshes and is what the switch turns on and off. The clock
 * therefore keeps running while the copy is hidden, and it reappears where the run is by then.
 */
#include "game/missions/ReplayGhost.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/platform/PlayerSettings.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"

namespace game {

namespace {

engine::Vec3 PositionOf(const ReplayPose& p) {
    return {p.position[0], p.position[1], p.position[2]};
}

engine::Quat RotationOf(const ReplayPose& p) {
    // Stored x, y, z, w; the engine's quaternion is built w first.
    return engine::Quat(p.rotation[3], p.rotation[0], p.rotation[1], p.rotation[2]);
}

}  // namespace

// Binary search, so `path` must be in ascending time. An empty path leaves both outputs as the
// caller passed them in.
void PoseAt(std::span<const ReplayPose> path, double seconds, engine::Vec3& position,
            engine::Quat& rotation) {
    if (path.empty()) return;
    // The first pose strictly later than `seconds`: with samples at 0, 0.5 and 1, asking for 0.5
    // finds the one at 1, and the blend below starts exactly on the sample at 0.5.
    auto later = std::upper_bound(path.begin(), path.end(), seconds,
                                  [](double s, const ReplayPose& p) { return s < p.seconds; });
    if (later == path.begin() || later == path.end()) {
        const ReplayPose& at = later == path.begin() ? path.front() : path.back();
        position = PositionOf(at);
        rotation = RotationOf(at);
        return;
    }
    const ReplayPose& a = *(later - 1);
    const ReplayPose& b = *later;
    float span = b.seconds - a.seconds;
    float t = span > 0 ? static_cast<float>((seconds - a.seconds) / span) : 1.0f;
    position = engine::Lerp(PositionOf(a), PositionOf(b), t);
    rotation = engine::Slerp(RotationOf(a), RotationOf(b), t);
}

ReplayGhost& ReplayGhost::Make(engine::World& world, const engine::SceneObject& car,
                               std::vector<ReplayPose> path) {
    engine::SceneObject& root = world.CreateObject("Ghost");
    engine::SceneObject& look = world.CreateObject("Look", &root);
    auto& ghost = root.AddComponent<ReplayGhost>();
    ghost.path_ = std::move(path);
    ghost.look_ = &look;
    // The look is the car's as it stands at the start, laid out under one object that moves.
    const engine::Quat toCar = glm::inverse(car.transform.Rotation());
    const engine::Vec3 carAt = car.transform.Position();
    const engine::Vec3 carScale = car.transform.LossyScale();
    for (auto* r : car.GetComponentsInChildren<engine::MeshRenderer>()) {
        const engine::SceneObject& from = r->Object();
        engine::SceneObject& part = world.CreateObject(from.Name(), &look);
        // The offset is turned into the car's own frame, so the root can later take any pose and
        // the parts keep their places around it.
        part.transform.localPosition = toCar * (from.transform.Position() - carAt);
        part.transform.localRotation = toCar * from.transform.Rotation();
        part.transform.localScale = from.transform.LossyScale() / carScale;
        auto& copy = part.AddComponent<engine::MeshRenderer>();
        copy.shape = r->shape;
        copy.mesh = r->mesh;
        copy.material = r->material;
        copy.material.SetFloat("_Opacity", ghost.opacity);
    }
    // Stands the ghost on its first pose before any frame has run.
    ghost.Place();
    return ghost;
}

// Places at once, because the next PerFrame adds its delta before placing and would skip the first
// pose.
void ReplayGhost::Restart() {
    seconds_ = 0;
    Place();
}

bool ReplayGhost::Shown() const {
    auto* settings = GetWorld().FindService<engine::PlayerSettings>();
    return !settings || settings->Values().ghost;
}

void ReplayGhost::FirstFrame() {
    ApplySettings();
}

void ReplayGhost::PerFrame() {
    engine::World& world = GetWorld();
    if (world.Service<engine::Input>().Pressed(engine::InputAction::Ghost)) {
        // The key flips the player's own switch, so the settings show what the key did.
        auto& settings = world.Service<engine::PlayerSettings>();
        // Set takes the whole group of values, so the current ones are copied and one flag is
        // changed.
        engine::PlayerSettingsValues v = settings.Values();
        v.ghost = !v.ghost;
        settings.Set(v);
    }
    ApplySettings();
    // Scaled game time: a pause holds the ghost where the player's car is held too.
    seconds_ += world.GetTime().deltaTime;
    Place();
}

// Starts from the object's present pose, which is what remains when the path is empty.
void ReplayGhost::Place() {
    engine::Vec3 position = Object().transform.Position();
    engine::Quat rotation = Object().transform.Rotation();
    PoseAt(path_, seconds_, position, rotation);
    Object().transform.SetPositionAndRotation(position, rotation);
}

// Compares revisions first, so the call made every frame touches the object only after a settings
// change.
void ReplayGhost::ApplySettings() {
    auto& settings = GetWorld().Service<engine::PlayerSettings>();
    if (settingsSeen_ == settings.Revision()) return;
    settingsSeen_ = settings.Revision();
    if (look_) look_->SetActive(settings.Values().ghost);
}

DS_REGISTER_COMPONENT(ReplayGhost);

}  // namespace game
