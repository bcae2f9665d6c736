// The pair routines in which a cylinder is objectA, and the cylinder operations they share.
// A cylinder touches with a cap face, a rim (the circle bounding a cap) or its side; the
// routines choose among these by the angle between its axis and the other shape's surface.
// A cap is given by its centre, its radius and its inward normal: the unit axis direction
// from the cap into its own cylinder.
#pragma once

#include "narrowphase/PairContext.h"

namespace ZO {

int CollideCylinderCylinder(const Frame& frame0, const Frame& frame1, PairContext& context);
// The hull face that best separates the cylinder's caps, tested as one polygon of a mesh.
int CollideCylinderConvex(const Frame& frame0, const Frame& frame1, PairContext& context);
// objectB is a line list: each segment entering the cylinder at its start pose gives a line
// contact. A callback result of 0 stops the remaining segments.
int CollideCylinderLineList(const Frame& frame0, const Frame& frame1, PairContext& context);

struct CapDisk {
  Vec3 centre;
  Vec3 inward;  // unit
  float radius;
};

// Two facing, nearly parallel caps, the first objectA's: up to four contacts in the first
// cap's plane where the second cap lies behind it, reported at once. A callback result of 0
// stops them. Returns the last callback result (or 0).
int CapDiskContacts(const CapDisk& first, const CapDisk& second, const PairContext& context);

struct PairTouch {
  float depth;  // > 0 for a contact
  Vec3 position;
  Vec3 normal;  // from the second cylinder towards the first
};

// Two caps whose planes cross, the first objectA's: the shallower of the two points where
// each disk reaches furthest into the other cylinder across the chord the two disks share.
// False when they do not touch that way.
bool CapCapEdgeContact(const CapDisk& first, const CapDisk& second, PairTouch& touch);

struct CylinderSide {
  Vec3 axisStart;  // the axis runs from axisStart to axisEnd
  Vec3 axisEnd;
  Vec3 unitAxis;
  float radius;
};

// A cap's rim against the curved side of the other cylinder (or its end face where the rim
// reaches in nearer through that), normal from the other cylinder towards the rim's. False
// when they do not touch.
bool RimSideContact(const CapDisk& cap, const CylinderSide& side, PairTouch& touch);

// The rim point that meets the cylinder side first, swept as a point from the rim centre's
// path rimStart → rimEnd (outward rim normal `outward`, rim radius rimRadius) against `side`,
// and against its end disks when asked. Reports at most one swept contact, its normal the
// side's outward normal times `sign`.
void SweptRimAgainstCylinder(const Vec3& rimStart, const Vec3& rimEnd, const CylinderSide& side, const Vec3& outward,
                             float rimRadius, float sign, bool endDisks, const PairContext& context);

}  // namespace ZO
