// CollisionManager: the collision store. It keeps the ObjectPairs of touching bodies with
// their Collisions from fixed pools sized by MaxNumCollisions and MaxNumObjectPairs, carries
// them from step to step, and builds the CollisionGroups the solvers take. The world calls it
// in the update's order and keeps none of its logic. It holds no pairs yet: every body touches
// nothing, and no group is built.
#pragma once

#include "foundation/Vec3.h"

#include <cstdint>

namespace ZO {

class CollisionGroup;
class DynamicObject;

class CollisionManager {
 public:
  // A store with room for maxNumCollisions Collisions (and as many group members and groups)
  // and maxNumObjectPairs pairs; null when the memory cannot be had.
  static CollisionManager* Create(int32_t maxNumCollisions, int32_t maxNumObjectPairs);
  // Dissolves every group and destroys every pair (unlinking it from its bodies), then frees
  // the store.
  static void Destroy(CollisionManager* store);

  int32_t GetMaxNumCollisions() const { return maxNumCollisions; }
  int32_t GetMaxNumObjectPairs() const { return maxNumObjectPairs; }

  // How many Collisions are stored now.
  int32_t GetNumCollisions() const { return numCollisions; }
  // Whether any pair of the body holds a Collision.
  static bool HasCollisions(const DynamicObject& body);

  // The start of a step: the last step's groups are dissolved, and each of its pairs is
  // carried over (with keepRestingContacts, when both bodies rest) or freed.
  void BeginStep(bool keepRestingContacts);
  // Builds this pass's groups at the end of a gathering pass.
  void BuildGroups(int32_t pass);
  // This pass's groups, in the order they are solved.
  CollisionGroup* GetFirstGroup() const { return groups; }
  // Sets every member's support count from the group's Collisions; whether every Collision
  // links two bodies found still.
  bool CountSupports(CollisionGroup& group, const Vec3& gravity) const;

  // Every pair of the body finds its contacts afresh.
  void MarkPairsChanged(DynamicObject& body);
  // Frees the Collisions of each pair of the body whose two bodies are both quiet or resting.
  void FreeQuietPairCollisions(DynamicObject& body);
  // A body woken inside an update: its pairs parked in groups are queued for testing again.
  void RequeueParkedPairs(DynamicObject& body);
  // Destroys every pair of a body leaving the world, with its Collisions.
  void DestroyPairs(DynamicObject& body);

  CollisionManager() = default;
  CollisionManager(const CollisionManager&) = delete;
  CollisionManager& operator=(const CollisionManager&) = delete;

 private:

  int32_t maxNumCollisions = 0;
  int32_t maxNumObjectPairs = 0;
  int32_t numCollisions = 0;
  CollisionGroup* groups = nullptr;
};

}  // namespace ZO
