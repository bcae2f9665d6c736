/* ray_vehicle: a car held up by four wheel rays over a bumpy terrain mesh. The car is one box
 * body whose shape also carries a line list of four rays, one pointing down from each corner of
 * its floor. After every update the host reads where each ray touched the ground
 * (ZoDynamicObject_GetLineCollision) and turns that distance into a spring-and-damper force at
 * the ray's mount, plus a grip force that holds the wheel against sliding over the ground; the
 * engine itself never pushes on a ray. The car is dropped half a metre over the terrain and left
 * to settle; twice a second the program prints the four wheel distances, and at the end
 * whether the car has come to rest on its springs.
 *
 *   ./ray_vehicle
 */
#include <ZoPhysics.h>

#include <math.h>
#include <stdio.h>

enum {
  kWheels = 4,
  kStepsPerSecond = 60,
  kSeconds = 8,
  kPrintEvery = kStepsPerSecond / 2,
  kTerrainCells = 40 /* 1 m squares, centred on the origin */
};

/* The car: a box 2 m wide, 0.6 m high and 4 m long, of 1 200 kg. */
static const float kHalfWidth = 1.0f;
static const float kHalfHeight = 0.3f;
static const float kHalfLength = 2.0f;
static const float kMass = 1200.0f;
/* The wheel rays: from under each corner of the floor, straight down in the car's space. */
static const float kWheelInset = 0.1f;
static const float kRayLength = 1.0f;
/* Suspension, per wheel: at rest each spring carries a quarter of the weight 0.35 m shorter
 * than the ray; the damper takes out about half of the critical damping of a bounce. */
static const float kSpringRate = 8400.0f;     /* N per metre of compression */
static const float kDamperRate = 1600.0f;     /* N per m/s of compression speed */
static const float kGrip = 1.0f;              /* the tyres' friction coefficient */
static const float kSettledSpeed = 0.005f;    /* m/s: slower than this the car counts as still */

static ZoVec3 Vector(float x, float y, float z) {
  ZoVec3 v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.w = 0.0f;
  return v;
}

