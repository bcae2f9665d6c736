// ContactSchedule: a sweep's contacts regrouped into rounds of up to a width of contacts
// that share no body whose velocity the sweep can change, so that the contacts of a round can
// be worked out side by side. Each contact still meets each of its bodies after every contact
// before it in the sweep's own order that shares that body, and before every one after it, so
// it reads the velocities it would read in that order and the sweep leaves the same bits. Taken
// from the last round to the first, the rounds give the sweep in the opposite order.
#pragma once

#include <cstdint>

namespace ZO {

struct SolverBody;
struct SolverContact;

// The widest rounds.
constexpr int32_t kMaxScheduleLanes = 16;

struct ContactSchedule {
  int32_t* lanes = nullptr;  // numRounds × width contact indices, −1 for an empty lane
  int32_t width = 4;         // contacts a round
  int32_t numRounds = 0;
};

// Scratch for building a schedule: one int per body copy, and two per round the schedule has
// room for and one more.
struct ScheduleScratch {
  int32_t* bodyRounds = nullptr;
  int32_t* openRounds = nullptr;
  int32_t* roundFills = nullptr;
};

// Puts the contacts sequence[0..count) (indices into contacts, whose bodies are among bodies)
// into rounds of schedule.width, each contact in the first round after the last that holds one of
// its changing bodies that has a free lane. The schedule has room for laneCapacity lanes; false
// when the rounds would need more.
bool BuildContactSchedule(const SolverContact* contacts, const int32_t* sequence, int32_t count,
                          const SolverBody* bodies, int32_t numBodies, ScheduleScratch& scratch, int32_t laneCapacity,
                          ContactSchedule& schedule);

}  // namespace ZO
