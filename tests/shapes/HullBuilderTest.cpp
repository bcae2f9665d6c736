// Building convex shapes from point clouds: every hull that comes out is a closed convex
// polyhedron holding its points, or the stand-in box when the cloud has no volume.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Random.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/HullBuilder.h"
#include "support/MathPrinters.h"
#include "support/PointClouds.h"
#include "support/ShapeHandle.h"

namespace ZO {
namespace {

using namespace PointClouds;
using ConvexPtr = Counted<CollisionObjectConvex>;

struct BuiltHull {
  ConvexPtr shape;
  bool built = false;
};

BuiltHull BuildFrom(const Cloud& points) {
  BuiltHull result{ConvexPtr(CollisionObjectConvex::CreateNew()), false};
  result.built = result.shape->InitialiseFromPointList(points.data(), static_cast<int32_t>(points.size()));
  return result;
}

float LargestExtent(const Cloud& points) {
  Vec3 lower = points[0], upper = points[0];
  for (const Vec3& p : points) {
    for (int axis = 0; axis < 3; ++axis) {
      lower[axis] = std::fmin(lower[axis], p[axis]);
      upper[axis] = std::fmax(upper[axis], p[axis]);
    }
  }
  return std::fmax(upper.x - lower.x, std::fmax(upper.y - lower.y, upper.z - lower.z));
}

float LargestCoordinate(const Cloud& points) {
  float largest = 0;
  for (const Vec3& p : points)
    largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
  return largest;
}

// The whole structure of a built hull, checked against geometry and against itself.
// `extent` is the cloud's largest extent and `scale` the size of its coordinates: rounding
// errors grow with the coordinates, the builder's tolerances with the extent.
::testing::AssertionResult IsValidHull(const ConvexHull& hull, const Cloud& points) {
  const float extent = LargestExtent(points);
  const float rounding = 1e-5f * std::fmax(extent, LargestCoordinate(points));
  // Merged faces are pulled flat by a fixed number of sweeps, which leaves corners up to
  // about 0.7% of the extent off their face's plane; a wrong corner is far further off.
  const float flatTolerance = 0.01f * extent + rounding;
  // Faces are convex polygons to rounding (or the builder merges less).
  const float polygonTolerance = 1e-4f * extent + rounding;
  // Points closer than the builder's plane tolerance (at most 2.5% of the extent) to a face
  // are not added; jitter and flattening move the vertices by a little more.
  const float containmentTolerance = 0.03f * extent + rounding;
  const int32_t vertexCount = hull.GetVertexCount();
  const int32_t faceCount = hull.GetFaceCount();
  const int32_t edgeCount = hull.GetEdgeCount();
  if (hull.isAxisAlignedBox != 0) return ::testing::AssertionFailure() << "a hull is not an axis-aligned box";
  if (vertexCount < 4 || vertexCount > kConvexMaxVertices)
    return ::testing::AssertionFailure() << vertexCount << " vertices";
  if (vertexCount - edgeCount + faceCount != 2) {
    return ::testing::AssertionFailure() << "Euler: V " << vertexCount << " E " << edgeCount << " F " << faceCount;
  }
  Vec3 average;
  for (const Vec3& v : hull.vertices) average += v;
  average = average / static_cast<float>(vertexCount);
  if (!VecNear(hull.centre, average, rounding)) return ::testing::AssertionFailure() << "centre " << hull.centre;

  std::map<std::pair<int32_t, int32_t>, int32_t> directedEdgeFace;
  std::vector<int> vertexUse(static_cast<size_t>(vertexCount), 0);
  int32_t cornerTotal = 0;
  int32_t expectedOffset = 0;
  for (int32_t f = 0; f < faceCount; ++f) {
    const ConvexFace& face = hull.GetFace(f);
    const ConvexFaceCorner* corners = hull.GetCorners(f);
    const int32_t n = face.vertexCount;
    if (hull.faceOffsets[f] != expectedOffset) return ::testing::AssertionFailure() << "face " << f << " offset";
    expectedOffset += 32 * (n + 1);
    if (n < 3 || n > kHullCornerLimit)
      return ::testing::AssertionFailure() << "face " << f << " has " << n << " corners";
    cornerTotal += n;
    if (std::fabs(Length(face.normal) - 1.0f) > 1e-5f)
      return ::testing::AssertionFailure() << "face " << f << " normal";
    // outward: the solid's middle lies below every face
    if (!(Dot(face.normal, average) - face.planeDistance < 0.0f)) {
      return ::testing::AssertionFailure() << "face " << f << " faces inward";
    }
    for (int32_t i = 0; i < n; ++i) {
      const int32_t a = corners[i].vertexIndex;
      const int32_t b = corners[(i + 1) % n].vertexIndex;
      if (a < 0 || a >= vertexCount) return ::testing::AssertionFailure() << "face " << f << " corner index";
      ++vertexUse[static_cast<size_t>(a)];
      const Vec3& p = hull.vertices[a];
      if (std::fabs(Dot(face.normal, p) - face.planeDistance) > flatTolerance) {
        return ::testing::AssertionFailure()
               << "face " << f << " is not planar at corner " << i << ": " << Dot(face.normal, p) - face.planeDistance;
      }
      // convex polygon: every corner on the inner side of every edge
      for (int32_t j = 0; j < n; ++j) {
        const float inside = Dot(hull.vertices[corners[j].vertexIndex] - p, corners[i].edgeNormal);
        if (inside < -polygonTolerance) {
          return ::testing::AssertionFailure() << "face " << f << " is not convex at corner " << j << ": " << inside;
        }
      }
      if (!directedEdgeFace.emplace(std::make_pair(a, b), f).second) {
        return ::testing::AssertionFailure() << "edge " << a << "->" << b << " is used twice in one direction";
      }
    }
    // convex solid: no vertex above any face
    for (int32_t v = 0; v < vertexCount; ++v) {
      if (Dot(face.normal, hull.vertices[v]) - face.planeDistance > flatTolerance) {
        return ::testing::AssertionFailure() << "vertex " << v << " lies above face " << f;
      }
    }
    for (size_t k = 0; k < points.size(); ++k) {
      const float height = Dot(face.normal, points[k]) - face.planeDistance;
      if (height > containmentTolerance) {
        return ::testing::AssertionFailure()
               << "input point " << k << " lies " << height << " outside face " << f << " (extent " << extent << ")";
      }
    }
  }
  for (int32_t v = 0; v < vertexCount; ++v) {
    if (vertexUse[static_cast<size_t>(v)] == 0)
      return ::testing::AssertionFailure() << "vertex " << v << " is on no face";
  }
  // Every edge walked once each way; the corner's neighbour is the face that walks it back.
  for (int32_t f = 0; f < faceCount; ++f) {
    const ConvexFaceCorner* corners = hull.GetCorners(f);
    const int32_t n = hull.GetFace(f).vertexCount;
    for (int32_t i = 0; i < n; ++i) {
      const auto back = directedEdgeFace.find({corners[(i + 1) % n].vertexIndex, corners[i].vertexIndex});
      if (back == directedEdgeFace.end())
        return ::testing::AssertionFailure() << "face " << f << " edge " << i << " is open";
      if (back->second != corners[i].neighbourFace) {
        return ::testing::AssertionFailure() << "face " << f << " corner " << i << " names neighbour "
                                             << corners[i].neighbourFace << " instead of " << back->second;
      }
    }
  }
  if (2 * edgeCount != cornerTotal) return ::testing::AssertionFailure() << "edge count " << edgeCount;
  std::set<std::pair<int32_t, int32_t>> undirected;
  for (const ConvexEdge& edge : hull.edges) {
    const auto forward = directedEdgeFace.find({edge.vertexA, edge.vertexB});
    const auto backward = directedEdgeFace.find({edge.vertexB, edge.vertexA});
    if (forward == directedEdgeFace.end() || backward == directedEdgeFace.end() || forward->second != edge.faceA ||
        backward->second != edge.faceB) {
      return ::testing::AssertionFailure()
             << "edge " << edge.vertexA << "-" << edge.vertexB << " names the wrong faces";
    }
    undirected.insert({std::min(edge.vertexA, edge.vertexB), std::max(edge.vertexA, edge.vertexB)});
  }
  if (static_cast<int32_t>(undirected.size()) != edgeCount)
    return ::testing::AssertionFailure() << "an edge is listed twice";
  // Vertex neighbours: exactly the edges, seen from both ends.
  if (hull.vertexNeighbours.count != 4 * (vertexCount + 2 * edgeCount)) {
    return ::testing::AssertionFailure() << "neighbour table size " << hull.vertexNeighbours.count;
  }
  std::set<std::pair<int32_t, int32_t>> neighbourPairs;
  for (int32_t v = 0; v < vertexCount; ++v) {
    const int32_t* list = hull.GetNeighbours(v);
    for (int32_t i = 0; i < hull.GetNeighbourCount(v); ++i) {
      if (!neighbourPairs.insert({v, list[i]}).second) return ::testing::AssertionFailure() << "repeated neighbour";
    }
  }
  for (const auto& [a, b] : neighbourPairs) {
    if (neighbourPairs.count({b, a}) == 0)
      return ::testing::AssertionFailure() << a << " lists " << b << " but not back";
    if (undirected.count({std::min(a, b), std::max(a, b)}) == 0)
      return ::testing::AssertionFailure() << "neighbour without edge";
  }
  if (static_cast<int32_t>(neighbourPairs.size()) != 2 * edgeCount)
    return ::testing::AssertionFailure() << "missing neighbours";
  return ::testing::AssertionSuccess();
}

// The box that stands in for a hull that could not be built: the points' box with every
// half extent raised to at least 0.04 (a unit cube for no points at all).
::testing::AssertionResult IsFallbackBox(const ConvexHull& hull, const Cloud& points) {
  AABB expected;
  if (points.empty()) {
    expected.extent = Vec3(0.5f, 0.5f, 0.5f);
  } else {
    expected.centre = Vec3(points[0].x, points[0].y, points[0].z);
    for (const Vec3& p : points) expected.ExpandToInclude(p);
    for (int axis = 0; axis < 3; ++axis) expected.extent[axis] = std::fmax(expected.extent[axis], 0.04f);
  }
  if (hull.isAxisAlignedBox != 1) return ::testing::AssertionFailure() << "the fallback is an axis-aligned box";
  if (hull.GetVertexCount() != 8 || hull.GetFaceCount() != 6 || hull.GetEdgeCount() != 12) {
    return ::testing::AssertionFailure() << "not a box";
  }
  // the stored box comes back from the corners, so it matches the requested one to rounding
  const float rounding = 1e-6f * (1.0f + LargestCoordinate(points));
  if (!VecNear(hull.box.centre, expected.centre, rounding) || !VecNear(hull.box.extent, expected.extent, rounding)) {
    return ::testing::AssertionFailure() << "box " << hull.box << " instead of " << expected;
  }
  ConvexPtr reference(CollisionObjectConvex::CreateNew());
  reference->InitialiseAsABox(expected);
  for (int32_t v = 0; v < 8; ++v) {
    if (hull.vertices[v] != reference->hull->vertices[v]) return ::testing::AssertionFailure() << "vertex " << v;
  }
  return ::testing::AssertionSuccess();
}

// ---- clouds -------------------------------------------------------------------------------

Cloud CubeCorners(float half) {
  Cloud points;
  for (int i = 0; i < 8; ++i) {
    points.push_back(Vec3((i & 1) ? half : -half, (i & 2) ? half : -half, (i & 4) ? half : -half));
  }
  return points;
}

Cloud WithNoise(Cloud points, std::mt19937& generator, float noise) {
  std::uniform_real_distribution<float> offset(-noise, noise);
  for (Vec3& p : points) p += DrawVec3(offset, generator);
  return points;
}

Cloud Moved(Cloud points, const Vec3& offset) {
  for (Vec3& p : points) p += offset;
  return points;
}

Cloud Scaled(Cloud points, float scale) {
  for (Vec3& p : points) p *= scale;
  return points;
}

// Points in the square [-1, 1]² of a plane through the origin with normal n, lifted off
// the plane by up to `thickness`.
Cloud NearlyPlanar(std::mt19937& generator, int count, const Vec3& n, float thickness) {
  const Mat33 basis = BasisFromNormal(GetNormalised(n));
  std::uniform_real_distribution<float> inPlane(-1.0f, 1.0f);
  std::uniform_real_distribution<float> lift(0.0f, 1.0f);
  Cloud points;
  for (int i = 0; i < count; ++i) {
    const float u = inPlane(generator);
    const float v = inPlane(generator);
    const float height = lift(generator) * thickness;
    points.push_back(basis.row[0] * u + basis.row[1] * v + basis.row[2] * height);
  }
  return points;
}

Cloud Grid(int side) {
  Cloud points;
  for (int x = 0; x < side; ++x) {
    for (int y = 0; y < side; ++y) {
      for (int z = 0; z < side; ++z)
        points.push_back(Vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)));
    }
  }
  return points;
}

