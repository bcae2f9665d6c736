// PairFilter: the one place that decides which two bodies are paired and tested, so that a new
// reason to keep two bodies apart is added here and nowhere else. Two bodies are kept apart
// when their boxes do not overlap, when the first body's user group forbids the second
// (DynamicObject::IsAllowedToCollideWith), when the second is collision-disabled, when they
// already share a pair, when a joint between them turns collision off, and, for one test, when
// the host's dynamic-versus-dynamic callback refuses them. The tests run for every candidate
// the broad phase finds, so the small ones are inline.
#pragma once

#include "bodies/DynamicObject.h"

namespace ZO {

class Physics;

class PairFilter {
 public:
  // Whether the body looks for partners at all when it moves: a collision-disabled body never
  // does (and MayCollide never takes one as a partner).
  static bool LooksForPartners(const DynamicObject& body) { return !body.IsCollisionDisabled(); }
  // Before the body looks for partners: marks the body itself, the bodies it already shares a
  // pair with and those its joints keep from colliding with it, so that the broad phase's
  // query pairs none of them with it.
  static void ExcludeKnownPartners(DynamicObject& body);
  // Whether the broad phase's candidate may be paired with the body looking for partners: not
  // excluded, and MayCollide.
  static bool MayPair(const DynamicObject& body, const DynamicObject& candidate) {
    // the stamp marks the body itself, its partners and the bodies jointed to it without collision
    return candidate.stamp != body.stamp && MayCollide(body, candidate);
  }
  // The candidate is paired with the body now: found again in the same query, it is skipped.
  static void MarkPaired(const DynamicObject& body, DynamicObject& candidate) { candidate.stamp = body.stamp; }
  // The rules on the two bodies themselves: their boxes overlap, x's user group allows y, and y
  // is not collision-disabled. The second pass asks it again of each pair it tests, which the
  // first solve may have moved apart.
  static bool MayCollide(const DynamicObject& x, const DynamicObject& y) {
    return Overlaps(x.worldAABB, y.worldAABB) && x.IsAllowedToCollideWith(y) && !y.IsCollisionDisabled();
  }
  // Whether a joint between the two turns collision off between them. The broad phase never
  // pairs such bodies, but the pair a joint makes for its rows is tested like any other.
  static bool JointKeepsApart(const DynamicObject& x, const DynamicObject& y) {
    return (x.HasJoints() || y.HasJoints()) && JointTurnsCollisionOff(x, y);
  }
  // The host's say on testing a pair this time, the body with the larger id first: its
  // dynamic-versus-dynamic callback, or yes when it has none.
  static bool HostAllowsTest(const Physics& world, DynamicObject& first, DynamicObject& second);

 private:
  static bool JointTurnsCollisionOff(const DynamicObject& x, const DynamicObject& y);
};

}  // namespace ZO
