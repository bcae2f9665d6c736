// Static objects through the exported functions, and a static object in a world: what the
// handle reports to the host, and the kinematic next frame reached in an update.
#include "api/ZoPhysics.h"
#include "bodies/StaticObject.h"
#include "contacts/Collision.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectComplex.h"
#include "support/BodyTestSupport.h"
#include "support/StaticObjectFixture.h"
#include "world/Physics.h"

#include <gtest/gtest.h>

namespace ZO {
namespace {

TEST_F(StaticObjectTest, AShapeWithoutAMeshReportsNoCollisionObject) {
  object->Initialise(shape);
  EXPECT_EQ(object->GetCollisionObject(), nullptr);
  EXPECT_EQ(ZoStaticObject_GetCollisionObject(reinterpret_cast<ZoStaticObject*>(object)), nullptr);
  EXPECT_EQ(object->GetDynamicObject()->GetCollisionObjectComplex(), nullptr);
}

// A stand-in polygon mesh with a flat box for bounds: enough for the handle to tell a mesh
// from other shapes.
class StubMesh : public CollisionObjectComplex {
 public:
  StubMesh() : CollisionObjectComplex(kCollisionObjectTypeAABBMesh) { aabb = {{0, 0, 0}, {20, 1, 20}}; }
  void Serialise(StreamBase& stream, uint32_t* version) override {
    static_cast<void>(stream);
    static_cast<void>(version);
  }
  const AABB* GetAABB() const override { return &aabb; }
  bool TestLineForCollision(const Vec3&, const Vec3&, float, Collision&) override { return false; }
  const char* GetFileTag() const override { return nullptr; }
  void CachePolygonsInAABB(CollisionObjectCachedPolyData&, const AABB&, void*) override {}
};

TEST_F(StaticObjectTest, AMeshShapeIsReportedAndPlacedByTheFrame) {
  StubMesh* mesh = CreateAligned<StubMesh>();
  ASSERT_NE(mesh, nullptr);
  object->Initialise(mesh);
  ZoStaticObject* host = reinterpret_cast<ZoStaticObject*>(object);
  EXPECT_EQ(static_cast<void*>(ZoStaticObject_GetCollisionObject(host)), static_cast<void*>(mesh));
  EXPECT_EQ(object->GetDynamicObject()->GetCollisionObjectComplex(), mesh);
  EXPECT_EQ(object->GetDynamicObject()->GetCollisionObjectCombo(), nullptr);
  EXPECT_EQ(mesh->GetRefCount(), 2);
  // the immovable body on a mesh: frame origin and centre of mass coincide, and the world
  // box is the mesh's box placed by the frame
  DynamicObject* body = object->GetDynamicObject();
  EXPECT_EQ(*body->GetCenterOffset(), Vec3());
  EXPECT_TRUE(body->IsInfiniteMass());
  object->SetFrame({Mat33::Identity(), {0, -1, 0}});
  EXPECT_TRUE(VecNear(object->GetWorldAABB()->centre, {0, -1, 0}, 0.0f));
  EXPECT_TRUE(VecNear(object->GetWorldAABB()->extent, {20, 1, 20}, 0.0f));
  object->Finalise();
  EXPECT_EQ(mesh->GetRefCount(), 1);
  mesh->Release();
}

TEST_F(StaticObjectTest, TheHandleForwardsFramesBoxesLineTestsAndUserData) {
  object->Initialise(shape);
  object->SetFrame({Mat33::Identity(), {0, -1, 0}});
  EXPECT_TRUE(VecNear(object->GetWorldAABB()->centre, {0, -1, 0}, 1e-6f));
  Collision record;
  record.Clear();
  record.time = 1.0f;  // the whole segment is open for a hit
  record.intersectingDepth = 100.0f;
  ASSERT_TRUE(object->TestLineForCollision({1, 5, 1}, {0, -1, 0}, 10.0f, record));
  EXPECT_TRUE(VecNear(record.position, {1, -0.5f, 1}, 1e-4f));  // the top face, in world space
  EXPECT_TRUE(VecNear(record.normal, {0, 1, 0}, 1e-5f));
  EXPECT_EQ(record.objectA, object->GetDynamicObject());

  ZoStaticObject* host = reinterpret_cast<ZoStaticObject*>(object);
  int marker = 0;
  ZoStaticObject_SetUserData(host, &marker);
  EXPECT_EQ(ZoDynamicObject_GetUserData(ZoStaticObject_GetDynamicObject(host)), &marker);
  EXPECT_EQ(ZoStaticObject_GetUserData(host), &marker);
}

// In a world: the object is registered as a resting body, and a prescribed frame makes it
// take part in the next update as a kinematic body.
TEST_F(StaticObjectTest, InAWorldAPrescribedFrameIsReachedInOneUpdateWithTheMatchingVelocity) {
  Physics::CreateInstance();
  Physics* world = Physics::GetInstance();
  ASSERT_NE(world, nullptr);
  object->Initialise(shape);
  world->AddStaticObject(object);
  DynamicObject* body = object->GetDynamicObject();
  EXPECT_FALSE(body->IsInMovingList());

  const Frame raised{Mat33::Identity(), {0, 1, 0}};
  object->SetNextFrame(raised);
  EXPECT_TRUE(body->IsInMovingList());
  EXPECT_EQ(*object->GetNextFrame(), raised);
  const float dt = 1.0f / 60.0f;
  world->Update(dt);
  EXPECT_TRUE(VecNear(*body->GetLinearVelocity(), {0, 1.0f / dt, 0}, 1e-2f));
  EXPECT_TRUE(FrameNear(*object->GetFrame(), raised, 1e-6f));
  // gravity and impulses never moved it off the prescribed path
  EXPECT_TRUE(body->IsInfiniteMass());

  // given the frame it now has, it stops and leaves the simulation
  object->SetNextFrame(*object->GetFrame());
  EXPECT_TRUE(body->IsMovementDisabled());
  EXPECT_FALSE(body->IsInMovingList());
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3());
  world->Update(dt);
  EXPECT_TRUE(FrameNear(*object->GetFrame(), raised, 1e-6f));

  world->RemoveStaticObject(object);
  Physics::DestroyInstance();
}

}  // namespace
}  // namespace ZO
