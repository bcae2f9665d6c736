// The convex shape: the fixed box layout, tables built from a hull result, mass properties,
// line tests and the stored fields.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "contacts/Collision.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/HullBuilder.h"
#include "support/MathPrinters.h"
#include "support/MemoryStream.h"
#include "support/PointClouds.h"
#include "support/ShapeHandle.h"

namespace ZO {
namespace {

using namespace PointClouds;
using ConvexPtr = Counted<CollisionObjectConvex>;

ConvexPtr NewConvex() {
  ConvexPtr shape(CollisionObjectConvex::CreateNew());
  EXPECT_NE(shape, nullptr);
  return shape;
}

ConvexPtr MakeBox(float width, float height, float depth) {
  ConvexPtr shape = NewConvex();
  EXPECT_TRUE(shape->InitialiseAsABox(width, height, depth));
  return shape;
}

ConvexPtr MakeOrientedBox(const AABB& box, const Frame& frame) {
  ConvexPtr shape = NewConvex();
  EXPECT_TRUE(shape->InitialiseAsAnOrientedBox(box, &frame));
  return shape;
}

// Largest height of p above the shape's face planes: negative inside, 0 on the surface.
float MaxFaceHeight(const ConvexHull& hull, const Vec3& p) {
  float highest = -INFINITY;
  for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
    const ConvexFace& face = hull.GetFace(f);
    highest = std::fmax(highest, Dot(face.normal, p) - face.planeDistance);
  }
  return highest;
}

Collision FreshRecord(float time, float depth) {
  Collision record;
  record.Clear();
  record.time = time;
  record.intersectingDepth = depth;
  return record;
}

TEST(ConvexBoxTest, BoxHasTheFixedVertexFaceAndEdgeLayout) {
  ConvexPtr box = MakeBox(2, 4, 6);
  const ConvexHull& hull = *box->hull;
  EXPECT_EQ(hull.isAxisAlignedBox, 1);
  EXPECT_EQ(hull.centre, Vec3());
  EXPECT_EQ(hull.box.centre, Vec3());
  EXPECT_EQ(hull.box.extent, Vec3(1, 2, 3));

  const Vec3 expectedVertices[8] = {{1, 2, 3},  {-1, 2, 3},  {-1, 2, -3},  {1, 2, -3},
                                    {1, -2, 3}, {-1, -2, 3}, {-1, -2, -3}, {1, -2, -3}};
  ASSERT_EQ(hull.GetVertexCount(), 8);
  for (int v = 0; v < 8; ++v) EXPECT_EQ(hull.vertices[v], expectedVertices[v]) << "vertex " << v;

  const int32_t expectedCorners[6][4] = {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 1, 5, 4},
                                         {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  const Vec3 expectedNormals[6] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}};
  const float expectedDistances[6] = {2, 2, 3, 1, 3, 1};
  ASSERT_EQ(hull.GetFaceCount(), 6);
  for (int32_t f = 0; f < 6; ++f) {
    EXPECT_EQ(hull.faceOffsets[f], 160 * f);
    const ConvexFace& face = hull.GetFace(f);
    ASSERT_EQ(face.vertexCount, 4);
    EXPECT_TRUE(VecNear(face.normal, expectedNormals[f], 1e-6f)) << "face " << f;
    EXPECT_EQ(face.normal.w, 0.0f);
    EXPECT_FLOAT_EQ(face.planeDistance, expectedDistances[f]);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hull.GetCorners(f)[i].vertexIndex, expectedCorners[f][i]);
  }
  EXPECT_EQ(hull.faceData.count, 6 * 160);

  // Edges in discovery order: each face's corners in turn, paired with the first later face.
  const ConvexEdge expectedEdges[12] = {{3, 2, 0, 4}, {2, 1, 0, 3}, {1, 0, 0, 2}, {0, 3, 0, 5},
                                        {4, 5, 1, 2}, {5, 6, 1, 3}, {6, 7, 1, 4}, {7, 4, 1, 5},
                                        {1, 5, 2, 3}, {4, 0, 2, 5}, {2, 6, 3, 4}, {3, 7, 4, 5}};
  ASSERT_EQ(hull.GetEdgeCount(), 12);
  for (int e = 0; e < 12; ++e) {
    const ConvexEdge& edge = hull.edges[e];
    const ConvexEdge& expected = expectedEdges[e];
    EXPECT_TRUE(edge.vertexA == expected.vertexA && edge.vertexB == expected.vertexB && edge.faceA == expected.faceA &&
                edge.faceB == expected.faceB)
        << "edge " << e << ": {" << edge.vertexA << ", " << edge.vertexB << ", " << edge.faceA << ", " << edge.faceB
        << "}";
  }

  // Each vertex of a box has three neighbours, listed in edge order.
  EXPECT_EQ(hull.vertexNeighbours.count, 4 * (8 + 2 * 12));
  const std::vector<int32_t> expectedNeighbours[8] = {{1, 3, 4}, {2, 0, 5}, {3, 1, 6}, {2, 0, 7},
                                                      {5, 7, 0}, {4, 6, 1}, {5, 7, 2}, {6, 4, 3}};
  for (int32_t v = 0; v < 8; ++v) {
    const int32_t* list = hull.GetNeighbours(v);
    EXPECT_EQ(std::vector<int32_t>(list, list + hull.GetNeighbourCount(v)), expectedNeighbours[v]) << "vertex " << v;
  }
}

