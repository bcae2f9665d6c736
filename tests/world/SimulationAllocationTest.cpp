// The simulation step allocates nothing: every pair, contact, group and solver table comes
// from the pools the world builds at set-up.
#include "foundation/HandleRegistry.h"
#include "support/WorldFixture.h"
#include "world/CollisionManager.h"

namespace ZO {
namespace {

using SimulationAllocationTest = WorldFixture;

TEST_F(SimulationAllocationTest, AHundredUpdatesOfABusySceneAllocateNothing) {
  StaticObject* floor = MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(20, 1, 20)});
  physics->AddStaticObject(floor);
  // Spheres and boxes dropped in a heap, some already touching, so that pairs are made, carried,
  // destroyed and made again, groups merge and bodies wake and fall asleep during the run.
  for (int i = 0; i < 60; ++i) {
    const Vec3 at(static_cast<float>(i % 4) * 1.1f - 1.6f, 0.5f + static_cast<float>(i / 16) * 1.05f,
                  static_cast<float>((i / 4) % 4) * 1.1f - 1.6f);
    if (i % 2 == 0) {
      AddSphere(at, true);
    } else {
      DynamicObject* box = DynamicObject::CreateNew();
      box->InitialiseAsABox(AABB{Vec3(), Vec3(0.5f, 0.5f, 0.5f)});
      box->SetPosition(at);
      bodies.push_back(box);
      physics->AddDynamicObject(box, true);
    }
  }
  Step(1.0f / 60.0f);
  ASSERT_GT(physics->collisionStore->GetNumCollisions(), 0) << "the scene should be busy";
  const uint64_t before = GetAllocationCount();
#if defined(ZO_CHECKED_API)
  // the checked build's registry of handles takes its memory elsewhere, and only as objects are made
  const uint64_t registryGrowthsBefore = GetHandleRegistryGrowths();
  const size_t handlesBefore = GetNumRegisteredHandles();
#endif
  int32_t mostCollisions = 0;
  for (int i = 0; i < 100; ++i) {
    Step(1.0f / 60.0f);
    mostCollisions = std::max(mostCollisions, physics->collisionStore->GetNumCollisions());
  }
  EXPECT_EQ(GetAllocationCount(), before);
#if defined(ZO_CHECKED_API)
  EXPECT_EQ(GetHandleRegistryGrowths(), registryGrowthsBefore);
  EXPECT_EQ(GetNumRegisteredHandles(), handlesBefore) << "the update made or freed objects a host could hold";
#endif
  EXPECT_GT(mostCollisions, 100);
}

}  // namespace
}  // namespace ZO
