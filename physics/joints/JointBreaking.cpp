#include "joints/JointBreaking.h"

#include "contacts/Collision.h"
#include "joints/PhysicsJoint.h"

#include <cmath>

namespace ZO {

void BreakOverloadedJoints(const Collision& contactSet) {
  // Every row of the set counts, not only its first: a chain's first row is its x row, which a
  // load hanging along y hardly touches.
  for (const Collision* row = &contactSet; row != nullptr; row = row->next) {
    PhysicsJoint* joint = row->GetJoint();
    if (joint == nullptr || !joint->IsBreakable() || joint->IsBroken()) continue;
    // A turning row sums signed impulses; its size is what the joint had to bear.
    if (std::fabs(row->impulse) > joint->breakForce) joint->SetBroken(true);
  }
}

}  // namespace ZO