Cloud Repeated(const Cloud& points, int times) {
  Cloud repeated;
  for (int t = 0; t < times; ++t) repeated.insert(repeated.end(), points.begin(), points.end());
  return repeated;
}

struct CloudCase {
  std::string name;
  Cloud points;
  bool mayFallBack = false;
};

std::vector<CloudCase> BuildableClouds() {
  std::mt19937 generator(12345);
  std::vector<CloudCase> cases;
  for (int count : {4, 5, 7, 12, 50, 500, 5000}) {
    cases.push_back({"cube of " + std::to_string(count), RandomInCube(generator, count, 1.0f)});
  }
  for (int count : {6, 30, 300, 3000})
    cases.push_back({"sphere of " + std::to_string(count), OnSphere(generator, count, 2.0f)});
  cases.push_back({"cube corners", CubeCorners(1.0f)});
  for (float noise : {1e-2f, 1e-3f, 1e-5f, 1e-7f}) {
    for (int seed = 0; seed < 3; ++seed) {
      cases.push_back(
          {"cube corners with noise " + std::to_string(noise), WithNoise(CubeCorners(1.0f), generator, noise)});
    }
  }
  cases.push_back({"grid 3x3x3", Grid(3)});
  cases.push_back({"grid 6x6x6", Grid(6)});
  cases.push_back({"cube corners and a cloud inside", [&] {
                     Cloud points = RandomInCube(generator, 200, 0.999f);
                     Cloud corners = CubeCorners(1.0f);
                     points.insert(points.begin() + 57, corners.begin(), corners.end());
                     return points;
                   }()});
  for (float thickness : {0.3f, 0.15f, 0.1f, 0.05f, 1e-2f, 1e-4f, 1e-7f, 0.0f}) {
    cases.push_back(
        {"planar thickness " + std::to_string(thickness), NearlyPlanar(generator, 60, Vec3(0, 0, 1), thickness)});
    cases.push_back({"tilted planar thickness " + std::to_string(thickness),
                     NearlyPlanar(generator, 60, Vec3(1, 2, -0.5f), thickness)});
  }
  // Regular polygons and prisms over them: flat caps of up to 100 points, some beyond the
  // number of corners a face may have.
  for (int sides : {8, 31, 32, 100}) {
    Cloud circle, prism;
    for (int i = 0; i < sides; ++i) {
      const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
      circle.push_back(Vec3(std::cos(angle), 0, std::sin(angle)));
      prism.push_back(Vec3(std::cos(angle), 1, std::sin(angle)));
      prism.push_back(Vec3(std::cos(angle), -1, std::sin(angle)));
    }
    cases.push_back({"circle of " + std::to_string(sides), circle});
    cases.push_back({"prism over " + std::to_string(sides) + " sides", prism});
  }
  cases.push_back({"flat square corners", {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}});
  cases.push_back({"triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}});
  cases.push_back({"duplicated cloud", Repeated(RandomInCube(generator, 40, 1.0f), 3)});
  cases.push_back({"duplicated corners", Repeated(CubeCorners(0.5f), 4)});
  cases.push_back({"tetrahedron with repeats", Repeated({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 5)});
  cases.push_back({"needle", [&] {
                     Cloud points = RandomInCube(generator, 100, 1.0f);
                     for (Vec3& p : points) p.x *= 20.0f;
                     return points;
                   }()});
  cases.push_back({"two close parallel layers", [&] {
                     Cloud points = NearlyPlanar(generator, 40, Vec3(0, 1, 0), 0.0f);
                     const Cloud upper = Moved(points, Vec3(0, 0.001f, 0));
                     points.insert(points.end(), upper.begin(), upper.end());
                     return points;
                   }()});
  const Cloud unit = RandomInCube(generator, 100, 0.5f);
  for (float offset : {10.0f, 1000.0f}) {
    cases.push_back({"cloud at offset " + std::to_string(offset), Moved(unit, Vec3(offset, -offset, 0.5f * offset))});
  }
  // At 1e5 single precision resolves 0.008, a third of the plane tolerance of a unit cloud:
  // the builder may give up, and then the box must stand in for it.
  cases.push_back({"cloud at offset 1e5", Moved(unit, Vec3(1e5f, -1e5f, 5e4f)), true});
  for (float scale : {1e-3f, 1e4f}) cases.push_back({"cloud scaled " + std::to_string(scale), Scaled(unit, scale)});
  return cases;
}

TEST(HullBuilderTest, CloudsGiveValidClosedConvexHulls) {
  for (const CloudCase& c : BuildableClouds()) {
    BuiltHull built = BuildFrom(c.points);
    ASSERT_NE(built.shape->hull, nullptr) << c.name;
    if (!built.built) {
      if (!c.mayFallBack) ADD_FAILURE() << c.name << " fell back to a box";
      EXPECT_TRUE(IsFallbackBox(*built.shape->hull, c.points)) << c.name;
      continue;
    }
    EXPECT_TRUE(IsValidHull(*built.shape->hull, c.points)) << c.name;
  }
}

// Many clouds of random kind, size, place and orientation; each must give a valid hull.
TEST(HullBuilderTest, RandomCloudSweepGivesValidHulls) {
  std::mt19937 generator(777);
  std::uniform_int_distribution<int> kind(0, 5);
  std::uniform_int_distribution<int> count(4, 1500);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int trial = 0; trial < 150; ++trial) {
    const int n = count(generator);
    Cloud points;
    switch (kind(generator)) {
      case 0:
        points = RandomInCube(generator, n, 1.0f);
        break;
      case 1:
        points = OnSphere(generator, n, 1.0f);
        break;
      case 2: {  // thin slabs, most of them very thin
        const float nx = unit(generator);
        const Vec3 normal(nx, unit(generator), 0.1f);
        const float thickness = unit(generator);
        points = NearlyPlanar(generator, n, normal, 0.2f * thickness * thickness);
        break;
      }
      case 3: {  // repeated cube corners with mostly small noise
        const float noise = unit(generator);
        points = WithNoise(Repeated(CubeCorners(1.0f), 1 + n % 4), generator, 0.05f * noise * noise);
        break;
      }
      case 4: {  // a flattened, stretched ball
        points = OnSphere(generator, n, 1.0f);
        const float stretchX = 1.0f + 4.0f * unit(generator);
        const Vec3 stretch(stretchX, 0.05f + unit(generator), 1.0f);
        for (Vec3& p : points) p = Vec3(p.x * stretch.x, p.y * stretch.y, p.z * stretch.z);
        break;
      }
      default: {  // a cube's surface, sampled, with points inside
        points = RandomInCube(generator, n, 1.0f);
        for (size_t i = 0; i < points.size(); i += 2) points[i][static_cast<int>(i % 3)] = (i % 4 == 0) ? 1.0f : -1.0f;
        break;
      }
    }
    const Vec3 axis = DrawVec3(unit, generator) - Vec3(0.5f, 0.5f, 0.5f);
    const Mat33 turn = FromAxisAngle(GetNormalised(axis), 6.0f * unit(generator));
    const float scale = std::pow(10.0f, 4.0f * unit(generator) - 2.0f);
    const Vec3 offset = (DrawVec3(unit, generator) - Vec3(0.5f, 0.5f, 0.5f)) * (20.0f * scale);
    for (Vec3& p : points) p = Rotate(p, turn) * scale + offset;
    BuiltHull built = BuildFrom(points);
    ASSERT_TRUE(built.built) << "trial " << trial;
    ASSERT_TRUE(IsValidHull(*built.shape->hull, points))
        << "trial " << trial << ": " << points.size() << " points, extent " << LargestExtent(points);
  }
}

TEST(HullBuilderTest, CloudsWithoutVolumeFallBackToTheBoxAroundThem) {
  std::mt19937 generator(7);
  std::vector<CloudCase> cases = {
      {"no points", {}},
      {"one point", {{1, 2, 3}}},
      {"equal points", Repeated({{-4, 0.5f, 2}}, 10)},
      {"two points", {{0, 0, 0}, {1, 2, 3}}},
      {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {-3, -3, -3}, {0.5f, 0.5f, 0.5f}}},
  };
  // within 4% of the cloud's extent of one line counts as a line
  Cloud nearlyCollinear;
  std::uniform_real_distribution<float> along(-5.0f, 5.0f);
  std::uniform_real_distribution<float> across(-0.1f, 0.1f);
  for (int i = 0; i < 50; ++i) {
    const float x = along(generator);
    const float y = across(generator);
    nearlyCollinear.push_back(Vec3(x, y, across(generator)));
  }
  cases.push_back({"nearly collinear", nearlyCollinear});
  for (const CloudCase& c : cases) {
    BuiltHull built = BuildFrom(c.points);
    EXPECT_FALSE(built.built) << c.name;
    ASSERT_NE(built.shape->hull, nullptr);
    EXPECT_TRUE(IsFallbackBox(*built.shape->hull, c.points)) << c.name;
  }
  // A negative count is no points at all.
  ConvexPtr shape(CollisionObjectConvex::CreateNew());
  const Vec3 ignored(5, 5, 5);
  EXPECT_FALSE(shape->InitialiseFromPointList(&ignored, -3));
  EXPECT_TRUE(IsFallbackBox(*shape->hull, {}));
}

// Faces that are one plane come out as one face: the corners of a box give the box.
TEST(HullBuilderTest, BoxCornersGiveTheBoxWithItsMassProperties) {
  AABB box;
  box.centre = Vec3(1, -2, 0.5f);
  box.extent = Vec3(1, 2, 3);
  ConvexPtr reference(CollisionObjectConvex::CreateNew());
  ASSERT_TRUE(reference->InitialiseAsABox(box));
  Cloud corners(reference->hull->vertices.begin(), reference->hull->vertices.end());
  std::reverse(corners.begin(), corners.end());
  BuiltHull built = BuildFrom(corners);
  ASSERT_TRUE(built.built);
  const ConvexHull& hull = *built.shape->hull;
  ASSERT_TRUE(IsValidHull(hull, corners));
  EXPECT_EQ(hull.GetVertexCount(), 8);
  ASSERT_EQ(hull.GetFaceCount(), 6);
  std::set<std::pair<int, int>> normals;  // (axis, sign) of each face normal
  for (int32_t f = 0; f < 6; ++f) {
    EXPECT_EQ(hull.GetFace(f).vertexCount, 4);
    const Vec3& n = hull.GetFace(f).normal;
    const int axis = DominantAxis(n);
    EXPECT_NEAR(std::fabs(n[axis]), 1.0f, 1e-5f);
    normals.insert({axis, n[axis] > 0 ? 1 : -1});
  }
  EXPECT_EQ(normals.size(), 6u);
  for (const Vec3& corner : corners) {
    EXPECT_TRUE(std::any_of(hull.vertices.begin(), hull.vertices.end(), [&](const Vec3& v) {
      return VecNear(v, corner, 1e-5f);
    })) << corner;
  }

  float boxMass = 0, hullMass = 0;
  Vec3 boxCentre, hullCentre;
  Mat33 boxInertia, hullInertia;
  reference->CalculateMass(2.5f, boxMass, boxCentre, boxInertia);
  built.shape->CalculateMass(2.5f, hullMass, hullCentre, hullInertia);
  EXPECT_NEAR(hullMass, 120.0f, 1e-3f);
  EXPECT_NEAR(hullMass, boxMass, 1e-3f);
  EXPECT_TRUE(VecNear(hullCentre, box.centre, 1e-4f));
  EXPECT_TRUE(MatNear(hullInertia, boxInertia, 1e-2f)) << hullInertia << " vs " << boxInertia;
  EXPECT_TRUE(MatNear(hullInertia, Mat33::Diagonal(120.0f * 52 / 12, 120.0f * 40 / 12, 120.0f * 20 / 12), 1e-2f));
}

// Many points on a sphere: the hull is inscribed, so its mass falls a little short of the
// ball's, and its inertia stays close to 2/5 m r² on every axis.
TEST(HullBuilderTest, HullOfASphereHasNearlyTheBallsMassProperties) {
  std::mt19937 generator(99);
  const Cloud points = Moved(OnSphere(generator, 2000, 1.5f), Vec3(3, 0, -1));
  BuiltHull built = BuildFrom(points);
  ASSERT_TRUE(built.built);
  float mass = 0;
  Vec3 centre;
  Mat33 inertia;
  built.shape->CalculateMass(1.0f, mass, centre, inertia);
  const float ballMass = 4.18879f * 1.5f * 1.5f * 1.5f;
  EXPECT_LT(mass, ballMass);
  EXPECT_GT(mass, 0.85f * ballMass);
  EXPECT_TRUE(VecNear(centre, Vec3(3, 0, -1), 0.03f));
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(inertia.row[axis][axis] / (mass * 1.5f * 1.5f), 0.4f, 0.03f);
    EXPECT_NEAR(inertia.row[axis][(axis + 1) % 3] / (mass * 1.5f * 1.5f), 0.0f, 0.01f);
  }
}

