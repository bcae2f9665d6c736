// WorldQueries: the questions a host asks the world outside the step. What does a line hit
// first (TestLineForCollision: the broad phase offers the bodies near the segment, each
// candidate's own line test runs, and the host's record keeps the nearest hit), and which
// bodies are near a box (ForAllIntersectingObjects: the broad phase's candidates, handed one
// by one to a host callback).
#pragma once

#include "foundation/AABB.h"

#include <cstdint>

namespace ZO {

class DynamicObject;
class Physics;
struct Collision;

// Bits of a line query's flags: the kinds of body a query skips unless asked. Bodies with
// collision disabled are never tested; other bits are ignored.
enum LineQueryFlag : uint32_t {
  kLineQueryCombos = 0x1,  // test bodies whose shape is a combo
  kLineQueryMeshes = 0x2,  // test bodies whose shape is a polygon mesh
  kLineQueryGhosts = 0x8,  // test ghost bodies
};

// The host's per-body callback of ForAllIntersectingObjects. The user data is pointer-sized,
// so that a host can pass a pointer through it.
using IntersectingObjectCallBack = void (*)(DynamicObject* body, void* userData);

class WorldQueries {
 public:
  explicit WorldQueries(Physics& worldIn) : world(worldIn) {}
  WorldQueries(const WorldQueries&) = delete;
  WorldQueries& operator=(const WorldQueries&) = delete;

  // Clears the result and sets it to the limits (depth = length, time 1, position at the
  // end point, normal against the direction), then lets every candidate body the flags admit
  // test the segment start .. start + direction * length (direction of unit length). The
  // result ends with the nearest hit, named by its body as object A; true if there was one.
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& result,
                            uint32_t flags);
  // The same for the segment from start to end; a segment too short to have a direction
  // is taken to point along +y.
  bool TestLineForCollision2(const Vec3& start, const Vec3& end, Collision& result, uint32_t flags);
  // Calls callback(body, userData) for every broad-phase candidate of the box, each body
  // once. Nothing happens inside an update (its work lists are busy) or without a callback.
  // The callback may remove the body it is handed from the world, or any other. It may not ask
  // for the bodies in a box again: while a visit runs, the bodies it has still to hand over
  // hold their place on its list through their work links, so a nested visit (or a wake,
  // which gathers its bodies the same way) could not list them, and is refused instead of
  // answered in part.
  void ForAllIntersectingObjects(const AABB& box, IntersectingObjectCallBack callback, void* userData);
  // Whether a ForAllIntersectingObjects walk is handing bodies to its callback.
  bool IsVisiting() const { return visiting; }

  // Whether a line query with these flags tests the body.
  static bool IsLineCandidate(const DynamicObject& body, uint32_t flags);

  // The broad phase's candidates for the box as a list through the bodies' work links,
  // each body once, with an extra reference and the on-work-list flag; the list is in the
  // reverse of the order the broad phase offered them. Null outside a set-up world and while
  // a visit is under way.
  DynamicObject* GatherBoxCandidates(const AABB& box);
  // Takes the first body off such a list (clearing its link and flag) and returns it, still
  // holding its extra reference; null at the end.
  static DynamicObject* TakeCandidate(DynamicObject*& list);

  // Work done by the line queries, so that their cost can be told apart from outside.
  struct Counts {
    uint64_t lineQueries = 0;
    uint64_t lineCandidates = 0;  // bodies offered by the broad phase, before the flags
  };
  const Counts& GetCounts() const { return counts; }

 private:
  Physics& world;
  Counts counts;
  bool visiting = false;  // a ForAllIntersectingObjects walk is handing bodies to its callback
};

}  // namespace ZO