// The corner neighbour links, the edge table and the edge normals must agree with each other.
TEST(ConvexBoxTest, FaceNeighboursAndEdgeNormalsAgree) {
  ConvexPtr box = MakeBox(2, 4, 6);
  const ConvexHull& hull = *box->hull;
  for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
    const ConvexFace& face = hull.GetFace(f);
    const ConvexFaceCorner* corners = hull.GetCorners(f);
    for (int32_t i = 0; i < face.vertexCount; ++i) {
      const int32_t a = corners[i].vertexIndex;
      const int32_t b = corners[(i + 1) % face.vertexCount].vertexIndex;
      const int32_t g = corners[i].neighbourFace;
      ASSERT_GE(g, 0);
      bool reverseFound = false;
      const ConvexFaceCorner* other = hull.GetCorners(g);
      for (int32_t j = 0; j < hull.GetFace(g).vertexCount; ++j) {
        if (other[j].vertexIndex == b && other[(j + 1) % hull.GetFace(g).vertexCount].vertexIndex == a) {
          reverseFound = true;
          EXPECT_EQ(other[j].neighbourFace, f);
        }
      }
      EXPECT_TRUE(reverseFound) << "face " << f << " corner " << i;
      // the edge normal points into the face: the face's centre lies on its inner side
      const Vec3 faceCentre = (hull.vertices[corners[0].vertexIndex] + hull.vertices[corners[2].vertexIndex]) * 0.5f;
      EXPECT_GT(Dot(faceCentre - hull.vertices[a], corners[i].edgeNormal), 0.0f);
      EXPECT_NEAR(Length(corners[i].edgeNormal), 1.0f, 1e-6f);
      EXPECT_NEAR(Dot(corners[i].edgeNormal, face.normal), 0.0f, 1e-6f);
    }
  }
}

// However small a box is, down to none at all, its faces face along its axes and its planes
// hold its corners: the narrow phase finds the face that separates it from a floor by them.
TEST(ConvexBoxTest, BoxesOfAnySizeDownToNoneFaceAlongTheirAxes) {
  const Vec3 faceAxes[6] = {{0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}, {1, 0, 0}};
  const Frame turned{FromAxisAngle(GetNormalised({1, 2, 3}), 0.7f), {5, -1, 2}};
  for (const Vec3& halfExtent : {Vec3(1e-13f, 1e-13f, 1e-13f), Vec3(1e-20f, 2e-20f, 3e-20f), Vec3(0, 0, 0),
                                 Vec3(1, 0, 1), Vec3(0, 0, 2)}) {
    for (const Frame* frame : {static_cast<const Frame*>(nullptr), &turned}) {
      ConvexPtr shape = NewConvex();
      ASSERT_TRUE(shape->InitialiseAsAnOrientedBox({{0, 0, 0}, halfExtent}, frame));
      const ConvexHull& hull = *shape->hull;
      for (int32_t f = 0; f < hull.GetFaceCount(); ++f) {
        const ConvexFace& face = hull.GetFace(f);
        const Vec3 axis = frame != nullptr ? Rotate(faceAxes[f], frame->rotation) : faceAxes[f];
        EXPECT_TRUE(VecNear(face.normal, axis, 1e-6f)) << "half extent " << halfExtent << ", face " << f;
        const ConvexFaceCorner* corners = hull.GetCorners(f);
        for (int32_t i = 0; i < face.vertexCount; ++i) {
          EXPECT_NEAR(Dot(face.normal, hull.vertices[corners[i].vertexIndex]), face.planeDistance,
                      1e-6f * (1.0f + std::fabs(face.planeDistance)));
          EXPECT_NEAR(Length(corners[i].edgeNormal), 1.0f, 1e-6f) << "half extent " << halfExtent;
          EXPECT_NEAR(Dot(corners[i].edgeNormal, face.normal), 0.0f, 1e-6f) << "half extent " << halfExtent;
        }
      }
    }
  }
}

