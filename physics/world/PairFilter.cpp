#include "world/PairFilter.h"

#include "bodies/DynamicObject.h"
#include "foundation/ProcessState.h"
#include "joints/PhysicsJoint.h"
#include "world/Physics.h"

namespace ZO {

void PairFilter::ExcludeKnownPartners(DynamicObject& body) {
  // A fresh stamp for every body that looks, given to the bodies it must not be paired with;
  // a candidate wearing it is skipped. After the counter wraps it skips 0, which every body
  // never stamped wears.
  uint32_t& counter = processState.counters.gatheringStamp;
  if (++counter == 0) ++counter;
  const uint32_t stamp = counter;
  body.stamp = stamp;
  body.StampPairBodies(stamp);
  body.StampJointedBodies(stamp);
}

bool PairFilter::JointTurnsCollisionOff(const DynamicObject& x, const DynamicObject& y) {
  // Every joint between the two is owned by one of them and names the other.
  for (const DynamicObject* owner : {&x, &y}) {
    const DynamicObject* other = owner == &x ? &y : &x;
    for (const PhysicsJoint* joint = owner->joints.head; joint != nullptr; joint = joint->next) {
      if (joint->objectB == other && joint->IsCollisionDisabledBetweenObjects()) return true;
    }
  }
  return false;
}

bool PairFilter::HostAllowsTest(const Physics& world, DynamicObject& first, DynamicObject& second) {
  const DynamicVsDynamicCollisionTestCallBack callBack = world.dynamicVsDynamicCollisionTestCallBack;
  return callBack == nullptr || callBack(HostBody(&first), HostBody(&second)) != 0;
}

}  // namespace ZO
