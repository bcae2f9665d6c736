// The tests of a ball, and of a capsule's segment, against one flat face: the face of a hull
// that best separates it from the shape, or each polygon of a mesh in turn. The routines of
// both kinds share them; a FaceContactSink says what becomes of each contact.
#pragma once

#include "foundation/Frame.h"
#include "narrowphase/FaceOutline.h"

#include <cstdint>

namespace ZO {

class CollisionObjectCapsule;

// No face of a hull or a mesh has more corners than this; the tests keep per-corner marks in
// arrays of this size and leave a larger face alone.
constexpr int32_t kMaxFaceCorners = kConvexMaxVertices;

struct BallPass {
  Vec3 start;  // the centre at the start of the step, in the face's space
  Vec3 end;    // and at its end; read only when moving
  float radius;
  bool moving;
  int32_t family;  // of the edges this ball covers
  // Edges whose span the centre lies over from the face's side are marked (and covered), so
  // that they keep contacts off their end corners.
  bool markEdgesUnderneath = true;
  // Whether the sweep runs only while the ball's lowest point crosses the face's plane over
  // the step (a mesh polygon), or whenever the pair moves (a hull's face).
  bool sweepOnlyAcrossThePlane = true;
  // For a capsule's end ball, the other end's centre at the start: corners count for this
  // ball only in its outer half, the one facing away from the other end.
  const Vec3* otherEnd = nullptr;
};

// The ball against the face at the start pose and, when moving, swept over the step: face,
// edge and corner contacts. Corners that counted for the ball at the start pose are set in
// cornersMarked (when given, cornerCount entries).
void BallAgainstFace(const FaceOutline& face, const BallPass& ball, FaceContactSink& sink, bool* cornersMarked);

struct CapsuleSegmentPass {
  Vec3 start0, end0;  // the segment at the start of the step, in the face's space
  Vec3 start1, end1;  // and at its end; read only when moving
  float radius;
  bool moving;
  const Frame* frame0;  // the capsule's space in the face's at the start and end of the step
  const Frame* frame1;
  // A hull's face turns each start-pose edge contact's normal to its front; a polygon's does not.
  bool turnEdgeNormalsToFront;
  // On a polygon, an edge or corner contact that stands for the face (its normal becomes the
  // face's) is placed where the capsule dips deepest below the face's plane there, under the
  // axis, and is as deep as that dip; see CapsuleSegmentAgainstFace.
  bool faceContactsUnderAxis;
};

// The capsule's segment through the face, against the face's edges and against its corners
// (those not set in cornersMarked, which the end balls already took). The end balls come
// first, from BallAgainstFace.
void CapsuleSegmentAgainstFace(const FaceOutline& face, const CapsuleSegmentPass& capsule, const bool* cornersMarked,
                               FaceContactSink& sink);

// A capsule's two end balls and its segment, set up once for every face of a pair.
struct CapsulePasses {
  BallPass endA;
  BallPass endB;
  CapsuleSegmentPass segment;

  // The capsule placed in the face's space by frame0 and frame1 (kept by reference). A hull's
  // face is the one face of its pair; a mesh's polygons each sweep only across their planes.
  CapsulePasses(const CollisionObjectCapsule& capsule, const Frame& frame0, const Frame& frame1, bool moving,
                bool hullFace);
};

// Both end balls and then the segment against the face.
void CapsuleAgainstFace(const FaceOutline& face, const CapsulePasses& capsule, FaceContactSink& sink);

// A point of the face's space followed over the step as the shape sees it: where it lies at
// the end relative to the shape, taken back into the shape's start pose.
inline Vec3 PathEndSeenFromStart(const Vec3& point, const Frame& frame0, const Frame& frame1) {
  return TransformPoint(InverseTransformPoint(point, frame1), frame0);
}

}  // namespace ZO
