#include "bodies/StaticObject.h"

#include "foundation/Memory.h"

namespace ZO {

StaticObject::~StaticObject() {
  ZO_UNREGISTER_HANDLE(this);
  Finalise();
}

StaticObject* StaticObject::CreateNew() { return CreateAligned<StaticObject>(); }

void StaticObject::Initialise(CollisionObject* shape) {
  if (body != nullptr) Finalise();
  body = DynamicObject::CreateNew();
  if (body != nullptr) body->Initialise2(shape);
}

void StaticObject::Finalise() {
  DynamicObject* old = body;
  body = nullptr;
  if (old != nullptr) old->Release();
}

void StaticObject::SetNextFrame(const Frame& frame) {
  if (body == nullptr) return;
  // Exact comparison: only the very frame the object has keeps it still.
  if (frame == body->frame) {
    body->SetMovementDisabled(true);
    return;
  }
  body->SetMovementDisabled(false);
  body->SetToMoving(false);
  body->SetFindVelocityFromNextFrame(true);
  // A body the world could not take into its moving list stays where it is.
  if (body->IsInMovingList()) body->SetNextFrame(frame);
}

CollisionObject* StaticObject::GetCollisionObject() const {
  return body != nullptr ? body->GetCollisionObjectComplex() : nullptr;
}

}  // namespace ZO
