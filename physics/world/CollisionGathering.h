// CollisionGathering: turns the motion of the moving bodies into stored Collisions. In each
// pass of an update every moving body asks the broad phase for the bodies its swept box
// overlaps, the candidates are filtered (PairFilter), pending pairs go through the narrow
// phase, and each contact passes through the host's callbacks, gets its combined friction and
// restitution (ContactMaterial) and is stored for the solvers (ReceiveContact and its steps).
// Bodies a contact pushes hard enough are woken and take part in the same pass.
#pragma once

#include <cstdint>

namespace ZO {

class DynamicObject;
class Physics;
struct Collision;
struct ObjectPair;

class CollisionGathering {
 public:
  // One gathering pass (0 with broad-phase queries, 1 re-testing the first pass's groups),
  // ending with this pass's groups built and ordered.
  static void Gather(Physics& world, int32_t pass);

  // The narrow phase's contact callback: userData is the pair being tested. Returns 0 to stop
  // the routine of this pair early.
  static int ReceiveContact(Collision* contact, void* userData);
  // The same for the rows of a joint between a and b (b the world's own body for a joint
  // without one), chained as one contact set.
  static void ReceiveJointRows(Physics& world, ObjectPair& pair, DynamicObject& a, DynamicObject& b, Collision& rows);
  // A pair {x, y} for a candidate the broad phase found; when the pool is empty, pending pairs
  // are tested early and the empty ones destroyed to make room. Null when no room was made.
  static ObjectPair* CreatePairMakingRoom(Physics& world, DynamicObject& x, DynamicObject& y, int32_t pass);

 private:
  static void TestPair(Physics& world, ObjectPair& pair, int32_t pass);
  static void FindPartners(Physics& world, DynamicObject& body, int32_t pass);
  static void TestPending(Physics& world, int32_t pass);
};

}  // namespace ZO
