// ConvexVsMesh, on ODE: the same terrain and 1 764 bodies as our scene, with the same masses and
// inertias. The world steps with ODE's iterative stepper at its default 20 iterations, collisions
// go through a hash space, and auto-disabling (off by default in ODE) is turned on with its default
// thresholds so that still bodies sleep as in the other engines, unless the run keeps every body
// awake (--awake). Every contact gets friction 0.5 (a friction pyramid scaled by the normal force)
// and restitution 0.6 against the mesh, 0.7 between two bodies.
#include <ode/ode.h>

#include <cmath>
#include <cstdio>

#include "MeshBodies.h"
#include "SceneReport.h"

namespace {

// contacts kept per touching pair of geoms
constexpr int kMaxContacts = 8;
// slower approaches than this (m/s) do not bounce, so that resting contacts settle
constexpr dReal kBounceSpeed = 0.1;

struct OdeWorld {
  dWorldID world;
  dSpaceID space;
  dJointGroupID contacts;
};

void AddContacts(void* data, dGeomID first, dGeomID second) {
  const OdeWorld* ode = static_cast<const OdeWorld*>(data);
  dBodyID a = dGeomGetBody(first), b = dGeomGetBody(second);
  // a pair without an awake body needs no contact: nothing in it would move
  if ((a == nullptr || !dBodyIsEnabled(a)) && (b == nullptr || !dBodyIsEnabled(b))) return;
  dContact contact[kMaxContacts];
  const int count = dCollide(first, second, kMaxContacts, &contact[0].geom, sizeof(dContact));
  for (int index = 0; index < count; ++index) {
    contact[index].surface.mode = dContactBounce | dContactApprox1;
    contact[index].surface.mu = MESH_CONTACT_FRICTION;
    contact[index].surface.bounce = (a != nullptr && b != nullptr) ? MESH_BODIES_CONTACT_RESTITUTION : MESH_CONTACT_RESTITUTION;
    contact[index].surface.bounce_vel = kBounceSpeed;
    dJointAttach(dJointCreateContact(ode->world, ode->contacts, &contact[index]), a, b);
  }
}

// The pyramid hull about its centre of mass, as ODE's convex geom wants it: the points, each face
// as a plane (outward normal, offset) and as its corners counter-clockwise seen from outside.
struct OdeHull {
  dReal points[3 * kHullPoints];
  dReal planes[4 * 5];
  unsigned int polygons[5 + 4 + 4 * 3];

  OdeHull() {
    for (int index = 0; index < kHullPoints; ++index) {
      float point[3];
      MeshHullPointAboutCentre(index, point);
      for (int axis = 0; axis < 3; ++axis) points[3 * index + axis] = point[axis];
    }
    // points: 0 the apex, 1 (+x), 2 (-x), 3 (+z), 4 (-z)
    const unsigned int faces[5][4] = {{1, 3, 2, 4}, {0, 1, 3}, {0, 3, 2}, {0, 2, 4}, {0, 4, 1}};
    const int sizes[5] = {4, 3, 3, 3, 3};
    unsigned int* polygon = polygons;
    for (int face = 0; face < 5; ++face) {
      const dReal* p0 = &points[3 * faces[face][0]];
      const dReal* p1 = &points[3 * faces[face][1]];
      const dReal* p2 = &points[3 * faces[face][2]];
      const dReal u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
      const dReal v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
      dReal n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const dReal length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      // the centre of mass is the origin, so an outward normal has a positive offset
      const dReal sign = (n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2]) > 0 ? 1 : -1;
      for (int axis = 0; axis < 3; ++axis) planes[4 * face + axis] = sign * n[axis] / length;
      planes[4 * face + 3] = planes[4 * face] * p0[0] + planes[4 * face + 1] * p0[1] + planes[4 * face + 2] * p0[2];
      *polygon++ = static_cast<unsigned int>(sizes[face]);
      for (int corner = 0; corner < sizes[face]; ++corner)
        *polygon++ = faces[face][sign > 0 ? corner : sizes[face] - 1 - corner];
    }
  }
};

dGeomID MakeGeom(dSpaceID space, MeshBodyKind kind, const OdeHull& hull) {
  switch (kind) {
    case kMeshBox: return dCreateBox(space, 2 * MESH_BOX_HALF_X, 2 * MESH_BOX_HALF_Y, 2 * MESH_BOX_HALF_Z);
    case kMeshSphere: return dCreateSphere(space, MESH_SPHERE_RADIUS);
    case kMeshCapsule: return dCreateCapsule(space, MESH_CAPSULE_RADIUS, 2 * MESH_CAPSULE_HALF_HEIGHT);
    case kMeshHull: break;
  }
  return dCreateConvex(space, hull.planes, 5, hull.points, kHullPoints, hull.polygons);
}

