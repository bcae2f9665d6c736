#include "solver/ContactSchedule.h"

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "solver/ContactKernelRules.h"
#include "solver/SolverRecords.h"

#include <algorithm>

namespace ZO {

namespace {

// A body that no kernel of the sweep pushes keeps its velocity: it orders nothing.
constexpr int32_t kUnchanging = INT32_MIN;

// Whether the kernels may push side B of the contact: side A is always pushed.
bool MayPushB(const SolverContact& c) {
  return c.objectB != nullptr && (c.flags & kCollisionSideBNoImpulse) == 0 &&
         (c.objectB->flags & kTakesMask) == kBodyInMovingList;
}

// The first round from `round` on with a free lane: full rounds point further on.
int32_t OpenRound(int32_t* open, int32_t round) {
  int32_t found = round;
  while (open[found] != found) found = open[found];
  while (open[round] != found) {
    const int32_t next = open[round];
    open[round] = found;
    round = next;
  }
  return found;
}

}  // namespace

bool BuildContactSchedule(const SolverContact* contacts, const int32_t* sequence, int32_t count,
                          const SolverBody* bodies, int32_t numBodies, ScheduleScratch& scratch, int32_t laneCapacity,
                          ContactSchedule& schedule) {
  schedule.numRounds = 0;
  int32_t* const bodyRounds = scratch.bodyRounds;
  for (int32_t i = 0; i < numBodies; ++i) bodyRounds[i] = kUnchanging;
  for (int32_t i = 0; i < count; ++i) {
    const SolverContact& c = contacts[sequence[i]];
    bodyRounds[c.objectA - bodies] = -1;
    if (MayPushB(c)) bodyRounds[c.objectB - bodies] = -1;
  }
  const int32_t width = schedule.width;
  const int32_t maxRounds = laneCapacity / width;
  if (maxRounds == 0) return count == 0;
  int32_t* const open = scratch.openRounds;
  int32_t* const fills = scratch.roundFills;
  int32_t rounds = 0;  // rounds begun; the next, open[rounds], is always ready
  open[0] = 0;
  fills[0] = 0;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t index = sequence[i];
    const SolverContact& c = contacts[index];
    int32_t* const roundA = &bodyRounds[c.objectA - bodies];
    int32_t* const roundB = c.objectB != nullptr ? &bodyRounds[c.objectB - bodies] : nullptr;
    int32_t after = *roundA;
    if (roundB != nullptr) after = std::max(after, *roundB);
    const int32_t round = OpenRound(open, after + 1);
    if (round == rounds) {
      if (rounds == maxRounds) return false;
      for (int32_t lane = 0; lane < width; ++lane) schedule.lanes[rounds * width + lane] = -1;
      ++rounds;
      open[rounds] = rounds;
      fills[rounds] = 0;
    }
    schedule.lanes[round * width + fills[round]] = index;
    if (++fills[round] == width) open[round] = round + 1;
    *roundA = round;
    if (roundB != nullptr && *roundB != kUnchanging) *roundB = round;
  }
  schedule.numRounds = rounds;
  return true;
}

}  // namespace ZO
