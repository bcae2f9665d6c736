// PhysicsObject: the counted base of the objects the world holds (dynamic and static
// objects). It only adds the flag that says whether the object belongs to the world.
#pragma once

#include "foundation/RefCount.h"

namespace ZO {

class PhysicsObject : public RefCount {
 public:
  PhysicsObject() : registered(false) {}
  ~PhysicsObject() override;

  bool IsRegistered() const { return registered; }

  // Set and cleared by the world as the object is added and removed.
  bool registered;
};

}  // namespace ZO
