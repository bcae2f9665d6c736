// The Bullet side of the scene benchmarks: a world the way Bullet's own documentation sets one up
// (default collision configuration and dispatcher, the dynamic AABB tree broad phase, the
// sequential impulse solver with its default 10 iterations, one thread, bodies deactivating when
// still), plus the bodies and static geometry the scenes add to it.
#ifndef ZO_BENCH_PEERS_BULLET_WORLD_H
#define ZO_BENCH_PEERS_BULLET_WORLD_H

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "SceneReport.h"

class BulletWorld {
 public:
  BulletWorld()
      : dispatcher(&configuration),
        world(&dispatcher, &broadphase, &solver, &configuration) {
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

  // A body of this mass (0: static) with its centre of mass at position; a moving body gets the
  // shape's own inertia unless one is given.
  btRigidBody* Add(btCollisionShape* shape, btScalar mass, const btVector3& position,
                   const btVector3* inertia = nullptr) {
    btVector3 localInertia(0, 0, 0);
    if (inertia != nullptr)
      localInertia = *inertia;
    else if (mass > 0)
      shape->calculateLocalInertia(mass, localInertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, localInertia);
    info.m_startWorldTransform.setOrigin(position);
    bodies.emplace_back(new btRigidBody(info));
    world.addRigidBody(bodies.back().get());
    return bodies.back().get();
  }

  btRigidBody* AddStaticBox(const float centre[3], const float halfExtent[3]) {
    btCollisionShape* box = Keep(new btBoxShape(btVector3(halfExtent[0], halfExtent[1], halfExtent[2])));
    return Add(box, 0, btVector3(centre[0], centre[1], centre[2]));
  }

  // Steps the world kSceneSteps times by exactly one fixed step each (no interpolation, no
  // catching up), timing each step.
  void Run(SceneTimer* timer) {
    for (int step = 0; step < kSceneSteps; ++step) {
      SceneTimerBegin(timer);
      world.stepSimulation(SCENE_STEP, 0);
      SceneTimerEnd(timer);
    }
  }

  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world;
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;  // in the order they were added
};

#endif  // ZO_BENCH_PEERS_BULLET_WORLD_H
