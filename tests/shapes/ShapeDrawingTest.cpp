// What the shapes draw through the debug drawing sink: outlines on the shape's surface, placed by
// the frame they are drawn in, and surfaces that close around the solid's own volume.
#include "foundation/DebugDraw.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"
#include "support/MathPrinters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace ZO {
namespace {

struct DrawnLine {
  Vec3 from;
  Vec3 to;
  uint32_t colour;
};
struct DrawnTriangle {
  Vec3 corner[3];
  uint32_t colour;
};

// A sink that keeps everything drawn; installed for the test's life, removed after it.
class ShapeDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override { Install(true, true); }
  void TearDown() override { SetDebugDrawSink(DebugDrawSink()); }

  void Install(bool withLines, bool withTriangles) {
    DebugDrawSink sink;
    if (withLines) {
      sink.line = [](const Vec3& from, const Vec3& to, uint32_t colour, const DebugDrawChannel& channel) {
        static_cast<ShapeDrawingTest*>(channel.userData)->lines.push_back({from, to, colour});
      };
    }
    if (withTriangles) {
      sink.triangle = [](const Vec3& a, const Vec3& b, const Vec3& c, uint32_t colour, const DebugDrawChannel& channel) {
        static_cast<ShapeDrawingTest*>(channel.userData)->triangles.push_back({{a, b, c}, colour});
      };
    }
    sink.lineChannel.userData = sink.triangleChannel.userData = this;
    SetDebugDrawSink(sink);
  }

  std::vector<DrawnLine> lines;
  std::vector<DrawnTriangle> triangles;
};

// A frame turned about a slanted axis and moved off the origin, so that a shape drawn in its own
// space instead would be seen at once.
Frame SomeFrame() { return Frame{FromAxisAngle(GetNormalised(Vec3(1, 2, 3)), 0.7f), Vec3(4, -2, 1)}; }

using PointKey = std::tuple<float, float, float>;
PointKey Key(const Vec3& p) { return {p.x, p.y, p.z}; }

// The surface is closed when every edge of every triangle is met by the reverse edge of another
// (points compared exactly: neighbouring triangles must share their corners bit for bit), and
// then the triangles' signed volume is the volume they enclose, positive when they face out.
::testing::AssertionResult ClosedSurface(const std::vector<DrawnTriangle>& triangles) {
  std::multiset<std::pair<PointKey, PointKey>> edges;
  for (const DrawnTriangle& t : triangles) {
    for (int i = 0; i < 3; ++i) edges.insert({Key(t.corner[i]), Key(t.corner[(i + 1) % 3])});
  }
  for (const auto& [from, to] : edges) {
    if (edges.count({to, from}) != edges.count({from, to})) return ::testing::AssertionFailure() << "an edge has no partner";
  }
  return ::testing::AssertionSuccess();
}

double EnclosedVolume(const std::vector<DrawnTriangle>& triangles, const Vec3& inside) {
  double volume = 0.0;
  for (const DrawnTriangle& t : triangles) {
    const Vec3 a = t.corner[0] - inside, b = t.corner[1] - inside, c = t.corner[2] - inside;
    volume += static_cast<double>(Dot(a, Cross(b, c))) / 6.0;
  }
  return volume;
}

float DistanceToSegment(const Vec3& p, const Vec3& a, const Vec3& b) {
  const Vec3 ab = b - a;
  const float t = std::clamp(Dot(p - a, ab) / LengthSquared(ab), 0.0f, 1.0f);
  return Length(p - (a + ab * t));
}

// Signed distance of a local point from a cylinder's surface (negative inside).
float CylinderSurfaceDistance(const Vec3& p, const Vec3& a, const Vec3& b, float radius) {
  const Vec3 axis = GetNormalised(b - a);
  const float along = Dot(p - a, axis);
  const float across = Length((p - a) - axis * along);
  const float length = Length(b - a);
  const float outside = std::max(across - radius, std::max(-along, along - length));
  return outside;
}

