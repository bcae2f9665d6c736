#include "shapes/HullBuilder.h"

#include "foundation/ListLink.h"
#include "foundation/Pool.h"
#include "foundation/Random.h"

#include <cfloat>
#include <cmath>

namespace ZO {

namespace {

// Lengths below the smallest normal float mean the points coincide (or the cross product
// underflowed), so no direction can be taken from them.
constexpr float kSmallestNormalFloat = 1.17549435e-38f;
// The third starting point must lie farther than 0.04 times the cloud's extent from the line
// through the first two (compared squared), or the cloud counts as a line.
constexpr float kLineWidthSquaredRatio = 0.0016f;
// A cloud thinner than this fraction of its extent is treated as flat.
constexpr float kFlatThicknessRatio = 0.1f;
// Flatness r = 10·thickness/extent; below these values the visibility test turns lenient,
// the cloud is doubled into a slab, and the plane tolerance stops shrinking.
constexpr float kLenientVisibilityRatio = 0.01f;
constexpr float kSlabRatio = 0.75f;
constexpr float kSmallestToleranceRatio = 0.5f;
// A very flat cloud sees faces up to this fraction of the extent below the new point as visible.
constexpr float kLenientVisibilityScale = -0.00001f;
// A slab is thickened towards this fraction of the extent, a quarter of the way.
constexpr float kSlabTargetRatio = 0.075f;
constexpr float kSlabGrowthShare = 0.25f;
// Points nearer than this fraction of the extent (times the flatness) above a face are on it.
constexpr float kPlaneToleranceRatio = 0.025f;
// Flattening: sweeps, growth of the step per sweep, the sweeps after which the planes are
// fitted again, and the residual movement (a fraction of the extent) that means the merged
// faces were not flat enough to begin with.
constexpr int kFlattenSweeps = 20;
constexpr float kFlattenStepGrowth = 0.2f;
constexpr float kFlattenResidualRatio = 0.1f;
// Neighbouring faces must bend away from each other by this fraction of the plane
// tolerance; with little merging left, a slight bend the other way is accepted instead.
constexpr float kConvexBendRatio = -0.000001f;
constexpr float kLenientBendRatio = 0.0001f;
constexpr float kLittleMerging = 0.01f;
// A merged face must stay a convex polygon: no corner may lie further than this fraction of
// the plane tolerance outside one of the face's own edges.
constexpr float kReflexCornerRatio = 0.001f;

struct HullFace;

struct HullHalfEdge {
  int32_t start = -1;
  int32_t end = -1;
  HullFace* face = nullptr;
  HullHalfEdge* twin = nullptr;
  HullHalfEdge* nextInFace = nullptr;
  ListLink<HullHalfEdge> link;
};

struct HullFace {
  Vec3 normal;
  Vec3 cornerAverage;  // kept up to date while faces are merged
  float planeDistance = 0.0f;
  HullHalfEdge* firstEdge = nullptr;
  int32_t cornerCount = 0;
  int32_t index = -1;
  bool finished = false;
  bool visited = false;
  bool visible = false;
  bool removed = false;
  // The best merge partner across one of this face's edges, valid while mergeKnown.
  bool mergeKnown = false;
  float mergeHeight = 0.0f;
  HullFace* mergePartner = nullptr;
  ListLink<HullFace> link;
};

class HullBuilder {
 public:
  HullBuilder(const Vec3* points, int32_t count, float jitter, float mergeTolerance, int32_t cornerLimit,
              HullResult& result)
      : input(points),
        inputCount(count),
        jitter(jitter),
        mergeTolerance(mergeTolerance),
        cornerLimit(cornerLimit),
        result(result) {}

  bool Build() {
    if (inputCount < 1) return false;
    if (!FindSpread() || !FindThirdPoint() || !FindPlane()) return false;
    MeasureFlatness();
    if (!MakeWorkingPoints()) return false;
    planeTolerance = kPlaneToleranceRatio * extent * flatness;
    if (!MakeStartTriangles() || !Grow()) return false;
    if (mergeTolerance > 0.0f) {
      if (!MergeCoplanarFaces() || !Flatten()) return false;
    }
    return Validate() && WriteResult();
  }