TEST(ConvexBoxTest, BoxFormsAgreeAndOnlyARotationEndsAxisAlignment) {
  AABB offsetBox;
  offsetBox.centre = Vec3(1, -2, 3);
  offsetBox.extent = Vec3(0.5f, 1.5f, 2.5f);

  ConvexPtr fromBox = NewConvex();
  ASSERT_TRUE(fromBox->InitialiseAsABox(offsetBox));
  EXPECT_EQ(fromBox->hull->isAxisAlignedBox, 1);
  EXPECT_EQ(fromBox->hull->centre, offsetBox.centre);
  EXPECT_EQ(fromBox->hull->box, offsetBox);

  // A frame that only moves keeps the box axis-aligned, and so does a rotation within the
  // tolerance of the unit axes.
  Frame moved = Frame::Identity();
  moved.position = Vec3(10, 0, 0);
  ConvexPtr movedBox = MakeOrientedBox(offsetBox, moved);
  EXPECT_EQ(movedBox->hull->isAxisAlignedBox, 1);
  EXPECT_EQ(movedBox->hull->centre, Vec3(11, -2, 3));
  EXPECT_EQ(movedBox->hull->box.extent, offsetBox.extent);

  Frame nearlyUnrotated = Frame::Identity();
  nearlyUnrotated.rotation = FromAxisAngle(Vec3(0, 1, 0), 0.000005f);
  EXPECT_EQ(MakeOrientedBox(offsetBox, nearlyUnrotated)->hull->isAxisAlignedBox, 1);
  // four times as far turned, the rotation rows leave the 0.00001 band around the axes
  Frame slightlyRotated = Frame::Identity();
  slightlyRotated.rotation = FromAxisAngle(Vec3(0, 1, 0), 0.00004f);
  EXPECT_EQ(MakeOrientedBox(offsetBox, slightlyRotated)->hull->isAxisAlignedBox, 0);

  Frame quarterTurn = Frame::Identity();
  quarterTurn.rotation = FromAxisAngle(Vec3(0, 1, 0), 1.5707964f);
  quarterTurn.position = Vec3(0, 1, 0);
  ConvexPtr turned = MakeOrientedBox(offsetBox, quarterTurn);
  const ConvexHull& hull = *turned->hull;
  EXPECT_EQ(hull.isAxisAlignedBox, 0);
  EXPECT_EQ(hull.box, AABB());
  Vec3 sum;
  for (const Vec3& vertex : hull.vertices) sum += vertex;
  EXPECT_TRUE(VecNear(hull.centre, sum / 8.0f, 1e-6f));
  EXPECT_TRUE(VecNear(hull.centre, TransformPoint(offsetBox.centre, quarterTurn), 1e-5f));
  // every vertex is the frame applied to the unrotated vertex of the same index
  for (int32_t v = 0; v < 8; ++v) {
    EXPECT_TRUE(VecNear(hull.vertices[v], TransformPoint(fromBox->hull->vertices[v], quarterTurn), 1e-5f));
  }
  // the bounding box is the vertices' box whatever the orientation: the quarter turn swaps x and z extents
  AABB bounds;
  turned->CalculateBoundingBox(bounds);
  EXPECT_TRUE(VecNear(bounds.extent, Vec3(2.5f, 1.5f, 0.5f), 1e-5f));
  EXPECT_TRUE(VecNear(bounds.centre, hull.centre, 1e-5f));
  EXPECT_EQ(bounds.centre.w, 0.0f);
  EXPECT_EQ(bounds.extent.w, 0.0f);
  EXPECT_EQ(*turned->GetAABB(), bounds);
}

TEST(ConvexBoxTest, ReinitialisingReplacesTheGeometry) {
  ConvexPtr shape = MakeBox(2, 2, 2);
  ASSERT_TRUE(shape->InitialiseAsABox(4, 6, 8));
  EXPECT_EQ(shape->hull->GetVertexCount(), 8);
  EXPECT_EQ(shape->hull->GetEdgeCount(), 12);
  EXPECT_EQ(shape->hull->box.extent, Vec3(2, 3, 4));
  float mass = 0;
  Vec3 centre;
  Mat33 inertia;
  shape->CalculateMass(1.0f, mass, centre, inertia);
  EXPECT_FLOAT_EQ(mass, 192.0f);
}

// Solid box: m = w·h·d·ρ, I = m/12 · (h² + d², w² + d², w² + h²) about the centre.
TEST(ConvexMassTest, BoxMatchesTheClosedForm) {
  struct BoxCase {
    float width, height, depth, density;
  };
  for (const BoxCase& c : {BoxCase{2, 4, 6, 1}, BoxCase{1, 1, 1, 3}, BoxCase{0.1f, 5, 0.3f, 700}}) {
    ConvexPtr box = MakeBox(c.width, c.height, c.depth);
    float mass = 0;
    Vec3 centre(9, 9, 9);
    Mat33 inertia;
    const Vec3* returned = box->CalculateMass(c.density, mass, centre, inertia);
    EXPECT_EQ(returned, &centre);
    const float expectedMass = c.width * c.height * c.depth * c.density;
    EXPECT_NEAR(mass, expectedMass, 1e-5f * expectedMass);
    EXPECT_TRUE(VecNear(centre, Vec3(), 1e-6f * (c.width + c.height + c.depth)));
    const float w2 = c.width * c.width, h2 = c.height * c.height, d2 = c.depth * c.depth;
    const Mat33 expected =
        Mat33::Diagonal(expectedMass * (h2 + d2) / 12, expectedMass * (w2 + d2) / 12, expectedMass * (w2 + h2) / 12);
    const float scale = expectedMass * (w2 + h2 + d2) / 12;
    EXPECT_TRUE(MatNear(inertia, expected, 1e-5f * scale)) << inertia << " vs " << expected;
  }
}