// Moving the cloud moves the centre of mass and nothing else: the inertia about the centre
// must not pick up the offset.
TEST(HullBuilderTest, MassPropertiesDoNotDependOnWhereTheCloudIs) {
  std::mt19937 generator(5);
  const Cloud points = RandomInCube(generator, 80, 1.0f);
  BuiltHull here = BuildFrom(points);
  BuiltHull there = BuildFrom(Moved(points, Vec3(30, -20, 10)));
  ASSERT_TRUE(here.built && there.built);
  float massHere = 0, massThere = 0;
  Vec3 centreHere, centreThere;
  Mat33 inertiaHere, inertiaThere;
  here.shape->CalculateMass(1.0f, massHere, centreHere, inertiaHere);
  there.shape->CalculateMass(1.0f, massThere, centreThere, inertiaThere);
  EXPECT_NEAR(massThere, massHere, 2e-3f * massHere);
  EXPECT_TRUE(VecNear(centreThere, centreHere + Vec3(30, -20, 10), 1e-3f));
  EXPECT_TRUE(MatNear(inertiaThere, inertiaHere, 1e-3f * inertiaHere.row[0].x))
      << inertiaThere << " vs " << inertiaHere;
}

// A plane of points is not rejected as flat: it is thickened into a slab along its normal,
// a quarter of the way to 7.5% of its extent.
TEST(HullBuilderTest, PlanarPointsAreThickenedIntoASlab) {
  const Cloud square = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0.2f, 0.3f, 0}};
  BuiltHull built = BuildFrom(square);
  ASSERT_TRUE(built.built);
  AABB bounds;
  built.shape->CalculateBoundingBox(bounds);
  EXPECT_TRUE(VecNear(bounds.extent, Vec3(1, 1, 0.075f * 2 * 0.25f * 0.5f), 1e-5f)) << bounds;
  EXPECT_TRUE(VecNear(bounds.centre, Vec3(), 1e-6f));
  EXPECT_EQ(built.shape->hull->GetVertexCount(), 8);
  EXPECT_EQ(built.shape->hull->GetFaceCount(), 6);
  float mass = 0;
  Vec3 centre;
  Mat33 inertia;
  built.shape->CalculateMass(1.0f, mass, centre, inertia);
  EXPECT_NEAR(mass, 4.0f * 0.0375f, 1e-5f);
}

