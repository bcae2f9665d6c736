/* Timing, the command line and the lines each scene program prints, shared by our scenes and the
 * peers'.
 *
 * Only the engine's own step is timed (for the peers also the collision pass their hosts call
 * around it); building the world and reading the results back are not. A result line reads
 *   scene=Pyramid engine=Bullet awake=1 steps=500 all=40.1 top_height=29.00
 * with steps per second over the timed steps (all), then the scene's own check; bench/compare
 * reads it. A program may print several such lines, one per world it runs.
 *
 * Every program takes --awake: each engine keeps every body of the scene awake for the whole run
 * (throughput, like for like), instead of letting still bodies sleep the way that engine does by
 * default (what a game sees). Our programs also take --hashes (StepDigest.h) and --slow-off (the
 * slow solver takes no group: limits of 0). */
#ifndef ZO_BENCH_SCENE_REPORT_H
#define ZO_BENCH_SCENE_REPORT_H

/* clock_gettime: strict C99 builds define _POSIX_C_SOURCE 199309L for it (the scenes' CMake does). */
#include <stdio.h>
#include <string.h>
#include <time.h>

#include "SceneLayout.h"

typedef struct SceneTimer {
  double start; /* when the step being timed began */
  double total; /* seconds spent in the timed steps so far */
  int steps;    /* timed steps so far */
} SceneTimer;

static inline double SceneClockSeconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + 1e-9 * (double)now.tv_nsec;
}

static inline void SceneTimerBegin(SceneTimer* timer) { timer->start = SceneClockSeconds(); }

static inline void SceneTimerEnd(SceneTimer* timer) {
  timer->total += SceneClockSeconds() - timer->start;
  ++timer->steps;
}

static inline double SceneStepsPerSecond(int steps, double seconds) {
  return seconds > 0.0 ? (double)steps / seconds : 0.0;
}

/* 1 when one of the program's arguments is `flag`. */
static inline int SceneHasArgument(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i) {
    if (strcmp(argv[i], flag) == 0) return 1;
  }
  return 0;
}

/* The argument after `flag` on the command line, or NULL. */
static inline const char* SceneArgumentAfter(int argc, char** argv, const char* flag) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (strcmp(argv[i], flag) == 0) return argv[i + 1];
  }
  return NULL;
}

/* 1 when the run keeps every body awake (--awake). */
static inline int SceneAwakeRequested(int argc, char** argv) { return SceneHasArgument(argc, argv, "--awake"); }

/* Prints a scene's line; check is the scene's own result as key=value text. */
static inline void SceneReport(const char* scene, const char* engine, int awake, const SceneTimer* timer,
                               const char* check) {
  printf("scene=%s engine=%s awake=%d steps=%d all=%.1f us_per_step=%.2f %s\n", scene, engine, awake, timer->steps,
         SceneStepsPerSecond(timer->steps, timer->total),
         timer->steps > 0 ? 1e6 * timer->total / (double)timer->steps : 0.0, check);
  fflush(stdout);
}

#endif /* ZO_BENCH_SCENE_REPORT_H */
