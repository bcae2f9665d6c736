/*
 * Tests the arguments of exported calls and words the message for one that is not usable, in
 * builds that define ZO_CHECKED_API. An Inspect method leaves its Fault unset when the argument
 * passes and otherwise sets it once, at the first problem. Refuse then reports that text with the
 * function's name and returns false. Handles are looked up by address in the registry before
 * anything is read through them, and only a registered collision object is asked for its own type.
 */
#include "api/ExportChecks.h"

#if defined(ZO_CHECKED_API)

#include "foundation/Diagnostics.h"
#include "foundation/HandleRegistry.h"
#include "shapes/CollisionObject.h"
#include "world/Physics.h"
#include "world/SurfaceAttribute.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace ZO {

namespace {

// What a live object is, as a report names it.
const char* Describe(const void* object, HandleKind kind) {
  switch (kind) {
    case HandleKind::kDynamicObject:
      return "body";
    case HandleKind::kStaticObject:
      return "static object";
    case HandleKind::kSurfaceAttribute:
      return "surface attribute";
    case HandleKind::kRecorder:
      return "recorder";
    case HandleKind::kPhysicsJoint:
      return "joint";
    case HandleKind::kCollisionObject:
      // The cast is sound only because the registry gave this kind for this address. With a kind
      // from elsewhere, GetType would read memory that may not be a shape.
      switch (static_cast<const CollisionObject*>(object)->GetType()) {
        case kCollisionObjectTypeConvex:
          return "convex shape";
        case kCollisionObjectTypeLineList:
          return "line list";
        case kCollisionObjectTypeCapsule:
          return "capsule";
        case kCollisionObjectTypeSphere:
          return "sphere";
        case kCollisionObjectTypeCylinder:
          return "cylinder";
        case kCollisionObjectTypeAABBMesh:
          return "polygon mesh";
        case kCollisionObjectTypeCachedPolyData:
          return "polygon cache";
        case kCollisionObjectTypeCombo:
          return "combo";
        default:
          return "collision object";
      }
    case HandleKind::kNone:
      break;
  }
  return "unknown object";
}

const char* Describe(Expected expected) {
  switch (expected) {
    case Expected::kBody:
      return "body";
    case Expected::kStaticObject:
      return "static object";
    case Expected::kCollisionObject:
      return "collision object";
    case Expected::kCombo:
      return "combo";
    case Expected::kMesh:
      return "polygon mesh";
    case Expected::kLineList:
      return "line list";
    case Expected::kSimpleShape:
      return "simple shape or line list";
    case Expected::kRecorder:
      return "recorder";
    case Expected::kJoint:
      return "joint";
  }
  return "handle";
}

HandleKind KindOf(Expected expected) {
  switch (expected) {
    case Expected::kBody:
      return HandleKind::kDynamicObject;
    case Expected::kStaticObject:
      return HandleKind::kStaticObject;
    case Expected::kRecorder:
      return HandleKind::kRecorder;
    case Expected::kJoint:
      return HandleKind::kPhysicsJoint;
    // The registry has one kind for all shapes, so combo, mesh, line list and simple shape end up
    // here together with the general collision object. IsExpected separates them afterwards by
    // type.
    default:
      return HandleKind::kCollisionObject;
  }
}

// Whether a live object of the kind the registry knows is what the export expects; for
// collision objects the shape's own type decides.
bool IsExpected(const void* object, HandleKind kind, Expected expected) {
  // Comparing kinds first keeps GetType away from objects that are not shapes. A capsule given
  // where a mesh is expected gets past this line, since both are collision objects, and fails on
  // its type below.
  if (kind != KindOf(expected)) return false;
  if (kind != HandleKind::kCollisionObject) return true;
  const int32_t type = static_cast<const CollisionObject*>(object)->GetType();
  switch (expected) {
    case Expected::kCombo:
      return type == kCollisionObjectTypeCombo;
    case Expected::kMesh:
      return type == kCollisionObjectTypeAABBMesh;
    case Expected::kLineList:
      return type == kCollisionObjectTypeLineList;
    case Expected::kSimpleShape:
      return IsSimpleCollisionObjectType(type);
    default:
      return true;
  }
}

// Whether the record is the world's default attribute or one of its table's entries as they
// stand now (entries move when the table grows or shrinks).
bool IsWorldAttribute(const void* attribute) {
  Physics* world = Physics::GetInstance();
  if (world == nullptr) return false;
  if (attribute == world->GetDefaultSurfaceAttribute()) return true;
  for (int32_t i = 0; i < world->GetNumSurfaceAttributes(); ++i) {
    if (attribute == world->GetSurfaceAttribute(i)) return true;
  }
  return false;
}

const char* const kVectorParts[] = {""};
// The matrix, frame and box names are indexed by vector number, so their order has to follow the
// memory order of the vectors, and their number the vectorCount set in FiniteArgument. The closing
// space separates the name from the axis letter.
const char* const kMatrixParts[] = {"row 0 ", "row 1 ", "row 2 "};
const char* const kFrameParts[] = {"rotation row 0 ", "rotation row 1 ", "rotation row 2 ", "position "};
const char* const kBoxParts[] = {"centre ", "halfExtent "};

// The first non-finite coordinate of a vector, as "x", "y" or "z", or null.
const char* NonFiniteCoordinate(const ZoVec3& v) {
  if (!std::isfinite(v.x)) return "x";
  if (!std::isfinite(v.y)) return "y";
  if (!std::isfinite(v.z)) return "z";
  return nullptr;
}

float Coordinate(const ZoVec3& v, const char* axis) { return axis[0] == 'x' ? v.x : axis[0] == 'y' ? v.y : v.z; }

}  // namespace