struct RoundCase {
  std::string name;
  std::function<CollisionObjectSimple*()> make;
  std::function<float(const Vec3&)> surfaceDistance;  // in the shape's space, 0 on its surface
  int outlineLines;
  // The drawn surface is inscribed: every corner lies on the surface and the flat triangles
  // between them cut inside it, so the enclosed volume is a little below the solid's.
  double smallestVolumeShare;
};

// 24 segments around each circle: a chord spans 15 degrees, so the drawn surface falls short of
// a round one by at most 1 - cos 7.5 deg (0.86 %) of the radius across and as much along the
// profile, which loses under 5 % of a ball's volume and the polygon-to-circle ratio
// 24 sin(15 deg) / (2 pi) = 98.86 % of a cylinder's.
const double kCylinderVolumeShare = 24.0 * std::sin(2.0 * 3.14159265358979 / 24.0) / (2.0 * 3.14159265358979);

std::vector<RoundCase> RoundCases() {
  return {
      {"sphere", [] { auto* s = CollisionObjectSphere::CreateNew(); s->Initialise(Vec3(0.5f, -1, 2), 0.75f); return s; },
       [](const Vec3& p) { return Length(p - Vec3(0.5f, -1, 2)) - 0.75f; }, 72, 0.95},
      {"capsule", [] { auto* c = CollisionObjectCapsule::CreateNew(); c->Initialise(Vec3(0, -1, 0), Vec3(1, 1, 0.5f), 0.4f); return c; },
       [](const Vec3& p) { return DistanceToSegment(p, Vec3(0, -1, 0), Vec3(1, 1, 0.5f)) - 0.4f; }, 100, 0.95},
      {"cylinder", [] { auto* c = CollisionObjectCylinder::CreateNew(); c->Initialise(Vec3(1, 0, 0), Vec3(1, 0, 3), 0.6f); return c; },
       [](const Vec3& p) { return CylinderSurfaceDistance(p, Vec3(1, 0, 0), Vec3(1, 0, 3), 0.6f); }, 52, kCylinderVolumeShare},
  };
}

TEST_F(ShapeDrawingTest, RoundShapesDrawTheirOutlineOnTheirSurfaceAndASurfaceClosedAroundTheirVolume) {
  const Frame frame = SomeFrame();
  for (const RoundCase& c : RoundCases()) {
    SCOPED_TRACE(c.name);
    lines.clear();
    triangles.clear();
    CollisionObjectSimple* shape = c.make();
    shape->Render(frame);

    EXPECT_EQ(static_cast<int>(lines.size()), c.outlineLines);
    // 2e-6 of the sizes: float rounding of the frame and the circle's sines
    constexpr float kOnSurface = 2e-5f;
    for (const DrawnLine& line : lines) {
      EXPECT_EQ(line.colour, kDebugColourShape);
      EXPECT_NEAR(c.surfaceDistance(InverseTransformPoint(line.from, frame)), 0.0f, kOnSurface) << line.from;
      EXPECT_NEAR(c.surfaceDistance(InverseTransformPoint(line.to, frame)), 0.0f, kOnSurface) << line.to;
    }
    ASSERT_FALSE(triangles.empty());
    for (const DrawnTriangle& t : triangles) {
      for (const Vec3& corner : t.corner) EXPECT_NEAR(c.surfaceDistance(InverseTransformPoint(corner, frame)), 0.0f, kOnSurface);
    }
    EXPECT_TRUE(ClosedSurface(triangles));
    float mass;
    Vec3 centre;
    Mat33 inertia;
    shape->CalculateMass(1.0f, mass, centre, inertia);  // density 1: the mass is the volume
    const double volume = EnclosedVolume(triangles, TransformPoint(centre, frame));
    EXPECT_LT(volume, mass) << "an inscribed surface encloses less than the solid";
    EXPECT_GT(volume, c.smallestVolumeShare * mass * (1.0 - 1e-5));
    shape->Release();
  }
}

