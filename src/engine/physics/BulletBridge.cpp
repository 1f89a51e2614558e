#include "engine/physics/BulletBridge.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

namespace {

// Bullet's default pools hold 4,096 contact manifolds and collision algorithms, 4.4 MB made
// and touched for every world whether it has two colliders or two thousand. A few hundred
// cover the touching pairs of the level; past them Bullet allocates each one on its own.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

// Bullet looks through every collision object for the kinematic bodies before each step, and
// the resting colliders are most of them: a town's worth of cold memory touched for nothing.
// Ours are all among the non-static bodies, since a body that changes kind is taken out and
// added again. Each body's velocity is worked out on its own, so the order does not matter.
struct DynamicsWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bullet walks every collision object each step for the awake ones whose boxes it works
    // out again, and here too the resting colliders, which sleep for good, are most of them.
    // The others are listed in the world's order whenever objects come or go (see Add, Remove).
    std::vector<btCollisionObject*> awake;
    bool awakeStale = true;
    void updateAabbs() override {
        if (awakeStale) {
            awake.clear();
            for (int i = 0; i < m_collisionObjects.size(); ++i)
                if (m_collisionObjects[i]->getActivationState() != ISLAND_SLEEPING)
                    awake.push_back(m_collisionObjects[i]);
            awakeStale = false;
        }
        for (btCollisionObject* o : awake)
            if (o->isActive()) updateSingleAabb(o);
    }

    void saveKinematicState(btScalar timeStep) override {
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(timeStep);
        }
    }
};

}  // namespace

struct BulletBridge::Impl {
    btDefaultCollisionConfiguration config{PoolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    DynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    int fixedLeavesBuilt = 0;
};

BulletBridge::BulletBridge() : impl_(std::make_unique<Impl>()) {
    impl_->dynamics.setGravity(btVector3(0, -9.81f, 0));
    // Boxes of sleeping (static) objects are updated when they are placed, not every step.
    impl_->dynamics.setForceUpdateAllAabbs(false);
}

BulletBridge::~BulletBridge() = default;

void BulletBridge::SetPairFilter(btOverlapFilterCallback* filter) {
    impl_->dynamics.getPairCache()->setOverlapFilterCallback(filter);
}

Vec3 BulletBridge::Gravity() const {
    const btVector3& g = impl_->dynamics.getGravity();
    return {g.x(), g.y(), g.z()};
}

void BulletBridge::SetGravity(Vec3 g) {
    impl_->dynamics.setGravity(btVector3(g.x, g.y, g.z));
}

void BulletBridge::Add(btRigidBody& body) {
    impl_->dynamics.addRigidBody(&body, 1, -1);
    impl_->dynamics.awakeStale = true;
}

void BulletBridge::Remove(btRigidBody& body) {
    impl_->dynamics.removeRigidBody(&body);
    impl_->dynamics.awakeStale = true;
}

void BulletBridge::Add(btCollisionObject& object) {
    impl_->dynamics.addCollisionObject(&object, 1, -1);
    impl_->dynamics.awakeStale = true;
}

void BulletBridge::Remove(btCollisionObject& object) {
    impl_->dynamics.removeCollisionObject(&object);
    impl_->dynamics.awakeStale = true;
}

void BulletBridge::Step(float dt) {
    // Resting objects join the broadphase's fixed tree one by one, and a town's worth of them
    // (boxes from a lamp post to the 360 m ground) makes a tree several times deeper than it
    // needs to be, which every moving box, ray and pair search then walks down. When it has
    // grown by a good share it is built again from the top.
    btDbvt& fixed = impl_->broadphase.m_sets[1];
    if (fixed.m_leaves > impl_->fixedLeavesBuilt + impl_->fixedLeavesBuilt / 4 + 16) {
        fixed.optimizeTopDown();
        impl_->fixedLeavesBuilt = fixed.m_leaves;
    }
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

const btBroadphaseInterface& BulletBridge::Broadphase() const {
    return impl_->broadphase;
}

}  // namespace engine
