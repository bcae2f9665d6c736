// Convex against convex by a face-based separating-plane search, and the two convex
// operations that every pair routine with a convex side shares.
#pragma once

#include "foundation/Frame.h"
#include "narrowphase/FaceOutline.h"
#include "narrowphase/PairContext.h"
#include "shapes/CollisionObjectConvex.h"

#include <cstdint>

namespace ZO {


// What FindSeparatingFace starts from: no face yet, and any value beats the best.
constexpr float kNoSeparation = -3.4028235e38f;
constexpr int32_t kNoFace = -1;

// Whether the narrow phase can use the hull: built, with faces, and no more vertices than the
// buffers hold.
bool UsableHull(const ConvexHull* hull);
// Every vertex of the hull moved by the frame, into out.
void TransformVertices(const ConvexHull& hull, const Frame& frame, Vec3* out);

// For each face of the hull in order, the smallest height of the points above its plane
// (the first point reaching it counts); where that beats `best` strictly, best, face and
// point take the face's values. Starting from kNoSeparation and kNoFace, the result is the
// face the points lie furthest in front of (best > 0: it separates them from the hull).
// A hull without faces leaves face at kNoFace.
void FindSeparatingFace(const ConvexHull& hull, const Vec3* points, int32_t count, float& best, int32_t& face,
                        int32_t& point);

// The face FindSeparatingFace picks for the points, as the curved shapes' face tests take it;
// false for a hull without faces.
bool SeparatingFace(const ConvexHull& hull, const Vec3* points, int32_t count, FaceOutline& face);

// Turns the points (in the hull's space, at the start and at the end of the step) that lie
// under the face, at the start or (when moving) by the end, into contacts inside the face:
// position taken by `frame`, normal the face's outward normal times `sign` turned by it. A
// point that crosses the face's plane during the step, inside the face, gives a swept contact
// at its start. Callback results are not examined.
void CollideVerticesWithFace(const ConvexHull& hull, int32_t face, int32_t count, const Vec3* starts, const Vec3* ends,
                             const PairContext& context, const Frame& frame, float sign);

// Pair routine: objectA and objectB both convex. A callback result of 0 stops the edge
// contacts, not the vertex contacts before them.
int CollideConvexConvex(const Frame& frame0, const Frame& frame1, PairContext& context);

}  // namespace ZO
