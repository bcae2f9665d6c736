/*
 * Defines the counted base's virtual destructor out of line.
 */
#include "bodies/PhysicsObject.h"

namespace ZO {

// Destruction does not check the registered flag.
PhysicsObject::~PhysicsObject() = default;

}  // namespace ZO
