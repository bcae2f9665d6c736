// A small host for the simulation tests: a world, static boxes, bodies of each kind and a way
// to step it, all through the public header as a game would use it.
#pragma once

#include "ZoPhysics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sim {

constexpr float kStep = 1.0f / 60.0f;
constexpr float kGravity = 9.81f;

inline ZoVec3 V(float x, float y, float z) { return ZoVec3{x, y, z, 0.0f}; }

inline ZoFrame Placed(ZoVec3 position) {
  ZoFrame frame = {{{V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)}}, position};
  return frame;
}

// A frame turned by angle (radians) about the z axis: rows are the images of x, y and z.
inline ZoFrame TurnedAboutZ(ZoVec3 position, float angle) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  ZoFrame frame = {{{V(c, s, 0), V(-s, c, 0), V(0, 0, 1)}}, position};
  return frame;
}

// A frame turned by angle (radians) about the unit axis: rows are the images of x, y and z.
inline ZoFrame Turned(ZoVec3 position, ZoVec3 axis, float angle) {
  const float c = std::cos(angle), s = std::sin(angle), t = 1.0f - c;
  const float x = axis.x, y = axis.y, z = axis.z;
  ZoFrame frame = {{{V(t * x * x + c, t * x * y + s * z, t * x * z - s * y),
                     V(t * x * y - s * z, t * y * y + c, t * y * z + s * x),
                     V(t * x * z + s * y, t * y * z - s * x, t * z * z + c)}},
                   position};
  return frame;
}

// How deep a resting body may sit in what holds it: the solver pushes nothing apart until a
// contact is deeper than 2 % of the smaller body's size (its box half-diagonal), and closes
// shallower contacts towards that depth.
inline float RestingAllowance(float boundingRadius) { return 0.02f * boundingRadius + 1e-3f; }

