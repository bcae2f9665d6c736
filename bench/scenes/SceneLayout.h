/* The scene benchmarks that step a world, laid out once for every engine that runs them: where
 * each body starts, what it is, what it weighs, and the static geometry it lands on. Our scenes
 * (C, against the public header) and the peers' (C++, against their own interfaces) read the same
 * numbers from here, so the engines step the same worlds. (The scenes that measure one thing at
 * scale have headers of their own: RaysLayout.h, IslandLayout.h, CrowdLayout.h.)
 *
 * y is up, lengths in metres, one step is 1/60 s. A scene's own check (the top box's height, how
 * many bodies rest, how many ended below the mesh) is computed by each program from its own
 * engine's state with the helpers here. */
#ifndef ZO_BENCH_SCENE_LAYOUT_H
#define ZO_BENCH_SCENE_LAYOUT_H

#include <math.h>

#define SCENE_STEP (1.0f / 60.0f)
#define SCENE_GRAVITY (-9.81f)

enum { kSceneSteps = 500 };

/* What every contact of the Pyramid, the Pile, the Island and the Crowd gets: our engine's
 * defaults, friction 0.4 times the smaller of the two sides' friction factors (1 by default) and
 * the mean of the two sides' restitutions clamped to [0, 1] (-1 by default, so no bounce). The
 * peers set each side so that their own rule for combining two sides gives the same values. */
#define SCENE_CONTACT_FRICTION 0.4f
#define SCENE_CONTACT_RESTITUTION 0.0f

/* pi as our engine's segment shapes (capsules, cylinders) use it for their volumes, so that the
 * peers' capsules weigh exactly what ours do */
#define SCENE_SEGMENT_SHAPE_PI 3.14159f

/* ---- Pyramid: boxes of half extent 1 in 15 square layers, each layer centred over the one below
 * (so every other layer sits half a box over in x and z and each box rests on four), each layer
 * dropping 0.5 onto the one below, on a floor whose top is at height 0. Standing, layer i's centres
 * are at 1 + 2i, so the top box ends at 29. */
enum { kPyramidLayers = 15, kPyramidMaxBoxes = 1240 /* PyramidBoxCount() */ };
#define PYRAMID_BOX_HALF_EXTENT 1.0f
#define PYRAMID_BOX_MASS 8000.0f
#define PYRAMID_LAYER_RISE 2.5f
#define PYRAMID_STANDING_TOP_HEIGHT 29.0f
/* floor box 100 x 2 x 100, its top at 0 */
#define PYRAMID_FLOOR_HALF_WIDTH 50.0f
#define PYRAMID_FLOOR_HALF_HEIGHT 1.0f

static inline int PyramidBoxCount(void) {
  int count = 0;
  for (int layer = 0; layer < kPyramidLayers; ++layer)
    count += (kPyramidLayers - layer) * (kPyramidLayers - layer);
  return count;
}

/* Centre of box `index`, counted from the bottom layer up, row by row; the last box is the top. */
static inline void PyramidBoxCentre(int index, float centre[3]) {
  int layer = 0;
  int side = kPyramidLayers;
  while (index >= side * side) {
    index -= side * side;
    ++layer;
    --side;
  }
  const float first = -(float)(side - 1) * PYRAMID_BOX_HALF_EXTENT;
  centre[0] = first + 2.0f * PYRAMID_BOX_HALF_EXTENT * (float)(index % side);
  centre[1] = PYRAMID_BOX_HALF_EXTENT + PYRAMID_LAYER_RISE * (float)layer;
  centre[2] = first + 2.0f * PYRAMID_BOX_HALF_EXTENT * (float)(index / side);
}

/* ---- Pile: 1 000 spheres and boxes poured from a 10 x 10 x 10 block into a walled box 16 m
 * across with walls 10 m high. Neighbours alternate between a sphere of radius 0.5 and a box of
 * half extent 0.5, and each starts a little off the grid so that the block does not land as one
 * piece. Density 1 000. */
