// Exports of the ZoCollisionObjectLineList_ family. The box, mass, line-test, file and
// drawing functions are the common collision-object operations through the virtual slots.
#include "api/CollisionObjectHandles.h"
#include "api/ExportChecks.h"

using namespace ZO;

// HostArray reads the host's points as LineSegment elements, so the sizes must agree or each line
// after the first would start at the wrong point. Three lines are six ZoVec3, 96 bytes.
static_assert(sizeof(LineSegment) == 2 * sizeof(ZoVec3), "a host line is two ZoVec3 end points");

ZO_API ZoCollisionObjectLineList* ZoCollisionObjectLineList_CreateNew(void) { return ToHost(CollisionObjectLineList::CreateNew()); }
// count is the number of lines, so points must hold twice as many vectors. If the aligned copy
// cannot be allocated, the list is initialised with 0 lines, because Get() is null then and must
// not be paired with a positive count; the host is not told, as nothing is returned. The copy is
// freed on return, so Initialise has to have taken what it needs by then.
ZO_API void ZoCollisionObjectLineList_Initialise(ZoCollisionObjectLineList* lines, const ZoVec3* points, int count) { ZO_CHECK(ZO_LINE_LIST(lines), ZO_LINES(points, count)); const HostArray<LineSegment> list(points, count); ToLineList(lines)->Initialise(list.Get(), list.Ready() ? count : 0); }
ZO_API int ZoCollisionObjectLineList_GetNumLines(ZoCollisionObjectLineList* lines) { ZO_CHECK_OR(0, ZO_LINE_LIST(lines)); return ToLineList(lines)->GetNumLines(); }
ZO_API void ZoCollisionObjectLineList_Finalise(ZoCollisionObjectLineList* lines) { ZO_CHECK(ZO_LINE_LIST(lines)); ToLineList(lines)->Finalise(); }
// Returned by value because the box is computed into a local that ends with this function, so a
// pointer to it would dangle. A refused handle gives an all-zero box.
ZO_API ZoAABB ZoCollisionObjectLineList_CalculateBoundingBox(ZoCollisionObjectLineList* lines) { ZO_CHECK_OR(ZoAABB{}, ZO_SIMPLE(lines)); AABB box; return ToHostValue(ToSimple(lines)->CalculateBoundingBox(box)); }
// Goes through ToSimple, so the mass comes from the simple-shape interface and the call is not
// tied to line lists.
ZO_API ZoVec3* ZoCollisionObjectLineList_CalculateMass(ZoCollisionObjectLineList* lines, float density, float* mass, ZoVec3* centreOfMass, ZoMat33* inertia) { ZO_CHECK_OR(nullptr, ZO_SIMPLE(lines), ZO_FINITE(density), ZO_PRESENT(mass), ZO_PRESENT(centreOfMass), ZO_PRESENT(inertia)); return CalculateMassIntoHost(*ToSimple(lines), density, mass, centreOfMass, inertia); }
// The result lands in the host's record when the HostRecord temporary ends, after the test but
// before the host sees the return value.
ZO_API int ZoCollisionObjectLineList_TestLineForCollision(ZoCollisionObjectLineList* lines, const ZoVec3* start, const ZoVec3* direction, float length, ZoCollision* record) { ZO_CHECK_OR(0, ZO_SHAPE(lines), ZO_FINITE(start), ZO_FINITE(direction), ZO_FINITE(length), ZO_RECORD(record)); return ZoResult(ToCollisionObject(lines)->TestLineForCollision(LoadVec3(start), LoadVec3(direction), length, *HostRecord(record))); }
ZO_API int ZoCollisionObjectLineList_Serialisable(ZoCollisionObjectLineList* lines) { ZO_CHECK_OR(0, ZO_SHAPE(lines)); return ZoResult(ToCollisionObject(lines)->Serialisable()); }
// The frame is copied without a null test, so the host has to pass one even for a list drawn where
// it stands.
ZO_API void ZoCollisionObjectLineList_Render(ZoCollisionObjectLineList* lines, const ZoFrame* frame) { ZO_CHECK(ZO_SHAPE(lines), ZO_FINITE(frame)); ToCollisionObject(lines)->Render(LoadFrame(frame)); }
ZO_API void ZoCollisionObjectLineList_Release(ZoCollisionObjectLineList* lines) { ZO_CHECK(ZO_SHAPE(lines)); ToCollisionObject(lines)->Release(); }
