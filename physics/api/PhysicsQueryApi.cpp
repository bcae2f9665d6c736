// Exports of the world's queries: line tests and visits of the bodies near a box.
#include "api/ApiSupport.h"
#include "api/BodyHandles.h"
#include "api/CollisionObjectHandles.h"
#include "api/ExportChecks.h"
#include "api/PhysicsHandle.h"

using namespace ZO;

namespace {

// The host's callback sees host handles; the world calls back with its own bodies, so each
// visit goes through this adapter with the host's callback and value beside it.
struct HostVisit {
  ZoIntersectingObjectCallBack callback;
  void* userData;
};

void VisitForHost(DynamicObject* body, void* visit) {
  const HostVisit& host = *static_cast<const HostVisit*>(visit);
  host.callback(ToHost(body), host.userData);
}

void ForAllIntersectingObjectsForHost(Physics& physics, const AABB& box, ZoIntersectingObjectCallBack callback, void* userData) {
  HostVisit visit{callback, userData};
  physics.ForAllIntersectingObjects(box, callback != nullptr ? VisitForHost : nullptr, &visit);
}

}  // namespace

ZO_API int ZoPhysics_TestLineForCollision(ZoPhysics* physics, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* result, unsigned int flags) { ZO_CHECK_OR(0, ZO_WORLD(physics), ZO_FINITE(start), ZO_FINITE(direction), ZO_FINITE(length), ZO_RECORD(result)); return ZoResult(ToPhysics(physics)->TestLineForCollision(LoadVec3(start), LoadVec3(direction), length, *HostRecord(result), flags)); }
ZO_API int ZoPhysics_TestLineForCollision2(ZoPhysics* physics, const ZoVec3* start, const ZoVec3* end, ZoCollision* result, unsigned int flags) { ZO_CHECK_OR(0, ZO_WORLD(physics), ZO_FINITE(start), ZO_FINITE(end), ZO_RECORD(result)); return ZoResult(ToPhysics(physics)->TestLineForCollision2(LoadVec3(start), LoadVec3(end), *HostRecord(result), flags)); }
ZO_API void ZoPhysics_ForAllIntersectingObjects(ZoPhysics* physics, const ZoAABB* box, ZoIntersectingObjectCallBack callback, void* userData) { ZO_CHECK(ZO_WORLD(physics), ZO_FINITE(box)); ForAllIntersectingObjectsForHost(*ToPhysics(physics), LoadAABB(box), callback, userData); }
