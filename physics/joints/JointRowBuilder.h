// JointRowBuilder: what the rows files of the joint kinds share. It knows the joint, its two
// bodies, the length scales of the row geometry, and collects the rows into a JointRowSet: each
// limit row as a contact set of its own at once, and the chain (point rows and locked angles)
// last. Each kind has its rows file; the joint frames and relative angles that several kinds
// measure are in JointFrames.h, the cone that the ball and socket and the vector constraint share
// in ConeRows.h.
#pragma once

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "joints/JointRows.h"
#include "joints/PhysicsJoint.h"

#include <cstdint>

namespace ZO {

// The lever of an angular row: its position lies this many times the smaller body size from the
// joint point, and its depth is the angle error measured there.
constexpr float kJointLeverRadii = 20.0f;
// An angular row's depth per radian of error is 2π times the lever.
constexpr float kJointAngleDepthScale = 6.28318530717958647692f;

class JointRowBuilder {
 public:
  JointRowBuilder(PhysicsJoint& joint, DynamicObject& b, JointRowSet& out);

  // A two-sided point row (or locked angle) appended to the chain.
  void Chain(uint32_t kind, const Vec3& position, const Vec3& normal, float depth);
  // A row stored as a contact set of its own; time is the fraction of the step at which the
  // limit is reached (0: now).
  void Alone(uint32_t kind, const Vec3& position, const Vec3& normal, float depth, float time = 0.0f);
  // The three point rows that hold A's anchor at pointB, chained.
  void ChainPointRows(const Vec3& pointB);
  // The chain goes last, each of its rows of kind chainKind, or is dropped (kind 0).
  void Finish(uint32_t chainKind);

  PhysicsJoint& joint;
  DynamicObject& a;
  DynamicObject& b;  // object B, or the world's own body
  bool hasB;         // false: b is the world's own body
  float radius;      // the smaller bounding radius of the two bodies
  float lever;       // kJointLeverRadii · radius
  Vec3 pointA;       // A's anchor in world space

 private:
  Collision* NewRow(uint32_t kind, const Vec3& position, const Vec3& normal, float depth, float time);

  JointRowSet& out;
  uint32_t sideFlags;  // the immovable side the joint names
  Collision* chainHead = nullptr;
  Collision* chainTail = nullptr;
};

// The rows of each kind (one file each).
void BuildBallAndSocketRows(JointRowBuilder& builder);
void BuildLimitedBallAndSocketRows(JointRowBuilder& builder);
void BuildSquareSocketRows(JointRowBuilder& builder);
void BuildSliderRows(JointRowBuilder& builder);
void BuildRotationConstraintRows(JointRowBuilder& builder);
void BuildVectorConstraintRows(JointRowBuilder& builder);
void BuildEulerConstraintRows(JointRowBuilder& builder);

}  // namespace ZO
