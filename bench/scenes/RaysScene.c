/* Rays, on our engine: 200 000 segments of 50 m through a town of 10 000 mixed bodies, each the
 * world's nearest-hit line query with every default setting; queries per second and how many
 * segments hit. With --hits FILE it writes every hit distance for bench/compare, and with --hashes
 * it prints a digest of the hits of each 10 000 segments. */
#include "ZoRaysWorld.h"

int main(int argc, char** argv) {
  SceneParseArguments(argc, argv);
  ZoPhysics* physics = ZoRaysBuild();

  static RaysHit hits[kRaysSegments];
  static ZoVec3 starts[kRaysSegments], ends[kRaysSegments];
  for (int segment = 0; segment < kRaysSegments; ++segment) {
    float start[3], end[3];
    RaysSegment(segment, start, end);
    starts[segment] = SceneVec(start[0], start[1], start[2]);
    ends[segment] = SceneVec(end[0], end[1], end[2]);
  }

  ZoCollision record;
  SceneTimer timer = {0};
  SceneTimerBegin(&timer);
  for (int segment = 0; segment < kRaysSegments; ++segment) {
    hits[segment].hit = ZoPhysics_TestLineForCollision2(physics, &starts[segment], &ends[segment], &record, ZO_RAYS_EVERY_KIND);
    hits[segment].distance = ZoCollision_GetIntersectingDepth(&record);
    hits[segment].body = hits[segment].hit ? ZoRaysBodyIndex(ZoCollision_GetObjectA(&record)) : -1;
  }
  SceneTimerEnd(&timer);

  int hitCount = 0;
  uint64_t digest = 14695981039346656037ull;
  for (int segment = 0; segment < kRaysSegments; ++segment) {
    hitCount += hits[segment].hit;
    const float distance = hits[segment].hit ? hits[segment].distance : -1.0f;
    digest = StepDigestBytes(digest, &distance, sizeof distance);
    digest = StepDigestBytes(digest, &hits[segment].body, sizeof hits[segment].body);
    if (sceneDigest.enabled && (segment + 1) % kRaysPerDigest == 0) {
      printf("step %d %016llx\n", (segment + 1) / kRaysPerDigest, (unsigned long long)digest);
    }
  }
  const char* hitsFile = SceneArgumentAfter(argc, argv, "--hits");
  if (hitsFile != NULL && !RaysWriteHits(hitsFile, hits)) {
    fprintf(stderr, "could not write %s\n", hitsFile);
    return 1;
  }
  printf("scene=Rays engine=ZoPhysics rays=%d rate=%.0f hits=%d hit_percent=%.2f\n", kRaysSegments,
         SceneStepsPerSecond(kRaysSegments, timer.total), hitCount,
         100.0 * hitCount / (double)kRaysSegments);
  ZoPhysics_DestroyInstance();
  return 0;
}