void Fault::Set(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // Text longer than the buffer is cut off and still terminated. The limit comes from sizeof, so
  // text has to remain an array; for a pointer it would be the pointer's size.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  found = true;
}

bool Refuse(const char* function, const Fault& fault) {
  ReportMisuse(function, fault.Text());
  return false;
}

void WorldCheck::Inspect(Fault& fault) const {
  const Physics* world = Physics::GetInstance();
  if (world == nullptr) {
    fault.Set("there is no world (ZoPhysics_CreateInstance has not been called, or ZoPhysics_DestroyInstance has)");
  } else if (physics == nullptr) {
    fault.Set("%s is null", name);
  } else if (reinterpret_cast<const Physics*>(physics) != world) {
    const HandleKind kind = FindHandle(physics);
    // A registered address can be named exactly. For an unregistered one a destroyed world and a
    // stray pointer look alike, so the message offers both.
    if (kind != HandleKind::kNone) {
      fault.Set("%s is a %s, not the world", name, Describe(physics, kind));
    } else {
      fault.Set("%s is not the world (a destroyed world, or never one)", name);
    }
  }
}

void HandleCheck::Inspect(Fault& fault) const {
  if (handle == nullptr) {
    if (!nullAllowed) fault.Set("%s is null", name);
    return;
  }
  const HandleKind kind = FindHandle(handle);
  if (kind == HandleKind::kNone) {
    if (handle == Physics::GetInstance()) {
      fault.Set("%s is the world, not a %s", name, Describe(expected));
    } else if (IsHandleRegistryComplete()) {
      fault.Set("%s is not a live %s (released, or never one)", name, Describe(expected));
    }
    return;
  }
  if (!IsExpected(handle, kind, expected)) fault.Set("%s is a %s, not a %s", name, Describe(handle, kind), Describe(expected));
}

void AttributeCheck::Inspect(Fault& fault) const {
  if (attribute == nullptr) {
    if (!nullAllowed) fault.Set("%s is null", name);
    return;
  }
  const HandleKind kind = FindHandle(attribute);
  if (kind == HandleKind::kSurfaceAttribute) return;
  if (kind != HandleKind::kNone) {
    fault.Set("%s is a %s, not a surface attribute", name, Describe(attribute, kind));
  } else if (IsWorldAttribute(attribute)) {
    if (!tableEntryAllowed) fault.Set("%s is the world's, not one made by ZoSurfaceAttribute_CreateNew", name);
  } else if (IsHandleRegistryComplete()) {
    fault.Set("%s is not a live surface attribute (released, a table entry since moved, or never one)", name);
  }
}

