#pragma once
// A traffic car's own engine: one quiet loop, pitched by how fast the car moves, heard only
// close by. Speed comes from the car's own movement, so waypoint cars on their wheels and
// slot cars moved along their positions sound alike.
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/scene/Component.h"

namespace engine {
class AudioSource;
}

namespace game {

class TrafficCarSoundController : public engine::Behaviour {
public:
    std::string engineKind = "small_petrol";
    float volume = 0.35f;
    float minDistance = 4;
    float maxDistance = 35;

    static void Describe(engine::Description<TrafficCarSoundController>& d);

protected:
    void FirstFrame() override;
    void PerFrame() override;

private:
    engine::Ref<engine::AudioSource> engine_;
    engine::Vec3 lastPosition_{0, 0, 0};
    float speed_ = 0;  // m/s, smoothed
};

}  // namespace game
