// The Bullet side of the scene benchmarks: a world the way Bullet's own documentation sets one up
// (default collision configuration and dispatcher, the dynamic AABB tree broad phase, the
// sequential impulse solver with its default 10 iterations, one thread, bodies deactivating when
// still), plus the bodies and static geometry the scenes add to it.
#ifndef ZO_BENCH_PEERS_BULLET_WORLD_H
#define ZO_BENCH_PEERS_BULLET_WORLD_H

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "SceneReport.h"

// Bullet gives a contact the product of its two sides' friction and the product of their
// restitution. Where both sides of every contact carry the same factor, its square root on each
// side gives the contact the combined value our engine gives it.
inline btScalar BulletSideFactor(float combined) { return std::sqrt(combined); }

class BulletWorld {
 public:
  // With keepAwake every moving body is kept from deactivating (--awake).
  explicit BulletWorld(bool keepAwake = false)
      : dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration),
        keepAwake(keepAwake) {
    world.setGravity(btVector3(0, SCENE_GRAVITY, 0));
  }

  ~BulletWorld() {
    for (auto& body : bodies) world.removeRigidBody(body.get());
  }

  BulletWorld(const BulletWorld&) = delete;
  BulletWorld& operator=(const BulletWorld&) = delete;

  // Keeps the shape alive as long as the world; bodies may share it.
  template <class Shape>
  Shape* Keep(Shape* shape) {
    shapes.emplace_back(shape);
    return shape;
  }

  // A body of this mass (0: static) with its centre of mass at position, turned by basis; a
  // moving body gets the shape's own inertia unless one is given. Every contact between two such
  // bodies gets the scenes' default material.
  btRigidBody* Add(btCollisionShape* shape, btScalar mass, const btVector3& position, const btVector3* inertia = nullptr,
                   const btMatrix3x3& basis = btMatrix3x3::getIdentity()) {
    btVector3 localInertia(0, 0, 0);
    if (inertia != nullptr)
      localInertia = *inertia;
    else if (mass > 0)
      shape->calculateLocalInertia(mass, localInertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, localInertia);
    info.m_startWorldTransform.setOrigin(position);
    info.m_startWorldTransform.setBasis(basis);
    info.m_friction = BulletSideFactor(SCENE_CONTACT_FRICTION);
    info.m_restitution = BulletSideFactor(SCENE_CONTACT_RESTITUTION);
    bodies.emplace_back(new btRigidBody(info));
    btRigidBody* body = bodies.back().get();
    if (keepAwake && mass > 0) body->setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(body);
    return body;
  }

  btRigidBody* AddStaticBox(const float centre[3], const float halfExtent[3]) {
    btCollisionShape* box = Keep(new btBoxShape(btVector3(halfExtent[0], halfExtent[1], halfExtent[2])));
    return Add(box, 0, btVector3(centre[0], centre[1], centre[2]));
  }

  // How many of the bodies are deactivated (asleep).
  static int CountResting(const std::vector<btRigidBody*>& of) {
    int resting = 0;
    for (const btRigidBody* body : of) resting += !body->isActive();
    return resting;
  }

  // Steps the world `steps` times by exactly one fixed step each (no interpolation, no catching
  // up), timing every step after the first `untimed`.
  void Run(SceneTimer* timer, int steps = kSceneSteps, int untimed = 0) {
    for (int step = 0; step < steps; ++step) {
      if (step >= untimed) SceneTimerBegin(timer);
      world.stepSimulation(SCENE_STEP, 0);
      if (step >= untimed) SceneTimerEnd(timer);
    }
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  bool keepAwake;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;  // in the order they were added
};

#endif  // ZO_BENCH_PEERS_BULLET_WORLD_H
