#include "world/WorldObject.h"

#include "bodies/DynamicObject.h"

namespace ZO {

DynamicObject* CreateWorldObject(SimulationContext* context) {
  DynamicObject* body = DynamicObject::CreateNew();
  if (body == nullptr) return nullptr;
  // The immovable initialisation without a shape: movement disabled, infinite mass, mass
  // 1e9 and inverse mass 1e-9.
  body->Initialise2(nullptr);
  body->SetFlag(kBodyWorldObject | kBodyCollisionDisabled, true);
  body->registered = true;
  body->context = context;
  return body;
}

void ReleaseWorldObject(DynamicObject* worldObject) {
  if (worldObject == nullptr) return;
  // Its pairs go with the collision store, which is taken down before it.
  worldObject->registered = false;
  worldObject->context = nullptr;
  worldObject->Release();
}

}  // namespace ZO
