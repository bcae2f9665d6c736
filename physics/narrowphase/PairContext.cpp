/*
 * Turns the findings of the pair routines into contacts and hands them to the callback. The solid
 * and line reporters fill a cleared record on their own stack and pass it to ReportContact or
 * ReportPolygonContact, which both run IntoCallersView before the callback sees it. The record is
 * rewritten in place, so reporting the same one twice would exchange a swapped pair's data twice.
 */
#include "narrowphase/PairContext.h"

#include "contacts/Collision.h"
#include "shapes/CollisionObjectCachedPolyData.h"

namespace ZO {

namespace {

// Names the two shapes in the caller's order and, for an exchanged pair, takes the contact
// into the caller's space.
void IntoCallersView(Collision& collision, const PairContext& context) {
  // Unswapped, the routine already works in the space of the caller's second shape, so backFrame
  // is not read.
  if (context.swapped == 0) {
    collision.collisionObjectA = context.objectA;
    collision.collisionObjectB = context.objectB;
    return;
  }
  collision.collisionObjectA = context.objectB;
  collision.collisionObjectB = context.objectA;
  collision.position = TransformPoint(collision.position, context.backFrame);
  // The routine's normal points from its objectB towards its objectA, which are the
  // caller's first and second shapes: turned round it points the caller's way.
  collision.normal = -Rotate(collision.normal, context.backFrame);
  // The attributes belong to the shapes, not to the slots: what the routine wrote for its objectA
  // now goes with collisionObjectB.
  const uint32_t attribute = collision.attributeA;
  collision.attributeA = collision.attributeB;
  collision.attributeB = attribute;
}

// The mesh whose polygons the cache holds, where the cache is named.
CollisionObject* PolygonSource(CollisionObject* shape) {
  // Any other shape, and null, passes through as it is. The source is set only while
  // CollideComboWithPolygons runs its routines.
  if (shape == nullptr || shape->GetType() != kCollisionObjectTypeCachedPolyData) return shape;
  return static_cast<CollisionObjectCachedPolyData*>(shape)->sourceObject;
}

Collision SolidContact(float time, float depth, const Vec3& position, const Vec3& normal) {
  Collision contact;
  contact.Clear();
  contact.InitialiseContact(SOLID_CONTACT, time, depth, position, normal);
  return contact;
}

Collision LineContact(float fraction, const Vec3& position, const Vec3& normal, uint32_t attributeA,
                      uint32_t attributeB) {
  Collision contact;
  contact.Clear();
  contact.InitialiseContact(LINE_CONTACT, 0.0f, fraction, position, normal);
  contact.attributeA = attributeA;
  contact.attributeB = attributeB;
  return contact;
}

}  // namespace

int ReportContact(Collision& collision, const PairContext& context) {
  IntoCallersView(collision, context);
  return context.callback(&collision, context.userData);
}

void ReportPolygonContact(Collision& collision, const PairContext& context) {
  IntoCallersView(collision, context);
  // Both sides are looked at because the cache stands first for a swapped pair and second
  // otherwise.
  collision.collisionObjectA = PolygonSource(collision.collisionObjectA);
  collision.collisionObjectB = PolygonSource(collision.collisionObjectB);
  context.callback(&collision, context.userData);
}

int ReportSolidContact(const PairContext& context, float time, float depth, const Vec3& position, const Vec3& normal) {
  Collision contact = SolidContact(time, depth, position, normal);
  return ReportContact(contact, context);
}

int ReportLineContact(const PairContext& context, float fraction, const Vec3& position, const Vec3& normal,
                      uint32_t segment) {
  const bool linesAreObjectA = context.objectA->GetType() == kCollisionObjectTypeLineList;
  // Lines as objectA give 1 unswapped and 0 swapped; lines as objectB give 0 unswapped and 1
  // swapped. The segment index is placed in the routine's order, since IntoCallersView exchanges
  // the attributes later.
  const uint32_t linesFirst = linesAreObjectA == (context.swapped == 0) ? 1 : 0;
  Collision contact = linesAreObjectA ? LineContact(fraction, position, normal, segment, linesFirst)
                                      : LineContact(fraction, position, normal, linesFirst, segment);
  return ReportContact(contact, context);
}

void ReportPolygonSolidContact(const PairContext& context, float time, float depth, const Vec3& position,
                               const Vec3& normal, uint32_t polygonAttribute) {
  Collision contact = SolidContact(time, depth, position, normal);
  // The polygon cache is the routine's objectB, so its attribute starts on side B.
  contact.attributeB = polygonAttribute;
  ReportPolygonContact(contact, context);
}

void ReportPolygonLineContact(const PairContext& context, float fraction, const Vec3& position, const Vec3& normal,
                              uint32_t segment, uint32_t polygonAttribute) {
  Collision contact = LineContact(fraction, position, normal, segment, polygonAttribute);
  ReportPolygonContact(contact, context);
}

}  // namespace ZO
