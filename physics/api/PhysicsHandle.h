// The world's handle: the host's ZoPhysics pointer is the engine's Physics.
#pragma once

#include "api/ZoPhysics.h"
#include "world/Physics.h"

namespace ZO {

inline Physics* ToPhysics(ZoPhysics* physics) { return reinterpret_cast<Physics*>(physics); }
inline const Physics* ToPhysics(const ZoPhysics* physics) { return reinterpret_cast<const Physics*>(physics); }
inline ZoPhysics* ToHost(Physics* physics) { return reinterpret_cast<ZoPhysics*>(physics); }

}  // namespace ZO
