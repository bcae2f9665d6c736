/* Crowd: what one moving body costs beside many resting ones. A ball rolls along a lane through a
 * grid of 100 x 100 boxes resting on a floor, 3 m apart, passing half a metre from the nearest
 * ones without touching any; the same ball rolls on the same floor alone. The figure is the time
 * per step of each, over the whole run.
 *
 * Boxes of half extent 0.5 stand on the floor (top at height 0) at x, z = 3 (i - 49.5), so the
 * lane z = 0 runs midway between two rows. The ball, radius 0.5, starts on the floor at x = -60
 * rolling along +x at 5 m/s without slipping. Density 1 000. */
#ifndef ZO_BENCH_CROWD_LAYOUT_H
#define ZO_BENCH_CROWD_LAYOUT_H

enum {
  kCrowdSide = 100,
  kCrowdResting = kCrowdSide * kCrowdSide,
  kCrowdSteps = 600
};
#define CROWD_SPACING 3.0f
#define CROWD_BOX_HALF_EXTENT 0.5f
#define CROWD_BALL_RADIUS 0.5f
#define CROWD_BALL_START_X (-60.0f)
#define CROWD_BALL_SPEED 5.0f
#define CROWD_DENSITY 1000.0f
/* the floor: a box 400 x 2 x 400 whose top is at height 0 */
#define CROWD_FLOOR_HALF_WIDTH 200.0f
#define CROWD_FLOOR_HALF_HEIGHT 1.0f

static inline void CrowdBoxCentre(int index, float centre[3]) {
  const float middle = 0.5f * (float)(kCrowdSide - 1);
  centre[0] = CROWD_SPACING * ((float)(index % kCrowdSide) - middle);
  centre[1] = CROWD_BOX_HALF_EXTENT;
  centre[2] = CROWD_SPACING * ((float)(index / kCrowdSide) - middle);
}

/* The ball's start: centre, velocity and the spin that rolls it along +x without slipping
 * (angular velocity about -z, speed over radius). */
static inline void CrowdBallStart(float centre[3], float velocity[3], float spin[3]) {
  centre[0] = CROWD_BALL_START_X, centre[1] = CROWD_BALL_RADIUS, centre[2] = 0.0f;
  velocity[0] = CROWD_BALL_SPEED, velocity[1] = 0.0f, velocity[2] = 0.0f;
  spin[0] = 0.0f, spin[1] = 0.0f, spin[2] = -CROWD_BALL_SPEED / CROWD_BALL_RADIUS;
}

#endif /* ZO_BENCH_CROWD_LAYOUT_H */