 private:
  const Vec3* input;
  int32_t inputCount;
  float jitter;
  float mergeTolerance;
  int32_t cornerLimit;
  HullResult& result;

  float extent = 0.0f;  // the largest of the cloud's three extents
  int32_t startIndex[3] = {-1, -1, -1};
  Vec3 planeNormal;
  float thickness = 0.0f;
  float flatness = 1.0f;
  float visibilityTolerance = 0.0f;
  float slabWidth = 0.0f;
  float planeTolerance = 0.0f;

  Array<Vec3> working;
  Array<uint8_t> used;
  int32_t usedCount = 0;
  Vec3 usedSum;  // relative to usedOrigin, so that far-off clouds keep their precision
  Vec3 usedOrigin;

  Pool<HullFace> facePool;
  Pool<HullHalfEdge> edgePool;
  HullFace* faces = nullptr;  // new faces go to the front

  Array<HullFace*> faceStack;
  Array<HullFace*> visibleFaces;
  Array<HullFace*> touchedFaces;
  Array<HullFace*> newFaces;
  Array<HullHalfEdge*> horizon;
  Array<HullHalfEdge*> horizonFromVertex;  // per working point: the horizon edge leaving it
  Array<HullHalfEdge*> ringScratch;

  bool FailForJitter() {
    result.needsJitter = 1;
    return false;
  }
  bool FailForLessMerging() {
    result.needsLessMerging = 1;
    return false;
  }

  const Vec3& Point(int32_t index) const { return working.data[index]; }
  float Height(const HullFace* face, const Vec3& point) const {
    return Dot(face->normal, point) - face->planeDistance;
  }

  // The spread: the two points furthest apart along the axis of largest extent.
  bool FindSpread() {
    int32_t maxIndex[3] = {0, 0, 0};
    int32_t minIndex[3] = {0, 0, 0};
    for (int32_t k = 1; k < inputCount; ++k) {
      for (int axis = 0; axis < 3; ++axis) {
        if (input[k][axis] > input[maxIndex[axis]][axis]) maxIndex[axis] = k;
        if (input[k][axis] < input[minIndex[axis]][axis]) minIndex[axis] = k;
      }
    }
    int bestAxis = 0;
    extent = -1.0f;
    for (int axis = 0; axis < 3; ++axis) {
      const float axisExtent = input[maxIndex[axis]][axis] - input[minIndex[axis]][axis];
      if (axisExtent > extent) {
        extent = axisExtent;
        bestAxis = axis;
      }
    }
    startIndex[0] = maxIndex[bestAxis];
    startIndex[1] = minIndex[bestAxis];
    return Length(input[startIndex[1]] - input[startIndex[0]]) >= kSmallestNormalFloat;
  }

  // The point furthest from the line of the first two; a cloud that hugs the line has no hull.
  bool FindThirdPoint() {
    const Vec3& first = input[startIndex[0]];
    const Vec3 direction = GetNormalised(input[startIndex[1]] - first);
    float bestDistanceSquared = 0.0f;
    int32_t best = -1;
    for (int32_t k = 0; k < inputCount; ++k) {
      const float distanceSquared = LengthSquared(Cross(first - input[k], direction));
      if (distanceSquared > bestDistanceSquared) {
        bestDistanceSquared = distanceSquared;
        best = k;
      }
    }
    if (best < 0 || best == startIndex[0] || best == startIndex[1]) return false;
    if (kLineWidthSquaredRatio * extent * extent > bestDistanceSquared) return false;
    startIndex[2] = best;
    return true;
  }

