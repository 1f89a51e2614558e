#pragma once
// The wheels of one body in one step: each casts its suspension ray, the tyre model turns the
// contact into forces, and the forces go on the body before it is integrated. The wheels'
// contact, travel and spin are written back for game code and the visible models.
namespace engine {

class BulletBridge;
struct BodyRecord;

void SimulateWheels(BodyRecord& rec, const BulletBridge& bullet, float dt);

}  // namespace engine
