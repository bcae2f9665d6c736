// The convex hull builder: turns an unordered point cloud into faces with corner rings.
// It tolerates noisy, nearly flat and nearly coplanar input: flat sets are widened into thin
// slabs, the hull grows point by point above a plane tolerance, nearly coplanar faces are
// merged and flattened, and the result is validated. A failed attempt says through its two
// flags whether a retry should jitter the points or merge less.
#pragma once

#include "foundation/Array.h"
#include "foundation/Vec3.h"

#include <cstdint>

namespace ZO {

// Faces with more corners than this are rejected, so that merged faces stay small enough
// for the narrow phase's per-face loops.
constexpr int32_t kHullCornerLimit = 31;

struct HullResult {
  // Failure flags of the last attempt, cleared at the start of every attempt.
  uint8_t needsJitter = 0;
  uint8_t needsLessMerging = 0;
  // For each face: its corner count n, then n pairs (vertex index, neighbouring face index);
  // the neighbour of corner i lies across the edge from corner i to corner i + 1, and the
  // corners run counter-clockwise seen from outside.
  Array<int32_t> faceData;
  // For each face: the index in faceData of its corner count.
  Array<int32_t> faceList;
  // The hull's vertices: the working positions (jittered, slab-doubled and flattened), in
  // the order of the input points they came from.
  Array<Vec3> vertices;

  int32_t GetFaceCount() const { return faceList.count; }
  int32_t GetVertexCount() const { return vertices.count; }
  int32_t GetCornerCount(int32_t face) const { return faceData[faceList[face]]; }
  int32_t GetCornerVertex(int32_t face, int32_t corner) const { return faceData[faceList[face] + 1 + 2 * corner]; }
  int32_t GetCornerNeighbour(int32_t face, int32_t corner) const {
    return faceData[faceList[face] + 2 + 2 * corner];
  }
};

// One attempt at the hull of count points (16 bytes each), moving each input point by up to
// jitter times the cloud's extent on every axis (drawn from NextRandom when jitter is not 0)
// and merging faces whose neighbours lie within mergeTolerance times the plane tolerance.
// Returns true with result filled; on failure result holds no faces and its flags say what
// a retry should change (neither flag: the cloud is too degenerate for a hull at all).
bool BuildHull(const Vec3* points, int32_t count, float jitter, float mergeTolerance, int32_t cornerLimit,
               HullResult& result);

}  // namespace ZO