  bool FindPlane() {
    const Vec3& first = input[startIndex[0]];
    const Vec3 normal = Cross(input[startIndex[1]] - first, input[startIndex[2]] - first);
    if (!(Length(normal) >= kSmallestNormalFloat)) return false;
    planeNormal = GetNormalised(normal);
    float lowest = Dot(input[0], planeNormal);
    float highest = lowest;
    for (int32_t k = 1; k < inputCount; ++k) {
      const float height = Dot(input[k], planeNormal);
      if (height < lowest) lowest = height;
      if (height > highest) highest = height;
    }
    thickness = highest - lowest;
    return true;
  }

  void MeasureFlatness() {
    flatness = 1.0f;
    visibilityTolerance = 0.0f;
    slabWidth = 0.0f;
    if (thickness < kFlatThicknessRatio * extent) {
      flatness = 10.0f * thickness / extent;
      if (flatness < kLenientVisibilityRatio) visibilityTolerance = kLenientVisibilityScale * extent;
      if (flatness < kSlabRatio) {
        slabWidth = (kSlabTargetRatio * extent - thickness) * kSlabGrowthShare;
        if (flatness < kSmallestToleranceRatio) flatness = kSmallestToleranceRatio;
      }
    }
  }

  bool MakeWorkingPoints() {
    const bool doubled = slabWidth != 0.0f;
    const int32_t workingCount = doubled ? 2 * inputCount : inputCount;
    if (!working.Initialise(workingCount, workingCount, -1) || !used.Initialise(workingCount, workingCount, -1) ||
        !horizonFromVertex.Initialise(workingCount, workingCount, -1)) {
      return false;
    }
    const Vec3 halfSlab = planeNormal * (slabWidth * 0.5f);
    for (int32_t k = 0; k < inputCount; ++k) {
      Vec3 point(input[k].x, input[k].y, input[k].z);
      if (jitter != 0.0f) {
        for (int axis = 0; axis < 3; ++axis) {
          const double unit = static_cast<double>(NextRandom()) * (1.0 / 4294967296.0);
          point[axis] += static_cast<float>(2.0 * unit - 1.0) * jitter * extent;
        }
      }
      if (doubled) {
        working.data[2 * k] = point - halfSlab;
        working.data[2 * k + 1] = point + halfSlab;
      } else {
        working.data[k] = point;
      }
    }
    // In a doubled set the chosen points start from their lower copies: the copies are the
    // input moved by one common offset, so the three stay as far from collinear as they were.
    if (doubled) {
      for (int32_t& index : startIndex) index *= 2;
    }
    const Vec3 spanNormal =
        Cross(Point(startIndex[1]) - Point(startIndex[0]), Point(startIndex[2]) - Point(startIndex[0]));
    if (!(Length(spanNormal) >= kSmallestNormalFloat)) return false;
    usedOrigin = Point(startIndex[0]);
    for (int32_t index : startIndex) {
      used.data[index] = 1;
      usedSum += Point(index) - usedOrigin;
    }
    usedCount = 3;
    return facePool.Initialise(inputCount) && edgePool.Initialise(inputCount) &&
           faceStack.Initialise(0, 16, -1) && visibleFaces.Initialise(0, 16, -1) &&
           touchedFaces.Initialise(0, 16, -1) && newFaces.Initialise(0, 16, -1) && horizon.Initialise(0, 16, -1) &&
           ringScratch.Initialise(0, 16, -1);
  }

  // A triangle with the ring a → b → c, not yet linked to its neighbours or listed.
  HullFace* NewTriangle(int32_t a, int32_t b, int32_t c, const Vec3& normal, float planeDistance) {
    HullFace* face = facePool.Allocate();
    if (face == nullptr) return nullptr;
    *face = HullFace();
    face->normal = normal;
    face->planeDistance = planeDistance;
    const int32_t corners[3] = {a, b, c};
    HullHalfEdge* edges[3];
    for (int i = 0; i < 3; ++i) {
      edges[i] = edgePool.Allocate();
      if (edges[i] == nullptr) return nullptr;
      *edges[i] = HullHalfEdge();
      edges[i]->start = corners[i];
      edges[i]->end = corners[(i + 1) % 3];
      edges[i]->face = face;
    }
    for (int i = 0; i < 3; ++i) edges[i]->nextInFace = edges[(i + 1) % 3];
    face->firstEdge = edges[0];
    face->cornerCount = 3;
    return face;
  }

