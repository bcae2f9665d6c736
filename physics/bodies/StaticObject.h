// StaticObject: world geometry that bodies collide with but that never responds to them.
// It is a counted handle around an internal body initialised as immovable; the world does
// everything with that body, and the handle forwards the host's calls. Given a next frame
// it moves kinematically, with velocities derived from the motion, so that bodies resting
// on it are carried along.
#pragma once

#include "bodies/DynamicObject.h"
#include "foundation/HandleRegistry.h"

namespace ZO {

class StaticObject : public PhysicsObject {
 public:
  StaticObject() : body(nullptr) { ZO_REGISTER_HANDLE(this, kStaticObject); }
  ~StaticObject() override;  // runs Finalise; Release frees the block

  // Null when memory is exhausted; otherwise a handle with one reference and no body.
  static StaticObject* CreateNew();

  // Replaces any internal body by a new immovable one on the shape. When memory runs out
  // the object is left without a body.
  void Initialise(CollisionObject* shape);
  // Releases the internal body.
  void Finalise();

  // Without an internal body (before Initialise, after Finalise) the setters do nothing,
  // the getters return null or 0 and the line test misses.

  // A teleport.
  void SetFrame(const Frame& frame) {
    if (body != nullptr) body->SetFrame(frame);
  }
  const Frame* GetFrame() const { return body != nullptr ? &body->frame : nullptr; }
  const Frame* GetNextFrame() const { return body != nullptr ? &body->nextFrame : nullptr; }
  // Moves the object to the frame over the next update; its own frame makes it immovable
  // and at rest again.
  void SetNextFrame(const Frame& frame);
  const AABB* GetWorldAABB() const { return body != nullptr ? &body->worldAABB : nullptr; }
  bool TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& result) {
    return body != nullptr && body->TestLineForCollision(start, direction, length, result);
  }
  void SetUserData(uintptr_t value) {
    if (body != nullptr) body->SetUserData(value);
  }
  uintptr_t GetUserData() const { return body != nullptr ? body->GetUserData() : 0; }

  // The internal body's shape if it is a polygon mesh, otherwise null (also without a body).
  CollisionObject* GetCollisionObject() const;
  DynamicObject* GetDynamicObject() const { return body; }

  DynamicObject* body;  // holds a reference
};

}  // namespace ZO
