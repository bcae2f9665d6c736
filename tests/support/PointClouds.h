// Point clouds for the hull tests and benchmarks, drawn from a seeded standard generator so
// that every run sees the same points. Free of the test framework, so that the benchmarks
// can build the same clouds.
#pragma once

#include "foundation/Vec3.h"

#include <random>
#include <vector>

namespace ZO::PointClouds {

using Cloud = std::vector<Vec3>;

// Draws x, then y, then z (argument order is unspecified, so each draw is its own statement).
template <class Distribution>
Vec3 DrawVec3(Distribution& distribution, std::mt19937& generator) {
  const float x = distribution(generator);
  const float y = distribution(generator);
  const float z = distribution(generator);
  return Vec3(x, y, z);
}

// Uniform in the cube [-half, half]³: most points inside, nearly flat faces.
inline Cloud RandomInCube(std::mt19937& generator, int count, float half) {
  std::uniform_real_distribution<float> coordinate(-half, half);
  Cloud points;
  for (int i = 0; i < count; ++i) points.push_back(DrawVec3(coordinate, generator));
  return points;
}

// Uniform on the sphere of the given radius about the origin: every point on the hull.
inline Cloud OnSphere(std::mt19937& generator, int count, float radius) {
  std::normal_distribution<float> gaussian;
  Cloud points;
  for (int i = 0; i < count; ++i) points.push_back(GetNormalised(DrawVec3(gaussian, generator)) * radius);
  return points;
}

}  // namespace ZO::PointClouds
