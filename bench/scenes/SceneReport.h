/* Timing and the one line each scene program prints, shared by our scenes and the peers'.
 *
 * Only the engine's own step is timed (for the peers also the collision pass their hosts call
 * around it); building the world and reading the results back are not. The line reads
 *   scene=Pyramid engine=Bullet steps=500 early=51.2 all=40.1 top_height=29.00
 * with steps per second over the first kSceneEarlySteps steps (early) and over the whole run
 * (all), then the scene's own check; bench/compare reads it. */
#ifndef ZO_BENCH_SCENE_REPORT_H
#define ZO_BENCH_SCENE_REPORT_H

/* clock_gettime: strict C99 builds define _POSIX_C_SOURCE 199309L for it (the scenes' CMake does). */
#include <stdio.h>
#include <time.h>

#include "SceneLayout.h"

typedef struct SceneTimer {
  double start;        /* when the step being timed began */
  double total;        /* seconds spent in every step so far */
  double early;        /* seconds spent in the first kSceneEarlySteps steps */
  int steps;
} SceneTimer;

static inline double SceneClockSeconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + 1e-9 * (double)now.tv_nsec;
}

static inline void SceneTimerBegin(SceneTimer* timer) { timer->start = SceneClockSeconds(); }

static inline void SceneTimerEnd(SceneTimer* timer) {
  timer->total += SceneClockSeconds() - timer->start;
  if (++timer->steps == kSceneEarlySteps) timer->early = timer->total;
}

static inline double SceneStepsPerSecond(int steps, double seconds) {
  return seconds > 0.0 ? (double)steps / seconds : 0.0;
}

/* Prints the scene's line; check is the scene's own result as key=value text. */
static inline void SceneReport(const char* scene, const char* engine, const SceneTimer* timer, const char* check) {
  const int early = timer->steps < kSceneEarlySteps ? timer->steps : kSceneEarlySteps;
  const double earlySeconds = timer->steps < kSceneEarlySteps ? timer->total : timer->early;
  printf("scene=%s engine=%s steps=%d early=%.1f all=%.1f %s\n", scene, engine, timer->steps,
         SceneStepsPerSecond(early, earlySeconds), SceneStepsPerSecond(timer->steps, timer->total), check);
  fflush(stdout);
}

#endif /* ZO_BENCH_SCENE_REPORT_H */
