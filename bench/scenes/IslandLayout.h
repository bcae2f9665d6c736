/* Island: what one group of touching bodies costs per body as it grows. Bricks laid in four
 * courses on a floor, each course one brick shorter and narrower than the one below and shifted
 * by half a brick both ways, so that every brick above the first rests on four below it and the
 * whole heap is one group. A big island (64 x 64 bricks at the bottom, 15 630 in all) and a small
 * one (9 x 9, 230) are stepped with every brick awake; the figure is the time per brick per step.
 *
 * The bricks start exactly where they rest, 2 cm apart within a course, so that each touches
 * only the bricks above and below it. Brick 1 x 0.5 x 0.5 m, density 1 000. */
#ifndef ZO_BENCH_ISLAND_LAYOUT_H
#define ZO_BENCH_ISLAND_LAYOUT_H

enum {
  kIslandCourses = 4,
  kIslandBigSide = 64,
  kIslandSmallSide = 9,
  kIslandMaxBricks = 15630, /* IslandBrickCount(kIslandBigSide) */
  /* the first steps make the pairs and settle the contacts; they are not timed */
  kIslandUntimedSteps = 10,
  /* timed steps: about 300 000 brick-steps for each island, so each is timed for about as long */
  kIslandBigTimedSteps = 20,
  kIslandSmallTimedSteps = 1300
};
#define ISLAND_BRICK_HALF_LENGTH 0.5f
#define ISLAND_BRICK_HALF_HEIGHT 0.25f
#define ISLAND_BRICK_HALF_WIDTH 0.25f
#define ISLAND_BRICK_GAP 0.02f
#define ISLAND_DENSITY 1000.0f
/* the floor: a box 200 x 2 x 200 whose top is at height 0 */
#define ISLAND_FLOOR_HALF_WIDTH 100.0f
#define ISLAND_FLOOR_HALF_HEIGHT 1.0f

/* Bricks in course `course` of an island `side` bricks along each edge at the bottom. */
static inline int IslandCourseSide(int side, int course) { return side - course; }

static inline int IslandBrickCount(int side) {
  int count = 0;
  for (int course = 0; course < kIslandCourses; ++course)
    count += IslandCourseSide(side, course) * IslandCourseSide(side, course);
  return count;
}

static inline int IslandTimedSteps(int side) { return side == kIslandBigSide ? kIslandBigTimedSteps : kIslandSmallTimedSteps; }

/* Centre of brick `index`, counted from the bottom course up, row by row; the long side along x. */
static inline void IslandBrickCentre(int side, int index, float centre[3]) {
  int course = 0;
  while (index >= IslandCourseSide(side, course) * IslandCourseSide(side, course)) {
    index -= IslandCourseSide(side, course) * IslandCourseSide(side, course);
    ++course;
  }
  const int courseSide = IslandCourseSide(side, course);
  const float pitchX = 2.0f * ISLAND_BRICK_HALF_LENGTH + ISLAND_BRICK_GAP;
  const float pitchZ = 2.0f * ISLAND_BRICK_HALF_WIDTH + ISLAND_BRICK_GAP;
  centre[0] = pitchX * ((float)(index % courseSide) - 0.5f * (float)(courseSide - 1));
  centre[1] = ISLAND_BRICK_HALF_HEIGHT * (float)(2 * course + 1);
  centre[2] = pitchZ * ((float)(index / courseSide) - 0.5f * (float)(courseSide - 1));
}

#endif /* ZO_BENCH_ISLAND_LAYOUT_H */
