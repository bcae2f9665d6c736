// ContactKernelRules: the rules the contact kernels share between their forms, one contact at a
// time (ContactKernels.h) and a round of contacts side by side (ContactRounds.h).
#pragma once

#include "bodies/DynamicObject.h"

#include <cstdint>

namespace ZO {

// Bodies that take impulses: in the moving list, movable, of finite mass; the relaxation
// kernel also leaves frozen bodies alone.
constexpr uint32_t kTakesMask = kBodyInMovingList | kBodyMovementDisabled | kBodyInfiniteMass;
constexpr uint32_t kRelaxedTakesMask = kTakesMask | kBodyFrozen;
// A contact sliding slower than this share of the smaller radius per second sticks.
constexpr float kStickingSpeedRadii = 0.001f;
// Outside the fast solver's relaxation sweeps the bias and the turning response count in full.
constexpr float kFullBias = 1.0f;
constexpr float kFullTurning = 1.0f;
// The relaxation's forward pushes: errors beyond half a radius per second are relaxed ever more
// weakly, down to a tenth (the share is kRelaxWeakest + kRelaxFalloff / (kRelaxFalloffOffset +
// y⁴) for an error of y radii per second beyond the half).
constexpr float kRelaxErrorRadii = 0.5f;
constexpr float kRelaxWeakest = 0.1f;
constexpr float kRelaxFalloff = 9.0f;
constexpr float kRelaxFalloffOffset = 10.0f;

}  // namespace ZO
