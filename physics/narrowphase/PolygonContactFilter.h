// PolygonContactFilter: holds back the edge and corner contacts that a curved shape makes
// with the polygons of a mesh until every polygon near it has been seen, then reports only
// those that no neighbouring polygon shows to lie inside the surface. A ball rolling over the
// shared edge of two flat triangles would otherwise catch on it. Corner contacts whose normal
// points across an edge of their polygon are bent off that edge. A contact that stands for a
// polygon but belongs at a foot off it waits to learn whether a polygon in the same plane lies
// under that foot.
//
// One process-wide filter (in narrowphase/NarrowPhaseScratch.h), reset at the start of each
// curved-shape polygon routine and flushed at its end. Every list holds kPolygonFilterCapacity entries; more are dropped, but
// a contact waiting for its foot is reported where it was found instead. The polygons seen
// are kept up to kPolygonsSeenCapacity.
#pragma once

#include "foundation/Vec3.h"
#include "narrowphase/FaceOutline.h"

#include <cstdint>

namespace ZO {


constexpr int32_t kPolygonFilterCapacity = 32;
// The polygons remembered for feet to lie on: as many as one fill of the polygon cache holds.
constexpr int32_t kPolygonsSeenCapacity = 64;

class PolygonContactFilter {
 public:
  void Reset();
  // A contact on the mesh edge start–end, found by feature family `family` (FaceOutline.h).
  void AddEdgeContact(float time, float depth, uint32_t attribute, const Vec3& start, const Vec3& end,
                      const Vec3& position, const Vec3& normal, int32_t family);
  // The edge start–end lies under feature family `family`: its edge contacts of that family go.
  void AddCoveredEdge(const Vec3& start, const Vec3& end, int32_t family);
  // The corner lies under the shape (list kCornerCovered) or had its contact bent (kCornerBent).
  void AddCoveredCorner(const Vec3& corner, int32_t list);
  // A contact on corner `corner` of the polygon `face`, matched to other polygons by the
  // position matchCorner. With bend set: a normal that lies within the polygon's corner
  // becomes the polygon's normal; one that points across an edge at the corner is bent to
  // run along that edge.
  void AddCornerContact(float time, float depth, const FaceOutline& face, uint32_t attribute, int32_t corner,
                        bool bend, const Vec3& matchCorner, const Vec3& position, const Vec3& normal);
  // A polygon the shape is tested against, in whose plane a face contact's foot may lie.
  void AddPolygon(const FaceOutline& face);
  // A contact standing for the polygon `face` whose foot lies off it: reported at the foot if a
  // polygon in the same plane lies under it, else where found. False when no room is left.
  bool AddFaceContactOver(float time, float depth, const FaceOutline& face, uint32_t attribute, const Vec3& position,
                          const Vec3& foot, float footDepth);
  // Reports the contacts waiting for their foot; then what survives, corner contacts first and
  // then edge contacts, each in the order added, through ReportPolygonContact; then holds
  // nothing.
  void Flush(const PairContext& context);

  int32_t EdgeContactCount() const { return edgeContactCount; }
  int32_t CornerContactCount() const { return cornerContactCount; }

 private:
  // An edge stored the same way from either polygon that shares it.
  struct Edge {
    Vec3 start;
    Vec3 end;
  };
  struct EdgeContact {
    float depth;
    float time;
    uint32_t attribute;
    int32_t family;
    Edge edge;
    Vec3 position;
    Vec3 normal;
  };
  struct CornerContact {
    float depth;
    float time;
    uint32_t attribute;
    uint32_t flags;
    Vec3 matchCorner;
    Vec3 position;
    Vec3 normal;
    Vec3 edgeDirection;  // the edge the normal was bent off
  };
  // A corner contact of one polygon whose normal slides along an edge into that polygon: the
  // same corner bent off the same edge by the neighbour is not a contact.
  struct Slide {
    Vec3 corner;
    Vec3 direction;
  };
  struct FaceContactOver {
    float depth;
    float time;
    float footDepth;
    uint32_t attribute;
    Vec3 position;
    Vec3 normal;
    Vec3 foot;
    Vec3 footOnPlane;  // the foot seen on the polygon's plane
  };