TEST_F(ShapeDrawingTest, ABoxDrawsItsTwelveEdgesBetweenItsCornersAndItsSixFacesOutwards) {
  const Vec3 half(0.5f, 1.0f, 1.5f);
  const Vec3 middle(1, 0, -1);
  CollisionObjectConvex* box = CollisionObjectConvex::CreateNew();
  ASSERT_TRUE(box->InitialiseAsABox(AABB{middle, half}));
  const Frame frame = SomeFrame();
  box->Render(frame);

  ASSERT_EQ(lines.size(), 12u);
  std::map<PointKey, int> edgesAtCorner;
  for (const DrawnLine& line : lines) {
    const Vec3 from = InverseTransformPoint(line.from, frame) - middle;
    const Vec3 to = InverseTransformPoint(line.to, frame) - middle;
    // a corner has every coordinate at plus or minus the half extent
    for (const Vec3& p : {from, to}) {
      for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(std::fabs(p[axis]), half[axis], 1e-5f) << p;
      ++edgesAtCorner[Key(Vec3(p.x > 0 ? 1.f : -1.f, p.y > 0 ? 1.f : -1.f, p.z > 0 ? 1.f : -1.f))];
    }
    // an edge runs along one axis, the full size of the box
    const Vec3 along = Abs(to - from);
    const int axis = DominantAxis(along);
    EXPECT_NEAR(along[axis], 2.0f * half[axis], 1e-5f);
    EXPECT_NEAR(Length(along), along[axis], 1e-5f);
  }
  EXPECT_EQ(edgesAtCorner.size(), 8u);
  for (const auto& [corner, count] : edgesAtCorner) EXPECT_EQ(count, 3);

  EXPECT_EQ(triangles.size(), 12u);
  EXPECT_TRUE(ClosedSurface(triangles));
  EXPECT_NEAR(EnclosedVolume(triangles, TransformPoint(middle, frame)), 8.0 * half.x * half.y * half.z, 1e-4);
  box->Release();
}

TEST_F(ShapeDrawingTest, AHullDrawsEachEdgeOnceAndAClosedSurfaceOfItsVolume) {
  const Vec3 points[] = {{-0.5f, 0, -0.4f}, {0.6f, 0, -0.3f}, {0, 0, 0.6f}, {0.1f, 0.5f, 0}, {0, -0.4f, 0.1f}, {-0.2f, 0.2f, 0.3f}};
  CollisionObjectConvex* hull = CollisionObjectConvex::CreateNew();
  ASSERT_TRUE(hull->InitialiseFromPointList(points, 6));
  const Frame frame = SomeFrame();
  hull->Render(frame);

  // Euler's formula for a convex polyhedron: corners - edges + faces = 2.
  std::set<PointKey> corners;
  std::set<std::pair<PointKey, PointKey>> undirected;
  for (const DrawnLine& line : lines) {
    corners.insert(Key(line.from));
    corners.insert(Key(line.to));
    undirected.insert(std::minmax(Key(line.from), Key(line.to)));
  }
  EXPECT_EQ(undirected.size(), lines.size()) << "an edge was drawn twice";
  EXPECT_EQ(static_cast<int>(corners.size()) - static_cast<int>(lines.size()) + hull->hull->GetFaceCount(), 2);
  EXPECT_TRUE(ClosedSurface(triangles));
  float mass;
  Vec3 centre;
  Mat33 inertia;
  hull->CalculateMass(1.0f, mass, centre, inertia);
  EXPECT_NEAR(EnclosedVolume(triangles, TransformPoint(centre, frame)), mass, 1e-5 * 1.0);
  hull->Release();
}

