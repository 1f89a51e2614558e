#pragma once
// The best run of the track, driven again beside the player as a see-through copy of the car.
// It only follows the poses the run left behind: it has no body and no collider, so traffic,
// trigger volumes and ray casts never meet it, and it costs no physics.
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/SceneObject.h"
#include "game/missions/ReplayFile.h"

namespace game {

// Where the run was `seconds` after its start: between two samples the position runs straight
// and the rotation turns evenly; before the first and after the last it stands at that sample.
void PoseAt(std::span<const ReplayPose> path, double seconds, engine::Vec3& position,
            engine::Quat& rotation);

class ReplayGhost : public engine::Behaviour {
public:
    float opacity = 0.35f;

    // Builds the ghost of `car`'s look (its mesh renderers, nothing else) to follow `path`.
    static ReplayGhost& Make(engine::World& world, const engine::SceneObject& car,
                             std::vector<ReplayPose> path);

    // Back to the start of the run, as the player's drive starts over.
    void Restart();
    double Seconds() const { return seconds_; }
    // Whether the player wants to see it (the settings' ghost switch).
    bool Shown() const;

    static void Describe(engine::Description<ReplayGhost>& d) {
        d.Field("opacity", &ReplayGhost::opacity);
    }

protected:
    void FirstFrame() override;
    void PerFrame() override;

private:
    void Place();
    void ApplySettings();

    std::vector<ReplayPose> path_;
    double seconds_ = 0;
    uint64_t settingsSeen_ = 0;
    engine::Ref<engine::SceneObject> look_;
};

}  // namespace game
