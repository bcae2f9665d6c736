// What the joint tests in a world measure, through the public header: where a joint's anchors
// are, how far apart, the bodies' mechanical energy, and frames and angles read back.
#pragma once

#include "SimulationHost.h"
#include "ZoPhysics.h"

#include <cmath>
#include <vector>

namespace sim {

constexpr float kFreeAngle = 3.402823466e38f;  // an angle limit that leaves its axis free

inline ZoVec3 Add(ZoVec3 a, ZoVec3 b) { return V(a.x + b.x, a.y + b.y, a.z + b.z); }
inline ZoVec3 Sub(ZoVec3 a, ZoVec3 b) { return V(a.x - b.x, a.y - b.y, a.z - b.z); }
inline ZoVec3 Scale(ZoVec3 a, float s) { return V(a.x * s, a.y * s, a.z * s); }
inline float Dot(ZoVec3 a, ZoVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline ZoVec3 Cross(ZoVec3 a, ZoVec3 b) { return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); }
inline float Length(ZoVec3 a) { return std::sqrt(Dot(a, a)); }
inline ZoVec3 Unit(ZoVec3 a) { return Scale(a, 1.0f / Length(a)); }

// A body's local point or direction in world space: p * rotation (+ position).
inline ZoVec3 RotateBy(ZoVec3 p, const ZoFrame& f) {
  const ZoVec3* r = f.rotation.row;
  return V(p.x * r[0].x + p.y * r[1].x + p.z * r[2].x, p.x * r[0].y + p.y * r[1].y + p.z * r[2].y,
           p.x * r[0].z + p.y * r[1].z + p.z * r[2].z);
}
inline ZoVec3 ToWorld(ZoVec3 p, const ZoFrame& f) { return Add(RotateBy(p, f), f.position); }
inline ZoVec3 Axis(ZoDynamicObject* body, int axis) {
  const ZoVec3& row = ZoDynamicObject_GetFrame(body)->rotation.row[axis];
  return V(row.x, row.y, row.z);
}
// The angle between two unit vectors.
inline float AngleBetween(ZoVec3 a, ZoVec3 b) { return std::atan2(Length(Cross(a, b)), Dot(a, b)); }

// A joint's anchors in world space (B's in world space already without B) and their distance.
inline ZoVec3 AnchorA(ZoPhysicsJoint* joint) {
  return ToWorld(*ZoPhysicsJoint_GetPosOnObjectA(joint), *ZoDynamicObject_GetFrame(ZoPhysicsJoint_GetObjectA(joint)));
}
inline ZoVec3 AnchorB(ZoPhysicsJoint* joint) {
  ZoDynamicObject* b = ZoPhysicsJoint_GetObjectB(joint);
  const ZoVec3 onB = *ZoPhysicsJoint_GetPosOnObjectB(joint);
  return b != nullptr ? ToWorld(onB, *ZoDynamicObject_GetFrame(b)) : onB;
}
inline float Gap(ZoPhysicsJoint* joint) { return Length(Sub(AnchorA(joint), AnchorB(joint))); }

// The body's kinetic energy (moving and turning) and its potential energy in gravity along -y.
inline float Energy(ZoDynamicObject* body) {
  const float mass = ZoDynamicObject_GetMass(body);
  const ZoVec3 v = *ZoDynamicObject_GetLinearVelocity(body);
  const ZoVec3 w = *ZoDynamicObject_GetAngularVelocity(body);
  const ZoMat33& inertia = *ZoDynamicObject_GetWorldSpaceInertia(body);
  const ZoVec3 spin = V(Dot(w, V(inertia.row[0].x, inertia.row[1].x, inertia.row[2].x)),
                        Dot(w, V(inertia.row[0].y, inertia.row[1].y, inertia.row[2].y)),
                        Dot(w, V(inertia.row[0].z, inertia.row[1].z, inertia.row[2].z)));
  return 0.5f * mass * Dot(v, v) + 0.5f * Dot(w, spin) + mass * kGravity * ZoDynamicObject_GetCenterOfMass(body)->y;
}
inline float Energy(const std::vector<ZoDynamicObject*>& bodies) {
  float sum = 0.0f;
  for (ZoDynamicObject* body : bodies) sum += Energy(body);
  return sum;
}

class JointHost : public SimulationHost {
 protected:
  void Step(int times = 1) {
    for (int i = 0; i < times; ++i) ZoPhysics_Update(physics, kStep);
  }
  // A moving box of the given half extent placed by frame, in the world.
  ZoDynamicObject* AddBoxAt(const ZoFrame& frame, ZoVec3 halfExtent) {
    ZoDynamicObject* body = AddBox(frame.position, halfExtent);
    ZoDynamicObject_SetFrame(body, &frame);
    return body;
  }
  ZoMat33 Identity() const { return ZoMat33{{V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)}}; }
};

}  // namespace sim