TEST_F(ShapeDrawingTest, LineListsAndCombosDrawEveryPartInTheFrameGiven) {
  const Frame frame = SomeFrame();
  CollisionObjectLineList* list = CollisionObjectLineList::CreateNew();
  const LineSegment segments[] = {{Vec3(0, 0, 0), Vec3(0, -1, 0)}, {Vec3(1, 0, 0), Vec3(1, -2, 0.5f)}};
  list->Initialise(segments, 2);
  list->Render(frame);
  ASSERT_EQ(lines.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(lines[i].colour, kDebugColourLineList);
    EXPECT_EQ(lines[i].from, TransformPoint(segments[i].start, frame));
    EXPECT_EQ(lines[i].to, TransformPoint(segments[i].end, frame));
  }
  EXPECT_TRUE(triangles.empty()) << "a line list has no surface";

  // A combo of a box and the line list draws both, each in the combo's frame.
  lines.clear();
  CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
  ASSERT_TRUE(combo->InitialiseAsABox(AABB{Vec3(0, 0, 0), Vec3(1, 1, 1)}));
  combo->AddCollisionObject(list);
  combo->Render(frame);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const DrawnLine& l) { return l.colour == kDebugColourShape; }), 12);
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const DrawnLine& l) { return l.colour == kDebugColourLineList; }), 2);
  EXPECT_EQ(triangles.size(), 12u);
  for (const DrawnTriangle& t : triangles) {
    for (const Vec3& corner : t.corner) EXPECT_NEAR(MaxMagnitude(InverseTransformPoint(corner, frame)), 1.0f, 1e-5f);
  }
  combo->Release();
  list->Release();
}

TEST_F(ShapeDrawingTest, AMeshDrawsEveryPolygonsEdgesInItsOwnSpace) {
  // Two triangles and a square over one row of vertices.
  CollisionObjectAABBMesh* mesh = CollisionObjectAABBMesh::CreateNew();
  ASSERT_TRUE(mesh->Initialise(6, 4, 16));
  const Vec3 vertices[] = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {1, 0, 1}, {2, 0, 0}, {2, 0, 1}};
  for (const Vec3& v : vertices) mesh->AddVertex(v);
  const int32_t first[] = {0, 2, 1}, second[] = {1, 2, 3}, square[] = {1, 3, 5, 4};
  mesh->AddPolygon(3, first, 0);
  mesh->AddPolygon(3, second, 0);
  mesh->AddPolygon(4, square, 0);
  mesh->FinishedAddingGeometry();
  mesh->Render(SomeFrame());
  EXPECT_TRUE(lines.empty()) << "the mesh's own Render draws nothing";

  mesh->RenderEdges();
  ASSERT_EQ(lines.size(), 3u + 3u + 4u);
  std::multiset<std::pair<PointKey, PointKey>> drawn;
  for (const DrawnLine& line : lines) {
    EXPECT_EQ(line.colour, kDebugColourMeshEdge);
    drawn.insert({Key(line.from), Key(line.to)});
  }
  std::multiset<std::pair<PointKey, PointKey>> expected;
  auto edgesOf = [&](const int32_t* corners, int count) {
    for (int i = 0; i < count; ++i) {
      expected.insert({Key(vertices[corners[i]]), Key(vertices[corners[(i + 1) % count]])});
    }
  };
  edgesOf(first, 3);
  edgesOf(second, 3);
  edgesOf(square, 4);
  EXPECT_EQ(drawn, expected);
  EXPECT_TRUE(triangles.empty());
  mesh->Release();
}

TEST_F(ShapeDrawingTest, OnlyWhatTheSinkTakesIsMade) {
  CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
  sphere->Initialise(Vec3(0, 0, 0), 1.0f);
  struct Sink {
    bool lines;
    bool triangles;
  };
  for (const Sink sink : {Sink{true, false}, Sink{false, true}, Sink{false, false}}) {
    lines.clear();
    triangles.clear();
    Install(sink.lines, sink.triangles);
    sphere->Render(Frame::Identity());
    EXPECT_EQ(!lines.empty(), sink.lines);
    EXPECT_EQ(!triangles.empty(), sink.triangles);
  }
  // an empty convex shape has nothing to draw
  Install(true, true);
  CollisionObjectConvex* empty = CollisionObjectConvex::CreateNew();
  empty->Render(Frame::Identity());
  EXPECT_TRUE(lines.empty() && triangles.empty());
  empty->Release();
  sphere->Release();
}

}  // namespace
}  // namespace ZO
