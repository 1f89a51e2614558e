/*
 * Gives a vehicle one sound: an object created for the owner that carries an AudioSource filled in
 * from the spec.
 */
#include "vehiclekit/VehicleAudio.h"

#include "engine/SceneObject.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"

namespace vehiclekit {

using namespace engine;

AudioSource& CreateVehicleSound(SceneObject& owner, const VehicleSoundSpec& spec) {
    // Starts inactive so that the clip and playOnAwake are set before the source is activated.
    SceneObject& holder = owner.GetWorld().CreateInactiveObject(spec.name, &owner);
    AudioSource& source = holder.AddComponent<AudioSource>();
    source.clip = spec.clip;
    source.volume = spec.volume;
    source.minDistance = spec.minDistance;
    source.maxDistance = spec.maxDistance;
    source.loop = spec.loop;
    source.playOnAwake = spec.play;
    source.spatialBlend = 1;  // heard from where the vehicle is
    holder.SetActive(true);
    return source;
}

}  // namespace vehiclekit