// A box too small for its volume to be divided by (the multiple the centre is found with lies
// below the smallest normal float) has its centre of mass at its own centre, and finite mass
// properties.
TEST(ConvexMassTest, ABoxTooSmallToDivideItsVolumeByHasItsCentreOfMassAtItsCentre) {
  for (float size : {3e-14f, 1e-14f}) {
    SCOPED_TRACE(size);
    const AABB box{Vec3(3 * size, -size, 0), Vec3(size, size, size)};
    ConvexPtr tiny = NewConvex();
    tiny->InitialiseAsABox(box);
    float mass = -1;
    Vec3 centre;
    Mat33 inertia;
    tiny->CalculateMass(10.0f, mass, centre, inertia);
    EXPECT_GE(mass, 0.0f);
    EXPECT_TRUE(VecNear(centre, box.centre, 1e-6f * size)) << centre;
    for (const Vec3& row : inertia.row) EXPECT_TRUE(std::isfinite(row.x) && std::isfinite(row.y) && std::isfinite(row.z));
  }
}

// A box far from its local origin has the same inertia about its centre as one at the
// origin: the tensor must not be lost in the large moments about the far origin.
TEST(ConvexMassTest, FarFromTheOriginTheInertiaIsKept) {
  AABB box;
  box.centre = Vec3(1000, -2000, 500);
  box.extent = Vec3(1, 2, 3);
  ConvexPtr far = NewConvex();
  ASSERT_TRUE(far->InitialiseAsABox(box));
  float mass = 0;
  Vec3 centre;
  Mat33 inertia;
  far->CalculateMass(1.0f, mass, centre, inertia);
  EXPECT_NEAR(mass, 48.0f, 1e-3f);
  EXPECT_TRUE(VecNear(centre, box.centre, 1e-3f));
  EXPECT_TRUE(MatNear(inertia, Mat33::Diagonal(48.0f * 52 / 12, 48.0f * 40 / 12, 48.0f * 20 / 12), 1e-2f)) << inertia;
}

// Moving and turning a box moves its centre of mass with it and turns its tensor to
// transpose(R)·I·R; the cross terms that appear are where a sign or factor slip would show.
TEST(ConvexMassTest, OrientedBoxTensorTurnsWithTheFrame) {
  AABB box;
  box.centre = Vec3(0.5f, 0, -1);
  box.extent = Vec3(1, 2, 3);
  Frame frame = Frame::Identity();
  frame.rotation = FromAxisAngle(GetNormalised(Vec3(1, 2, 3)), 0.7f);
  frame.position = Vec3(4, -5, 6);
  ConvexPtr turned = MakeOrientedBox(box, frame);
  float mass = 0;
  Vec3 centre;
  Mat33 inertia;
  turned->CalculateMass(2.0f, mass, centre, inertia);
  EXPECT_NEAR(mass, 96.0f, 1e-3f);
  EXPECT_TRUE(VecNear(centre, TransformPoint(box.centre, frame), 1e-4f));
  const Mat33 local = Mat33::Diagonal(96.0f * (16 + 36) / 12, 96.0f * (4 + 36) / 12, 96.0f * (4 + 16) / 12);
  const Mat33 expected = Transpose(frame.rotation) * local * frame.rotation;
  EXPECT_TRUE(MatNear(inertia, expected, 2e-3f)) << inertia << " vs " << expected;
  EXPECT_FLOAT_EQ(inertia.row[0].y, inertia.row[1].x);
  EXPECT_FLOAT_EQ(inertia.row[1].z, inertia.row[2].y);
  EXPECT_FLOAT_EQ(inertia.row[0].z, inertia.row[2].x);
}

TEST(ConvexLineTest, HitExactlyAtTheRecordsLimitIsRejected) {
  ConvexPtr box = MakeBox(2, 2, 2);
  const Vec3 start(3, 0, 0);
  const Vec3 direction(-1, 0, 0);
  // the +x face is entered half way along: fraction 0.5, distance 2
  Collision atLimit = FreshRecord(0.5f, 100.0f);
  atLimit.flags = 0x3;
  const Collision before = atLimit;
  EXPECT_FALSE(box->TestLineForCollision(start, direction, 4.0f, atLimit));
  EXPECT_EQ(std::memcmp(&atLimit, &before, sizeof(Collision)), 0);

  Collision justBeyond = FreshRecord(std::nextafter(0.5f, 1.0f), 100.0f);
  justBeyond.flags = 0x3;
  justBeyond.restitution = 0.25f;
  ASSERT_TRUE(box->TestLineForCollision(start, direction, 4.0f, justBeyond));
  EXPECT_EQ(justBeyond.flags, 0x3u | kCollisionOccurred);  // added, nothing cleared
  EXPECT_EQ(justBeyond.time, 0.5f);
  EXPECT_EQ(justBeyond.intersectingDepth, 2.0f);
  EXPECT_EQ(justBeyond.position, Vec3(1, 0, 0));
  EXPECT_EQ(justBeyond.normal, Vec3(1, 0, 0));
  EXPECT_EQ(justBeyond.collisionObjectA, box.get());
  EXPECT_EQ(justBeyond.restitution, 0.25f);  // written in place, not re-initialised
}