  static void LinkTwins(HullHalfEdge* a, HullHalfEdge* b) {
    a->twin = b;
    b->twin = a;
  }

  bool MakeStartTriangles() {
    const int32_t i0 = startIndex[0], i1 = startIndex[1], i2 = startIndex[2];
    const Vec3 normal = GetNormalised(Cross(Point(i2) - Point(i0), Point(i1) - Point(i0)));
    HullFace* first = NewTriangle(i0, i2, i1, normal, Dot(normal, Point(i0)));
    if (first == nullptr) return false;
    HullFace* second = NewTriangle(i0, i1, i2, -normal, Dot(-normal, Point(i0)));
    if (second == nullptr) return false;
    // first: i0→i2, i2→i1, i1→i0; second: i0→i1, i1→i2, i2→i0
    HullHalfEdge* a = first->firstEdge;
    HullHalfEdge* b = second->firstEdge;
    LinkTwins(a, b->nextInFace->nextInFace);
    LinkTwins(a->nextInFace, b->nextInFace);
    LinkTwins(a->nextInFace->nextInFace, b);
    InsertAtHead<&HullFace::link>(faces, first);
    InsertAtHead<&HullFace::link>(faces, second);
    return true;
  }

  // Passes over the face list, each giving every unfinished face its highest point above
  // the plane tolerance, until a pass adds nothing.
  bool Grow() {
    const int32_t workingCount = working.count;
    for (;;) {
      bool added = false;
      for (HullFace* face = faces; face != nullptr; face = face->link.next) {
        if (face->removed || face->finished) continue;
        int32_t best = -1;
        float bestHeight = planeTolerance;
        for (int32_t k = 0; k < workingCount; ++k) {
          if (used.data[k] != 0) continue;
          const float height = Height(face, Point(k));
          if (height > bestHeight) {
            bestHeight = height;
            best = k;
          }
        }
        if (best < 0) {
          face->finished = true;
          continue;
        }
        used.data[best] = 1;
        ++usedCount;
        usedSum += Point(best) - usedOrigin;
        if (!InsertPoint(face, best)) return false;
        added = true;
      }
      // Removed faces stay listed until the pass is over, so that its walk can go on past them.
      HullFace* face = faces;
      while (face != nullptr) {
        HullFace* next = face->link.next;
        if (face->removed) {
          Unlink<&HullFace::link>(face);
          facePool.Free(face);
        }
        face = next;
      }
      if (!added) return true;
    }
  }

