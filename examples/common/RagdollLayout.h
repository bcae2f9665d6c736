/* RagdollLayout: one figure of eleven parts joined by ten joints, laid out once for every engine
 * that builds it (the demo, the Ragdolls bench scene and its peers, the tests). It is plain data:
 * what each part is, where it sits standing, what it weighs, and which parts meet where with
 * which limits.
 *
 * y is up, lengths in metres, masses in kilograms, angles in radians. The figure stands with its
 * pelvis centre at the origin, facing +z, arms hanging at its sides. Every joint's frame is the
 * world's axes in the standing pose: axis 1 (y) runs along the spine and the limbs, axis 0 (x)
 * across the body, so the elbows and knees bend about x. */
#ifndef ZO_EXAMPLES_RAGDOLL_LAYOUT_H
#define ZO_EXAMPLES_RAGDOLL_LAYOUT_H

enum { kRagdollParts = 11, kRagdollJoints = 10 };

typedef enum RagdollShape { kRagdollBox = 0, kRagdollCapsule = 1 } RagdollShape;
typedef enum RagdollJointKind { kRagdollSocket = 0, kRagdollHinge = 1 } RagdollJointKind;

typedef struct RagdollPart {
  const char* name;
  RagdollShape shape;
  float centre[3];
  /* a box's half extents; a capsule's radius in [0] and the half length of its core segment,
   * which runs along y, in [1] */
  float size[3];
  float mass;
} RagdollPart;

typedef struct RagdollJoint {
  int child;  /* the part that owns the joint */
  int parent; /* the part it hangs from */
  RagdollJointKind kind;
  float point[3];
  /* a socket: twist range [0, twist] (a quarter turn, pi/2, without twist) and tilt limit
   * `tilt`; a hinge: its angle about x within [low, high] */
  float twist, tilt;
  float low, high;
} RagdollJoint;

/* The parts, parents before children. */
static const RagdollPart kRagdollPartList[kRagdollParts] = {
    {"pelvis", kRagdollBox, {0.0f, 0.0f, 0.0f}, {0.15f, 0.10f, 0.10f}, 10.0f},
    {"torso", kRagdollBox, {0.0f, 0.32f, 0.0f}, {0.17f, 0.22f, 0.10f}, 20.0f},
    {"head", kRagdollBox, {0.0f, 0.65f, 0.0f}, {0.10f, 0.11f, 0.10f}, 5.0f},
    {"left upper arm", kRagdollCapsule, {-0.24f, 0.37f, 0.0f}, {0.05f, 0.10f, 0.0f}, 2.5f},
    {"left forearm", kRagdollCapsule, {-0.24f, 0.07f, 0.0f}, {0.05f, 0.10f, 0.0f}, 2.0f},
    {"right upper arm", kRagdollCapsule, {0.24f, 0.37f, 0.0f}, {0.05f, 0.10f, 0.0f}, 2.5f},
    {"right forearm", kRagdollCapsule, {0.24f, 0.07f, 0.0f}, {0.05f, 0.10f, 0.0f}, 2.0f},
    {"left thigh", kRagdollCapsule, {-0.09f, -0.30f, 0.0f}, {0.06f, 0.14f, 0.0f}, 8.0f},
    {"left shin", kRagdollCapsule, {-0.09f, -0.70f, 0.0f}, {0.06f, 0.14f, 0.0f}, 4.0f},
    {"right thigh", kRagdollCapsule, {0.09f, -0.30f, 0.0f}, {0.06f, 0.14f, 0.0f}, 8.0f},
    {"right shin", kRagdollCapsule, {0.09f, -0.70f, 0.0f}, {0.06f, 0.14f, 0.0f}, 4.0f},
};

/* A socket's twist range [0, RAGDOLL_TWIST] lets the child twist from a quarter turn one way to
 * 1.43 the other; the range stops short of half a turn each way, where the twist's measure wraps. */
#define RAGDOLL_TWIST 3.0f
/* A socket's twist measure with no twist: a quarter turn. */
#define RAGDOLL_UNTWISTED 1.57079633f

/* The joints: sockets for the spine, neck, shoulders and hips, hinges for elbows and knees. A
 * hinge's angle grows as the child turns about +x against its parent, which swings a hanging
 * limb's far end backwards (-z): elbows bend forwards to -2.2, knees backwards to 2.2. */
static const RagdollJoint kRagdollJointList[kRagdollJoints] = {
    {1, 0, kRagdollSocket, {0.0f, 0.10f, 0.0f}, RAGDOLL_TWIST, 0.5f, 0.0f, 0.0f},
    {2, 1, kRagdollSocket, {0.0f, 0.54f, 0.0f}, RAGDOLL_TWIST, 0.6f, 0.0f, 0.0f},
    {3, 1, kRagdollSocket, {-0.24f, 0.52f, 0.0f}, RAGDOLL_TWIST, 1.2f, 0.0f, 0.0f},
    {4, 3, kRagdollHinge, {-0.24f, 0.22f, 0.0f}, 0.0f, 0.0f, -2.2f, 0.0f},
    {5, 1, kRagdollSocket, {0.24f, 0.52f, 0.0f}, RAGDOLL_TWIST, 1.2f, 0.0f, 0.0f},
    {6, 5, kRagdollHinge, {0.24f, 0.22f, 0.0f}, 0.0f, 0.0f, -2.2f, 0.0f},
    {7, 0, kRagdollSocket, {-0.09f, -0.10f, 0.0f}, RAGDOLL_TWIST, 1.0f, 0.0f, 0.0f},
    {8, 7, kRagdollHinge, {-0.09f, -0.50f, 0.0f}, 0.0f, 0.0f, 0.0f, 2.2f},
    {9, 0, kRagdollSocket, {0.09f, -0.10f, 0.0f}, RAGDOLL_TWIST, 1.0f, 0.0f, 0.0f},
    {10, 9, kRagdollHinge, {0.09f, -0.50f, 0.0f}, 0.0f, 0.0f, 0.0f, 2.2f},
};

/* The box a part's inertia is taken from, as full width, height and depth: a box its own, a
 * capsule its bounding box. Every engine gives each part the inertia of a solid box of these
 * dimensions and the part's mass, so that they all move the same bodies. */
static inline void RagdollInertiaBox(const RagdollPart* part, float dimensions[3]) {
  if (part->shape == kRagdollBox) {
    dimensions[0] = 2.0f * part->size[0];
    dimensions[1] = 2.0f * part->size[1];
    dimensions[2] = 2.0f * part->size[2];
  } else {
    dimensions[0] = 2.0f * part->size[0];
    dimensions[1] = 2.0f * (part->size[1] + part->size[0]);
    dimensions[2] = 2.0f * part->size[0];
  }
}

/* The friction factor each engine's own combination turns into a coefficient of 0.4 between two
 * parts or a part and the floor, and no bounce. */
#define RAGDOLL_FRICTION_COEFFICIENT 0.4f

#endif
