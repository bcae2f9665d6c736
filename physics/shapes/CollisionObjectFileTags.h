// The tags that open collision-object files, one per class that can be written. A file is
// read only into an object whose own tag matches the one at its start.
#pragma once

namespace ZO {

inline constexpr const char kFileTagConvex[] = "ZOColObjConvex";
inline constexpr const char kFileTagLineList[] = "ZOColObjLines";
inline constexpr const char kFileTagCapsule[] = "ZOColObjCapsule";
inline constexpr const char kFileTagSphere[] = "ZOColObjSphere";
inline constexpr const char kFileTagCylinder[] = "ZOColObjCylinder";
inline constexpr const char kFileTagAABBMesh[] = "ZOColObjAABBMesh";
inline constexpr const char kFileTagCombo[] = "ZOColObjCombo";

}  // namespace ZO