TEST(ConvexLineTest, OneRecordThroughTwoShapesKeepsTheNearerHit) {
  ConvexPtr near = MakeBox(2, 2, 2);
  AABB farBox;
  farBox.centre = Vec3(-5, 0, 0);
  farBox.extent = Vec3(1, 1, 1);
  ConvexPtr far = NewConvex();
  ASSERT_TRUE(far->InitialiseAsABox(farBox));
  const Vec3 start(3, 0.25f, 0);
  const Vec3 direction(-1, 0, 0);
  for (bool nearFirst : {true, false}) {
    Collision record = FreshRecord(1.0f, 10.0f);
    CollisionObjectConvex* first = nearFirst ? near.get() : far.get();
    CollisionObjectConvex* second = nearFirst ? far.get() : near.get();
    EXPECT_TRUE(first->TestLineForCollision(start, direction, 10.0f, record));
    EXPECT_EQ(second->TestLineForCollision(start, direction, 10.0f, record), !nearFirst);
    EXPECT_EQ(record.collisionObjectA, near.get());
    EXPECT_FLOAT_EQ(record.time, 0.2f);
    EXPECT_TRUE(VecNear(record.position, Vec3(1, 0.25f, 0), 1e-6f));
  }
}

TEST(ConvexLineTest, StartOnAFaceGoingInHitsAtTimeZeroAndStartInsideMisses) {
  ConvexPtr box = MakeBox(2, 2, 2);
  Collision onFace = FreshRecord(1.0f, 10.0f);
  ASSERT_TRUE(box->TestLineForCollision(Vec3(0.2f, 1, 0.3f), Vec3(0, -1, 0), 1.0f, onFace));
  EXPECT_EQ(onFace.time, 0.0f);
  EXPECT_EQ(onFace.normal, Vec3(0, 1, 0));

  Collision inside = FreshRecord(1.0f, 10.0f);
  EXPECT_FALSE(box->TestLineForCollision(Vec3(0, 0, 0), Vec3(1, 0, 0), 5.0f, inside));
  // leaving through a face, or stopping short of one, is no hit either
  EXPECT_FALSE(box->TestLineForCollision(Vec3(0, 0.5f, 0), Vec3(0, 1, 0), 5.0f, inside));
  EXPECT_FALSE(box->TestLineForCollision(Vec3(0, 3, 0), Vec3(0, -1, 0), 1.5f, inside));
  EXPECT_EQ(inside.collisionObjectA, nullptr);
}

// Random segments against the shape, checked by walking along each segment: a reported hit
// lies on the surface with nothing solid before it; a miss never passes through the solid.
void CheckLineTestsAgainstWalk(CollisionObjectConvex& shape, float size, uint32_t seed) {
  const ConvexHull& hull = *shape.hull;
  std::mt19937 generator(seed);
  std::uniform_real_distribution<float> coordinate(-2.0f * size, 2.0f * size);
  constexpr int kSegments = 400;
  constexpr int kSteps = 2000;
  const float margin = 1e-3f * size;  // samples this close to the surface count as either side
  int hits = 0;
  for (int s = 0; s < kSegments; ++s) {
    const Vec3 start = DrawVec3(coordinate, generator);
    const Vec3 end = DrawVec3(coordinate, generator);
    const float length = Length(end - start);
    const Vec3 direction = (end - start) / length;
    Collision record = FreshRecord(1.0f, 1e30f);
    const bool hit = shape.TestLineForCollision(start, direction, length, record);
    const float startHeight = MaxFaceHeight(hull, start);
    if (startHeight < 0.0f) {
      EXPECT_FALSE(hit) << "segment " << s << " starts inside";
      continue;
    }
    const float limit = hit ? record.time : 1.0f;
    for (int k = 0; k <= kSteps; ++k) {
      const float fraction = static_cast<float>(k) / kSteps;
      if (fraction >= limit - 1e-5f) break;
      ASSERT_GE(MaxFaceHeight(hull, start + direction * (fraction * length)), -margin)
          << "segment " << s << " passes through the solid at " << fraction
          << (hit ? " before its hit" : " but missed");
    }
    if (hit) {
      ++hits;
      EXPECT_NEAR(MaxFaceHeight(hull, record.position), 0.0f, margin) << "segment " << s;
      EXPECT_TRUE(VecNear(record.position, start + direction * (record.time * length), margin));
      EXPECT_NEAR(record.intersectingDepth, record.time * length, 1e-5f * length);
      EXPECT_LT(Dot(record.normal, direction), 0.0f);
    }
  }
  EXPECT_GT(hits, kSegments / 20) << "too few segments reach the shape for the check to mean anything";
}