  bool InsertPoint(HullFace* startFace, int32_t point) {
    const Vec3& apex = Point(point);
    // The faces that see the new point, found across edges from the face it was chosen for.
    faceStack.Reset();
    visibleFaces.Reset();
    touchedFaces.Reset();
    startFace->visited = true;
    startFace->visible = true;
    if (faceStack.Append(startFace) == nullptr || visibleFaces.Append(startFace) == nullptr ||
        touchedFaces.Append(startFace) == nullptr) {
      return false;
    }
    while (faceStack.count > 0) {
      HullFace* face = faceStack.data[--faceStack.count];
      HullHalfEdge* edge = face->firstEdge;
      do {
        HullFace* neighbour = edge->twin->face;
        if (!neighbour->visited) {
          neighbour->visited = true;
          if (touchedFaces.Append(neighbour) == nullptr) return false;
          if (Height(neighbour, apex) > visibilityTolerance) {
            neighbour->visible = true;
            if (faceStack.Append(neighbour) == nullptr || visibleFaces.Append(neighbour) == nullptr) return false;
          }
        }
        edge = edge->nextInFace;
      } while (edge != face->firstEdge);
    }
    // The horizon: edges of visible faces whose other side stays.
    horizon.Reset();
    for (HullFace* face : visibleFaces) {
      HullHalfEdge* edge = face->firstEdge;
      do {
        if (!edge->twin->face->visible && horizon.Append(edge) == nullptr) return false;
        edge = edge->nextInFace;
      } while (edge != face->firstEdge);
    }
    for (HullFace* face : touchedFaces) {
      face->visited = false;
      face->visible = false;
    }
    if (!OrderHorizon()) return FailForJitter();

    // A fan of triangles from the new point over the horizon, each across one horizon edge.
    newFaces.Reset();
    for (HullHalfEdge* edge : horizon) {
      const int32_t a = edge->start, b = edge->end;
      const Vec3 normal = Cross(Point(a) - apex, Point(b) - apex);
      if (!(Length(normal) >= kSmallestNormalFloat)) return FailForJitter();
      const Vec3 unitNormal = GetNormalised(normal);
      HullFace* triangle = NewTriangle(point, a, b, unitNormal, Dot(unitNormal, apex));
      if (triangle == nullptr || newFaces.Append(triangle) == nullptr) return false;
      LinkTwins(triangle->firstEdge->nextInFace, edge->twin);
    }
    for (int32_t i = 0; i < newFaces.count; ++i) {
      HullHalfEdge* leaving = newFaces.data[(i + 1) % newFaces.count]->firstEdge;  // new → next a
      LinkTwins(newFaces.data[i]->firstEdge->nextInFace->nextInFace, leaving);
    }
    for (HullFace* face : visibleFaces) {
      HullHalfEdge* edge = face->firstEdge;
      do {
        HullHalfEdge* next = edge->nextInFace;
        edgePool.Free(edge);
        edge = next;
      } while (edge != face->firstEdge);
      face->firstEdge = nullptr;
      face->removed = true;
    }
    for (HullFace* face : newFaces) InsertAtHead<&HullFace::link>(faces, face);

    // The new triangles must keep the centre of the used points beneath them; if one does
    // not, rounding has folded the surface and the attempt cannot be trusted.
    if (usedCount < 3) return FailForJitter();
    const Vec3 centre = usedOrigin + usedSum / static_cast<float>(usedCount);
    for (HullFace* face : newFaces) {
      if (!(Height(face, centre) <= planeTolerance)) return FailForJitter();
    }
    return true;
  }

  // Puts the horizon edges into one closed loop, each starting where the previous one ends.
  // Tolerant visibility can make a region that is not a disk (a pinched or split horizon);
  // a fan over such a horizon would not be a closed surface, so the attempt is given up.
  bool OrderHorizon() {
    const int32_t edgeCount = horizon.count;
    bool simple = edgeCount >= 3;
    for (HullHalfEdge* edge : horizon) {
      if (horizonFromVertex.data[edge->start] != nullptr) simple = false;
      horizonFromVertex.data[edge->start] = edge;
    }
    if (simple) {
      HullHalfEdge* first = horizon.data[0];
      HullHalfEdge* edge = first;
      for (int32_t i = 0; i < edgeCount; ++i) {
        horizon.data[i] = edge;
        edge = horizonFromVertex.data[edge->end];
        if (edge == nullptr || (edge == first) != (i == edgeCount - 1)) {
          simple = false;
          break;
        }
      }
    }
    for (int32_t i = 0; i < edgeCount; ++i) {
      // the loop may have been partly reordered; every start vertex is cleared either way
      horizonFromVertex.data[horizon.data[i]->start] = nullptr;
    }
    if (!simple) {
      for (HullHalfEdge*& slot : horizonFromVertex) slot = nullptr;
    }
    return simple;
  }

