/* Rays: world line queries against a town of 10 000 mixed bodies, laid out once for every engine
 * that runs them. The bodies cycle through eight kinds (a sphere whose centre sits 0.1 of its
 * radius off the body's origin, a box, a capsule along x, an upright cylinder, a hull of 24 points
 * on a sphere, a sphere and a box that are bare shapes in our engine (the box never turned), and a
 * static box) of half sizes 0.2 to 1 m, at random poses in a town 200 m square and 20 m high; then
 * 200 000 segments of 50 m start at random points in the town and run in random directions.
 *
 * Every number comes from a counter-based hash in float arithmetic that C and C++ builds share,
 * so every engine meets the same bodies along the same segments. The engines are not stepped. */
#ifndef ZO_BENCH_RAYS_LAYOUT_H
#define ZO_BENCH_RAYS_LAYOUT_H

#include <math.h>
#include <stdio.h>

enum {
  kRaysBodies = 10000,
  kRaysSegments = 200000,
  kRaysHullPoints = 24,
  /* rays per digest line with --hashes */
  kRaysPerDigest = 10000
};
#define RAYS_SEGMENT_LENGTH 50.0f
#define RAYS_TOWN_HALF_WIDTH 100.0f
#define RAYS_TOWN_HALF_HEIGHT 10.0f
#define RAYS_TOWN_CENTRE_HEIGHT 10.0f
#define RAYS_SMALLEST_SIZE 0.2f
#define RAYS_LARGEST_SIZE 1.0f
/* where a sphere's centre sits off its body's origin along the body's x axis, per metre of radius */
#define RAYS_SPHERE_OFFSET 0.1f
/* two bodies' hit distances agree when they differ by no more than this (metres) */
#define RAYS_DISTANCE_AGREEMENT 1e-5f

typedef enum RaysBodyKind {
  kRaysSphere = 0,
  kRaysBox,
  kRaysCapsule,
  kRaysCylinder,
  kRaysHull,
  kRaysBareSphere,
  kRaysBareBox,
  kRaysStaticBox,
  kRaysKindCount
} RaysBodyKind;

/* A number in [0, 1) for draw `index`: the 24 high bits of a 32-bit mix of it, so exact in float. */
static inline float RaysRandom(unsigned int index) {
  unsigned int x = index * 2654435761u + 0x9E3779B9u;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return (float)(x >> 8) * (1.0f / 16777216.0f);
}

/* Draws of body `body` (at most 64 each: 9 for the pose and sizes, two per hull point). */
static inline float RaysBodyDraw(int body, int draw) { return RaysRandom(64u * (unsigned int)body + (unsigned int)draw); }

/* Draws of segment `segment`, after every body's. */
static inline float RaysSegmentDraw(int segment, int draw) {
  return RaysRandom(64u * (unsigned int)kRaysBodies + 8u * (unsigned int)segment + (unsigned int)draw);
}

/* A unit vector from two draws in [0, 1), uniform over the sphere. */
static inline void RaysUnitVector(float u, float v, float out[3]) {
  const float z = 2.0f * u - 1.0f;
  const float around = 6.2831853f * v;
  const float ring = sqrtf(fmaxf(0.0f, 1.0f - z * z));
  out[0] = ring * cosf(around);
  out[1] = ring * sinf(around);
  out[2] = z;
}

static inline RaysBodyKind RaysKindOf(int body) { return (RaysBodyKind)(body % kRaysKindCount); }

/* Where body `body` stands: axes[k] is its axis k seen in the world (the bare box's are the
 * world's), position its origin. */