// The generator is reseeded for every cloud, so the same points always give the same
// shape, byte for byte, whatever drew from the generator in between.
TEST(HullBuilderTest, IdenticalInputsGiveIdenticalShapes) {
  auto sameBytes = [](const auto& a, const auto& b) {
    return a.count == b.count && std::memcmp(a.data, b.data, sizeof(*a.data) * static_cast<size_t>(a.count)) == 0;
  };
  std::mt19937 generator(2024);
  for (const Cloud& points :
       {RandomInCube(generator, 300, 1.0f), WithNoise(CubeCorners(1.0f), generator, 1e-6f),
        NearlyPlanar(generator, 100, Vec3(0.3f, 1, 0.2f), 1e-6f), OnSphere(generator, 500, 1.0f)}) {
    BuiltHull first = BuildFrom(points);
    for (int i = 0; i < 17; ++i) NextRandom();
    BuiltHull second = BuildFrom(points);
    EXPECT_EQ(first.built, second.built);
    const ConvexHull& a = *first.shape->hull;
    const ConvexHull& b = *second.shape->hull;
    EXPECT_TRUE(sameBytes(a.vertices, b.vertices));
    EXPECT_TRUE(sameBytes(a.faceOffsets, b.faceOffsets));
    EXPECT_TRUE(sameBytes(a.faceData, b.faceData));
    EXPECT_TRUE(sameBytes(a.edges, b.edges));
    EXPECT_TRUE(sameBytes(a.vertexNeighbourOffsets, b.vertexNeighbourOffsets));
    EXPECT_TRUE(sameBytes(a.vertexNeighbours, b.vertexNeighbours));
    EXPECT_EQ(std::memcmp(&a.centre, &b.centre, sizeof(Vec3)), 0);
  }
}

