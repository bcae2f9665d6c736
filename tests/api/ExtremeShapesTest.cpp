// Shapes far from a game's usual sizes, as a host may make them by mistake or by a slip of
// units: every kind from a micrometre down to a picometre, from ten kilometres up to a thousand,
// and ten thousand times longer than thick, dropped on a box floor and on a mesh. The world stays
// finite and nothing ends below the floor by more than a body may sink into what holds it.
#include "SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace sim {
namespace {

using ExtremeShapesTest = SimulationHost;

enum class Kind { kSphere, kBox, kCapsule, kCylinder, kHull, kCompound, kLineList };

const char* Name(Kind kind) {
  switch (kind) {
    case Kind::kSphere:
      return "ball";
    case Kind::kBox:
      return "box";
    case Kind::kCapsule:
      return "capsule";
    case Kind::kCylinder:
      return "cylinder";
    case Kind::kHull:
      return "hull";
    case Kind::kCompound:
      return "pair of balls";
    case Kind::kLineList:
      return "ball on a line";
  }
  return "";
}

struct Extreme {
  Kind kind;
  float halfThickness;  // radius or half side across the body
  float halfLength;     // half length along its axis (x), for the kinds that have one
};

// The box of the body's shape (half extents), as the body's combo bounds it.
ZoVec3 HalfExtent(const Extreme& e) {
  switch (e.kind) {
    case Kind::kBox:
    case Kind::kHull:
    case Kind::kCompound:
      return V(std::max(e.halfLength, e.halfThickness), e.halfThickness, e.halfThickness);
    case Kind::kCapsule:
      return V(e.halfLength + e.halfThickness, e.halfThickness, e.halfThickness);
    case Kind::kLineList:  // the ball and the line reaching a radius below it
      return V(e.halfThickness, 1.5f * e.halfThickness, e.halfThickness);
    default:
      return V(std::max(e.halfLength, e.halfThickness), e.halfThickness, e.halfThickness);
  }
}

// How deep a body may rest in what holds it: 2 % of its size, the half-diagonal of its box (which
// grows by 1 cm on each side), and for a body more than about 3.5 times longer than thick four
// half thicknesses, but never less than for a point.
float SinkAllowance(const Extreme& e) {
  const ZoVec3 h = HalfExtent(e);
  const float margin = 0.01f;
  const float size = std::sqrt((h.x + margin) * (h.x + margin) + (h.y + margin) * (h.y + margin) +
                               (h.z + margin) * (h.z + margin));
  const float point = std::sqrt(3.0f) * margin;
  return 0.02f * std::min(size, std::max(4.0f * e.halfThickness, point));
}

ZoCollisionObjectCombo* OneBall(ZoVec3 centre, float radius) {
  ZoCollisionObjectCombo* combo = ZoCollisionObjectCombo_CreateNew();
  ZoCollisionObjectCombo_InitialiseAsASphere(combo, &centre, radius);
  return combo;
}

// The body, centred on its own origin, its axis along x.
ZoDynamicObject* Build(const Extreme& e) {
  ZoDynamicObject* body = ZoDynamicObject_CreateNew();
  const ZoVec3 origin = V(0, 0, 0);
  const ZoVec3 end0 = V(-e.halfLength, 0, 0);
  const ZoVec3 end1 = V(e.halfLength, 0, 0);
  switch (e.kind) {
    case Kind::kSphere:
      ZoDynamicObject_InitialiseAsASphere(body, &origin, e.halfThickness);
      break;
    case Kind::kBox: {
      const ZoAABB box = {origin, HalfExtent(e)};
      ZoDynamicObject_InitialiseAsABox(body, &box);
      break;
    }
    case Kind::kCapsule:
      ZoDynamicObject_InitialiseAsACapsule(body, &end0, &end1, e.halfThickness);
      break;
    case Kind::kCylinder:
      ZoDynamicObject_InitialiseAsACylinder(body, &end0, &end1, e.halfThickness);
      break;
    case Kind::kHull: {
      // a squat frustum: the box's corners with the top four pulled in
      const ZoVec3 h = HalfExtent(e);
      std::vector<ZoVec3> points;
      for (int i = 0; i < 8; ++i) {
        const float top = (i & 4) != 0 ? 0.6f : 1.0f;
        points.push_back(V((i & 1 ? h.x : -h.x) * top, i & 4 ? h.y : -h.y, (i & 2 ? h.z : -h.z) * top));
      }
      ZoDynamicObject_InitialiseFromPointList(body, points.data(), static_cast<int>(points.size()));
      break;
    }
    case Kind::kCompound: {
      // two balls at the ends of the axis, held together by nothing but the body
      const float reach = std::max(e.halfLength - e.halfThickness, 0.0f);
      ZoCollisionObjectCombo* pair = ZoCollisionObjectCombo_CreateNew();
      ZoCollisionObjectCombo_Initialise(pair);
      for (float side : {-1.0f, 1.0f}) {
        ZoCollisionObjectCombo* ball = OneBall(V(side * reach, 0, 0), e.halfThickness);
        ZoCollisionObjectCombo_AddCollisionObject(pair, ZoCollisionObjectCombo_GetCollisionObject(ball, 0));
        ZoCollisionObjectCombo_Release(ball);
      }
      ZoDynamicObject_Initialise(body, pair);
      ZoCollisionObjectCombo_Release(pair);
      break;
    }
    case Kind::kLineList: {
      // a ball with a wheel ray reaching a radius below it
      const ZoVec3 ends[2] = {origin, V(0, -2.0f * e.halfThickness, 0)};
      ZoCollisionObjectLineList* lines = ZoCollisionObjectLineList_CreateNew();
      ZoCollisionObjectLineList_Initialise(lines, ends, 1);
      ZoCollisionObjectCombo* shape = OneBall(origin, e.halfThickness);
      ZoCollisionObjectCombo_AddCollisionObject(shape, lines);
      ZoCollisionObjectLineList_Release(lines);
      ZoDynamicObject_Initialise(body, shape);
      ZoCollisionObjectCombo_Release(shape);
      break;
    }
  }
  return body;
}

// A frame whose x axis lies along the direction d, its y axis as near the vertical as that
// allows.
ZoFrame Along(ZoVec3 d) {
  const auto unit = [](ZoVec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return V(v.x / length, v.y / length, v.z / length);
  };
  const auto cross = [](ZoVec3 a, ZoVec3 b) { return V(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x); };
  const ZoVec3 x = unit(d);
  const ZoVec3 z = unit(cross(x, V(0, 1, 0)));
  const ZoVec3 y = cross(z, x);
  return ZoFrame{{{x, y, z}}, V(0, 0, 0)};
}

std::string Describe(const Extreme& e, bool mesh) {
  std::ostringstream text;
  text << Name(e.kind) << " of half thickness " << e.halfThickness << " and half length " << e.halfLength
       << (mesh ? " on a mesh" : " on a box floor");
  return text.str();
}

std::vector<Extreme> Extremes() {
  std::vector<Extreme> cases;
  const Kind kinds[] = {Kind::kSphere, Kind::kBox,      Kind::kCapsule,  Kind::kCylinder,
                        Kind::kHull,   Kind::kCompound, Kind::kLineList};
  for (float size : {1e-6f, 1e-9f, 1e-12f, 1e4f, 1e5f, 1e6f}) {
    for (Kind kind : kinds) cases.push_back({kind, size, size});
  }
  // Ten to ten thousand times longer than thick.
  for (Kind kind : {Kind::kBox, Kind::kCapsule, Kind::kCylinder, Kind::kCompound}) {
    for (float aspect : {10.0f, 1e3f, 1e4f}) cases.push_back({kind, 0.01f, 0.01f * aspect});
    cases.push_back({kind, 0.001f, 0.001f * 1e4f});
    cases.push_back({kind, 0.5f, 0.5f * 1e4f});
  }
  return cases;
}

TEST_F(ExtremeShapesTest, BodiesOfExtremeSizeOrProportionLandOnTheFloorAndStayFinite) {
  for (bool mesh : {false, true}) {
    for (const Extreme& e : Extremes()) {
      SCOPED_TRACE(Describe(e, mesh));
      Restart();
      const ZoAABB world = {V(0, 0, 0), V(1e8f, 1e8f, 1e8f)};
      ZoPhysics_SetWorldDimensions(physics, &world);
      const ZoVec3 h = HalfExtent(e);
      const float reach = std::max({h.x, h.y, h.z});
      const float floorHalf = std::max(50.0f, 3.0f * reach);
      if (mesh) {
        AddHeightGrid(8, floorHalf / 4.0f, [](float, float) { return 0.0f; });
      } else {
        AddStaticBox(Placed(V(0, -std::max(1.0f, 0.1f * reach), 0)),
                     V(floorHalf, std::max(1.0f, 0.1f * reach), floorHalf));
      }
      // Small bodies land on an edge or an end from a centimetre up; large ones lie flat a metre
      // up, coming down at ten metres a second; long ones lie across the floor with one end
      // 20 cm higher than the other, so that they land on one end and fall flat.
      const bool large = e.halfThickness > 100.0f;
      const bool small = e.halfThickness < 1e-3f;
      const float rise = small ? 0.8f : (large ? 0.0f : 0.1f / e.halfLength);
      ZoFrame pose = Along(V(std::cos(0.4f), rise, std::sin(0.4f)));
      const ZoMat33& r = pose.rotation;
      const float below = e.kind == Kind::kLineList ? e.halfThickness
                                                    : std::fabs(r.row[0].y) * h.x + std::fabs(r.row[1].y) * h.y +
                                                          std::fabs(r.row[2].y) * h.z;
      pose.position = V(0.1f, below + (large ? 1.0f : 0.01f), 0.2f);
      ZoDynamicObject* body = Register(Build(e), pose.position);
      ZoDynamicObject_SetFrame(body, &pose);
      if (large) {
        const ZoVec3 down = V(0, -10, 0);
        ZoDynamicObject_SetLinearVelocity(body, &down);
      }
      bool finite = true;
      for (int step = 0; step < 150 && finite; ++step) {
        Run(1);
        finite = Finite(*ZoDynamicObject_GetPosition(body)) && Finite(*ZoDynamicObject_GetLinearVelocity(body)) &&
                 Finite(*ZoDynamicObject_GetAngularVelocity(body));
      }
      EXPECT_TRUE(finite) << "the body's motion left the float range";
      if (!finite) continue;
      for (int i = 0; i < ZoDynamicObject_GetNumLineCollisions(body); ++i) {
        ZoLineIntersection* line = ZoDynamicObject_GetLineCollision(body, i);
        EXPECT_TRUE(std::isfinite(ZoLineIntersection_GetIntersectionDepth(line)));
        EXPECT_TRUE(Finite(*ZoLineIntersection_GetPosition(line)));
      }
      // Its middle stays above the floor's top, less what it may sink.
      EXPECT_GT(Height(body), -SinkAllowance(e)) << "it went into the floor";
    }
  }
}

}  // namespace
}  // namespace sim