static inline void RaysBodyPose(int body, float axes[3][3], float position[3]) {
  float k[3];
  RaysUnitVector(RaysBodyDraw(body, 0), RaysBodyDraw(body, 1), k);
  const float turn = 6.2831853f * RaysBodyDraw(body, 2);
  const float c = RaysKindOf(body) == kRaysBareBox ? 1.0f : cosf(turn);
  const float s = RaysKindOf(body) == kRaysBareBox ? 0.0f : sinf(turn);
  for (int axis = 0; axis < 3; ++axis) {
    /* the image of unit vector e under the turn about k: e c + (k x e) s + k (k . e)(1 - c) */
    float e[3] = {0.0f, 0.0f, 0.0f};
    e[axis] = 1.0f;
    const float cross[3] = {k[1] * e[2] - k[2] * e[1], k[2] * e[0] - k[0] * e[2], k[0] * e[1] - k[1] * e[0]};
    const float along = k[axis] * (1.0f - c);
    for (int i = 0; i < 3; ++i) axes[axis][i] = e[i] * c + cross[i] * s + k[i] * along;
  }
  position[0] = RAYS_TOWN_HALF_WIDTH * (2.0f * RaysBodyDraw(body, 3) - 1.0f);
  position[1] = RAYS_TOWN_CENTRE_HEIGHT + RAYS_TOWN_HALF_HEIGHT * (2.0f * RaysBodyDraw(body, 4) - 1.0f);
  position[2] = RAYS_TOWN_HALF_WIDTH * (2.0f * RaysBodyDraw(body, 5) - 1.0f);
}

/* The body's three sizes a, b, c, each from 0.2 to 1 m. What they mean by kind: sphere radius a;
 * box half extents a, b, c; capsule from -a to a along x with radius b / 2; cylinder from -a to a
 * along y with radius b / 2 + 0.05; hull points on a sphere of radius a; static box half extents
 * a, b / 2, a. */
static inline void RaysBodySizes(int body, float sizes[3]) {
  for (int i = 0; i < 3; ++i)
    sizes[i] = RAYS_SMALLEST_SIZE + (RAYS_LARGEST_SIZE - RAYS_SMALLEST_SIZE) * RaysBodyDraw(body, 6 + i);
}

#define RAYS_CYLINDER_RADIUS(b) (0.5f * (b) + 0.05f)

/* Point `point` of a hull body, on the sphere of radius a about the body's origin. */
static inline void RaysHullPoint(int body, int point, float a, float out[3]) {
  RaysUnitVector(RaysBodyDraw(body, 9 + 2 * point), RaysBodyDraw(body, 10 + 2 * point), out);
  for (int i = 0; i < 3; ++i) out[i] *= a;
}

/* Segment `segment`: from start to end, RAYS_SEGMENT_LENGTH apart in a random direction. */
static inline void RaysSegment(int segment, float start[3], float end[3]) {
  float direction[3];
  start[0] = RAYS_TOWN_HALF_WIDTH * (2.0f * RaysSegmentDraw(segment, 0) - 1.0f);
  start[1] = RAYS_TOWN_CENTRE_HEIGHT + RAYS_TOWN_HALF_HEIGHT * (2.0f * RaysSegmentDraw(segment, 1) - 1.0f);
  start[2] = RAYS_TOWN_HALF_WIDTH * (2.0f * RaysSegmentDraw(segment, 2) - 1.0f);
  RaysUnitVector(RaysSegmentDraw(segment, 3), RaysSegmentDraw(segment, 4), direction);
  for (int i = 0; i < 3; ++i) end[i] = start[i] + RAYS_SEGMENT_LENGTH * direction[i];
}

/* What a segment's query found: whether it hit, how far along and which body (its index). */
typedef struct RaysHit {
  float distance;
  int body;
  int hit;
} RaysHit;

/* Writes the hits, one line per segment ("distance body", or "-" for a miss), for bench/compare
 * to set the engines' answers side by side; 0 if the file cannot be written. */
static inline int RaysWriteHits(const char* path, const RaysHit* hits) {
  FILE* file = fopen(path, "w");
  if (file == NULL) return 0;
  for (int segment = 0; segment < kRaysSegments; ++segment) {
    if (hits[segment].hit) {
      fprintf(file, "%.7f %d\n", (double)hits[segment].distance, hits[segment].body);
    } else {
      fputs("-\n", file);
    }
  }
  return fclose(file) == 0;
}

#endif /* ZO_BENCH_RAYS_LAYOUT_H */
