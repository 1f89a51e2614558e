/*
 * Builds a positioned audio source on a child object of its own, so several sounds under one owner
 * keep separate settings.
 */
#include "vehiclekit/view/VehicleAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/World.h"

namespace vehiclekit {

using namespace engine;

AudioSource& CreateVehicleSound(SceneObject& owner, const VehicleSound& sound) {
    SceneObject& holder = owner.GetWorld().CreateInactiveObject(sound.name, &owner);
    AudioSource& source = holder.AddComponent<AudioSource>();
    source.clip = sound.clip;
    source.volume = sound.volume;
    source.minDistance = sound.minDistance;
    source.maxDistance = sound.maxDistance;
    source.loop = sound.loop;
    source.playOnAwake = sound.play;
    source.spatialBlend = 1;  // heard from where the vehicle is
    // Activated last, so a sound that starts at once finds its clip, volume and distances already
    // set.
    holder.SetActive(true);
    return source;
}

}  // namespace vehiclekit
