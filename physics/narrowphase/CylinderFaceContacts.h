// The tests of a cylinder against one flat face: the face of a hull that best separates it
// from the cylinder's caps, or each polygon of a mesh in turn. A cylinder meets a face with
// the chord where a tilted cap cuts it, with its axis through it, or standing on it, and its
// side meets the face's corners and edges; when moving, its rims, side and the face's corners
// are swept over the step. A FaceContactSink says what becomes of each contact.
#pragma once

#include "foundation/Frame.h"
#include "narrowphase/FaceOutline.h"

namespace ZO {

class CollisionObjectCylinder;

struct CylinderPass {
  Vec3 capA0, capB0;  // the cap centres at the start of the step, in the face's space
  Vec3 capA1, capB1;  // and at its end; read only when moving
  float radius;
  // The ball that stands in for a cylinder whose axis has length in its own space but none in
  // the face's, where it is so small that its caps fall on the same float coordinates: it
  // reaches as far as the cylinder from its middle. 0 for a cylinder of no length at all,
  // which has no side or caps anywhere and touches nothing.
  float ballRadius;
  bool moving;
  bool onPolygons;  // each polygon of a mesh in turn, rather than a hull's separating face
  const Frame* frame0;  // the cylinder's space in the face's at the start and the end
  const Frame* frame1;

  static CylinderPass Of(const CollisionObjectCylinder& cylinder, const Frame& frame0, const Frame& frame1,
                         const PairContext& context, bool onPolygons);
};

void CylinderAgainstFace(const FaceOutline& face, const CylinderPass& cylinder, FaceContactSink& sink);

// Cuts the segment a–b down to the part inside the face (an outline of the face's plane),
// noting which edge cut each end (−1: none). False when nothing of it is inside.
bool ClipSegmentToFace(const FaceOutline& face, Vec3& a, Vec3& b, int32_t& edgeCuttingA, int32_t& edgeCuttingB);

}  // namespace ZO
