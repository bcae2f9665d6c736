/* ZoRagdoll: builds the figure of RagdollLayout.h in a ZoPhysics world through the public header.
 * Each part becomes a moving body with the layout's mass and box inertia; each joint a limited
 * socket or a hinge between a part and its parent, with collision between the two turned off. */
#ifndef ZO_EXAMPLES_ZO_RAGDOLL_H
#define ZO_EXAMPLES_ZO_RAGDOLL_H

#include <ZoPhysics.h>

#include <math.h>
#include <stddef.h>

#include "RagdollLayout.h"

typedef struct ZoRagdoll {
  ZoDynamicObject* parts[kRagdollParts];
  ZoPhysicsJoint* joints[kRagdollJoints];
} ZoRagdoll;

static inline ZoVec3 ZoRagdollVector(float x, float y, float z) {
  ZoVec3 v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = 0.0f;
  return v;
}

/* The friction factor whose combination (0.4 times the smaller factor of the two sides) gives
 * the layout's coefficient. */
#define ZO_RAGDOLL_FRICTION (RAGDOLL_FRICTION_COEFFICIENT / 0.4f)

/* Adds a ragdoll standing with its pelvis centre at `at`, its parts moving and registered; the
 * world holds the only references to the parts. Returns 0 when memory ran out (the parts made
 * so far stay in the world). */
static inline int ZoRagdollAdd(ZoPhysics* physics, const float at[3], ZoRagdoll* ragdoll) {
  int i;
  const ZoMat33 axes = {{ZoRagdollVector(1, 0, 0), ZoRagdollVector(0, 1, 0), ZoRagdollVector(0, 0, 1)}};
  for (i = 0; i < kRagdollParts; ++i) {
    const RagdollPart* part = &kRagdollPartList[i];
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    float box[3];
    ZoVec3 position;
    ragdoll->parts[i] = body;
    if (body == NULL) return 0;
    if (part->shape == kRagdollBox) {
      const ZoAABB shape = {ZoRagdollVector(0, 0, 0), ZoRagdollVector(part->size[0], part->size[1], part->size[2])};
      ZoDynamicObject_InitialiseAsABox(body, &shape);
    } else {
      const ZoVec3 end0 = ZoRagdollVector(0, -part->size[1], 0);
      const ZoVec3 end1 = ZoRagdollVector(0, part->size[1], 0);
      ZoDynamicObject_InitialiseAsACapsule(body, &end0, &end1, part->size[0]);
    }
    ZoDynamicObject_SetMass(body, part->mass);
    RagdollInertiaBox(part, box);
    ZoDynamicObject_SetInertiaFromBox2(body, box[0], box[1], box[2]);
    ZoDynamicObject_SetFriction(body, ZO_RAGDOLL_FRICTION);
    ZoDynamicObject_SetRestitution(body, 0.0f);
    position = ZoRagdollVector(at[0] + part->centre[0], at[1] + part->centre[1], at[2] + part->centre[2]);
    ZoDynamicObject_SetPosition(body, &position);
    ZoPhysics_AddDynamicObject(physics, body, 1);
    ZoDynamicObject_Release(body);
  }
  for (i = 0; i < kRagdollJoints; ++i) {
    const RagdollJoint* layout = &kRagdollJointList[i];
    const ZoVec3 point = ZoRagdollVector(at[0] + layout->point[0], at[1] + layout->point[1], at[2] + layout->point[2]);
    ZoPhysicsJoint* joint = ZoDynamicObject_AddJoint(ragdoll->parts[layout->child], ragdoll->parts[layout->parent]);
    ragdoll->joints[i] = joint;
    if (joint == NULL) return 0;
    if (layout->kind == kRagdollSocket) {
      ZoPhysicsJoint_InitialiseLimitedBallAndSocket(joint, &point, &axes, layout->twist, layout->tilt);
    } else {
      const ZoVec3 axis = ZoRagdollVector(1, 0, 0);
      ZoPhysicsJoint_InitialiseHinge(joint, &point, &axis, layout->low, layout->high);
    }
    ZoPhysicsJoint_SetCollisionDisabledBetweenObjects(joint, 1);
  }
  return 1;
}

/* A point of a body's space in world space: p * rotation + position. */
static inline ZoVec3 ZoRagdollToWorld(const ZoVec3* p, const ZoFrame* frame) {
  const ZoVec3* r = frame->rotation.row;
  return ZoRagdollVector(p->x * r[0].x + p->y * r[1].x + p->z * r[2].x + frame->position.x,
                         p->x * r[0].y + p->y * r[1].y + p->z * r[2].y + frame->position.y,
                         p->x * r[0].z + p->y * r[1].z + p->z * r[2].z + frame->position.z);
}

/* How far apart any joint's two anchors are, in metres (B's anchor is a world point for a joint
 * to the fixed world). */
static inline float ZoJointGap(ZoPhysicsJoint* joint) {
  ZoDynamicObject* b = ZoPhysicsJoint_GetObjectB(joint);
  const ZoVec3 onA = ZoRagdollToWorld(ZoPhysicsJoint_GetPosOnObjectA(joint), ZoDynamicObject_GetFrame(ZoPhysicsJoint_GetObjectA(joint)));
  const ZoVec3 onB = b != NULL ? ZoRagdollToWorld(ZoPhysicsJoint_GetPosOnObjectB(joint), ZoDynamicObject_GetFrame(b))
                               : *ZoPhysicsJoint_GetPosOnObjectB(joint);
  return sqrtf((onA.x - onB.x) * (onA.x - onB.x) + (onA.y - onB.y) * (onA.y - onB.y) + (onA.z - onB.z) * (onA.z - onB.z));
}

/* The widest gap of any of the ragdoll's joints. */
static inline float ZoRagdollLargestGap(const ZoRagdoll* ragdoll) {
  float largest = 0.0f;
  int i;
  for (i = 0; i < kRagdollJoints; ++i) {
    const float gap = ZoJointGap(ragdoll->joints[i]);
    if (gap > largest) largest = gap;
  }
  return largest;
}

#endif