TEST(ConvexLineTest, AgreesWithAWalkAlongTheSegment) {
  ConvexPtr box = MakeBox(2, 4, 6);
  CheckLineTestsAgainstWalk(*box, 3.0f, 1);

  AABB offsetBox;
  offsetBox.centre = Vec3(0.5f, 0, 0);
  offsetBox.extent = Vec3(1, 0.5f, 2);
  Frame frame = Frame::Identity();
  frame.rotation = FromAxisAngle(GetNormalised(Vec3(-1, 2, 0.5f)), 2.0f);
  frame.position = Vec3(0.3f, -0.2f, 0.1f);
  ConvexPtr turned = MakeOrientedBox(offsetBox, frame);
  CheckLineTestsAgainstWalk(*turned, 2.0f, 2);

  std::mt19937 generator(3);
  std::normal_distribution<float> gaussian;
  std::vector<Vec3> points;
  for (int i = 0; i < 60; ++i) points.push_back(DrawVec3(gaussian, generator));
  ConvexPtr hull = NewConvex();
  ASSERT_TRUE(hull->InitialiseFromPointList(points.data(), static_cast<int32_t>(points.size())));
  ASSERT_GT(hull->hull->GetFaceCount(), 4);
  CheckLineTestsAgainstWalk(*hull, 2.0f, 4);
}

// A prism over a regular k-gon as a hull result: face 0 the top (+y), face 1 the bottom,
// face 2 + i the side between corners i and i + 1; 2k vertices.
void MakePrismResult(int32_t k, HullResult& result) {
  ASSERT_TRUE(result.vertices.Initialise(2 * k, 2 * k, -1));
  for (int32_t i = 0; i < k; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(k);
    result.vertices[i] = Vec3(std::cos(angle), 1, std::sin(angle));
    result.vertices[k + i] = Vec3(std::cos(angle), -1, std::sin(angle));
  }
  ASSERT_TRUE(result.faceList.Initialise(0, k + 2, -1));
  ASSERT_TRUE(result.faceData.Initialise(0, 2 * (k + 1) + 2 * 2 * k + 8 * k, -1));
  auto side = [k](int32_t i) { return 2 + ((i % k) + k) % k; };
  result.faceList.Append(result.faceData.count);
  result.faceData.Append(k);
  for (int32_t j = 0; j < k; ++j) {  // the top runs against the angle, so that it faces up
    result.faceData.Append(k - 1 - j);
    result.faceData.Append(side(k - 2 - j));
  }
  result.faceList.Append(result.faceData.count);
  result.faceData.Append(k);
  for (int32_t j = 0; j < k; ++j) {
    result.faceData.Append(k + j);
    result.faceData.Append(side(j));
  }
  for (int32_t i = 0; i < k; ++i) {
    const int32_t next = (i + 1) % k;
    result.faceList.Append(result.faceData.count);
    const int32_t corners[8] = {i, 0, next, side(i + 1), k + next, 1, k + i, side(i - 1)};
    result.faceData.Append(4);
    for (int32_t word : corners) result.faceData.Append(word);
  }
}

// The narrow phase keeps a pair's vertices in buffers of 128: a larger hull leaves the shape
// empty (no box, no mass, no hits), one of exactly 128 is used.
TEST(ConvexHullResultTest, MoreThan128VerticesLeaveTheShapeEmpty) {
  HullResult largest;
  MakePrismResult(64, largest);
  ConvexPtr shape = NewConvex();
  ASSERT_TRUE(shape->InitialiseFromHull(largest));
  EXPECT_EQ(shape->hull->GetVertexCount(), 128);
  EXPECT_EQ(shape->hull->GetFaceCount(), 66);
  EXPECT_EQ(shape->hull->GetEdgeCount(), 192);
  EXPECT_TRUE(VecNear(shape->hull->GetFace(0).normal, Vec3(0, 1, 0), 1e-6f));
  EXPECT_TRUE(VecNear(shape->hull->GetFace(1).normal, Vec3(0, -1, 0), 1e-6f));
  EXPECT_TRUE(VecNear(shape->hull->GetFace(2).normal, GetNormalised(Vec3(1, 0, 0.0491f)), 1e-3f));

  HullResult tooLarge;
  MakePrismResult(65, tooLarge);
  EXPECT_FALSE(shape->InitialiseFromHull(tooLarge));
  ASSERT_NE(shape->hull, nullptr);
  EXPECT_EQ(shape->hull->GetVertexCount(), 0);
  EXPECT_EQ(shape->hull->GetFaceCount(), 0);
  EXPECT_EQ(shape->hull->GetEdgeCount(), 0);
  AABB bounds;
  bounds.centre = Vec3(1, 1, 1);
  EXPECT_EQ(shape->CalculateBoundingBox(bounds), AABB());
  EXPECT_EQ(*shape->GetAABB(), AABB());
  float mass = 1;
  Vec3 centre(1, 1, 1);
  Mat33 inertia = Mat33::Identity();
  shape->CalculateMass(1.0f, mass, centre, inertia);
  EXPECT_EQ(mass, 0.0f);
  EXPECT_EQ(centre, Vec3());
  EXPECT_EQ(inertia, Mat33::Zero());
  Collision record = FreshRecord(1.0f, 10.0f);
  EXPECT_FALSE(shape->TestLineForCollision(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, record));
}

