#include "engine/physics/BulletBridge.h"

#include <btBulletDynamicsCommon.h>

namespace engine {

btVector3 ToBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
Vec3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
btTransform Pose(Vec3 position, Quat rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

struct BulletBridge::Impl {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
};

BulletBridge::BulletBridge() : impl_(std::make_unique<Impl>()) {
    impl_->dynamics.setGravity(btVector3(0, -9.81f, 0));
}

BulletBridge::~BulletBridge() = default;

void BulletBridge::SetPairFilter(btOverlapFilterCallback* filter) {
    impl_->dynamics.getPairCache()->setOverlapFilterCallback(filter);
}

Vec3 BulletBridge::Gravity() const {
    return FromBt(impl_->dynamics.getGravity());
}

void BulletBridge::SetGravity(Vec3 g) {
    impl_->dynamics.setGravity(ToBt(g));
}

void BulletBridge::Add(btRigidBody& body) {
    impl_->dynamics.addRigidBody(&body, 1, -1);
}

void BulletBridge::Remove(btRigidBody& body) {
    impl_->dynamics.removeRigidBody(&body);
}

void BulletBridge::Add(btCollisionObject& object) {
    impl_->dynamics.addCollisionObject(&object, 1, -1);
}

void BulletBridge::Remove(btCollisionObject& object) {
    impl_->dynamics.removeCollisionObject(&object);
}

void BulletBridge::Step(float dt) {
    impl_->dynamics.stepSimulation(btScalar(dt), 0);
}

btDiscreteDynamicsWorld& BulletBridge::Dynamics() {
    return impl_->dynamics;
}

const btDiscreteDynamicsWorld& BulletBridge::Dynamics() const {
    return impl_->dynamics;
}

btCollisionDispatcher& BulletBridge::Dispatcher() {
    return impl_->dispatcher;
}

btBroadphaseInterface& BulletBridge::Broadphase() {
    return impl_->broadphase;
}

}  // namespace engine