dMass MassOf(MeshBodyKind kind) {
  dMass mass;
  const dReal m = MeshBodyMass(kind);
  switch (kind) {
    case kMeshBox:
      dMassSetBox(&mass, MESH_BODY_DENSITY, 2 * MESH_BOX_HALF_X, 2 * MESH_BOX_HALF_Y, 2 * MESH_BOX_HALF_Z);
      break;
    case kMeshSphere: dMassSetSphere(&mass, MESH_BODY_DENSITY, MESH_SPHERE_RADIUS); break;
    case kMeshCapsule:
      // our engine's capsule inertia (the caps left out across the axis), about ODE's capsule axis z
      dMassSetParameters(&mass, m, 0, 0, 0, MeshCapsuleInertiaAcross(), MeshCapsuleInertiaAcross(), MeshCapsuleInertiaAlong(),
                         0, 0, 0);
      break;
    case kMeshHull:
      dMassSetParameters(&mass, m, 0, 0, 0, m * MESH_HULL_INERTIA_LEVEL_PER_MASS, m * MESH_HULL_INERTIA_UPRIGHT_PER_MASS,
                         m * MESH_HULL_INERTIA_LEVEL_PER_MASS, 0, 0, 0);
      break;
  }
  return mass;
}

}  // namespace

int main(int argc, char** argv) {
  const bool awake = SceneAwakeRequested(argc, argv);
  dInitODE2(0);
  dAllocateODEDataForThread(dAllocateMaskAll);
  OdeWorld ode{dWorldCreate(), dHashSpaceCreate(nullptr), dJointGroupCreate(0)};
  dWorldSetGravity(ode.world, 0, SCENE_GRAVITY, 0);
  dWorldSetAutoDisableFlag(ode.world, awake ? 0 : 1);

  const TerrainArrays terrain;
  dTriMeshDataID triangles = dGeomTriMeshDataCreate();
  dGeomTriMeshDataBuildSingle(triangles, terrain.vertices.data(), 3 * sizeof(float), kTerrainVertices,
                              terrain.corners.data(), 3 * kTerrainTriangles, 3 * sizeof(int));
  // edge data the capsule and convex tests against triangles need (convex ones refuse to run
  // without it)
  dGeomTriMeshDataPreprocess2(triangles, (1u << dTRIDATAPREPROCESS_BUILD_CONCAVE_EDGES) | (1u << dTRIDATAPREPROCESS_BUILD_FACE_ANGLES),
                              nullptr);
  dCreateTriMesh(ode.space, triangles, nullptr, nullptr, nullptr);

  const OdeHull hull;
  // ODE's capsules lie along their body's z axis; this turn stands them upright
  dMatrix3 upright;
  const dReal quarterTurn = 1.5707963267948966;
  dRFromAxisAndAngle(upright, 1, 0, 0, -quarterTurn);
  std::vector<dBodyID> bodies;
  for (int index = 0; index < kMeshBodies; ++index) {
    const MeshBodyKind kind = MeshBodyKindOf(index);
    float centre[3];
    MeshBodyCentreStart(index, centre);
    dBodyID body = dBodyCreate(ode.world);
    const dMass mass = MassOf(kind);
    dBodySetMass(body, &mass);
    dBodySetPosition(body, centre[0], centre[1], centre[2]);
    if (kind == kMeshCapsule) dBodySetRotation(body, upright);
    dGeomSetBody(MakeGeom(ode.space, kind, hull), body);
    bodies.push_back(body);
  }

  SceneTimer timer = {};
  for (int step = 0; step < kSceneSteps; ++step) {
    SceneTimerBegin(&timer);
    dSpaceCollide(ode.space, &ode, AddContacts);
    dWorldQuickStep(ode.world, SCENE_STEP);
    dJointGroupEmpty(ode.contacts);
    SceneTimerEnd(&timer);
  }

  int below = 0, resting = 0;
  for (dBodyID body : bodies) {
    const dReal* centre = dBodyGetPosition(body);
    below += !TerrainIsAbove(static_cast<float>(centre[0]), static_cast<float>(centre[1]), static_cast<float>(centre[2]));
    resting += !dBodyIsEnabled(body);
  }
  char check[96];
  std::snprintf(check, sizeof check, "below=%d/%d resting=%d/%d", below, kMeshBodies, resting, kMeshBodies);
  SceneReport("ConvexVsMesh", "ODE", awake, &timer, check);

  dJointGroupDestroy(ode.contacts);
  dSpaceDestroy(ode.space);
  dWorldDestroy(ode.world);
  dGeomTriMeshDataDestroy(triangles);
  dCloseODE();
  return 0;
}