  void FitPlane(HullFace* face) {
    const Vec3& corner0 = Point(face->firstEdge->start);
    Vec3 normalSum;
    Vec3 cornerSum = corner0;
    HullHalfEdge* edge = face->firstEdge->nextInFace;
    while (edge != face->firstEdge) {
      cornerSum += Point(edge->start);
      if (edge->nextInFace != face->firstEdge) {
        normalSum += Cross(Point(edge->start) - corner0, Point(edge->end) - corner0);
      }
      edge = edge->nextInFace;
    }
    face->normal = GetNormalised(normalSum);
    face->cornerAverage = cornerSum / static_cast<float>(face->cornerCount);
    face->planeDistance = Dot(face->normal, face->cornerAverage);
  }

  void UpdateCornerAverage(HullFace* face) {
    Vec3 cornerSum;
    HullHalfEdge* edge = face->firstEdge;
    do {
      cornerSum += Point(edge->start);
      edge = edge->nextInFace;
    } while (edge != face->firstEdge);
    face->cornerAverage = cornerSum / static_cast<float>(face->cornerCount);
  }

  // The neighbour whose corners lie nearest this face's plane, among those that face the same
  // way (the first such edge of the ring on ties).
  void FindMergePartner(HullFace* face) {
    face->mergePartner = nullptr;
    face->mergeHeight = FLT_MAX;
    HullHalfEdge* edge = face->firstEdge;
    do {
      HullFace* neighbour = edge->twin->face;
      if (Dot(face->normal, neighbour->normal) >= 0.0f) {
        const float height = std::fabs(Height(face, neighbour->cornerAverage));
        if (height < face->mergeHeight) {
          face->mergeHeight = height;
          face->mergePartner = neighbour;
        }
      }
      edge = edge->nextInFace;
    } while (edge != face->firstEdge);
    face->mergeKnown = true;
  }

  // Joins nearly coplanar neighbours, nearest pair first, while the nearest is nearer than
  // the merge tolerance. Each face remembers its best partner; a join only changes the
  // partners of the joined face and of the faces around it.
  bool MergeCoplanarFaces() {
    for (HullFace* face = faces; face != nullptr; face = face->link.next) {
      UpdateCornerAverage(face);
      face->mergeKnown = false;
    }
    const float mergeHeightLimit = planeTolerance * mergeTolerance;
    for (;;) {
      HullFace* best = nullptr;
      float bestHeight = FLT_MAX;
      for (HullFace* face = faces; face != nullptr; face = face->link.next) {
        if (!face->mergeKnown) FindMergePartner(face);
        if (face->mergePartner != nullptr && face->mergeHeight < bestHeight) {
          bestHeight = face->mergeHeight;
          best = face;
        }
      }
      if (best == nullptr || !(bestHeight < mergeHeightLimit)) return true;
      if (!JoinFaces(best, best->mergePartner)) return false;
    }
  }

