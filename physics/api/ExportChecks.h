// The checks at the top of every export. In a checked build (ZO_CHECKED_API: by default the
// Debug and sanitizer builds) an export first names each argument it needs and what it must be:
//
//   ZO_API void ZoDynamicObject_SetMass(ZoDynamicObject* body, float mass) { ZO_CHECK(ZO_BODY(body), ZO_FINITE(mass)); ToBody(body)->SetMass(mass); }
//   ZO_API float ZoDynamicObject_GetMass(ZoDynamicObject* body) { ZO_CHECK_OR(0.0f, ZO_BODY(body)); return ToBody(body)->GetMass(); }
//
// The checks run in order. The first that fails reports the export's name and the fault ("body
// is null") through the misuse sink (foundation/Diagnostics.h), and the export returns at once,
// having touched nothing: with nothing, or with the neutral result ZO_CHECK_OR is given (0, null,
// or for a getter of a vector, matrix, frame or box ZO_ZERO(type), a pointer to a zero value). In
// other builds both macros are empty and each export is its one-line forward alone.
//
// What each argument of a new export gets:
//   ZO_WORLD(physics)              the world: it exists and this is it (every ZoPhysics_ function)
//   ZO_BODY, ZO_STATIC, ZO_SHAPE, ZO_COMBO, ZO_MESH, ZO_LINE_LIST, ZO_SIMPLE, ZO_RECORDER,
//   ZO_ATTRIBUTE, ZO_JOINT         a live handle of the kind the operation needs; ZO_SHAPE is any
//                                  collision object, for the operations every shape has
//   ..._OR_NULL                    the same where the interface lets the host pass null
//   ZO_OWN_ATTRIBUTE_OR_NULL       a surface attribute the host made, not a table entry (release)
//   ZO_FINITE(x)                   a float, or a vector, matrix, frame or box (its pointer not
//                                  null), without NaN or infinity: every physical value taken in
//   ZO_FINITE_OR_NULL(x)           the same for a value pointer the host may leave null
//   ZO_ANGLES(a)                   three finite angles (a joint's limits), the pointer not null
//   ZO_COUNT(n)                    a count, not negative
//   ZO_POINTS(p, n), ZO_LINES(p, n)
//                                  n finite points, n lines of two finite points: the pointer may
//                                  be null only when n is not positive
//   ZO_RECORD(r)                   a contact record or line result: not null, and not a handle
//   ZO_PRESENT(p)                  any other pointer that must not be null (outputs, file names)
// A check that reads an object, such as an index against the object's count, goes in a second
// ZO_CHECK after the one that checks the object: ZO_INDEX(index, count). Any type with an
// Inspect(Fault&) member is a check, so a family can keep one of its own (the mesh's corners).
#pragma once

#include "api/ZoPhysics.h"

#if defined(ZO_CHECKED_API)

#include <cstddef>
#include <cstdint>

#define ZO_CHECK(...)                                                    \
  do {                                                                   \
    if (!::ZO::ArgumentsPass(__func__, __VA_ARGS__)) return;             \
  } while (0)
#define ZO_CHECK_OR(result, ...)                                         \
  do {                                                                   \
    if (!::ZO::ArgumentsPass(__func__, __VA_ARGS__)) return result;      \
  } while (0)

#define ZO_WORLD(physics) ::ZO::WorldCheck{physics, #physics}
#define ZO_BODY(body) ::ZO::HandleCheck{body, #body, ::ZO::Expected::kBody, false}
#define ZO_BODY_OR_NULL(body) ::ZO::HandleCheck{body, #body, ::ZO::Expected::kBody, true}
#define ZO_STATIC(object) ::ZO::HandleCheck{object, #object, ::ZO::Expected::kStaticObject, false}
#define ZO_SHAPE(object) ::ZO::HandleCheck{object, #object, ::ZO::Expected::kCollisionObject, false}
#define ZO_SHAPE_OR_NULL(object) ::ZO::HandleCheck{object, #object, ::ZO::Expected::kCollisionObject, true}
#define ZO_COMBO(combo) ::ZO::HandleCheck{combo, #combo, ::ZO::Expected::kCombo, false}
#define ZO_MESH(mesh) ::ZO::HandleCheck{mesh, #mesh, ::ZO::Expected::kMesh, false}
#define ZO_LINE_LIST(lines) ::ZO::HandleCheck{lines, #lines, ::ZO::Expected::kLineList, false}
#define ZO_SIMPLE(object) ::ZO::HandleCheck{object, #object, ::ZO::Expected::kSimpleShape, false}
#define ZO_RECORDER(recorder) ::ZO::HandleCheck{recorder, #recorder, ::ZO::Expected::kRecorder, false}
#define ZO_JOINT(joint) ::ZO::HandleCheck{joint, #joint, ::ZO::Expected::kJoint, false}
#define ZO_JOINT_OR_NULL(joint) ::ZO::HandleCheck{joint, #joint, ::ZO::Expected::kJoint, true}
// A surface attribute the host made, or an entry of the world's table (the default included).
#define ZO_ATTRIBUTE(attribute) ::ZO::AttributeCheck{attribute, #attribute, true, false}
#define ZO_ATTRIBUTE_OR_NULL(attribute) ::ZO::AttributeCheck{attribute, #attribute, true, true}
// Only a record the host made, for its release; null is allowed there.
#define ZO_OWN_ATTRIBUTE_OR_NULL(attribute) ::ZO::AttributeCheck{attribute, #attribute, false, true}
#define ZO_FINITE(value) ::ZO::FiniteArgument(value, #value, false)
#define ZO_FINITE_OR_NULL(value) ::ZO::FiniteArgument(value, #value, true)
#define ZO_ANGLES(angles) ::ZO::AnglesCheck{angles, #angles}
#define ZO_COUNT(count) ::ZO::CountCheck{count, #count}
#define ZO_POINTS(points, count) ::ZO::PointsCheck{points, count, 1, #points}
#define ZO_LINES(points, count) ::ZO::PointsCheck{points, count, 2, #points}
#define ZO_RECORD(record) ::ZO::RecordCheck{record, #record}
#define ZO_PRESENT(pointer) ::ZO::PresentCheck{pointer, #pointer}
#define ZO_INDEX(index, count) ::ZO::IndexCheck{index, count, #index}
#define ZO_ZERO(type) ::ZO::ZeroValue<type>()

