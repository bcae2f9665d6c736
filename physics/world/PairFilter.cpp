#include "world/PairFilter.h"

#include "bodies/DynamicObject.h"
#include "foundation/ProcessState.h"
#include "world/Physics.h"

namespace ZO {

bool PairFilter::LooksForPartners(const DynamicObject& body) { return !body.IsCollisionDisabled(); }

void PairFilter::ExcludeKnownPartners(DynamicObject& body) {
  // A fresh stamp for every body that looks, given to the bodies it must not be paired with;
  // a candidate wearing it is skipped.
  const int32_t stamp = ++processState.counters.gatheringStamp;
  body.stamp = stamp;
  body.StampPairBodies(stamp);
  body.StampJointedBodies(stamp);
}

bool PairFilter::MayPair(const DynamicObject& body, const DynamicObject& candidate) {
  // the stamp marks the body itself, its partners and the bodies jointed to it without collision
  return candidate.stamp != body.stamp && MayCollide(body, candidate);
}

void PairFilter::MarkPaired(const DynamicObject& body, DynamicObject& candidate) { candidate.stamp = body.stamp; }

bool PairFilter::HostAllowsTest(const Physics& world, DynamicObject& first, DynamicObject& second) {
  const DynamicVsDynamicCollisionTestCallBack callBack = world.dynamicVsDynamicCollisionTestCallBack;
  return callBack == nullptr || callBack(HostBody(&first), HostBody(&second)) != 0;
}

bool PairFilter::MayCollide(const DynamicObject& x, const DynamicObject& y) {
  return Overlaps(x.worldAABB, y.worldAABB) && x.IsAllowedToCollideWith(y) && !y.IsCollisionDisabled();
}

}  // namespace ZO
