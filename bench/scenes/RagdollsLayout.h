/* Ragdolls, laid out once for every engine that runs it: 64 ragdolls of the figure in
 * examples/common/RagdollLayout.h (eleven parts, ten joints each) in an 8 x 8 grid, dropped
 * tumbling onto a floor and stepped 500 times at 1/60 s. Each engine reports the widest gap
 * between the two anchors of any joint after any step. */
#ifndef ZO_BENCH_RAGDOLLS_LAYOUT_H
#define ZO_BENCH_RAGDOLLS_LAYOUT_H

#include "RagdollLayout.h"
#include "SceneLayout.h"

enum {
  kRagdollsSide = 8,
  kRagdollsCount = kRagdollsSide * kRagdollsSide,
  kRagdollsBodies = kRagdollsCount * kRagdollParts,
  kRagdollsJoints = kRagdollsCount * kRagdollJoints
};
#define RAGDOLLS_SPACING 2.0f
#define RAGDOLLS_LOWEST_PELVIS 2.0f
#define RAGDOLLS_FLOOR_HALF_WIDTH 30.0f
#define RAGDOLLS_FLOOR_HALF_HEIGHT 1.0f

/* Where ragdoll `index` stands when it is let go (its pelvis centre): on the grid, each a little
 * higher than the last, so that they land one after another. */
static inline void RagdollsPelvis(int index, float at[3]) {
  const float first = -0.5f * (float)(kRagdollsSide - 1) * RAGDOLLS_SPACING;
  at[0] = first + RAGDOLLS_SPACING * (float)(index % kRagdollsSide);
  at[1] = RAGDOLLS_LOWEST_PELVIS + 0.02f * (float)index;
  at[2] = first + RAGDOLLS_SPACING * (float)(index / kRagdollsSide);
}

/* How every part of ragdoll `index` turns when it is let go (rad/s), so that each falls its own way. */
static inline void RagdollsTumble(int index, float spin[3]) {
  spin[0] = 1.0f + 0.25f * (float)(index % 5);
  spin[1] = 0.3f * (float)(index % 3) - 0.3f;
  spin[2] = 0.8f - 0.2f * (float)(index % 7);
}

#endif /* ZO_BENCH_RAGDOLLS_LAYOUT_H */