enum { kPileSide = 10, kPileBodies = kPileSide * kPileSide * kPileSide, kPileWalls = 5 };
#define PILE_BODY_HALF_SIZE 0.5f
#define PILE_DENSITY 1000.0f
#define PILE_SPACING 1.5f
#define PILE_LOWEST_START 3.0f
#define PILE_JITTER 0.1f
#define PILE_INNER_HALF_WIDTH 8.0f
#define PILE_WALL_HEIGHT 10.0f
#define PILE_WALL_HALF_THICKNESS 0.5f
/* a body slower than this (m/s) counts as still, whether or not its engine has put it to sleep */
#define PILE_STILL_SPEED 0.1f

static inline int PileBodyIsSphere(int index) {
  const int x = index % kPileSide, y = (index / kPileSide) % kPileSide, z = index / (kPileSide * kPileSide);
  return (x + y + z) % 2 == 0;
}

/* A fixed sequence in [-1, 1], the same on every engine and every run. */
static inline float PileJitter(unsigned int seed) {
  seed = seed * 1664525u + 1013904223u;
  seed ^= seed >> 16;
  seed *= 2246822519u;
  seed ^= seed >> 13;
  return (float)(seed & 0xFFFFu) / 32767.5f - 1.0f;
}

static inline void PileBodyCentre(int index, float centre[3]) {
  const int x = index % kPileSide, y = (index / kPileSide) % kPileSide, z = index / (kPileSide * kPileSide);
  const float middle = 0.5f * (float)(kPileSide - 1);
  centre[0] = ((float)x - middle) * PILE_SPACING + PILE_JITTER * PileJitter(2u * (unsigned int)index);
  centre[1] = PILE_LOWEST_START + (float)y * PILE_SPACING;
  centre[2] = ((float)z - middle) * PILE_SPACING + PILE_JITTER * PileJitter(2u * (unsigned int)index + 1u);
}

/* The container: wall 0 is the floor (its top at 0), 1 to 4 the side walls standing on it. */
static inline void PileWall(int wall, float centre[3], float halfExtent[3]) {
  const float outer = PILE_INNER_HALF_WIDTH + 2.0f * PILE_WALL_HALF_THICKNESS;
  const float across = PILE_INNER_HALF_WIDTH + PILE_WALL_HALF_THICKNESS;
  if (wall == 0) {
    centre[0] = 0.0f, centre[1] = -PILE_WALL_HALF_THICKNESS, centre[2] = 0.0f;
    halfExtent[0] = outer, halfExtent[1] = PILE_WALL_HALF_THICKNESS, halfExtent[2] = outer;
    return;
  }
  const float side = (wall % 2 == 1) ? across : -across;
  const int alongX = wall <= 2;
  centre[0] = alongX ? side : 0.0f;
  centre[1] = 0.5f * PILE_WALL_HEIGHT;
  centre[2] = alongX ? 0.0f : side;
  halfExtent[0] = alongX ? PILE_WALL_HALF_THICKNESS : outer;
  halfExtent[1] = 0.5f * PILE_WALL_HEIGHT;
  halfExtent[2] = alongX ? outer : PILE_WALL_HALF_THICKNESS;
}

/* 1 while a body centre at (x, y, z) is inside the container, above its floor. */
static inline int PileIsInside(float x, float y, float z) {
  return fabsf(x) < PILE_INNER_HALF_WIDTH && fabsf(z) < PILE_INNER_HALF_WIDTH && y > 0.0f;
}

static inline int PileIsStill(float vx, float vy, float vz) {
  return vx * vx + vy * vy + vz * vz < PILE_STILL_SPEED * PILE_STILL_SPEED;
}

/* ---- ConvexVsMesh: 1 764 bodies dropped on a height-field mesh of 100 x 100 cells of 3 m
 * (20 000 triangles). Grid vertex (i, j) lies at x = 3 (i - 50), z = 3 (j - 50) and height
 * 5 + 5 sin(i / 2) cos(j / 2), so the surface spans 0 to 10 under the centre of the block. The
 * bodies stand in a 21 x 4 x 21 block, 7.5 m apart in x and z, layer y at height 15 + 2y: boxes of
 * half extents 0.5 x 0.75 x 1, spheres of radius 0.5, upright capsules of radius 0.5 and half
 * height 0.75, and a square pyramid hull on the points (0,1,0), (+-1,0,0), (0,0,+-1). Density
 * 1 000. Against the mesh each contact has friction 0.5 and restitution 0.6; between two bodies
 * friction 0.5 and restitution 0.7 (in our engine each body's restitution is 0.7, and a contact with
 * the mesh takes the mean of it and the mesh polygons' 0.5). */
