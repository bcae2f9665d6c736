/* world_info: the smallest host. It creates the world, prints the settings in force and
 * destroys it again.
 *
 *   ./world_info
 */
#include <ZoPhysics.h>

#include <stdio.h>

static void PrintVector(const char* name, const ZoVec3* v) {
  printf("  %-34s (%g, %g, %g)\n", name, (double)v->x, (double)v->y, (double)v->z);
}

int main(void) {
  /* A level 400 m across and 100 m high, standing on y = 0. */
  const ZoAABB level = {{0.0f, 50.0f, 0.0f, 0.0f}, {200.0f, 50.0f, 200.0f, 0.0f}};
  const ZoVec3 gravity = {0.0f, -9.81f, 0.0f, 0.0f};
  /* 0x40 picks the grid over the x-z plane, which suits a flat level; 2 m cells, 1 MiB. */
  const unsigned int gridOverXZ = 0x40;
  ZoPhysics* physics;
  const ZoAABB* world;

  ZoPhysics_CreateInstance2(&level, &gravity, gridOverXZ, 2.0f, 1 << 20);
  physics = ZoPhysics_GetInstance();
  if (physics == NULL) {
    fprintf(stderr, "world_info: the world could not be created (out of memory)\n");
    return 1;
  }

  world = ZoPhysics_GetWorldDimensions(physics);
  printf("ZoPhysics world\n");
  PrintVector("gravity (m/s^2)", ZoPhysics_GetGravity(physics));
  PrintVector("world centre (m)", &world->centre);
  PrintVector("world half extent (m)", &world->halfExtent);
  printf("  %-34s %d\n", "space division type", ZoPhysics_GetSpacialDivisionType(physics));
  printf("  %-34s %g\n", "space division minimum size (m)", (double)ZoPhysics_GetSpacialDivisionMinSize(physics));
  printf("  %-34s %d\n", "space division memory (bytes)", ZoPhysics_GetSpacialDivisionMaxMemory(physics));
  printf("  %-34s %d\n", "maximum moving objects", ZoPhysics_GetMaxNumMovingObjects(physics));
  printf("  %-34s %d\n", "maximum collisions", ZoPhysics_GetMaxNumCollisions(physics));
  printf("  %-34s %d\n", "maximum object pairs", ZoPhysics_GetMaxNumObjectPairs(physics));
  printf("  %-34s %d\n", "slow solver maximum collisions", ZoPhysics_GetSlowSolverMaxNumCollisions(physics));
  printf("  %-34s %d\n", "slow solver maximum objects", ZoPhysics_GetSlowSolverMaxNumObjects(physics));
  printf("  %-34s %s\n", "movement propagation", ZoPhysics_IsMovementPropagationEnabled(physics) ? "on" : "off");
  printf("  %-34s %s\n", "render collisions", ZoPhysics_IsRenderCollisionsEnabled(physics) ? "on" : "off");

  ZoPhysics_DestroyInstance();
  return 0;
}
