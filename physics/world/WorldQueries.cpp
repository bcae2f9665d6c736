// WorldQueries: line tests into the world and visits of the bodies near a box.
#include "world/WorldQueries.h"

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "shapes/CollisionObject.h"
#include "world/Physics.h"
#include "world/SpaceDivision.h"
#include "world/SpaceDivisionGeometry.h"

#include <cfloat>

namespace ZO {

namespace {

// A segment shorter than this (the smallest normal float) has no direction of its own.
constexpr float kShortestDirectedLength = FLT_MIN;

struct LineQuery {
  Vec3 start;
  Vec3 end;
  Vec3 direction;
  float length;
  uint32_t flags;
  Collision* result;
  uint64_t* candidates;
  bool hit;
};

bool SegmentCrossesWorldBox(const LineQuery& query, const AABB& box) {
  float lower[3];
  float upper[3];
  LineQueryBounds(box, lower, upper);
  const float start[3] = {query.start.x, query.start.y, query.start.z};
  const float end[3] = {query.end.x, query.end.y, query.end.z};
  return SegmentCrossesBounds<float>(start, end, lower, upper, 0.0f);
}

void TestCandidate(SpaceDivisionObject* object, void* context) {
  LineQuery& query = *static_cast<LineQuery*>(context);
  DynamicObject& body = *static_cast<DynamicObject*>(object);
  ++*query.candidates;
  // A coarse broad phase offers many bodies nowhere near the segment (a grid's whole column,
  // an octree's border node); one whose world box the segment misses cannot be hit, and a box
  // test costs far less than a line test in the body's own space. It comes first because it
  // reads only the body, where the flags need the shape too.
  if (!SegmentCrossesWorldBox(query, body.worldAABB)) return;
  if (!WorldQueries::IsLineCandidate(body, query.flags)) return;
  // Each shape takes a hit only if it is nearer than what the record holds, so the order in
  // which the broad phase offers the bodies does not matter.
  query.hit |= body.TestLineForCollision(query.start, query.direction, query.length, *query.result);
}

}  // namespace

bool WorldQueries::IsLineCandidate(const DynamicObject& body, uint32_t flags) {
  if (body.IsCollisionDisabled()) return false;
  if (body.IsGhost() && (flags & kLineQueryGhosts) == 0) return false;
  const CollisionObject* shape = body.GetCollisionObject();
  if (shape == nullptr) return true;  // its own line test misses
  if (shape->GetType() == kCollisionObjectTypeAABBMesh && (flags & kLineQueryMeshes) == 0) return false;
  if (shape->GetType() == kCollisionObjectTypeCombo && (flags & kLineQueryCombos) == 0) return false;
  return true;
}

bool WorldQueries::TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& result,
                                        uint32_t flags) {
  ++counts.lineQueries;
  const Vec3 end = start + direction * length;
  // The limits: a shape reports a hit only if it lies nearer than these.
  result.Clear();
  result.intersectingDepth = length;
  result.time = 1.0f;
  result.position = end;
  result.normal = -direction;
  if (world.spaceDivision == nullptr) return false;  // nothing has been registered yet

  LineQuery query{start, end, direction, length, flags, &result, &counts.lineCandidates, false};
  world.spaceDivision->QuerySegment(&start, &end, TestCandidate, &query);
  return query.hit;
}

bool WorldQueries::TestLineForCollision2(const Vec3& start, const Vec3& end, Collision& result, uint32_t flags) {
  const Vec3 delta = end - start;
  const float length = Length(delta);
  const Vec3 direction = length < kShortestDirectedLength ? Vec3(0.0f, 1.0f, 0.0f) : delta / length;
  return TestLineForCollision(start, direction, length, result, flags);
}

DynamicObject* WorldQueries::GatherBoxCandidates(const AABB& box) {
  if (world.spaceDivision == nullptr || visiting) return nullptr;
  DynamicObject* list = nullptr;
  world.spaceDivision->QueryBox(
      &box,
      [](SpaceDivisionObject* object, void* listHead) {
        DynamicObject* body = static_cast<DynamicObject*>(object);
        if (body->HasFlag(kBodyOnWorkList)) return;  // offered twice: one link cannot hold it twice
        DynamicObject*& head = *static_cast<DynamicObject**>(listHead);
        body->AddRef();
        body->SetFlag(kBodyOnWorkList, true);
        body->workListLink = head;
        head = body;
      },
      &list);
  return list;
}

DynamicObject* WorldQueries::TakeCandidate(DynamicObject*& list) {
  DynamicObject* body = list;
  if (body == nullptr) return nullptr;
  list = body->workListLink;
  body->workListLink = nullptr;
  body->SetFlag(kBodyOnWorkList, false);
  return body;
}

void WorldQueries::ForAllIntersectingObjects(const AABB& box, IntersectingObjectCallBack callback, void* userData) {
  // The bodies are listed through their work links, which the update and its callbacks use
  // for their own lists.
  if (callback == nullptr || visiting || !world.IsOutsideUpdate()) return;
  DynamicObject* list = GatherBoxCandidates(box);
  // Each body is off the list before the host sees it and keeps the extra reference until
  // the callback returns, so the callback may remove it, or any other body, from the world.
  visiting = true;
  while (DynamicObject* body = TakeCandidate(list)) {
    callback(body, userData);
    body->Release();
  }
  visiting = false;
}

}  // namespace ZO