enum {
  kTerrainCells = 100,
  kTerrainVerticesPerSide = kTerrainCells + 1,
  kTerrainVertices = kTerrainVerticesPerSide * kTerrainVerticesPerSide,
  kTerrainTriangles = 2 * kTerrainCells * kTerrainCells,
  kMeshBodySide = 21,
  kMeshBodyLayers = 4,
  kMeshBodies = kMeshBodySide * kMeshBodySide * kMeshBodyLayers,
  kHullPoints = 5
};
#define TERRAIN_CELL_SIZE 3.0f
#define TERRAIN_AMPLITUDE 5.0f
#define TERRAIN_RAISE 5.0f
#define MESH_BODY_SPACING 7.5f
#define MESH_BODY_LOWEST_START 15.0f
#define MESH_BODY_LAYER_RISE 2.0f
#define MESH_BODY_DENSITY 1000.0f
#define MESH_CONTACT_FRICTION 0.5f
#define MESH_CONTACT_RESTITUTION 0.6f
#define MESH_BODIES_CONTACT_RESTITUTION 0.7f
#define MESH_BOX_HALF_X 0.5f
#define MESH_BOX_HALF_Y 0.75f
#define MESH_BOX_HALF_Z 1.0f
#define MESH_SPHERE_RADIUS 0.5f
#define MESH_CAPSULE_RADIUS 0.5f
#define MESH_CAPSULE_HALF_HEIGHT 0.75f

typedef enum MeshBodyKind { kMeshBox = 0, kMeshSphere = 1, kMeshCapsule = 2, kMeshHull = 3 } MeshBodyKind;

static inline float TerrainGridHeight(int i, int j) {
  return TERRAIN_RAISE + TERRAIN_AMPLITUDE * sinf(0.5f * (float)i) * cosf(0.5f * (float)j);
}

static inline int TerrainVertexIndex(int i, int j) { return i * kTerrainVerticesPerSide + j; }

static inline void TerrainVertex(int index, float vertex[3]) {
  const int i = index / kTerrainVerticesPerSide, j = index % kTerrainVerticesPerSide;
  vertex[0] = TERRAIN_CELL_SIZE * (float)(i - kTerrainCells / 2);
  vertex[1] = TerrainGridHeight(i, j);
  vertex[2] = TERRAIN_CELL_SIZE * (float)(j - kTerrainCells / 2);
}

/* The corners of triangle `index`, each cell cut along its diagonal from (i, j) to (i+1, j+1).
 * They run so that (b - a) x (c - a) points up: counter-clockwise seen from above. */
static inline void TerrainTriangle(int index, int corners[3]) {
  const int cell = index / 2, i = cell / kTerrainCells, j = cell % kTerrainCells;
  corners[0] = TerrainVertexIndex(i, j);
  if (index % 2 == 0) {
    corners[1] = TerrainVertexIndex(i + 1, j + 1);
    corners[2] = TerrainVertexIndex(i + 1, j);
  } else {
    corners[1] = TerrainVertexIndex(i, j + 1);
    corners[2] = TerrainVertexIndex(i + 1, j + 1);
  }
}

/* 1 when a point at (x, y, z) lies on or above the terrain surface (off the mesh: at or above
 * its lowest height), 0 when below; a NaN counts as below. */
