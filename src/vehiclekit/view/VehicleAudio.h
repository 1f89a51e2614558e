#pragma once
// Sound sources on vehicles: engine, exhaust flames, horn. Each is a positioned source on an
// object of its own under the vehicle part it belongs to.
#include <string>

namespace engine {
class AudioSource;
class SceneObject;
}  // namespace engine

namespace vehiclekit {

struct VehicleSound {
    std::string name = "AudioSource";
    std::string clip;
    float volume = 1;
    float minDistance = 10;
    float maxDistance = 25;
    bool loop = false;
    bool play = false;  // start at once
};

// Makes the source on a new child of `owner`; it stays there after it has played.
engine::AudioSource& CreateVehicleSound(engine::SceneObject& owner, const VehicleSound& sound);

}  // namespace vehiclekit
