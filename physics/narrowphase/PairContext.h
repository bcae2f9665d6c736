// PairContext: what every pair routine receives, and the one way a finished contact leaves
// the narrow phase. Every routine works in the local space of its objectB; ReportContact
// turns the contact back into the caller's space when the routine ran with the shapes
// exchanged.
#pragma once

#include "foundation/Frame.h"

#include <cstdint>

namespace ZO {

class CollisionObject;
struct Collision;

// Receives each contact, which lives on the pair routine's stack and is dead once the
// callback returns (a keeper copies it). A result whose low byte is 0 asks the routine to
// stop; only the routines that say so act on it.
using ContactCallback = int (*)(Collision* collision, void* userData);

inline bool AsksToStop(int callbackResult) { return (callbackResult & 0xFF) == 0; }

struct PairContext {
  ContactCallback callback = nullptr;
  void* userData = nullptr;
  // The relative pose changes noticeably over the step: swept branches run only then.
  uint8_t moving = 0;
  // The routine runs with the caller's two shapes exchanged.
  uint8_t swapped = 0;
  int32_t reserved = 0;  // cleared before every routine call; read by none
  // The shape whose pose the frames describe, and the one in whose space the routine works.
  CollisionObject* objectA = nullptr;
  CollisionObject* objectB = nullptr;
  // With swapped set: takes a point of the routine's working space into the caller's.
  Frame backFrame = Frame::Identity();
};

// Every pair routine: frame0 and frame1 place objectA's local space in objectB's at the start
// and at the end of the step. The result is the last callback result (or 0).
using PairRoutine = int (*)(const Frame& frame0, const Frame& frame1, PairContext& context);

// Names the two shapes in the caller's order and, for an exchanged pair, moves the point and
// turns the normal into the caller's space so that it points from the caller's second shape
// towards the first again; then hands the contact to the callback and returns its result.
int ReportContact(Collision& collision, const PairContext& context);

// As ReportContact for a contact with the polygons of a mesh: where the routine's objectB is
// the world's polygon cache, the contact names the mesh the polygons came from instead. The
// callback's result is not used: every polygon contact is reported.
void ReportPolygonContact(Collision& collision, const PairContext& context);

// Builds one contact between solid shapes in the routine's working space (normal from
// objectB towards objectA; time 0 and a depth for a contact present at the start, the touch
// time and depth 0 for a swept one) and reports it.
int ReportSolidContact(const PairContext& context, float time, float depth, const Vec3& position, const Vec3& normal);

// Where a contact of a ball (or a capsule's axis) with a rounded feature sits: in the middle of
// their overlap along the normal, `featureReach` being how far the feature's surface lies
// from `featurePoint` along it.
inline Vec3 MiddleOfOverlap(const Vec3& featurePoint, const Vec3& normal, float featureReach, float depth) {
  return featurePoint + normal * (featureReach - depth * 0.5f);
}

// Builds one contact where a line-list segment enters a solid at the start pose (depth: the
// fraction along the segment; normal from objectA towards objectB) and reports it. The
// segment's index goes with the line list's side, where the world looks for it whichever
// order the pair comes in; the solid's side carries 1 when the line list is the caller's
// first shape, else 0.
int ReportLineContact(const PairContext& context, float fraction, const Vec3& position, const Vec3& normal,
                      uint32_t segment);

// The same two for a contact with a polygon of a mesh, which carries the polygon's attribute
// on the mesh's side.
void ReportPolygonSolidContact(const PairContext& context, float time, float depth, const Vec3& position,
                               const Vec3& normal, uint32_t polygonAttribute);
void ReportPolygonLineContact(const PairContext& context, float fraction, const Vec3& position, const Vec3& normal,
                              uint32_t segment, uint32_t polygonAttribute);

}  // namespace ZO
