#include "narrowphase/PolygonContactFilter.h"

#include "narrowphase/FaceOutline.h"
#include "narrowphase/PairContext.h"

#include <cmath>

namespace ZO {

namespace {

// Two positions closer than this (squared) are the same mesh vertex seen from two polygons.
constexpr float kSamePointSquared = 9.999999e-9f;
// Polygons whose normals agree this closely (cosine) and whose planes pass this close (metres)
// to a point of one lie in the same plane there.
constexpr float kSamePlaneCosine = 0.9999f;
constexpr float kSamePlaneDistance = 0.001f;
// A bent normal shorter than this has no direction of its own left.
constexpr float kNoBentNormal = 9.999999e-9f;

// Corner-contact flags: the normal was bent off an edge of the polygon; the normal lay within
// the polygon's corner and became the polygon's normal.
constexpr uint32_t kBentOffEdge = 1;
constexpr uint32_t kTurnedToFace = 2;

bool SamePoint(const Vec3& a, const Vec3& b) { return LengthSquared(a - b) < kSamePointSquared; }

template <typename Entry>
void Append(Entry* list, int32_t& count, const Entry& entry) {
  if (count < kPolygonFilterCapacity) list[count++] = entry;  // a full list drops the newcomer
}

}  // namespace

void PolygonContactFilter::Reset() {
  edgeContactCount = 0;
  cornerContactCount = 0;
  for (int32_t& count : coveredEdgeCount) count = 0;
  for (int32_t& count : coveredCornerCount) count = 0;
  slideCount = 0;
  faceContactOverCount = 0;
  polygonCount = 0;
}

PolygonContactFilter::Edge PolygonContactFilter::Canonical(const Vec3& start, const Vec3& end) {
  const Vec3 along = end - start;
  if (along[DominantAxis(along)] > 0.0f) return {start, end};
  return {end, start};
}

void PolygonContactFilter::AddEdgeContact(float time, float depth, uint32_t attribute, const Vec3& start,
                                          const Vec3& end, const Vec3& position, const Vec3& normal, int32_t family) {
  Append(edgeContacts, edgeContactCount,
         EdgeContact{depth, time, attribute, family, Canonical(start, end), position, normal});
}

void PolygonContactFilter::AddCoveredEdge(const Vec3& start, const Vec3& end, int32_t family) {
  Append(coveredEdges[family], coveredEdgeCount[family], Canonical(start, end));
}

void PolygonContactFilter::AddCoveredCorner(const Vec3& corner, int32_t list) {
  Append(coveredCorners[list], coveredCornerCount[list], corner);
}

void PolygonContactFilter::AddPolygon(const FaceOutline& face) {
  if (polygonCount < kPolygonsSeenCapacity) polygons[polygonCount++] = face;
}

bool PolygonContactFilter::AddFaceContactOver(float time, float depth, const FaceOutline& face, uint32_t attribute,
                                              const Vec3& position, const Vec3& foot, float footDepth) {
  if (faceContactOverCount == kPolygonFilterCapacity) return false;
  faceContactsOver[faceContactOverCount++] = FaceContactOver{
      depth, time, footDepth, attribute, position, face.normal, foot, foot - face.normal * face.Height(foot)};
  return true;
}

bool PolygonContactFilter::InPlaneOnSomePolygon(const Vec3& point, const Vec3& normal) const {
  for (int32_t i = 0; i < polygonCount; ++i) {
    const FaceOutline& polygon = polygons[i];
    if (Dot(polygon.normal, normal) > kSamePlaneCosine && std::fabs(polygon.Height(point)) < kSamePlaneDistance &&
        polygon.Contains(point)) {
      return true;
    }
  }
  return false;
}

void PolygonContactFilter::AddSlide(const Vec3& corner, const Vec3& direction) {
  Append(slides, slideCount, Slide{corner, direction});
}

void PolygonContactFilter::BendOffEdge(CornerContact& contact, const Vec3& faceNormal, const Vec3& direction) {
  // what is left of the normal once its part along the edge is taken away
  const Vec3 across = contact.normal - direction * (Dot(contact.normal, direction) / LengthSquared(direction));
  const float length = Length(across);
  contact.normal = length > kNoBentNormal ? across / length : faceNormal;
  contact.flags |= kBentOffEdge;
  contact.edgeDirection = direction;
}

void PolygonContactFilter::AddCornerContact(float time, float depth, const FaceOutline& face, uint32_t attribute,
                                            int32_t corner, bool bend, const Vec3& matchCorner, const Vec3& position,
                                            const Vec3& normal) {
  CornerContact contact{depth, time, attribute, 0, matchCorner, position, normal, Vec3()};
  if (bend) {
    const int32_t previous = face.Previous(corner);
    if (face.NormalWithinCorner(corner, normal)) {
      // The normal lies within the polygon's corner: the polygon itself is what is touched.
      contact.normal = face.normal;
      contact.flags |= kTurnedToFace;
      AddCoveredCorner(matchCorner, kCornerCovered);
    } else {
      const Vec3 towardsNext = face.Corner(face.Next(corner)) - face.Corner(corner);
      const Vec3 towardsPrevious = face.Corner(previous) - face.Corner(corner);
      // A normal leaning along an edge either slides along it into the polygon (which the
      // neighbour across that edge will see bent, and drop) or points out across it and is
      // bent off it.
      const struct {
        const Vec3& direction;
        const Vec3& edgeNormal;
      } edges[2] = {{towardsNext, face.EdgeNormal(corner)}, {towardsPrevious, face.EdgeNormal(previous)}};
      for (const auto& edge : edges) {
        if (!(Dot(normal, edge.direction) > 0.0f)) continue;
        if (Dot(normal, edge.edgeNormal) >= 0.0f) {
          AddSlide(matchCorner, edge.direction);
        } else {
          BendOffEdge(contact, face.normal, edge.direction);
          AddCoveredCorner(matchCorner, kCornerBent);
        }
      }
    }
  }
  Append(cornerContacts, cornerContactCount, contact);
}

bool PolygonContactFilter::EdgeCovered(const Edge& edge, int32_t family) const {
  for (int32_t i = 0; i < coveredEdgeCount[family]; ++i) {
    const Edge& covered = coveredEdges[family][i];
    if (SamePoint(covered.start, edge.start) && SamePoint(covered.end, edge.end)) return true;
  }
  return false;
}

bool PolygonContactFilter::CornerListed(const Vec3& corner, int32_t list) const {
  for (int32_t i = 0; i < coveredCornerCount[list]; ++i) {
    if (SamePoint(coveredCorners[list][i], corner)) return true;
  }
  return false;
}

bool PolygonContactFilter::SlideListed(const Vec3& corner, const Vec3& direction) const {
  for (int32_t i = 0; i < slideCount; ++i) {
    if (SamePoint(slides[i].corner, corner) && SamePoint(slides[i].direction, direction)) return true;
  }
  return false;
}

void PolygonContactFilter::Flush(const PairContext& context) {
  // Where no polygon of the mesh lies under a contact's foot in its polygon's plane (at a
  // step, a fold or the mesh's border), the surface does not run on there: the contact stays
  // where it was found.
  for (int32_t i = 0; i < faceContactOverCount; ++i) {
    const FaceContactOver& contact = faceContactsOver[i];
    if (InPlaneOnSomePolygon(contact.footOnPlane, contact.normal)) {
      ReportPolygonSolidContact(context, contact.time, contact.footDepth, contact.foot, contact.normal,
                                contact.attribute);
    } else {
      ReportPolygonSolidContact(context, contact.time, contact.depth, contact.position, contact.normal,
                                contact.attribute);
    }
  }
  for (int32_t i = 0; i < cornerContactCount; ++i) {
    const CornerContact& contact = cornerContacts[i];
    bool keep;
    if ((contact.flags & kTurnedToFace) != 0) {
      keep = true;
    } else if (CornerListed(contact.matchCorner, kCornerCovered)) {
      keep = false;
    } else if ((contact.flags & kBentOffEdge) != 0) {
      keep = !SlideListed(contact.matchCorner, contact.edgeDirection);
    } else {
      keep = !CornerListed(contact.matchCorner, kCornerBent);
    }
    if (keep) ReportPolygonSolidContact(context, contact.time, contact.depth, contact.position, contact.normal,
                                        contact.attribute);
  }
  for (int32_t i = 0; i < edgeContactCount; ++i) {
    const EdgeContact& contact = edgeContacts[i];
    if (EdgeCovered(contact.edge, contact.family)) continue;
    ReportPolygonSolidContact(context, contact.time, contact.depth, contact.position, contact.normal,
                              contact.attribute);
  }
  Reset();
}

}  // namespace ZO