  // Removes the edges the two faces share and chains the rest of both rings into one ring
  // for the first face; the second face leaves the list.
  bool JoinFaces(HullFace* keep, HullFace* absorbed) {
    ringScratch.Reset();
    HullHalfEdge* rings[2] = {keep->firstEdge, absorbed->firstEdge};
    for (HullHalfEdge* ringStart : rings) {
      HullHalfEdge* edge = ringStart;
      do {
        HullHalfEdge* next = edge->nextInFace;
        const bool shared = edge->twin->face == keep || edge->twin->face == absorbed;
        if (!shared && ringScratch.Append(edge) == nullptr) return false;
        edge = next;
      } while (edge != ringStart);
    }
    for (HullHalfEdge* ringStart : rings) {
      HullHalfEdge* edge = ringStart;
      do {
        HullHalfEdge* next = edge->nextInFace;
        if (edge->twin->face == keep || edge->twin->face == absorbed) edgePool.Free(edge);
        edge = next;
      } while (edge != ringStart);
    }
    const int32_t cornerCount = ringScratch.count;
    if (cornerCount < 3) {
      // only two faces closing on each other can share every edge: no ring is left
      result.needsJitter = 1;
      result.needsLessMerging = 1;
      return false;
    }
    // Chain: each edge is followed by one that starts where it ends. Around a vertex where
    // the joined region touches itself the chain can close early; the leftover edges are then
    // appended as they are, and validation rejects the broken ring.
    for (int32_t i = 0; i + 1 < cornerCount; ++i) {
      const int32_t end = ringScratch.data[i]->end;
      for (int32_t j = i + 1; j < cornerCount; ++j) {
        if (ringScratch.data[j]->start == end) {
          HullHalfEdge* swap = ringScratch.data[i + 1];
          ringScratch.data[i + 1] = ringScratch.data[j];
          ringScratch.data[j] = swap;
          break;
        }
      }
    }
    for (int32_t i = 0; i < cornerCount; ++i) {
      HullHalfEdge* edge = ringScratch.data[i];
      edge->face = keep;
      edge->nextInFace = ringScratch.data[(i + 1) % cornerCount];
    }
    keep->firstEdge = ringScratch.data[0];
    keep->cornerCount = cornerCount;
    Unlink<&HullFace::link>(absorbed);
    facePool.Free(absorbed);
    FitPlane(keep);
    keep->mergeKnown = false;
    for (HullHalfEdge* edge : ringScratch) edge->twin->face->mergeKnown = false;
    return true;
  }

  // Pulls the corners of every face towards its plane, with growing steps and refitted
  // planes, so that merged faces end up flat; a large residual movement means the merge
  // joined faces that were never nearly coplanar.
  bool Flatten() {
    float total = 0.0f;
    for (int sweep = 0; sweep < kFlattenSweeps; ++sweep) {
      const float step = std::fmin(kFlattenStepGrowth * static_cast<float>(sweep), 1.0f);
      total = 0.0f;
      for (HullFace* face = faces; face != nullptr; face = face->link.next) {
        HullHalfEdge* edge = face->firstEdge;
        do {
          Vec3& point = working.data[edge->start];
          const float height = Height(face, point);
          point -= face->normal * (height * step);
          total += std::fabs(height);
          edge = edge->nextInFace;
        } while (edge != face->firstEdge);
      }
      if (sweep % 4 == 0 || sweep == kFlattenSweeps - 1) {
        for (HullFace* face = faces; face != nullptr; face = face->link.next) FitPlane(face);
      }
    }
    if (!(total <= kFlattenResidualRatio * extent)) return FailForLessMerging();
    return true;
  }

  static bool RingIsChained(const HullFace* face) {
    const HullHalfEdge* edge = face->firstEdge;
    do {
      if (edge->end != edge->nextInFace->start) return false;
      edge = edge->nextInFace;
    } while (edge != face->firstEdge);
    return true;
  }

  Vec3 CornerAverage(const HullFace* face) const {
    Vec3 cornerSum;
    const HullHalfEdge* edge = face->firstEdge;
    do {
      cornerSum += Point(edge->start);
      edge = edge->nextInFace;
    } while (edge != face->firstEdge);
    return cornerSum / static_cast<float>(face->cornerCount);
  }

  // Whether every corner lies on the inner side of every edge of the ring. Joining the
  // nearly coplanar triangles around a barely raised vertex can leave that vertex with only
  // two faces and one of them bent inwards at it; such a face would hide part of the solid
  // from line tests and contact clipping, which take a face to be convex.
  bool RingIsConvex(const HullFace* face, float tolerance) const {
    const HullHalfEdge* edge = face->firstEdge;
    do {
      const Vec3& a = Point(edge->start);
      const Vec3 inward = Cross(face->normal, Point(edge->end) - a);
      const float limit = -tolerance * Length(inward);
      const HullHalfEdge* corner = face->firstEdge;
      do {
        if (Dot(Point(corner->start) - a, inward) < limit) return false;
        corner = corner->nextInFace;
      } while (corner != face->firstEdge);
      edge = edge->nextInFace;
    } while (edge != face->firstEdge);
    return true;
  }