namespace ZO {

// What one check found wrong with its argument, formed in place: a report must not need memory.
class Fault {
 public:
  void Set(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool Found() const { return found; }
  const char* Text() const { return text; }

 private:
  static constexpr size_t kMaxText = 240;
  char text[kMaxText];
  bool found = false;
};

// The kinds of handle an export can ask for.
enum class Expected : uint8_t { kBody, kStaticObject, kCollisionObject, kCombo, kMesh, kLineList, kSimpleShape, kRecorder, kJoint };

struct WorldCheck {
  const ZoPhysics* physics;
  const char* name;
  void Inspect(Fault& fault) const;
};

struct HandleCheck {
  const void* handle;
  const char* name;
  Expected expected;
  bool nullAllowed;
  void Inspect(Fault& fault) const;
};

struct AttributeCheck {
  const ZoSurfaceAttribute* attribute;
  const char* name;
  bool tableEntryAllowed;
  bool nullAllowed;
  void Inspect(Fault& fault) const;
};

struct FloatCheck {
  float value;
  const char* name;
  void Inspect(Fault& fault) const;
};

// A vector, or a matrix, frame or box: consecutive vectors of which x, y and z count (the
// fourth float is padding the host need not set). partNames names each vector for the report.
struct ValueCheck {
  const ZoVec3* vectors;
  int vectorCount;
  const char* const* partNames;
  const char* name;
  bool nullAllowed;
  void Inspect(Fault& fault) const;
};

inline FloatCheck FiniteArgument(float value, const char* name, bool) { return {value, name}; }
ValueCheck FiniteArgument(const ZoVec3* value, const char* name, bool nullAllowed);
ValueCheck FiniteArgument(const ZoMat33* value, const char* name, bool nullAllowed);
ValueCheck FiniteArgument(const ZoFrame* value, const char* name, bool nullAllowed);
ValueCheck FiniteArgument(const ZoAABB* value, const char* name, bool nullAllowed);

// Three consecutive floats, needing only a float's alignment.
struct AnglesCheck {
  const float* angles;
  const char* name;
  void Inspect(Fault& fault) const;
};

struct CountCheck {
  int64_t count;
  const char* name;
  void Inspect(Fault& fault) const;
};

struct PointsCheck {
  const ZoVec3* points;
  int64_t count;
  int64_t pointsPerElement;
  const char* name;
  void Inspect(Fault& fault) const;
};

struct RecordCheck {
  const void* record;
  const char* name;
  void Inspect(Fault& fault) const;
};

struct PresentCheck {
  const void* pointer;
  const char* name;
  void Inspect(Fault& fault) const;
};

struct IndexCheck {
  int64_t index;
  int64_t count;
  const char* name;
  void Inspect(Fault& fault) const;
};

// Reports the fault as the function's and says the call is refused.
bool Refuse(const char* function, const Fault& fault);

template <class Check>
bool ArgumentPasses(const char* function, const Check& check) {
  Fault fault;
  check.Inspect(fault);
  return !fault.Found() || Refuse(function, fault);
}

// True when every check passes; stops at the first that fails, which is reported.
template <class... Checks>
bool ArgumentsPass(const char* function, const Checks&... checks) {
  return (ArgumentPasses(function, checks) && ...);
}

// What a refused getter of a vector, matrix, frame or box points the host to: zeros, aligned as
// every pointer the engine returns is.
template <class Value>
const Value* ZeroValue() {
  alignas(16) static constexpr Value kZero{};
  return &kZero;
}

}  // namespace ZO

#else

#define ZO_CHECK(...) \
  do {                \
  } while (0)
#define ZO_CHECK_OR(result, ...) \
  do {                           \
  } while (0)

#endif
