// Exports of the ZoCollisionObjectSimple_ family. The box, mass and release functions are
// the common collision-object operations and dispatch through the shape's virtual slots.
#include "api/CollisionObjectHandles.h"

using namespace ZO;

ZO_API const ZoAABB* ZoCollisionObjectSimple_GetAABB(ZoCollisionObjectSimple* object) { return ToHost(ToCollisionObject(object)->GetAABB()); }
ZO_API ZoAABB ZoCollisionObjectSimple_CalculateBoundingBox(ZoCollisionObjectSimple* object) { AABB box; return ToHostValue(ToSimple(object)->CalculateBoundingBox(box)); }
ZO_API ZoVec3* ZoCollisionObjectSimple_CalculateMass(ZoCollisionObjectSimple* object, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia) { return CalculateMassIntoHost(*ToSimple(object), density, mass, centreOfMass, inertia); }
ZO_API ZoCollisionObject* ZoCollisionObjectSimple_GetZoCollisionObject(ZoCollisionObjectSimple* object) { return object; }
ZO_API void ZoCollisionObjectSimple_Release(ZoCollisionObjectSimple* object) { ToCollisionObject(object)->Release(); }
