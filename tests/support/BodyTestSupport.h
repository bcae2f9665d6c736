// Small fixtures for the body tests: a counted body that releases itself, a world double
// that supplies gravity without building a world, and ways to make a body "moving" the way
// the world's moving list would.
#pragma once

#include "bodies/DynamicObject.h"
#include "support/MathPrinters.h"
#include "support/ShapeHandle.h"
#include "support/WorldDouble.h"
#include "world/MovingList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ZO {

// Owns one reference to a new body.
class BodyHandle : public Counted<DynamicObject> {
 public:
  BodyHandle() : Counted<DynamicObject>(DynamicObject::CreateNew()) {}
};

// Gravity for bodies that belong to no registered world: the body reads it through its
// context, as a registered body reads its world's.
struct GravityContext {
  WorldDouble world;

  explicit GravityContext(const Vec3& gravity) { world.gravity = gravity; }
  void Attach(DynamicObject& body) { body.context = &world.context; }
};

// Puts the body in the state the moving list gives it (node set, bit 0), so that it takes
// impulses and applies forces; the node is the caller's.
inline void MarkMoving(DynamicObject& body, MovingListNode& node) {
  node.body = &body;
  body.movingNode = &node;
  body.flags |= kBodyInMovingList;
}

// How far a rotation is from orthonormal: the largest element of R·transpose(R) - identity.
inline float OrthonormalityError(const Mat33& rotation) {
  const Mat33 product = MultiplyByTranspose(rotation, rotation);
  float worst = 0.0f;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) worst = std::fmax(worst, std::fabs(product[i][j] - (i == j ? 1.0f : 0.0f)));
  }
  return worst;
}

inline float Determinant(const Mat33& m) { return Dot(m.row[0], Cross(m.row[1], m.row[2])); }

// One step of motion the way the world runs it for a lone body: integrate, then commit.
inline void Step(DynamicObject& body, float dt) {
  body.Update(dt);
  body.ApplyNextFrame();
}

}  // namespace ZO