  // Every face's neighbours must have chained rings, few enough corners, and lie beneath it;
  // every merged face must be convex.
  bool Validate() {
    int32_t index = 0;
    for (HullFace* face = faces; face != nullptr; face = face->link.next) face->index = index++;
    const float bound =
        planeTolerance * (mergeTolerance < kLittleMerging ? kLenientBendRatio : kConvexBendRatio);
    for (HullFace* face = faces; face != nullptr; face = face->link.next) {
      const HullHalfEdge* edge = face->firstEdge;
      do {
        const HullFace* neighbour = edge->twin->face;
        if (!RingIsChained(neighbour)) {
          result.needsJitter = 1;
          result.needsLessMerging = 1;
          return false;
        }
        if (neighbour->cornerCount > cornerLimit) return FailForLessMerging();
        if (!(Height(face, CornerAverage(neighbour)) <= bound)) return FailForLessMerging();
        edge = edge->nextInFace;
      } while (edge != face->firstEdge);
    }
    const float reflexTolerance = kReflexCornerRatio * planeTolerance;
    for (HullFace* face = faces; face != nullptr; face = face->link.next) {
      if (face->cornerCount > 3 && !RingIsConvex(face, reflexTolerance)) return FailForLessMerging();
    }
    return true;
  }

  // Only points that some face still uses become vertices: a point inserted early can be
  // buried by later ones, or left without a face when its faces are merged.
  bool WriteResult() {
    Array<int32_t> renumber;
    if (!renumber.Initialise(working.count, working.count, -1)) return false;
    for (int32_t& slot : renumber) slot = -1;
    int32_t cornerTotal = 0;
    int32_t faceCount = 0;
    for (HullFace* face = faces; face != nullptr; face = face->link.next) {
      ++faceCount;
      cornerTotal += face->cornerCount;
      const HullHalfEdge* edge = face->firstEdge;
      do {
        renumber.data[edge->start] = 0;
        edge = edge->nextInFace;
      } while (edge != face->firstEdge);
    }
    int32_t vertexCount = 0;
    for (int32_t k = 0; k < working.count; ++k) {
      if (renumber.data[k] == 0) renumber.data[k] = vertexCount++;
    }
    if (!result.vertices.Initialise(vertexCount, vertexCount, -1) ||
        !result.faceList.Initialise(faceCount, faceCount, -1) ||
        !result.faceData.Initialise(faceCount + 2 * cornerTotal, faceCount + 2 * cornerTotal, -1)) {
      return false;
    }
    for (int32_t k = 0; k < working.count; ++k) {
      if (renumber.data[k] >= 0) result.vertices.data[renumber.data[k]] = Point(k);
    }
    int32_t word = 0;
    for (HullFace* face = faces; face != nullptr; face = face->link.next) {
      result.faceList.data[face->index] = word;
      result.faceData.data[word++] = face->cornerCount;
      const HullHalfEdge* edge = face->firstEdge;
      do {
        result.faceData.data[word++] = renumber.data[edge->start];
        result.faceData.data[word++] = edge->twin->face->index;
        edge = edge->nextInFace;
      } while (edge != face->firstEdge);
    }
    return true;
  }
};

}  // namespace

bool BuildHull(const Vec3* points, int32_t count, float jitter, float mergeTolerance, int32_t cornerLimit,
               HullResult& result) {
  result.needsJitter = 0;
  result.needsLessMerging = 0;
  result.faceData.Finalise();
  result.faceList.Finalise();
  result.vertices.Finalise();
  bool built = false;
  {
    // the builder's scratch storage is all released when it goes out of scope
    HullBuilder builder(points, count, jitter, mergeTolerance, cornerLimit, result);
    built = builder.Build();
  }
  if (!built) {
    result.faceData.Finalise();
    result.faceList.Finalise();
    result.vertices.Finalise();
  }
  return built;
}

}  // namespace ZO
