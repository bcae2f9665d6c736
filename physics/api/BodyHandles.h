// The body handles: the host's ZoDynamicObject pointer is the engine's DynamicObject and
// ZoStaticObject is StaticObject. The pointers are the objects' own addresses, so a handle
// must never be converted through one of the bases.
#pragma once

#include "api/ApiSupport.h"
#include "api/ZoPhysics.h"
#include "bodies/DynamicObject.h"
#include "bodies/StaticObject.h"

namespace ZO {

inline DynamicObject* ToBody(ZoDynamicObject* body) { return reinterpret_cast<DynamicObject*>(body); }
inline const DynamicObject* ToBody(const ZoDynamicObject* body) { return reinterpret_cast<const DynamicObject*>(body); }
inline ZoDynamicObject* ToHost(DynamicObject* body) { return reinterpret_cast<ZoDynamicObject*>(body); }
inline StaticObject* ToStatic(ZoStaticObject* object) { return reinterpret_cast<StaticObject*>(object); }
inline ZoStaticObject* ToHost(StaticObject* object) { return reinterpret_cast<ZoStaticObject*>(object); }

}  // namespace ZO