TEST(ConvexHullResultTest, ShapeWithoutAHullRecordIsEmpty) {
  ConvexPtr shape = NewConvex();
  EXPECT_EQ(shape->hull, nullptr);
  EXPECT_EQ(shape->GetType(), kCollisionObjectTypeConvex);
  EXPECT_STREQ(shape->GetFileTag(), "ZOColObjConvex");
  EXPECT_TRUE(shape->Serialisable());
  AABB bounds;
  EXPECT_EQ(shape->CalculateBoundingBox(bounds), AABB());
  Collision record = FreshRecord(1.0f, 10.0f);
  EXPECT_FALSE(shape->TestLineForCollision(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, record));
  float mass = 1;
  Vec3 centre;
  Mat33 inertia;
  shape->CalculateMass(1.0f, mass, centre, inertia);
  EXPECT_EQ(mass, 0.0f);
}

// A hand-made hull result (a tetrahedron) is laid out face by face with its own corner
// rings and neighbours, and its edges are collected once each.
TEST(ConvexHullResultTest, TetrahedronFromAHullResult) {
  HullResult result;
  const Vec3 vertices[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  ASSERT_TRUE(result.vertices.Initialise(4, 4, -1));
  for (int v = 0; v < 4; ++v) result.vertices[v] = vertices[v];
  // faces: 0 = z=0 (0,2,1), 1 = y=0 (0,1,3), 2 = x=0 (0,3,2), 3 = slanted (1,2,3)
  const int32_t rings[4][3] = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
  const int32_t neighbours[4][3] = {{2, 3, 1}, {0, 3, 2}, {1, 3, 0}, {0, 2, 1}};
  ASSERT_TRUE(result.faceList.Initialise(0, 4, -1));
  ASSERT_TRUE(result.faceData.Initialise(0, 28, -1));
  for (int f = 0; f < 4; ++f) {
    result.faceList.Append(result.faceData.count);
    result.faceData.Append(3);
    for (int i = 0; i < 3; ++i) {
      result.faceData.Append(rings[f][i]);
      result.faceData.Append(neighbours[f][i]);
    }
  }
  ConvexPtr shape = NewConvex();
  ASSERT_TRUE(shape->InitialiseFromHull(result));
  const ConvexHull& hull = *shape->hull;
  EXPECT_EQ(hull.isAxisAlignedBox, 0);
  EXPECT_TRUE(VecNear(hull.centre, Vec3(0.25f, 0.25f, 0.25f), 1e-7f));
  EXPECT_EQ(hull.GetEdgeCount(), 6);
  EXPECT_EQ(hull.edges[0].vertexA, 0);
  EXPECT_EQ(hull.edges[0].vertexB, 2);
  EXPECT_EQ(hull.edges[0].faceA, 0);
  EXPECT_EQ(hull.edges[0].faceB, 2);
  EXPECT_TRUE(VecNear(hull.GetFace(0).normal, Vec3(0, 0, -1), 1e-7f));
  EXPECT_TRUE(VecNear(hull.GetFace(3).normal, GetNormalised(Vec3(1, 1, 1)), 1e-6f));
  for (int32_t v = 0; v < 4; ++v) EXPECT_EQ(hull.GetNeighbourCount(v), 3);

  // Unit right tetrahedron: V = 1/6, centre 1/4 on each axis; about the centre the diagonal
  // is 1/80 and the products are +1/480 (the tensor's off-diagonal is −∫(x−cx)(y−cy)dV).
  float mass = 0;
  Vec3 centre;
  Mat33 inertia;
  shape->CalculateMass(6.0f, mass, centre, inertia);
  EXPECT_NEAR(mass, 1.0f, 1e-6f);
  EXPECT_TRUE(VecNear(centre, Vec3(0.25f, 0.25f, 0.25f), 1e-6f));
  const float d = 6.0f / 80.0f, p = 6.0f / 480.0f;
  EXPECT_TRUE(MatNear(inertia, Mat33::FromRows(Vec3(d, p, p), Vec3(p, d, p), Vec3(p, p, d)), 1e-6f)) << inertia;
}

// ---- stored fields ----------------------------------------------------------------------

template <class T>
bool SameArray(const Array<T>& a, const Array<T>& b) {
  return a.count == b.count && std::memcmp(a.data, b.data, sizeof(T) * static_cast<size_t>(a.count)) == 0;
}

::testing::AssertionResult SameTables(const ConvexHull& a, const ConvexHull& b) {
  if (a.isAxisAlignedBox != b.isAxisAlignedBox) return ::testing::AssertionFailure() << "isAxisAlignedBox";
  if (a.centre != b.centre) return ::testing::AssertionFailure() << "centre";
  if (!(a.box == b.box)) return ::testing::AssertionFailure() << "box";
  if (!SameArray(a.vertices, b.vertices) || !SameArray(a.faceOffsets, b.faceOffsets) ||
      !SameArray(a.faceData, b.faceData) || !SameArray(a.edges, b.edges) ||
      !SameArray(a.vertexNeighbourOffsets, b.vertexNeighbourOffsets) ||
      !SameArray(a.vertexNeighbours, b.vertexNeighbours)) {
    return ::testing::AssertionFailure() << "tables differ";
  }
  return ::testing::AssertionSuccess();
}

TEST(ConvexStoreTest, BoxLayoutIsCentreTwiceFlagThenSixCountedArrays) {
  ConvexPtr box = MakeBox(2, 4, 6);
  const std::vector<uint8_t> bytes = WritePayload(*box, 1015);
  // 16 + 16 + 4, then each array as a count and its bytes
  const size_t expectedSize = 36 + (4 + 8 * 16) + (4 + 6 * 4) + (4 + 960) + (4 + 12 * 16) + (4 + 8 * 4) + (4 + 128);
  ASSERT_EQ(bytes.size(), expectedSize);
  int32_t flag = 0, vertexCount = 0, faceBytes = 0;
  std::memcpy(&flag, bytes.data() + 32, 4);
  std::memcpy(&vertexCount, bytes.data() + 36, 4);
  std::memcpy(&faceBytes, bytes.data() + 36 + 4 + 128 + 4 + 24, 4);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(vertexCount, 8);
  EXPECT_EQ(faceBytes, 960);  // the byte arrays count bytes

  ConvexPtr copy = MakeBox(1, 1, 1);
  ASSERT_TRUE(ReadWholePayload(*copy, bytes, 1015));
  EXPECT_TRUE(SameTables(*copy->hull, *box->hull));  // the box comes back from the vertices
  EXPECT_EQ(*copy->GetAABB(), *box->GetAABB());

  // Files before version 1015 carry no flag, and the shape reads back as a general hull.
  const std::vector<uint8_t> old = WritePayload(*box, 1014);
  EXPECT_EQ(old.size(), expectedSize - 4);
  ConvexPtr fromOld = NewConvex();
  ASSERT_TRUE(ReadWholePayload(*fromOld, old, 1014));
  EXPECT_EQ(fromOld->hull->isAxisAlignedBox, 0);
  EXPECT_EQ(fromOld->hull->box, AABB());
  EXPECT_TRUE(SameArray(fromOld->hull->faceData, box->hull->faceData));
}

TEST(ConvexStoreTest, HullRoundTripsAndKeepsWorking) {
  std::mt19937 generator(8);
  const Cloud points = RandomInCube(generator, 40, 1.0f);
  ConvexPtr shape = NewConvex();
  ASSERT_TRUE(shape->InitialiseFromPointList(points.data(), 40));
  ConvexPtr copy = NewConvex();
  ASSERT_TRUE(ReadWholePayload(*copy, WritePayload(*shape, 1015), 1015));
  EXPECT_TRUE(SameTables(*copy->hull, *shape->hull));
  Collision record = FreshRecord(1.0f, 10.0f);
  EXPECT_TRUE(copy->TestLineForCollision(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, record));
}

// A damaged file must not leave tables that send line tests or collisions outside their
// arrays: the shape is left empty and the stream is marked corrupt.
TEST(ConvexStoreTest, DamagedTablesAreRefused) {
  ConvexPtr box = MakeBox(2, 2, 2);
  const std::vector<uint8_t> good = WritePayload(*box, 1015);
  const size_t vertexCountAt = 36;
  const size_t faceDataAt = vertexCountAt + 4 + 128 + 4 + 24 + 4;  // first face record
  struct Damage {
    const char* what;
    size_t offset;
    int32_t value;
  };
  const Damage damages[] = {
      {"negative vertex count", vertexCountAt, -1},
      {"huge vertex count", vertexCountAt, 0x7FFFFFFF},
      {"corner past the vertices", faceDataAt + 32 + 16, 8},
      {"neighbour face past the faces", faceDataAt + 32 + 20, 6},
      {"face with too many corners", faceDataAt + 16, 40},
      {"face offset outside the face data", vertexCountAt + 4 + 128 + 4 + 4, 2000},
      // a corner count whose successor overflows a 32-bit integer
      {"face claiming the most corners an int32 holds", faceDataAt + 16, 0x7FFFFFFF},
      {"corner without a neighbour face", faceDataAt + 32 + 20, -1},
      {"edge naming a face past the faces", faceDataAt + 960 + 4 + 8, 6},
      {"vertex coordinate that is not a number", vertexCountAt + 4, 0x7FC00000},
      {"infinite face normal", faceDataAt + 4, 0x7F800000},
      {"axis-aligned flag that is neither 0 nor 1", 32, 2},
      {"centre that is not a number (the second copy, which is the one kept)", 16, 0x7FC00000},
  };
  for (const Damage& damage : damages) {
    std::vector<uint8_t> bytes = good;
    std::memcpy(bytes.data() + damage.offset, &damage.value, 4);
    ConvexPtr shape = MakeBox(1, 1, 1);
    MemoryStream in(true);
    in.bytes = bytes;
    uint32_t version = 1015;
    shape->Serialise(in, &version);
    EXPECT_TRUE(in.IsCorrupt()) << damage.what;
    ASSERT_NE(shape->hull, nullptr);
    EXPECT_EQ(shape->hull->GetFaceCount(), 0) << damage.what;
    EXPECT_EQ(shape->hull->GetVertexCount(), 0) << damage.what;
    Collision record = FreshRecord(1.0f, 10.0f);
    EXPECT_FALSE(shape->TestLineForCollision(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f, record)) << damage.what;
    EXPECT_EQ(*shape->GetAABB(), AABB()) << damage.what;
  }
}

}  // namespace
}  // namespace ZO