void FloatCheck::Inspect(Fault& fault) const {
  if (!std::isfinite(value)) fault.Set("%s is not finite (%g)", name, static_cast<double>(value));
}

ValueCheck FiniteArgument(const ZoVec3* value, const char* name, bool nullAllowed) {
  return {value, 1, kVectorParts, name, nullAllowed};
}
ValueCheck FiniteArgument(const ZoMat33* value, const char* name, bool nullAllowed) {
  // Null is tested before the member is reached and is carried on as null vectors, which Inspect
  // reports or allows.
  return {value != nullptr ? value->row : nullptr, 3, kMatrixParts, name, nullAllowed};
}
ValueCheck FiniteArgument(const ZoFrame* value, const char* name, bool nullAllowed) {
  // Four vectors are read from the first rotation row onwards, so position must follow the rows in
  // ZoFrame without a gap.
  return {value != nullptr ? value->rotation.row : nullptr, 4, kFrameParts, name, nullAllowed};
}
ValueCheck FiniteArgument(const ZoAABB* value, const char* name, bool nullAllowed) {
  return {value != nullptr ? &value->centre : nullptr, 2, kBoxParts, name, nullAllowed};
}

void ValueCheck::Inspect(Fault& fault) const {
  if (vectors == nullptr) {
    if (!nullAllowed) fault.Set("%s is null", name);
    return;
  }
  for (int i = 0; i < vectorCount; ++i) {
    if (const char* axis = NonFiniteCoordinate(vectors[i])) {
      // An infinite y in the fourth vector of a frame, for example, gives "position y is inf" in
      // the brackets.
      fault.Set("%s is not finite (%s%s is %g)", name, partNames[i], axis, static_cast<double>(Coordinate(vectors[i], axis)));
      return;
    }
  }
}

void AnglesCheck::Inspect(Fault& fault) const {
  if (angles == nullptr) {
    fault.Set("%s is null", name);
    return;
  }
  for (int i = 0; i < 3; ++i) {
    float angle;
    // Copying the bytes avoids relying on the host's array being aligned or typed as float.
    std::memcpy(&angle, angles + i, sizeof angle);
    if (!std::isfinite(angle)) {
      fault.Set("%s is not finite ([%d] is %g)", name, i, static_cast<double>(angle));
      return;
    }
  }
}

void CountCheck::Inspect(Fault& fault) const {
  if (count < 0) fault.Set("%s is negative (%lld)", name, static_cast<long long>(count));
}

void PointsCheck::Inspect(Fault& fault) const {
  // With no points to read, a null pointer is acceptable. A negative count is left to CountCheck.
  if (count <= 0) return;
  if (points == nullptr) {
    fault.Set("%s is null", name);
    return;
  }
  // The index counts points, not elements: with 3 points per element, the first point of element 2
  // is reported as [6].
  for (int64_t i = 0; i < count * pointsPerElement; ++i) {
    if (const char* axis = NonFiniteCoordinate(points[i])) {
      fault.Set("%s[%lld] is not finite (%s is %g)", name, static_cast<long long>(i), axis,
                static_cast<double>(Coordinate(points[i], axis)));
      return;
    }
  }
}

void RecordCheck::Inspect(Fault& fault) const {
  if (record == nullptr) {
    fault.Set("%s is null", name);
    return;
  }
  const HandleKind kind = FindHandle(record);
  // An address the registry does not know is accepted, since the host's own memory is never listed
  // there.
  if (kind != HandleKind::kNone) fault.Set("%s is a %s, not a record", name, Describe(record, kind));
}

void PresentCheck::Inspect(Fault& fault) const {
  if (pointer == nullptr) fault.Set("%s is null", name);
}

void IndexCheck::Inspect(Fault& fault) const {
  // The upper end is excluded: a count of 4 accepts 0 to 3, and index 4 is reported as outside 0
  // .. 3. An empty range has its own message because it would otherwise read 0 .. -1.
  if (index >= 0 && index < count) return;
  if (count <= 0) {
    fault.Set("%s is %lld, and there is nothing to index", name, static_cast<long long>(index));
  } else {
    fault.Set("%s is %lld, outside 0 .. %lld", name, static_cast<long long>(index), static_cast<long long>(count - 1));
  }
}

}  // namespace ZO

#endif
