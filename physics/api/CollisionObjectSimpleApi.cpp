// Exports of the ZoCollisionObjectSimple_ family. The box, mass and release functions are
// the common collision-object operations and dispatch through the shape's virtual slots.
#include "api/CollisionObjectHandles.h"
#include "api/ExportChecks.h"

using namespace ZO;

ZO_API const ZoAABB* ZoCollisionObjectSimple_GetAABB(ZoCollisionObjectSimple* object) { ZO_CHECK_OR(ZO_ZERO(ZoAABB), ZO_SHAPE(object)); return ToHost(ToCollisionObject(object)->GetAABB()); }
// ZO_SIMPLE is stricter than the ZO_SHAPE used by the common exports, because ToSimple is meant
// only for simple shapes and line lists. The local box is scratch space for the shape's method,
// and the result leaves by value, so the host holds nothing that ends with this call.
ZO_API ZoAABB ZoCollisionObjectSimple_CalculateBoundingBox(ZoCollisionObjectSimple* object) { ZO_CHECK_OR(ZoAABB{}, ZO_SIMPLE(object)); AABB box; return ToHostValue(ToSimple(object)->CalculateBoundingBox(box)); }
// All three outputs are required: in a checked build a null mass, centreOfMass or inertia refuses
// the call before the calculation starts, and null is returned.
ZO_API ZoVec3* ZoCollisionObjectSimple_CalculateMass(ZoCollisionObjectSimple* object, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia) { ZO_CHECK_OR(nullptr, ZO_SIMPLE(object), ZO_FINITE(density), ZO_PRESENT(mass), ZO_PRESENT(centreOfMass), ZO_PRESENT(inertia)); return CalculateMassIntoHost(*ToSimple(object), density, mass, centreOfMass, inertia); }
ZO_API ZoCollisionObject* ZoCollisionObjectSimple_GetZoCollisionObject(ZoCollisionObjectSimple* object) { ZO_CHECK_OR(nullptr, ZO_SHAPE(object)); return object; }
ZO_API void ZoCollisionObjectSimple_Release(ZoCollisionObjectSimple* object) { ZO_CHECK(ZO_SHAPE(object)); ToCollisionObject(object)->Release(); }
