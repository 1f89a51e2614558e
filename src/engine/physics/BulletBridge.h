#pragma once
// The one Bullet world behind a physics world: collision configuration, dispatcher, broadphase,
// solver and the dynamics world, and the conversions between our math and Bullet's. This header
// only names Bullet's types; the .cpp files of physics/ that work with them include Bullet.
#include <memory>

#include "engine/core/Math.h"

class btBroadphaseInterface;
class btCollisionDispatcher;
class btCollisionObject;
class btDiscreteDynamicsWorld;
class btQuaternion;
class btRigidBody;
class btTransform;
class btVector3;
struct btOverlapFilterCallback;

namespace engine {

// Conversions between our math and Bullet's, inline for the .cpp files of physics/ that include
// Bullet before this header; elsewhere they do not exist. Ray casts and wheels call them in their
// inner loops.
#ifdef BT_BULLET_VERSION
inline btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform Pose(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}
#endif

class BulletBridge {
public:
    BulletBridge();
    ~BulletBridge();
    BulletBridge(const BulletBridge&) = delete;
    BulletBridge& operator=(const BulletBridge&) = delete;

    // Decides which broadphase pairs are looked at; it must outlive the bridge's use of it.
    void SetPairFilter(btOverlapFilterCallback* filter);

    Vec3 Gravity() const;
    void SetGravity(Vec3 g);

    // Every object is in one group that collides with all; the pair filter does the choosing.
    void Add(btRigidBody& body);
    void Remove(btRigidBody& body);
    void Add(btCollisionObject& object);
    void Remove(btCollisionObject& object);

    // One fixed step of `dt` seconds, never split into substeps.
    void Step(float dt);

    btDiscreteDynamicsWorld& Dynamics();
    const btDiscreteDynamicsWorld& Dynamics() const;
    btCollisionDispatcher& Dispatcher();
    btBroadphaseInterface& Broadphase();
    const btBroadphaseInterface& Broadphase() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