inline bool Finite(const ZoVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class SimulationHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(ZoPhysics_GetInstance(), nullptr) << "a previous test left a world behind";
    ZoPhysics_CreateInstance();
    physics = ZoPhysics_GetInstance();
    ASSERT_NE(physics, nullptr);
  }
  void TearDown() override { ZoPhysics_DestroyInstance(); }
  // A new, empty world in place of the present one.
  void Restart() {
    ZoPhysics_DestroyInstance();
    ZoPhysics_CreateInstance();
    physics = ZoPhysics_GetInstance();
  }

  // An immovable box of the given half extents placed by frame; its internal body takes the
  // restitution and friction factors.
  ZoStaticObject* AddStaticBox(const ZoFrame& frame, ZoVec3 halfExtent, float restitution = 0.0f,
                               float friction = 1.0f) {
    const ZoAABB box = {V(0, 0, 0), halfExtent};
    ZoCollisionObjectCombo* shape = ZoCollisionObjectCombo_CreateNew();
    ZoCollisionObjectCombo_InitialiseAsABox2(shape, &box);
    ZoStaticObject* object = ZoStaticObject_CreateNew();
    ZoStaticObject_Initialise(object, shape);
    ZoStaticObject_SetFrame(object, &frame);
    ZoDynamicObject* body = ZoStaticObject_GetDynamicObject(object);
    ZoDynamicObject_SetRestitution(body, restitution);
    ZoDynamicObject_SetFriction(body, friction);
    ZoPhysics_AddStaticObject(physics, object);
    ZoCollisionObjectCombo_Release(shape);
    ZoStaticObject_Release(object);
    return object;
  }
  // The floor: a static box whose top face is at height top.
  ZoStaticObject* AddFloor(float top = 0.0f, float restitution = 0.0f, float friction = 1.0f) {
    return AddStaticBox(Placed(V(0, top - 1.0f, 0)), V(50, 1, 50), restitution, friction);
  }

  ZoDynamicObject* Register(ZoDynamicObject* body, ZoVec3 position) {
    ZoDynamicObject_SetPosition(body, &position);
    ZoPhysics_AddDynamicObject(physics, body, 1);
    ZoDynamicObject_Release(body);  // the world keeps it
    return body;
  }
  ZoDynamicObject* AddSphere(ZoVec3 position, float radius = 0.5f, float restitution = 0.0f) {
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    const ZoVec3 centre = V(0, 0, 0);
    ZoDynamicObject_InitialiseAsASphere(body, &centre, radius);
    ZoDynamicObject_SetRestitution(body, restitution);
    return Register(body, position);
  }
  ZoDynamicObject* AddBox(ZoVec3 position, ZoVec3 halfExtent = V(0.5f, 0.5f, 0.5f)) {
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    const ZoAABB box = {V(0, 0, 0), halfExtent};
    ZoDynamicObject_InitialiseAsABox(body, &box);
    return Register(body, position);
  }
  // A convex hull of a box's eight corners with its top four pulled in: a squat frustum.
  ZoDynamicObject* AddHull(ZoVec3 position, float size = 0.5f) {
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    std::vector<ZoVec3> points;
    for (int i = 0; i < 8; ++i) {
      const float top = (i & 4) != 0 ? 0.6f : 1.0f;
      points.push_back(V((i & 1 ? 1.0f : -1.0f) * size * top, (i & 4 ? 1.0f : -1.0f) * size,
                         (i & 2 ? 1.0f : -1.0f) * size * top));
    }
    ZoDynamicObject_InitialiseFromPointList(body, points.data(), static_cast<int>(points.size()));
    return Register(body, position);
  }

  // Two balls of radius 0.35 on a bar along x, 0.8 apart: a combo of the first shapes of two
  // one-ball combos.
  ZoDynamicObject* AddDumbbell(ZoVec3 at) {
    ZoCollisionObjectCombo* dumbbell = ZoCollisionObjectCombo_CreateNew();
    ZoCollisionObjectCombo_Initialise(dumbbell);
    for (float x : {-0.4f, 0.4f}) {
      ZoCollisionObjectCombo* ball = ZoCollisionObjectCombo_CreateNew();
      const ZoVec3 centre = V(x, 0, 0);
      ZoCollisionObjectCombo_InitialiseAsASphere(ball, &centre, 0.35f);
      ZoCollisionObjectCombo_AddCollisionObject(dumbbell, ZoCollisionObjectCombo_GetCollisionObject(ball, 0));
      ZoCollisionObjectCombo_Release(ball);
    }
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    ZoDynamicObject_Initialise(body, dumbbell);
    ZoCollisionObjectCombo_Release(dumbbell);
    return Register(body, at);
  }

  // A ball of the given radius carrying a line list (ends in pairs, in the body's own space),
  // kept awake: a body at rest keeps no line results.
  ZoDynamicObject* AddLineCarrier(ZoVec3 position, const ZoVec3* ends, int numLines, float radius) {
    ZoCollisionObjectLineList* list = ZoCollisionObjectLineList_CreateNew();
    ZoCollisionObjectLineList_Initialise(list, ends, numLines);
    ZoCollisionObjectCombo* shape = ZoCollisionObjectCombo_CreateNew();
    const ZoVec3 centre = V(0, 0, 0);
    ZoCollisionObjectCombo_InitialiseAsASphere(shape, &centre, radius);
    ZoCollisionObjectCombo_AddCollisionObject(shape, list);
    ZoCollisionObjectLineList_Release(list);
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    ZoDynamicObject_Initialise(body, shape);
    ZoCollisionObjectCombo_Release(shape);
    ZoDynamicObject_SetRestTimeMultiplier(body, 0.0f);
    return Register(body, position);
  }

  // A capsule (or, with cylinder set, a flat-ended cylinder) of the given radius around the
  // segment from -halfLength to +halfLength along axis.
  ZoDynamicObject* AddCapsule(ZoVec3 position, ZoVec3 axis, float halfLength, float radius, bool cylinder = false) {
    ZoDynamicObject* body = ZoDynamicObject_CreateNew();
    const ZoVec3 end0 = V(-axis.x * halfLength, -axis.y * halfLength, -axis.z * halfLength);
    const ZoVec3 end1 = V(axis.x * halfLength, axis.y * halfLength, axis.z * halfLength);
    if (cylinder) {
      ZoDynamicObject_InitialiseAsACylinder(body, &end0, &end1, radius);
    } else {
      ZoDynamicObject_InitialiseAsACapsule(body, &end0, &end1, radius);
    }
    return Register(body, position);
  }
  ZoDynamicObject* AddCylinder(ZoVec3 position, ZoVec3 axis, float halfLength, float radius) {
    return AddCapsule(position, axis, halfLength, radius, true);
  }

  // Static polygon geometry: triangles over the vertices, each given counter-clockwise seen from
  // the side that collides ((b - a) x (c - a) points out of its front). Its polygons carry a new
  // surface attribute of the given restitution (a mesh's contacts take the restitution of their
  // polygon's attribute), whose index is left in meshAttribute; friction is the mesh's factor.
  ZoStaticObject* AddMesh(const std::vector<ZoVec3>& vertices, const std::vector<int>& triangles,
                          float restitution = 0.0f, float friction = 1.0f) {
    meshAttribute = ZoPhysics_AddSurfaceAttribute2(physics);
    ZoSurfaceAttribute_SetRestitution(ZoPhysics_GetSurfaceAttribute(physics, meshAttribute), restitution);
    ZoCollisionObjectAABBMesh* mesh = ZoCollisionObjectAABBMesh_CreateNew();
    const int triangleCount = static_cast<int>(triangles.size() / 3);
    ZoCollisionObjectAABBMesh_Initialise(mesh, static_cast<int>(vertices.size()), triangleCount, 3 * triangleCount);
    for (const ZoVec3& vertex : vertices) ZoCollisionObjectAABBMesh_AddVertex(mesh, &vertex);
    for (int t = 0; t < triangleCount; ++t) {
      // the mesh wants its corners clockwise seen from the front
      const int clockwise[3] = {triangles[3 * t], triangles[3 * t + 2], triangles[3 * t + 1]};
      ZoCollisionObjectAABBMesh_AddPolygon(mesh, 3, clockwise, meshAttribute);
    }
    ZoCollisionObjectAABBMesh_FinishedAddingGeometry(mesh);
    ZoStaticObject* object = ZoStaticObject_CreateNew();
    ZoStaticObject_Initialise(object, mesh);
    ZoDynamicObject_SetFriction(ZoStaticObject_GetDynamicObject(object), friction);
    ZoPhysics_AddStaticObject(physics, object);
    ZoCollisionObjectAABBMesh_Release(mesh);
    ZoStaticObject_Release(object);
    return object;
  }
  // A square grid of cells x cells squares of side `cell`, centred over the origin, at the
  // heights height(x, z) of its corners, each square cut into two triangles facing up.
  template <typename Height>
  ZoStaticObject* AddHeightGrid(int cells, float cell, Height&& height, float friction = 1.0f) {
    std::vector<ZoVec3> vertices;
    std::vector<int> triangles;
    const int side = cells + 1;
    const float first = -0.5f * static_cast<float>(cells) * cell;
    for (int i = 0; i < side; ++i) {
      for (int j = 0; j < side; ++j) {
        const float x = first + static_cast<float>(i) * cell;
        const float z = first + static_cast<float>(j) * cell;
        vertices.push_back(V(x, height(x, z), z));
      }
    }
    for (int i = 0; i < cells; ++i) {
      for (int j = 0; j < cells; ++j) {
        const int corner = i * side + j;  // (i, j); +1 steps along z, +side along x
        // seen from above (+y) with x to the right and z towards the viewer, these run
        // counter-clockwise: (b - a) x (c - a) points up
        triangles.insert(triangles.end(), {corner, corner + 1, corner + side + 1});
        triangles.insert(triangles.end(), {corner, corner + side + 1, corner + side});
      }
    }
    return AddMesh(vertices, triangles, 0.0f, friction);
  }

  void Run(int steps, float dt = kStep) {
    for (int i = 0; i < steps; ++i) ZoPhysics_Update(physics, dt);
  }
  static float Height(ZoDynamicObject* body) { return ZoDynamicObject_GetPosition(body)->y; }
  static float SpeedY(ZoDynamicObject* body) { return ZoDynamicObject_GetLinearVelocity(body)->y; }

  ZoPhysics* physics = nullptr;
  int meshAttribute = -1;  // the surface attribute of the polygons of the last mesh added
};

}  // namespace sim