static inline int TerrainIsAbove(float x, float y, float z) {
  const float u = x / TERRAIN_CELL_SIZE + (float)(kTerrainCells / 2);
  const float v = z / TERRAIN_CELL_SIZE + (float)(kTerrainCells / 2);
  if (!(u >= 0.0f && u <= (float)kTerrainCells && v >= 0.0f && v <= (float)kTerrainCells))
    return y >= 0.0f;
  int i = (int)u, j = (int)v;
  if (i == kTerrainCells) --i;
  if (j == kTerrainCells) --j;
  const float fu = u - (float)i, fv = v - (float)j;
  const float h00 = TerrainGridHeight(i, j), h11 = TerrainGridHeight(i + 1, j + 1);
  const float surface = fu >= fv
      ? h00 + fu * (TerrainGridHeight(i + 1, j) - h00) + fv * (h11 - TerrainGridHeight(i + 1, j))
      : h00 + fv * (TerrainGridHeight(i, j + 1) - h00) + fu * (h11 - TerrainGridHeight(i, j + 1));
  return y >= surface;
}

static inline MeshBodyKind MeshBodyKindOf(int index) {
  return (MeshBodyKind)(index / (kMeshBodySide * kMeshBodySide));
}

/* Where body `index` starts: the origin of its shape as given above (the hull's origin is the
 * centre of its base). Counted layer by layer, row by row. */
static inline void MeshBodyStart(int index, float position[3]) {
  const int layer = index / (kMeshBodySide * kMeshBodySide);
  const int inLayer = index % (kMeshBodySide * kMeshBodySide);
  const float middle = 0.5f * (float)(kMeshBodySide - 1);
  position[0] = ((float)(inLayer % kMeshBodySide) - middle) * MESH_BODY_SPACING;
  position[1] = MESH_BODY_LOWEST_START + MESH_BODY_LAYER_RISE * (float)layer;
  position[2] = ((float)(inLayer / kMeshBodySide) - middle) * MESH_BODY_SPACING;
}

static inline void MeshHullPoint(int index, float point[3]) {
  static const float points[kHullPoints][3] = {{0, 1, 0}, {1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}};
  point[0] = points[index][0], point[1] = points[index][1], point[2] = points[index][2];
}

/* The pyramid hull as a solid: its base is a square of side sqrt 2 (area 2) and its height 1, so
 * the volume is 2/3 and the centre of mass lies a quarter of the height above the base. About
 * that centre the inertia is m a^2 / 10 about the upright axis and m (a^2 / 20 + 3 h^2 / 80)
 * about the level ones (a^2 = 2, h = 1). */
#define MESH_HULL_VOLUME (2.0f / 3.0f)
#define MESH_HULL_CENTRE_HEIGHT 0.25f
#define MESH_HULL_INERTIA_UPRIGHT_PER_MASS 0.2f
#define MESH_HULL_INERTIA_LEVEL_PER_MASS 0.1375f

/* The capsule as our engine weighs it: a solid cylinder of radius r and length l = 2 half heights
 * plus the two caps, which make one ball. Along the axis every part counts (m_cyl r^2/2 + 2/5
 * m_caps r^2); across it only the cylinder does, m_cyl (r^2/4 + l^2/12), the caps being left out.
 * The peers' capsules get this inertia, not their own, so that they turn as ours do. */
static inline float MeshCapsuleCylinderMass(void) {
  const float r = MESH_CAPSULE_RADIUS;
  return SCENE_SEGMENT_SHAPE_PI * 2.0f * MESH_CAPSULE_HALF_HEIGHT * r * r * MESH_BODY_DENSITY;
}

static inline float MeshCapsuleCapsMass(void) {
  const float r = MESH_CAPSULE_RADIUS;
  return 4.0f / 3.0f * SCENE_SEGMENT_SHAPE_PI * r * r * r * MESH_BODY_DENSITY;
}

static inline float MeshCapsuleInertiaAlong(void) {
  const float r = MESH_CAPSULE_RADIUS;
  return (0.5f * MeshCapsuleCylinderMass() + 0.4f * MeshCapsuleCapsMass()) * r * r;
}

static inline float MeshCapsuleInertiaAcross(void) {
  const float r = MESH_CAPSULE_RADIUS, l = 2.0f * MESH_CAPSULE_HALF_HEIGHT;
  return MeshCapsuleCylinderMass() * (0.25f * r * r + l * l / 12.0f);
}

#endif /* ZO_BENCH_SCENE_LAYOUT_H */