// Building reseeds the generator the world update also draws from, with 0, even for an
// empty list; a hull found without jitter draws nothing after that.
TEST(HullBuilderTest, BuildingLeavesTheSharedGeneratorJustReseededWithZero) {
  SeedRandom(0);
  const uint32_t firstAfterSeedZero = NextRandom();
  for (const Cloud& points : {CubeCorners(1.0f), Cloud{}}) {
    SeedRandom(12345);
    for (int i = 0; i < 5; ++i) NextRandom();
    BuiltHull built = BuildFrom(points);
    EXPECT_EQ(built.built, !points.empty());
    EXPECT_EQ(NextRandom(), firstAfterSeedZero) << points.size() << " points";
  }
}

// ---- one attempt of the builder -------------------------------------------------------------

TEST(HullAttemptTest, DegenerateCloudsFailWithoutAskingForARetry) {
  const std::vector<CloudCase> cases = {
      {"one point", {{1, 1, 1}}},
      {"equal points", Repeated({{1, 1, 1}}, 4)},
      {"collinear", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}},
      {"third point too near the line", {{0, 0, 0}, {10, 0, 0}, {5, 0.39f, 0}, {2, 0, 0.1f}}},
  };
  for (const CloudCase& c : cases) {
    HullResult result;
    result.needsJitter = 1;
    result.needsLessMerging = 1;
    EXPECT_FALSE(
        BuildHull(c.points.data(), static_cast<int32_t>(c.points.size()), 0.0f, 0.125f, kHullCornerLimit, result))
        << c.name;
    EXPECT_EQ(result.needsJitter, 0) << c.name;
    EXPECT_EQ(result.needsLessMerging, 0) << c.name;
    EXPECT_EQ(result.GetFaceCount(), 0) << c.name;
  }
  // just outside the line's 4% band is enough for a hull
  const Cloud wideEnough = {{0, 0, 0}, {10, 0, 0}, {5, 0.41f, 0}, {2, 0, 0.45f}};
  HullResult result;
  EXPECT_TRUE(BuildHull(wideEnough.data(), 4, 0.0f, 0.125f, kHullCornerLimit, result));
}