static ZoVec3 Add(ZoVec3 a, ZoVec3 b) { return Vector(a.x + b.x, a.y + b.y, a.z + b.z); }
static ZoVec3 Subtract(ZoVec3 a, ZoVec3 b) { return Vector(a.x - b.x, a.y - b.y, a.z - b.z); }
static ZoVec3 Scale(ZoVec3 a, float s) { return Vector(a.x * s, a.y * s, a.z * s); }
static float Dot(ZoVec3 a, ZoVec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static float Length(ZoVec3 a) { return sqrtf(Dot(a, a)); }
static ZoVec3 Cross(ZoVec3 a, ZoVec3 b) {
  return Vector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
/* A point of the car's space in the world: rows of the rotation are the car's axes. */
static ZoVec3 ToWorld(const ZoFrame* frame, ZoVec3 local) {
  return Add(frame->position, Add(Scale(frame->rotation.row[0], local.x),
                                  Add(Scale(frame->rotation.row[1], local.y), Scale(frame->rotation.row[2], local.z))));
}

/* The terrain's height: rolling bumps of 0.25 m over a gentle swell. */
static float TerrainHeight(float x, float z) {
  return 0.25f * sinf(0.9f * x + 0.3f) * cosf(0.7f * z) + 0.1f * sinf(0.25f * x) * sinf(0.2f * z);
}

/* The terrain: a static mesh of kTerrainCells x kTerrainCells squares, two triangles each. */
static int AddTerrain(ZoPhysics* physics) {
  const int side = kTerrainCells + 1;
  const float first = -0.5f * (float)kTerrainCells;
  ZoCollisionObjectAABBMesh* mesh = ZoCollisionObjectAABBMesh_CreateNew();
  ZoStaticObject* terrain = ZoStaticObject_CreateNew();
  int i, j;
  if (mesh == NULL || terrain == NULL) {
    if (mesh != NULL) ZoCollisionObjectAABBMesh_Release(mesh);
    if (terrain != NULL) ZoStaticObject_Release(terrain);
    return 0;
  }
  ZoCollisionObjectAABBMesh_Initialise(mesh, side * side, 2 * kTerrainCells * kTerrainCells, 6 * kTerrainCells * kTerrainCells);
  for (i = 0; i < side; ++i) {
    for (j = 0; j < side; ++j) {
      const float x = first + (float)i, z = first + (float)j;
      const ZoVec3 vertex = Vector(x, TerrainHeight(x, z), z);
      ZoCollisionObjectAABBMesh_AddVertex(mesh, &vertex);
    }
  }
  for (i = 0; i < kTerrainCells; ++i) {
    for (j = 0; j < kTerrainCells; ++j) {
      /* vertex (i, j) is i * side + j; each triangle's corners run clockwise seen from above */
      const int corner = i * side + j;
      const int firstTriangle[3] = {corner, corner + side + 1, corner + 1};
      const int secondTriangle[3] = {corner, corner + side, corner + side + 1};
      ZoCollisionObjectAABBMesh_AddPolygon(mesh, 3, firstTriangle, 0);
      ZoCollisionObjectAABBMesh_AddPolygon(mesh, 3, secondTriangle, 0);
    }
  }
  ZoCollisionObjectAABBMesh_FinishedAddingGeometry(mesh);
  ZoStaticObject_Initialise(terrain, mesh);
  ZoPhysics_AddStaticObject(physics, terrain);
  ZoCollisionObjectAABBMesh_Release(mesh);
  ZoStaticObject_Release(terrain);
  return 1;
}

/* Where wheel i's ray starts, in the car's space: under a corner of its floor. */
static ZoVec3 WheelMount(int wheel) {
  const float x = (wheel & 1) ? kHalfWidth - kWheelInset : -(kHalfWidth - kWheelInset);
  const float z = (wheel & 2) ? kHalfLength - kWheelInset : -(kHalfLength - kWheelInset);
  return Vector(x, -kHalfHeight, z);
}

/* The car: a box with the four wheel rays in the same combo. */
static ZoDynamicObject* MakeCar(void) {
  const ZoAABB box = {{0.0f, 0.0f, 0.0f, 0.0f}, {kHalfWidth, kHalfHeight, kHalfLength, 0.0f}};
  ZoCollisionObjectCombo* shape = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectLineList* rays = ZoCollisionObjectLineList_CreateNew();
  ZoDynamicObject* car = ZoDynamicObject_CreateNew();
  ZoVec3 ends[2 * kWheels];
  int wheel;
  if (shape == NULL || rays == NULL || car == NULL) {
    if (shape != NULL) ZoCollisionObjectCombo_Release(shape);
    if (rays != NULL) ZoCollisionObjectLineList_Release(rays);
    if (car != NULL) ZoDynamicObject_Release(car);
    return NULL;
  }
  for (wheel = 0; wheel < kWheels; ++wheel) {
    ends[2 * wheel] = WheelMount(wheel);
    ends[2 * wheel + 1] = Add(WheelMount(wheel), Vector(0.0f, -kRayLength, 0.0f));
  }
  ZoCollisionObjectLineList_Initialise(rays, ends, kWheels);
  ZoCollisionObjectCombo_InitialiseAsABox2(shape, &box);
  ZoCollisionObjectCombo_AddCollisionObject(shape, rays);
  ZoCollisionObjectLineList_Release(rays);
  ZoDynamicObject_Initialise(car, shape);
  ZoCollisionObjectCombo_Release(shape);
  ZoDynamicObject_SetMass(car, kMass); /* the box's inertia scales with it */
  /* A car whose engine runs stays awake: a body at rest keeps no ray results. */
  ZoDynamicObject_SetRestTimeMultiplier(car, 0.0f);
  return car;
}

/* The distance along each ray to the ground from the last update, or -1 where a ray touched
 * nothing (the wheel hangs free). */
static void ReadWheels(ZoDynamicObject* car, float distance[kWheels]) {
  int wheel;
  for (wheel = 0; wheel < kWheels; ++wheel) {
    const float fraction = ZoLineIntersection_GetIntersectionDepth(ZoDynamicObject_GetLineCollision(car, wheel));
    distance[wheel] = fraction < 0.0f ? -1.0f : fraction * kRayLength;
  }
}

/* A row vector times a matrix. */
static ZoVec3 Times(ZoVec3 v, const ZoMat33* m) {
  return Add(Scale(m->row[0], v.x), Add(Scale(m->row[1], v.y), Scale(m->row[2], v.z)));
}

/* The host's suspension and tyres for one step, from each touching wheel's ray. */
static void DriveWheels(ZoPhysics* physics, ZoDynamicObject* car, const float distance[kWheels],
                        const float lastDistance[kWheels], float dt) {
  const ZoFrame* frame = ZoDynamicObject_GetFrame(car);
  const ZoVec3 up = frame->rotation.row[1];
  const ZoVec3 centre = *ZoDynamicObject_GetCenterOfMass(car);
  /* what gravity will add to the velocity in the next step, which the tyres must hold too */
  const ZoVec3 fall = Scale(*ZoPhysics_GetGravity(physics), dt);
  ZoVec3 contact[kWheels], normal[kWheels], grip[kWheels];
  float load[kWheels];
  int wheel, pass;

  /* The springs push the car up along its own axis at the mounts; they never pull. */
  for (wheel = 0; wheel < kWheels; ++wheel) {
    ZoLineIntersection* hit = ZoDynamicObject_GetLineCollision(car, wheel);
    const ZoVec3 mount = ToWorld(frame, WheelMount(wheel));
    ZoVec3 force;
    float compressionSpeed;
    load[wheel] = 0.0f;
    grip[wheel] = Vector(0.0f, 0.0f, 0.0f);
    if (distance[wheel] < 0.0f) continue;
    contact[wheel] = ToWorld(frame, *ZoLineIntersection_GetPosition(hit)); /* given in the car's space */
    normal[wheel] = *ZoLineIntersection_GetNormal(hit);
    compressionSpeed = lastDistance[wheel] < 0.0f ? 0.0f : (lastDistance[wheel] - distance[wheel]) / dt;
    load[wheel] = kSpringRate * (kRayLength - distance[wheel]) + kDamperRate * compressionSpeed;
    if (load[wheel] < 0.0f) load[wheel] = 0.0f;
    force = Scale(up, load[wheel]);
    ZoDynamicObject_AccumulateForceAndTorque(car, &force, &mount);
  }
  ZoDynamicObject_ApplyForceAndTorqueToVelocities(car, dt);
  ZoDynamicObject_ClearForceAndTorque(car);

  /* The tyres: impulses at the touching wheels against their slip over the ground, each no
   * more than its grip allows. Each wheel's impulse changes what the others see, so they are
   * worked out one after another, a few times over. */
  for (pass = 0; pass < 4; ++pass) {
    for (wheel = 0; wheel < kWheels; ++wheel) {
      const ZoVec3 velocity = *ZoDynamicObject_GetLinearVelocity(car);
      const ZoVec3 spin = *ZoDynamicObject_GetAngularVelocity(car);
      ZoVec3 arm, pointVelocity, slip, direction, wanted, change;
      float slipSpeed, resistance, limit, total;
      if (load[wheel] <= 0.0f) continue;
      arm = Subtract(contact[wheel], centre);
      pointVelocity = Add(Add(velocity, fall), Cross(spin, arm));
      slip = Subtract(pointVelocity, Scale(normal[wheel], Dot(pointVelocity, normal[wheel])));
      slipSpeed = Length(slip);
      if (slipSpeed < 1e-7f) continue;
      direction = Scale(slip, 1.0f / slipSpeed);
      /* how much the wheel's speed along the slip changes per unit of impulse there */
      resistance = ZoDynamicObject_GetInverseMass(car) +
                   Dot(Cross(Times(Cross(arm, direction), ZoDynamicObject_GetWorldSpaceInverseInertia(car)), arm), direction);
      wanted = Subtract(grip[wheel], Scale(direction, slipSpeed / resistance));
      total = Length(wanted);
      limit = kGrip * load[wheel] * dt;
      if (total > limit) wanted = Scale(wanted, limit / total);
      change = Subtract(wanted, grip[wheel]);
      grip[wheel] = wanted;
      ZoDynamicObject_ApplyImpulse(car, &change, &contact[wheel]);
    }
  }
}

static void PrintWheels(const char* label, const float distance[kWheels]) {
  int wheel;
  printf("%s", label);
  for (wheel = 0; wheel < kWheels; ++wheel) {
    if (distance[wheel] < 0.0f) {
      printf("   free ");
    } else {
      printf("  %5.3f", (double)distance[wheel]);
    }
  }
}

int main(void) {
  static const char* const wheelNames = "left rear, right rear, left front, right front";
  const float dt = 1.0f / (float)kStepsPerSecond;
  const ZoVec3 start = Vector(0.3f, TerrainHeight(0.3f, -0.4f) + kHalfHeight + kRayLength + 0.5f, -0.4f);
  float distance[kWheels] = {-1.0f, -1.0f, -1.0f, -1.0f};
  float lastDistance[kWheels] = {-1.0f, -1.0f, -1.0f, -1.0f};
  float secondAgo[kWheels] = {-1.0f, -1.0f, -1.0f, -1.0f};
  ZoDynamicObject* car;
  ZoPhysics* physics;
  float speed = 0.0f, drift = 0.0f;
  int step, wheel, settled;

  ZoPhysics_CreateInstance();
  physics = ZoPhysics_GetInstance();
  if (physics == NULL) {
    fprintf(stderr, "ray_vehicle: the world could not be created (out of memory)\n");
    return 1;
  }
  car = MakeCar();
  if (car == NULL || !AddTerrain(physics)) {
    fprintf(stderr, "ray_vehicle: out of memory\n");
    return 1;
  }
  ZoDynamicObject_SetPosition(car, &start);
  ZoPhysics_AddDynamicObject(physics, car, 1);

  printf("ray_vehicle: a %.0f kg car on four wheel rays of %.1f m dropped onto a bumpy terrain mesh\n", (double)kMass,
         (double)kRayLength);
  printf("distance from each ray's mount to the ground (%s), m:\n", wheelNames);
  for (step = 1; step <= kSeconds * kStepsPerSecond; ++step) {
    ZoPhysics_Update(physics, dt);
    /* the car's speed as the step left it, before the host's forces for the next one */
    speed = Length(*ZoDynamicObject_GetLinearVelocity(car));
    for (wheel = 0; wheel < kWheels; ++wheel) lastDistance[wheel] = distance[wheel];
    ReadWheels(car, distance);
    DriveWheels(physics, car, distance, lastDistance, dt);
    if (step == (kSeconds - 1) * kStepsPerSecond) {
      for (wheel = 0; wheel < kWheels; ++wheel) secondAgo[wheel] = distance[wheel];
    }
    if (step % kPrintEvery == 0) {
      char label[32];
      snprintf(label, sizeof label, "  t = %4.2f s", (double)step * (double)dt);
      PrintWheels(label, distance);
      printf("   height %5.3f m   speed %6.3f m/s\n", (double)ZoDynamicObject_GetPosition(car)->y, (double)speed);
    }
  }

  /* At rest on its springs: barely moving, every wheel on the ground, and each distance the
   * same as a second ago to the millimetre. */
  settled = speed < kSettledSpeed;
  for (wheel = 0; wheel < kWheels; ++wheel) {
    const float change = fabsf(distance[wheel] - secondAgo[wheel]);
    if (change > drift) drift = change;
    if (distance[wheel] < 0.0f || secondAgo[wheel] < 0.0f) settled = 0;
  }
  if (drift > 0.001f) settled = 0;
  PrintWheels(settled ? "settled:" : "still moving:", distance);
  printf("   (largest change over the last second %.4f m)\n", (double)drift);

  ZoDynamicObject_Release(car);
  ZoPhysics_DestroyInstance();
  return settled ? 0 : 1;
}
