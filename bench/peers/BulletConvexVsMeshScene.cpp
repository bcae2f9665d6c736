// ConvexVsMesh, on Bullet: the same terrain and 1 764 bodies as our scene, with the same masses,
// inertias and contact materials. Bullet multiplies the two sides' friction and restitution, so
// each body takes the square roots of what a contact between two bodies gets, and the terrain
// what turns those into the mesh contacts' values.
#include <cstdio>

#include "BulletWorld.h"
#include "MeshBodies.h"

int main(int argc, char** argv) {
  const bool awake = SceneAwakeRequested(argc, argv);
  const btScalar bodyFriction = BulletSideFactor(MESH_CONTACT_FRICTION);
  const btScalar bodyRestitution = BulletSideFactor(MESH_BODIES_CONTACT_RESTITUTION);
  // the triangle arrays outlive the world, whose mesh shape reads them
  TerrainArrays terrain;
  btTriangleIndexVertexArray triangles(kTerrainTriangles, terrain.corners.data(), 3 * sizeof(int), kTerrainVertices,
                                       terrain.vertices.data(), 3 * sizeof(float));
  BulletWorld bullet(awake);
  btCollisionShape* mesh = bullet.Keep(new btBvhTriangleMeshShape(&triangles, true));
  btRigidBody* ground = bullet.Add(mesh, 0, btVector3(0, 0, 0));
  ground->setFriction(MESH_CONTACT_FRICTION / bodyFriction);
  ground->setRestitution(MESH_CONTACT_RESTITUTION / bodyRestitution);

  btCollisionShape* shapes[4];
  shapes[kMeshBox] = bullet.Keep(new btBoxShape(btVector3(MESH_BOX_HALF_X, MESH_BOX_HALF_Y, MESH_BOX_HALF_Z)));
  shapes[kMeshSphere] = bullet.Keep(new btSphereShape(MESH_SPHERE_RADIUS));
  shapes[kMeshCapsule] = bullet.Keep(new btCapsuleShape(MESH_CAPSULE_RADIUS, 2.0f * MESH_CAPSULE_HALF_HEIGHT));
  btConvexHullShape* hull = bullet.Keep(new btConvexHullShape());
  for (int index = 0; index < kHullPoints; ++index) {
    float point[3];
    MeshHullPointAboutCentre(index, point);
    hull->addPoint(btVector3(point[0], point[1], point[2]), index == kHullPoints - 1);
  }
  shapes[kMeshHull] = hull;
  const btScalar hullMass = MeshBodyMass(kMeshHull);
  const btVector3 hullInertia(hullMass * MESH_HULL_INERTIA_LEVEL_PER_MASS, hullMass * MESH_HULL_INERTIA_UPRIGHT_PER_MASS,
                              hullMass * MESH_HULL_INERTIA_LEVEL_PER_MASS);
  // Bullet's own capsule inertia is that of the box around it; ours is the solid's, caps left out
  // across the axis
  const btVector3 capsuleInertia(MeshCapsuleInertiaAcross(), MeshCapsuleInertiaAlong(), MeshCapsuleInertiaAcross());
  const btVector3* inertias[4] = {nullptr, nullptr, &capsuleInertia, &hullInertia};

  std::vector<btRigidBody*> bodies;
  for (int index = 0; index < kMeshBodies; ++index) {
    const MeshBodyKind kind = MeshBodyKindOf(index);
    float centre[3];
    MeshBodyCentreStart(index, centre);
    btRigidBody* body =
        bullet.Add(shapes[kind], MeshBodyMass(kind), btVector3(centre[0], centre[1], centre[2]), inertias[kind]);
    body->setFriction(bodyFriction);
    body->setRestitution(bodyRestitution);
    bodies.push_back(body);
  }

  SceneTimer timer = {};
  bullet.Run(&timer);

  int below = 0;
  for (btRigidBody* body : bodies) {
    const btVector3& centre = body->getCenterOfMassPosition();
    below += !TerrainIsAbove(centre.x(), centre.y(), centre.z());
  }
  char check[96];
  std::snprintf(check, sizeof check, "below=%d/%d resting=%d/%d", below, kMeshBodies, BulletWorld::CountResting(bodies),
                kMeshBodies);
  SceneReport("ConvexVsMesh", "Bullet", awake, &timer, check);
  return 0;
}
