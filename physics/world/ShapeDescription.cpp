/*
 * Turns a collision object into a flat run of numbers: its type, then the data that type needs.
 * DescribeShape picks the layout by type and leaves convex, mesh and axial shapes to helpers; for
 * a combo it calls itself, so the children follow their count directly. Counts come before their
 * items because a reader has nothing else to tell it where a list ends. No result is returned: a
 * failed allocation is remembered by the buffer.
 */
#include "world/ShapeDescription.h"

#include "world/RecordingBuffer.h"
#include "world/RecordingFormat.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"

namespace ZO {

namespace {

void DescribeConvex(const CollisionObjectConvex& convex, RecordingBuffer& out) {
  // Without a hull both counts are still written as zero, since the type is already out and a
  // reader expects them.
  if (convex.hull == nullptr) {
    out.U32(0);
    out.U32(0);
    return;
  }
  const ConvexHull& hull = *convex.hull;
  out.U32(static_cast<uint32_t>(hull.GetVertexCount()));
  for (const Vec3& vertex : hull.vertices) out.Point(vertex);
  out.U32(static_cast<uint32_t>(hull.GetFaceCount()));
  for (int32_t face = 0; face < hull.GetFaceCount(); ++face) {
    const int32_t corners = hull.GetFace(face).vertexCount;
    out.U32(static_cast<uint32_t>(corners));
    for (int32_t i = 0; i < corners; ++i) out.U32(static_cast<uint32_t>(hull.GetCorners(face)[i].vertexIndex));
  }
}

// A mesh's corner numbers are stored as the host gave them; a polygon naming a vertex the mesh
// does not have is left out, so that every polygon written can be drawn.
bool PolygonFits(const MeshPolygon& polygon, int32_t vertexCount) {
  for (int32_t i = 0; i < polygon.cornerCount; ++i) {
    // With 8 vertices the numbers 0 to 7 pass; a single 8 or -1 rejects the whole polygon.
    if (polygon.GetCorners()[i] < 0 || polygon.GetCorners()[i] >= vertexCount) return false;
  }
  return true;
}

void DescribeMesh(const CollisionObjectAABBMesh& mesh, RecordingBuffer& out) {
  const int32_t vertexCount = mesh.GetVertexCount();
  out.U32(static_cast<uint32_t>(vertexCount));
  for (int32_t i = 0; i < vertexCount; ++i) out.Point(mesh.GetVertex(i));
  // How many polygons pass is known only after the walk, so a zero holds the place until PatchU32
  // overwrites it. The place is kept as an offset because appends may move the buffer's block.
  const size_t countAt = out.Mark();
  out.U32(0);
  uint32_t polygons = 0;
  for (const MeshPolygon* polygon = mesh.FirstPolygon(); polygon != nullptr; polygon = mesh.NextPolygon(polygon)) {
    // The test comes before the corner count is written, so a rejected polygon leaves no bytes
    // behind and is not counted.
    if (!PolygonFits(*polygon, vertexCount)) continue;
    out.U32(static_cast<uint32_t>(polygon->cornerCount));
    for (int32_t i = 0; i < polygon->cornerCount; ++i) out.U32(static_cast<uint32_t>(polygon->GetCorners()[i]));
    ++polygons;
  }
  out.PatchU32(countAt, polygons);
}

// A capsule or a cylinder: the two ends of its axis and its radius.
template <class Axial>
void DescribeAxial(const Axial& shape, RecordingBuffer& out) {
  // This helper writes the type itself, unlike the convex and mesh helpers, whose type the switch
  // writes first.
  out.U32(static_cast<uint32_t>(shape.GetType()));
  out.Point(shape.pointA);
  out.Point(shape.pointB);
  out.F32(shape.radius);
}

}  // namespace

void DescribeShape(const CollisionObject& shape, RecordingBuffer& out) {
  switch (shape.GetType()) {
    case kCollisionObjectTypeConvex:
      out.U32(kCollisionObjectTypeConvex);
      DescribeConvex(static_cast<const CollisionObjectConvex&>(shape), out);
      return;
    case kCollisionObjectTypeLineList: {
      const auto& list = static_cast<const CollisionObjectLineList&>(shape);
      out.U32(kCollisionObjectTypeLineList);
      out.U32(static_cast<uint32_t>(list.GetNumLines()));
      for (const LineSegment& line : list.lines) {
        out.Point(line.start);
        out.Point(line.end);
      }
      return;
    }
    case kCollisionObjectTypeCapsule:
      DescribeAxial(static_cast<const CollisionObjectCapsule&>(shape), out);
      return;
    case kCollisionObjectTypeSphere: {
      const auto& sphere = static_cast<const CollisionObjectSphere&>(shape);
      out.U32(kCollisionObjectTypeSphere);
      out.Point(sphere.centre);
      out.F32(sphere.radius);
      return;
    }
    case kCollisionObjectTypeCylinder:
      DescribeAxial(static_cast<const CollisionObjectCylinder&>(shape), out);
      return;
    case kCollisionObjectTypeAABBMesh:
      out.U32(kCollisionObjectTypeAABBMesh);
      DescribeMesh(static_cast<const CollisionObjectAABBMesh&>(shape), out);
      return;
    case kCollisionObjectTypeCombo: {
      const auto& combo = static_cast<const CollisionObjectCombo&>(shape);
      out.U32(kCollisionObjectTypeCombo);
      out.U32(static_cast<uint32_t>(combo.GetNumCollisionObjects()));
      // A child of a type not handled here still writes its kNoShape, so the number of child
      // records matches the count above.
      for (int32_t i = 0; i < combo.GetNumCollisionObjects(); ++i) DescribeShape(*combo.GetCollisionObject(i), out);
      return;
    }
    default:
      out.U32(kNoShape);
      return;
  }
}

}  // namespace ZO
