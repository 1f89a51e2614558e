#pragma once
// The passenger of a taxi fare: waits at the pick-up (scene data), rides in the player's
// vehicle from the fare's start, with the vehicle's meter running, and stands at the drop-off
// when the fare ends.
namespace engine {
class SceneObject;
class World;
}  // namespace engine

namespace game {

// `track` is the fare's track; its child "Arrived" is the passenger at the drop-off. A fare
// of 0 or more is fixed: the meter shows it instead of counting.
void BoardTaxiPassenger(engine::World& world, engine::SceneObject* track, bool aboard,
                        float fixedFare = -1);

}  // namespace game
