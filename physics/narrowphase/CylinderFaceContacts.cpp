#include "narrowphase/CylinderFaceContacts.h"

#include "foundation/Mat33.h"
#include "narrowphase/ClosestPoints.h"
#include "narrowphase/RoundFaceContacts.h"
#include "narrowphase/SweptTests.h"
#include "shapes/CollisionObjectCylinder.h"

#include <cmath>

namespace ZO {

namespace {

// A cap whose axis lies closer than this (sine of the angle) to the face normal cuts the face
// in no usable chord: the cylinder stands on the face.
constexpr float kSmallestCapTilt = 0.01f;
// Above this |axis · normal| (about 45 degrees) an axis through the face stands on it;
// at or below it the cylinder lies across the face.
constexpr float kStandingAxis = 0.707f;
// Above this |axis · normal| the cylinder stands upright: its cross-section in the face plane
// is its circle, and every point of it lies as deep as the lower cap's centre.
constexpr float kUprightAxis = 0.999f;
// Half the angle between the corners of the triangle inscribed in the standing cylinder's
// cross-section (doubled: 60 degrees).
constexpr float kInscribedHalfAngle = 0.5235983729f;
// Corners and edges nearer the axis than this (squared) have no radial direction.
constexpr float kOnTheAxisSquared = 1e-6f;
// An edge within this fraction of the radius (squared) of the axis is against the side.
constexpr float kSideReachSquared = 0.99f;
// An edge contact whose normal lies this close to the face normal is a contact on the face.
constexpr float kNearlyTheFaceNormal = 0.95f;
// Below this the cylinder has no axis to speak of.
constexpr float kNoAxisLength = 1e-12f;
// A cap this nearly facing the face has no rim point that leads towards the face's back: its
// whole rim lies as deep as its centre.
constexpr float kLeadingRimPoint = 1e-6f;
// An edge this nearly along the axis has no direction across it in the cap's plane.
constexpr float kEdgeAlongTheAxis = 1e-6f;

struct Axis {
  Vec3 unit;
  float length;
};

// How deep a point of the face lies inside the cylinder measured to the nearer cap plane, if
// that is less than `depth`: then the contact leaves through that cap, and the normal (from
// the face towards the cylinder) runs along the axis into the cylinder from that cap.
bool NearerCap(const Axis& axis, const Vec3& capA, const Vec3& point, float& depth, Vec3& normal) {
  const float fromA = Dot(point - capA, axis.unit);
  const float fromB = axis.length - fromA;
  bool nearer = false;
  if (fromA < depth) {
    depth = fromA;
    normal = axis.unit;
    nearer = true;
  }
  if (fromB < depth) {
    depth = fromB;
    normal = -axis.unit;
    nearer = true;
  }
  return nearer;
}

// The side's lowest point towards the face's back at the axis point axisPoint, for a cylinder
// lying along the face; false for one standing on it. A point of the face ahead of a lying
// cylinder that rolls, or an edge alongside it, touches the side where the side moves down
// towards the face as it turns; the side presses on the face at this point, which does not
// move along the normal while it rolls.
bool LowestOfTheSide(const FaceOutline& face, const Vec3& axisPoint, const Axis& axis, float radius, Vec3& lowest) {
  const Vec3& n = face.normal;
  if (std::fabs(Dot(axis.unit, n)) > kStandingAxis) return false;
  const Vec3 down = axis.unit * Dot(n, axis.unit) - n;
  lowest = axisPoint + down * (radius / Length(down));
  return true;
}

// A start-pose contact of the side that stands for the face, found at `position` as deep as
// `depth`: it belongs on the face's plane under the side's lowest point, as deep as that point.
void SideFaceContact(const FaceOutline& face, const Vec3& axisPoint, const Axis& axis, float radius,
                     const Vec3& position, float depth, FaceContactSink& sink) {
  Vec3 lowest;
  if (!LowestOfTheSide(face, axisPoint, axis, radius, lowest)) {
    sink.FaceContact(0.0f, depth, position, face.normal);
    return;
  }
  const float height = face.Height(lowest);
  sink.FaceContactOver(0.0f, depth, position, face.normal, lowest - face.normal * height, -height);
}

// One cap against the face: where the tilted cap circle cuts the face's plane, the chord,
// clipped to the face, gives a contact at the cap's deepest rim point.
bool CapAgainstFace(const FaceOutline& face, const Vec3& centre, const Axis& axis, float radius, int32_t family,
                    FaceContactSink& sink) {
  const Vec3& n = face.normal;
  const float height = face.Height(centre);
  const Vec3 hinge = Cross(axis.unit, n);
  const float tilt = Length(hinge);
  if (tilt < kSmallestCapTilt || height < -radius * tilt || height > radius * tilt) return false;
  const Vec3 hingeUnit = hinge / tilt;
  Vec3 down = Cross(axis.unit, hingeUnit);  // in the cap's plane, towards the face's back
  if (Dot(down, n) > 0.0f) down = -down;
  const Vec3 middle = centre + down * (height / tilt);
  const float reach = height / (radius * tilt);
  const Vec3 halfChord = hingeUnit * (radius * std::sqrt(std::fmax(0.0f, 1.0f - reach * reach)));
  Vec3 ends[2] = {middle + halfChord, middle - halfChord};
  int32_t cutBy[2];
  // The part of the cap behind the plane lies between the chord and the deepest rim point. Each
  // polygon under it reports the deepest point of that part over itself, so that where a mesh's
  // polygons share the cap, the one under its rim point, whichever holds the cap's centre, has
  // the contact at the full depth.
  const bool chordOverFace = ClipSegmentToFace(face, ends[0], ends[1], cutBy[0], cutBy[1]);
  if (chordOverFace) {
    for (int32_t edge : cutBy) {
      if (edge >= 0) sink.CoveredEdge(edge, family);
    }
  }
  // The cap's deepest point is its rim point furthest behind the plane; where that lies beyond
  // the face, the deepest point of the cap that still lies over the face instead: along the way
  // from the middle of the chord (clipped to the face where it crosses it) to that rim point, as
  // far as it stays over the face.
  const Vec3 rimPoint = centre + down * radius;
  const float rimDepth = radius * tilt - height;
  const Vec3 chordMiddle = chordOverFace ? (ends[0] + ends[1]) * 0.5f : middle;
  Vec3 overFaceStart = chordMiddle;
  Vec3 overFaceEnd = rimPoint - n * face.Height(rimPoint);  // the rim point seen on the plane
  float reached = 1.0f;
  if (!face.Contains(overFaceEnd)) {
    const Vec3 wanted = overFaceEnd;
    int32_t unusedA, unusedB;
    if (ClipSegmentToFace(face, overFaceStart, overFaceEnd, unusedA, unusedB)) {
      reached = Length(overFaceEnd - chordMiddle) / Length(wanted - chordMiddle);
    } else if (chordOverFace) {
      reached = 0.0f;
    } else {
      return false;  // the face lies clear of the part of the cap behind its plane
    }
  }
  const Vec3 deepestOverFace = chordMiddle + (rimPoint - chordMiddle) * reached;
  if (reached < 1.0f && std::fabs(Dot(axis.unit, n)) <= kStandingAxis) {
    // A polygon ahead of a cylinder rolling on its side holds part of the cap's chord but not
    // the rim point: the cap's point over it moves down towards the face as the cylinder turns,
    // while the cap presses on the face at the rim point, where a neighbour in the plane holds
    // it.
    sink.FaceContactOver(0.0f, rimDepth * reached, deepestOverFace, n, rimPoint, rimDepth);
  } else {
    sink.FaceContact(0.0f, rimDepth * reached, deepestOverFace, n);
  }
  return true;
}

// The cylinder standing on the face, its axis through it at `crossing`: the points of the
// triangle inscribed in its cross-section with the plane, clipped to the face.
void StandingOnFace(const FaceOutline& face, const Vec3& crossing, const Axis& axis, float radius, float capDepth,
                    FaceContactSink& sink) {
  const Vec3& n = face.normal;
  const float upright = Dot(axis.unit, n);
  const float uprightMagnitude = std::fabs(upright);
  Vec3 hinge, lean;
  if (uprightMagnitude > kUprightAxis) {
    const Mat33 basis = BasisFromNormal(n);
    hinge = basis.row[0];
    lean = basis.row[1];
  } else {
    hinge = GetNormalised(Cross(n, axis.unit));
    lean = GetNormalised(Cross(n, hinge));
    if (upright > 0.0f) lean = -lean;  // towards where the upper end leans
  }
  // The cross-section is an ellipse of half axes radius along the hinge and radius/|q| along
  // the lean.
  const float stretched = radius / uprightMagnitude;
  const float cosine = std::cos(2.0f * kInscribedHalfAngle);
  const float sine = std::sin(2.0f * kInscribedHalfAngle);
  const Vec3 corners[3] = {crossing + lean * stretched,
                           crossing - lean * (cosine * stretched) + hinge * (sine * radius),
                           crossing - lean * (cosine * stretched) - hinge * (sine * radius)};
  Vec3 sideStart[3], sideEnd[3];
  bool kept[3];
  bool whole = true;  // the face holds the whole triangle
  for (int32_t k = 0; k < 3; ++k) {
    sideStart[k] = corners[k];
    sideEnd[k] = corners[(k + 1) % 3];
    int32_t cutA, cutB;
    kept[k] = ClipSegmentToFace(face, sideStart[k], sideEnd[k], cutA, cutB);
    whole = whole && kept[k] && cutA < 0 && cutB < 0;
  }
  // Each point of the ellipse lies on the side line of a rim point: its depth is that rim
  // point's depth below the face, the lower cap centre's plus the drop of the rim towards the
  // lean. A nearly upright cylinder's rim is taken as level with its cap centre, except where
  // the face holds all three points: there a rim tipped by one degree lies deeper on one side
  // than on the other by about as much as a resting body sinks in, and unless the contacts show
  // it nothing stands the cylinder back up and it creeps over. Where the face holds only some
  // of the points, the others lying beyond its edges, the level depth keeps the part that is
  // held from letting the cylinder sink towards the part that is not.
  const bool levelRim = uprightMagnitude > kUprightAxis && !whole;
  auto report = [&](const Vec3& point) {
    const float depth = levelRim ? capDepth : capDepth + upright * Dot(point - crossing, axis.unit);
    sink.FaceContact(0.0f, depth, point, n);
  };
  for (int32_t k = 0; k < 3; ++k) {
    if (!kept[k]) continue;
    report(sideStart[k]);
    const int32_t next = (k + 1) % 3;
    // a corner shared with the next side comes with that side
    if (!(kept[next] && sideStart[next] == sideEnd[k])) report(sideEnd[k]);
  }
}

// A swept touch of the cylinder with edge i, its normal pointing back the way the cylinder
// came: an edge contact where that points out across the edge; otherwise the cylinder comes
// over the face, which covers the edge and, where the normal is close to its own, takes the
// contact.
// For the side, `lowest` is the side's lowest point where it touches, at which such a face
// contact belongs (see LowestOfTheSide); null for a cap's rim.
void EdgeSweptAcross(const FaceOutline& face, int32_t edge, const SweptHit& hit, int32_t family,
                     FaceContactSink& sink, const Vec3* lowest = nullptr) {
  if (Dot(face.EdgeNormal(edge), hit.normal) < 0.0f) {
    sink.EdgeContact(hit.time, 0.0f, edge, hit.point, hit.normal, family);
    return;
  }
  sink.CoveredEdge(edge, family);
  if (!(Dot(hit.normal, face.normal) > kNearlyTheFaceNormal)) return;
  if (lowest != nullptr) {
    sink.FaceContactOver(hit.time, 0.0f, hit.point, face.normal, *lowest, 0.0f);
  } else {
    sink.FaceContact(hit.time, 0.0f, hit.point, face.normal);
  }
}

void SweepAgainstFace(const FaceOutline& face, const CylinderPass& cylinder, const Axis& axis, FaceContactSink& sink) {
  const float radius = cylinder.radius;
  const Vec3 endAxis = cylinder.capB1 - cylinder.capA1;
  // Each cap's rim: its point leading towards the face through the face, and its diameter
  // across each edge's direction against that edge (where the edge's line passes within the
  // radius of the cap's centre, the cap reaches it there first).
  const struct {
    const Vec3& start;
    const Vec3& end;
    int32_t family;
  } caps[2] = {{cylinder.capA0, cylinder.capA1, kFamilyEndA}, {cylinder.capB0, cylinder.capB1, kFamilyEndB}};
  // The cap's rim as the triangle inscribed in it with a corner at the rim point that leads
  // towards the face's back (for a cap facing the face flat, along the face's own axes), each
  // corner swept straight through the face's plane. A cap coming down inside the face touches
  // first at the leading corner; the other two hold the far side of the rim, so that a
  // cylinder landing on its rim is not turned about that one point (by its push, and by the
  // friction under it) and driven through the face with the rest of the cap.
  const Vec3 towardsBack = axis.unit * Dot(face.normal, axis.unit) - face.normal;
  const float towardsBackLength = Length(towardsBack);
  Vec3 lean, leading;
  if (towardsBackLength > kLeadingRimPoint) {
    lean = towardsBack / towardsBackLength;
    leading = towardsBack * (radius / towardsBackLength);
  } else {
    lean = BasisFromNormal(face.normal).row[1];
    leading = lean * radius;
  }
  const Vec3 across = Cross(axis.unit, lean);
  const float cosine = std::cos(2.0f * kInscribedHalfAngle);
  const float sine = std::sin(2.0f * kInscribedHalfAngle);
  const Vec3 rimCorners[3] = {leading, (across * sine - lean * cosine) * radius,
                              (across * -sine - lean * cosine) * radius};
  for (const auto& cap : caps) {
    for (const Vec3& offset : rimCorners) {
      const Vec3 corner = cap.start + offset;
      const Vec3 cornerEnd = TransformPoint(InverseTransformPoint(corner, *cylinder.frame0), *cylinder.frame1);
      const float startHeight = face.Height(corner);
      const float endHeight = face.Height(cornerEnd);
      if (!(startHeight >= 0.0f && endHeight < 0.0f)) continue;
      const float time = startHeight / (startHeight - endHeight);
      if (face.Contains(corner + (cornerEnd - corner) * time)) sink.FaceContact(time, 0.0f, corner, face.normal);
    }
    for (int32_t i = 0; i < face.cornerCount; ++i) {
      const Vec3& start = face.Corner(i);
      const Vec3& end = face.Corner(face.Next(i));
      const Vec3 across0 = Cross(axis.unit, end - start);
      const Vec3 across1 = Cross(endAxis, end - start);
      const float length0 = Length(across0);
      const float length1 = Length(across1);
      if (!(length0 > kEdgeAlongTheAxis && length1 > kEdgeAlongTheAxis)) continue;
      const Vec3 half0 = across0 * (radius / length0);
      const Vec3 half1 = across1 * (radius / length1);
      SweptHit hit;
      if (!SweptEdgeEdge(cap.start - half0, cap.start + half0, cap.end - half1, cap.end + half1, start, end, hit)) {
        continue;
      }
      EdgeSweptAcross(face, i, hit, cap.family, sink);
    }
  }
  // The side against each edge.
  for (int32_t i = 0; i < face.cornerCount; ++i) {
    SweptHit hit;
    if (SweptSegmentSegment(cylinder.capA0, cylinder.capB0, cylinder.capA1, cylinder.capB1, face.Corner(i),
                            face.Corner(face.Next(i)), radius, hit)) {
      Vec3 lowest;
      const bool lying = LowestOfTheSide(face, hit.point + hit.normal * radius, axis, radius, lowest);
      EdgeSweptAcross(face, i, hit, kFamilyBody, sink, lying ? &lowest : nullptr);
    }
  }
  // Each corner along its way past the cylinder's side.
  for (int32_t i = 0; i < face.cornerCount; ++i) {
    const Vec3& corner = face.Corner(i);
    SweptHit hit;
    if (!SweptPointCylinder(corner, PathEndSeenFromStart(corner, *cylinder.frame0, *cylinder.frame1), cylinder.capA0,
                            cylinder.capB0, radius, hit)) {
      continue;
    }
    Vec3 lowest;
    if (LowestOfTheSide(face, hit.point, axis, radius, lowest)) {
      sink.CornerContactOver(hit.time, 0.0f, i, hit.point + hit.normal * radius, -hit.normal, lowest, 0.0f);
    } else {
      sink.CornerContact(hit.time, 0.0f, i, true, hit.point + hit.normal * radius, -hit.normal);
    }
  }
}

// A cylinder whose axis is lost in the face's space has no side or caps to meet the face with
// there; the ball about its middle holds it up instead, as a hull's face or a polygon holds a
// ball.
void BallInPlaceOfCylinder(const FaceOutline& face, const CylinderPass& cylinder, FaceContactSink& sink) {
  BallPass ball;
  ball.start = (cylinder.capA0 + cylinder.capB0) * 0.5f;
  ball.moving = cylinder.moving;
  if (ball.moving) ball.end = (cylinder.capA1 + cylinder.capB1) * 0.5f;
  ball.radius = cylinder.ballRadius;
  ball.family = kFamilyBody;
  ball.markEdgesUnderneath = cylinder.onPolygons;
  ball.sweepOnlyAcrossThePlane = cylinder.onPolygons;
  BallAgainstFace(face, ball, sink, nullptr);
}

}  // namespace

CylinderPass CylinderPass::Of(const CollisionObjectCylinder& cylinder, const Frame& frame0, const Frame& frame1,
                              const PairContext& context, bool onPolygons) {
  CylinderPass pass;
  pass.onPolygons = onPolygons;
  const float ownLength = Length(cylinder.pointB - cylinder.pointA);
  pass.ballRadius = ownLength > kNoAxisLength ? std::fmax(cylinder.radius, 0.5f * ownLength) : 0.0f;
  pass.capA0 = TransformPoint(cylinder.pointA, frame0);
  pass.capB0 = TransformPoint(cylinder.pointB, frame0);
  pass.moving = context.moving != 0;
  if (pass.moving) {
    pass.capA1 = TransformPoint(cylinder.pointA, frame1);
    pass.capB1 = TransformPoint(cylinder.pointB, frame1);
  }
  pass.radius = cylinder.radius;
  pass.frame0 = &frame0;
  pass.frame1 = &frame1;
  return pass;
}

bool ClipSegmentToFace(const FaceOutline& face, Vec3& a, Vec3& b, int32_t& edgeCuttingA, int32_t& edgeCuttingB) {
  edgeCuttingA = -1;
  edgeCuttingB = -1;
  for (int32_t i = 0; i < face.cornerCount; ++i) {
    const float outsideA = face.Outside(i, a);
    const float outsideB = face.Outside(i, b);
    if (outsideA > 0.0f && outsideB > 0.0f) return false;
    if (outsideA > 0.0f) {
      a = a + (b - a) * (outsideA / (outsideA - outsideB));
      edgeCuttingA = i;
    } else if (outsideB > 0.0f) {
      b = b + (a - b) * (outsideB / (outsideB - outsideA));
      edgeCuttingB = i;
    }
  }
  return true;
}

void CylinderAgainstFace(const FaceOutline& face, const CylinderPass& cylinder, FaceContactSink& sink) {
  if (face.cornerCount > kMaxFaceCorners) return;
  const Vec3& n = face.normal;
  const Vec3& capA = cylinder.capA0;
  const Vec3& capB = cylinder.capB0;
  const float radius = cylinder.radius;
  const float length = Length(capB - capA);
  if (!(length > kNoAxisLength)) {
    if (cylinder.ballRadius > 0.0f) BallInPlaceOfCylinder(face, cylinder, sink);
    return;
  }
  const Axis axis{(capB - capA) / length, length};

  bool capContact = CapAgainstFace(face, capA, axis, radius, kFamilyEndA, sink);
  capContact = CapAgainstFace(face, capB, axis, radius, kFamilyEndB, sink) || capContact;

  // The axis through the face: lying across it, or standing on it.
  bool lyingThrough = false;
  bool standingThrough = false;
  Vec3 crossing;
  const float heightA = face.Height(capA);
  const float heightB = face.Height(capB);
  if (!capContact && ((heightA < 0.0f && heightB > 0.0f) || (heightA > 0.0f && heightB < 0.0f))) {
    crossing = capA + (capB - capA) * (heightA / (heightA - heightB));
    if (face.Contains(crossing)) {
      if (std::fabs(Dot(axis.unit, n)) <= kStandingAxis) {
        sink.FaceContact(0.0f, radius, crossing, n);
        lyingThrough = true;
      } else {
        standingThrough = true;
      }
    }
  }

  // Corners between the cap planes against the side.
  for (int32_t i = 0; i < face.cornerCount; ++i) {
    const Vec3& corner = face.Corner(i);
    const float along = Dot(corner - capA, axis.unit);
    if (!(along >= 0.0f && along <= length)) continue;
    const Vec3 towardsAxis = capA + axis.unit * along - corner;
    const float distanceSquared = LengthSquared(towardsAxis);
    if (!(distanceSquared > kOnTheAxisSquared && distanceSquared < radius * radius)) continue;
    if (lyingThrough) {
      sink.CoveredCorner(i, kCornerCovered);
      continue;
    }
    const float distance = std::sqrt(distanceSquared);
    float depth = radius - distance;
    Vec3 normal = towardsAxis / distance;
    const bool radial = !NearerCap(axis, capA, corner, depth, normal);
    if (Dot(normal, face.EdgeNormal(i)) <= 0.0f && Dot(normal, face.EdgeNormal(face.Previous(i))) <= 0.0f) {
      sink.CornerContact(0.0f, depth, i, true, corner, normal);
    } else {
      sink.CoveredCorner(i, kCornerCovered);
      if (radial) SideFaceContact(face, capA + axis.unit * along, axis, radius, corner, depth, sink);
    }
  }

  // Edges against the side.
  for (int32_t i = 0; i < face.cornerCount; ++i) {
    Vec3 onAxis, onEdge;
    if (!ClosestPointsOfSegments(capA, capB, face.Corner(i), face.Corner(face.Next(i)), onAxis, onEdge)) continue;
    const Vec3 towardsAxis = onAxis - onEdge;
    const float distanceSquared = LengthSquared(towardsAxis);
    if (!(distanceSquared < radius * radius)) continue;
    if (lyingThrough) {
      sink.CoveredEdge(i, kFamilyBody);
      continue;
    }
    if (!(distanceSquared < kSideReachSquared * radius * radius)) continue;
    const float distance = std::sqrt(distanceSquared);
    float depth = radius - distance;
    Vec3 normal = distanceSquared > kOnTheAxisSquared ? towardsAxis / distance : n;
    const bool radial = !NearerCap(axis, capA, onEdge, depth, normal);
    if (Dot(face.EdgeNormal(i), normal) <= 0.0f) {
      sink.EdgeContact(0.0f, depth, i, onEdge, normal, kFamilyBody);
    } else {
      sink.CoveredEdge(i, kFamilyBody);
      if (radial) SideFaceContact(face, onAxis, axis, radius, onEdge, depth, sink);
    }
  }

  if (standingThrough) StandingOnFace(face, crossing, axis, radius, -std::fmin(heightA, heightB), sink);
  if (cylinder.moving) SweepAgainstFace(face, cylinder, axis, sink);
}

}  // namespace ZO