// A face that merging made larger than the corner limit is refused, asking for less merging.
TEST(HullAttemptTest, FacesAboveTheCornerLimitAskForLessMerging) {
  const Cloud corners = CubeCorners(1.0f);
  HullResult result;
  EXPECT_FALSE(BuildHull(corners.data(), 8, 0.0f, 0.125f, 3, result));
  EXPECT_EQ(result.needsLessMerging, 1);
  EXPECT_EQ(result.needsJitter, 0);
  EXPECT_TRUE(BuildHull(corners.data(), 8, 0.0f, 0.125f, 4, result));
  EXPECT_EQ(result.needsLessMerging, 0);
  EXPECT_EQ(result.GetFaceCount(), 6);
  // without merging every face stays a triangle
  EXPECT_TRUE(BuildHull(corners.data(), 8, 0.0f, 0.0f, 3, result));
  EXPECT_EQ(result.GetFaceCount(), 12);
}

// Jitter moves every point by at most jitter × extent per axis and is drawn from the shared
// generator, so reseeding replays it.
TEST(HullAttemptTest, JitterIsBoundedAndReplayedAfterReseeding) {
  const Cloud corners = CubeCorners(1.0f);
  constexpr float kJitter = 0.01f;
  SeedRandom(3);
  HullResult first;
  ASSERT_TRUE(BuildHull(corners.data(), 8, kJitter, 0.0f, kHullCornerLimit, first));
  SeedRandom(3);
  HullResult second;
  ASSERT_TRUE(BuildHull(corners.data(), 8, kJitter, 0.0f, kHullCornerLimit, second));
  ASSERT_EQ(first.GetVertexCount(), 8);
  ASSERT_EQ(second.GetVertexCount(), 8);
  bool moved = false;
  for (int32_t v = 0; v < 8; ++v) {
    EXPECT_EQ(first.vertices[v], second.vertices[v]);
    // vertices come in the order of the input points they were made from
    EXPECT_TRUE(VecNear(first.vertices[v], corners[v], kJitter * 2.0f));
    moved = moved || first.vertices[v] != corners[v];
  }
  EXPECT_TRUE(moved);
  // without jitter the generator is left alone
  SeedRandom(11);
  HullResult still;
  ASSERT_TRUE(BuildHull(corners.data(), 8, 0.0f, 0.125f, kHullCornerLimit, still));
  const uint32_t next = NextRandom();
  SeedRandom(11);
  EXPECT_EQ(NextRandom(), next);
}

}  // namespace
}  // namespace ZO
