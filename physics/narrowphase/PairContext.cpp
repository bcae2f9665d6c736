#include "narrowphase/PairContext.h"

#include "shapes/Collision.h"
#include "shapes/CollisionObject.h"

namespace ZO {

int ReportContact(Collision& collision, const PairContext& context) {
  if (context.swapped == 0) {
    collision.collisionObjectA = context.objectA;
    collision.collisionObjectB = context.objectB;
  } else {
    collision.collisionObjectA = context.objectB;
    collision.collisionObjectB = context.objectA;
    collision.position = TransformPoint(collision.position, context.backFrame);
    // The routine's normal points from its objectB towards its objectA, which are the
    // caller's first and second shapes: turned round it points the caller's way.
    collision.normal = -Rotate(collision.normal, context.backFrame);
    const uint32_t attribute = collision.attributeA;
    collision.attributeA = collision.attributeB;
    collision.attributeB = attribute;
  }
  return context.callback(&collision, context.userData);
}

int ReportSolidContact(const PairContext& context, float time, float depth, const Vec3& position, const Vec3& normal) {
  Collision contact;
  contact.Clear();
  contact.InitialiseContact(SOLID_CONTACT, time, depth, position, normal);
  return ReportContact(contact, context);
}

int ReportLineContact(const PairContext& context, float fraction, const Vec3& position, const Vec3& normal,
                      uint32_t segment) {
  const bool linesAreObjectA = context.objectA->GetType() == kCollisionObjectTypeLineList;
  const uint32_t linesFirst = linesAreObjectA == (context.swapped == 0) ? 1 : 0;
  Collision contact;
  contact.Clear();
  contact.InitialiseContact(LINE_CONTACT, 0.0f, fraction, position, normal);
  contact.attributeA = linesAreObjectA ? segment : linesFirst;
  contact.attributeB = linesAreObjectA ? linesFirst : segment;
  return ReportContact(contact, context);
}

}  // namespace ZO
