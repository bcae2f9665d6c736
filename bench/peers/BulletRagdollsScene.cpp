// Ragdolls, on Bullet: the same 64 ragdolls on the same floor as our scene, each part with the
// same shape, mass, box inertia and contact material, each socket a cone-twist constraint of the
// same tilt limit and each hinge a hinge constraint of the same range, collision turned off
// between the two parts of every joint. Bullet's cone twist holds its twist symmetrically: it is
// given the tighter of our socket's two twist limits (1.43 rad) both ways.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "BulletWorld.h"
#include "RagdollsLayout.h"

namespace {

// Our socket's twist range [0, RAGDOLL_TWIST] with a quarter turn at rest reaches this far the
// tighter way.
constexpr float kTwistSpan = RAGDOLL_TWIST - RAGDOLL_UNTWISTED;

struct BulletJoint {
  btTypedConstraint* constraint;
  btRigidBody* a;
  btRigidBody* b;
  btTransform frameA;  // the joint's frame in each body's own space
  btTransform frameB;
};

float Gap(const BulletJoint& joint) {
  const btVector3 onA = joint.a->getCenterOfMassTransform() * joint.frameA.getOrigin();
  const btVector3 onB = joint.b->getCenterOfMassTransform() * joint.frameB.getOrigin();
  return static_cast<float>((onA - onB).length());
}

}  // namespace

int main(int argc, char** argv) {
  const bool awake = SceneAwakeRequested(argc, argv);
  BulletWorld bullet(awake);
  const float floorCentre[3] = {0.0f, -RAGDOLLS_FLOOR_HALF_HEIGHT, 0.0f};
  const float floorHalf[3] = {RAGDOLLS_FLOOR_HALF_WIDTH, RAGDOLLS_FLOOR_HALF_HEIGHT, RAGDOLLS_FLOOR_HALF_WIDTH};
  bullet.AddStaticBox(floorCentre, floorHalf);

  // One shape per part, shared by every ragdoll; Bullet's capsule runs along y like ours, its
  // height the length of its core segment.
  btCollisionShape* shapes[kRagdollParts];
  btVector3 inertias[kRagdollParts];
  for (int part = 0; part < kRagdollParts; ++part) {
    const RagdollPart& layout = kRagdollPartList[part];
    if (layout.shape == kRagdollBox) {
      shapes[part] = bullet.Keep(new btBoxShape(btVector3(layout.size[0], layout.size[1], layout.size[2])));
    } else {
      shapes[part] = bullet.Keep(new btCapsuleShape(layout.size[0], 2.0f * layout.size[1]));
    }
    float box[3];
    RagdollInertiaBox(&layout, box);
    const btScalar scale = layout.mass / 12.0f;
    inertias[part] = btVector3(scale * (box[1] * box[1] + box[2] * box[2]), scale * (box[2] * box[2] + box[0] * box[0]),
                               scale * (box[0] * box[0] + box[1] * box[1]));
  }
  // The cone twist turns about its frame's x axis and swings about y and z: its frame's x runs
  // along the world's y, as our sockets' axis 1 does.
  const btMatrix3x3 alongY(0, -1, 0, 1, 0, 0, 0, 0, 1);

  std::vector<btRigidBody*> parts;
  std::vector<BulletJoint> joints;
  std::vector<std::unique_ptr<btTypedConstraint>> constraints;
  for (int index = 0; index < kRagdollsCount; ++index) {
    float at[3], spin[3];
    RagdollsPelvis(index, at);
    RagdollsTumble(index, spin);
    btRigidBody* ragdoll[kRagdollParts];
    for (int part = 0; part < kRagdollParts; ++part) {
      const RagdollPart& layout = kRagdollPartList[part];
      const btVector3 centre(at[0] + layout.centre[0], at[1] + layout.centre[1], at[2] + layout.centre[2]);
      ragdoll[part] = bullet.Add(shapes[part], layout.mass, centre, &inertias[part]);
      ragdoll[part]->setFriction(BulletSideFactor(RAGDOLL_FRICTION_COEFFICIENT));
      ragdoll[part]->setAngularVelocity(btVector3(spin[0], spin[1], spin[2]));
      parts.push_back(ragdoll[part]);
    }
    for (int j = 0; j < kRagdollJoints; ++j) {
      const RagdollJoint& layout = kRagdollJointList[j];
      btRigidBody* parent = ragdoll[layout.parent];
      btRigidBody* child = ragdoll[layout.child];
      const btVector3 point(at[0] + layout.point[0], at[1] + layout.point[1], at[2] + layout.point[2]);
      BulletJoint joint{nullptr, parent, child, btTransform::getIdentity(), btTransform::getIdentity()};
      joint.frameA.setOrigin(point - parent->getCenterOfMassPosition());
      joint.frameB.setOrigin(point - child->getCenterOfMassPosition());
      if (layout.kind == kRagdollSocket) {
        joint.frameA.setBasis(alongY);
        joint.frameB.setBasis(alongY);
        auto* cone = new btConeTwistConstraint(*parent, *child, joint.frameA, joint.frameB);
        cone->setLimit(layout.tilt, layout.tilt, kTwistSpan);
        joint.constraint = cone;
      } else {
        auto* hinge = new btHingeConstraint(*parent, *child, joint.frameA.getOrigin(), joint.frameB.getOrigin(),
                                            btVector3(1, 0, 0), btVector3(1, 0, 0));
        // Bullet's hinge angle grows as the child turns about -x against its parent, ours about +x.
        hinge->setLimit(-layout.high, -layout.low);
        joint.frameA = hinge->getAFrame();
        joint.frameB = hinge->getBFrame();
        joint.constraint = hinge;
      }
      constraints.emplace_back(joint.constraint);
      bullet.world.addConstraint(joint.constraint, true);
      joints.push_back(joint);
    }
  }

  SceneTimer timer = {};
  float widest = 0.0f;
  for (int step = 0; step < kSceneSteps; ++step) {
    SceneTimerBegin(&timer);
    bullet.world.stepSimulation(SCENE_STEP, 0);
    SceneTimerEnd(&timer);
    for (const BulletJoint& joint : joints) widest = std::max(widest, Gap(joint));
  }
  float widestAtEnd = 0.0f;
  for (const BulletJoint& joint : joints) widestAtEnd = std::max(widestAtEnd, Gap(joint));

  char check[128];
  std::snprintf(check, sizeof check, "gap=%.4f gap_end=%.4f resting=%d/%d", static_cast<double>(widest),
                static_cast<double>(widestAtEnd), BulletWorld::CountResting(parts), static_cast<int>(parts.size()));
  SceneReport("Ragdolls", "Bullet", awake, &timer, check);
  for (auto& constraint : constraints) bullet.world.removeConstraint(constraint.get());
  return 0;
}