  static Edge Canonical(const Vec3& start, const Vec3& end);
  bool EdgeCovered(const Edge& edge, int32_t family) const;
  bool CornerListed(const Vec3& corner, int32_t list) const;
  bool SlideListed(const Vec3& corner, const Vec3& direction) const;
  bool InPlaneOnSomePolygon(const Vec3& point, const Vec3& normal) const;
  void BendOffEdge(CornerContact& contact, const Vec3& faceNormal, const Vec3& direction);
  void AddSlide(const Vec3& corner, const Vec3& direction);

  EdgeContact edgeContacts[kPolygonFilterCapacity];
  CornerContact cornerContacts[kPolygonFilterCapacity];
  Edge coveredEdges[3][kPolygonFilterCapacity];
  Vec3 coveredCorners[2][kPolygonFilterCapacity];
  Slide slides[kPolygonFilterCapacity];
  FaceContactOver faceContactsOver[kPolygonFilterCapacity];
  FaceOutline polygons[kPolygonsSeenCapacity];
  int32_t edgeContactCount = 0;
  int32_t cornerContactCount = 0;
  int32_t coveredEdgeCount[3] = {};
  int32_t coveredCornerCount[2] = {};
  int32_t slideCount = 0;
  int32_t faceContactOverCount = 0;
  int32_t polygonCount = 0;
};

// A mesh polygon's contacts: those on its interior are reported at once, its edge and corner
// contacts and what it covers go to the filter.
class PolygonFaceSink final : public FaceContactSink {
 public:
  PolygonFaceSink(const PairContext& contextIn, const FaceOutline& faceIn, uint32_t attributeIn,
                  PolygonContactFilter& filterIn)
      : context(contextIn), face(faceIn), attribute(attributeIn), polygonContactFilter(filterIn) {
    polygonContactFilter.AddPolygon(faceIn);
  }
  void FaceContact(float time, float depth, const Vec3& position, const Vec3& normal) override {
    ReportPolygonSolidContact(context, time, depth, position, normal, attribute);
  }
  void EdgeContact(float time, float depth, int32_t edge, const Vec3& position, const Vec3& normal,
                   int32_t family) override {
    polygonContactFilter.AddEdgeContact(time, depth, attribute, face.Corner(edge), face.Corner(face.Next(edge)),
                                        position, normal, family);
  }
  void CoveredEdge(int32_t edge, int32_t family) override {
    polygonContactFilter.AddCoveredEdge(face.Corner(edge), face.Corner(face.Next(edge)), family);
  }
  void CornerContact(float time, float depth, int32_t corner, bool bend, const Vec3& position,
                     const Vec3& normal) override {
    polygonContactFilter.AddCornerContact(time, depth, face, attribute, corner, bend, face.Corner(corner), position,
                                          normal);
  }
  void CoveredCorner(int32_t corner, int32_t list) override {
    polygonContactFilter.AddCoveredCorner(face.Corner(corner), list);
  }
  void FaceContactOver(float time, float depth, const Vec3& position, const Vec3& normal, const Vec3& foot,
                       float footDepth) override {
    if (face.Contains(foot - face.normal * face.Height(foot))) {
      FaceContact(time, footDepth, foot, normal);
    } else if (!polygonContactFilter.AddFaceContactOver(time, depth, face, attribute, position, foot, footDepth)) {
      FaceContact(time, depth, position, normal);
    }
  }
  void CornerContactOver(float time, float depth, int32_t corner, const Vec3& position, const Vec3& normal,
                         const Vec3& foot, float footDepth) override {
    if (!face.NormalWithinCorner(corner, normal)) {
      CornerContact(time, depth, corner, true, position, normal);
      return;
    }
    // what the filter does with a corner contact whose normal lies within the corner
    CoveredCorner(corner, kCornerCovered);
    FaceContactOver(time, depth, position, face.normal, foot, footDepth);
  }

 private:
  const PairContext& context;
  const FaceOutline& face;
  uint32_t attribute;
  PolygonContactFilter& polygonContactFilter;
};

}  // namespace ZO
