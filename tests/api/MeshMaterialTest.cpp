// A mesh's polygons name their surface material by index into the world's table: a ball
// bouncing on one takes that material's restitution, whichever of the two the world met first.
#include "SimulationHost.h"

namespace sim {
namespace {

class MeshMaterialTest : public SimulationHost {
 protected:
  // Every material a contact could wrongly read, the table's other entries and the default for
  // the indices outside it, gives no bounce at all.
  void AddDeadMaterials(int count) {
    for (int i = 0; i < count; ++i) {
      ZoSurfaceAttribute_SetRestitution(ZoPhysics_GetSurfaceAttribute(physics, ZoPhysics_AddSurfaceAttribute2(physics)), 0.0f);
    }
    ZoSurfaceAttribute_SetRestitution(ZoPhysics_GetDefaultSurfaceAttribute(physics), 0.0f);
  }
  // A flat square of side 20 at height 0, its two triangles facing up.
  void AddFlatMesh(float restitution) {
    AddMesh({V(-10, 0, -10), V(10, 0, -10), V(10, 0, 10), V(-10, 0, 10)}, {0, 2, 1, 0, 3, 2}, restitution);
  }
};

// A ball of restitution e dropped from h onto polygons whose material has restitution e: the
// contact takes the mean of the two, e, and the ball climbs back to e²·h. The polygons' material
// is the third of the table, so that neither index 0 nor any other side's number can stand in
// for it; the mesh is made before the ball and after it, which swaps the bodies' order in the
// pair test.
TEST_F(MeshMaterialTest, ABallBouncesOnAMeshWithItsPolygonsMaterialInEitherOrderOfCreation) {
  constexpr float kDrop = 2.0f;
  constexpr float kRadius = 0.5f;
  for (bool meshFirst : {true, false}) {
    for (float e : {0.6f, 0.9f}) {
      SCOPED_TRACE(testing::Message() << (meshFirst ? "mesh first" : "ball first") << ", restitution " << e);
      Restart();
      AddDeadMaterials(2);
      if (meshFirst) AddFlatMesh(e);
      ZoDynamicObject* ball = AddSphere(V(0, kDrop + kRadius, 0), kRadius, e);
      if (!meshFirst) AddFlatMesh(e);
      ASSERT_EQ(meshAttribute, 2);
      // Measured is the contact alone: no sleep, and none of the damping a solver adds to
      // bodies that take large impulses in stacks.
      ZoDynamicObject_SetRestTimeMultiplier(ball, 0.0f);
      ZoDynamicObject_SetAllDampingDisabled(ball, 1);
      float rebound = -1.0f;  // the height of the first peak after the bounce
      float previousSpeed = 0.0f;
      for (int step = 0; step < 120 && rebound < 0.0f; ++step) {
        Run(1);
        if (previousSpeed > 0.0f && SpeedY(ball) <= 0.0f) rebound = Height(ball) - kRadius;
        previousSpeed = SpeedY(ball);
      }
      // Semi-implicit steps and the step-sized position error of a swept contact allow a few
      // percent of the drop.
      EXPECT_NEAR(rebound, e * e * kDrop, 0.05f * kDrop);
    }
  }
}

}  // namespace
}  // namespace sim
