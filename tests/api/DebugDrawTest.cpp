// Debug drawing as a host sees it: the callbacks set through ZoDebugDraw_ receive what the world,
// its bodies and their shapes draw, placed where the bodies are, and the contacts the update stores
// while contact drawing is on.
#include "SimulationHost.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sim {
namespace {

struct Line {
  ZoVec3 from;
  ZoVec3 to;
  unsigned colour;
};
struct Contact {
  ZoVec3 position;
  ZoVec3 normal;
  unsigned colour;
};

struct Drawing {
  std::vector<Line> lines;
  int triangles = 0;
  std::vector<Contact> contacts;
};

void TakeLine(const ZoVec3* from, const ZoVec3* to, unsigned colour, void* userData) {
  static_cast<Drawing*>(userData)->lines.push_back({*from, *to, colour});
}
void TakeTriangle(const ZoVec3*, const ZoVec3*, const ZoVec3*, unsigned, void* userData) {
  ++static_cast<Drawing*>(userData)->triangles;
}
void TakeContact(const ZoVec3* position, const ZoVec3* normal, unsigned colour, void* userData) {
  static_cast<Drawing*>(userData)->contacts.push_back({*position, *normal, colour});
}

class DebugDrawTest : public SimulationHost {
 protected:
  void SetUp() override {
    SimulationHost::SetUp();
    ZoDebugDraw_SetLineCallBack(TakeLine, &drawing);
    ZoDebugDraw_SetTriangleCallBack(TakeTriangle, &drawing);
    ZoDebugDraw_SetContactCallBack(TakeContact, &drawing);
  }
  void TearDown() override {
    ZoDebugDraw_SetLineCallBack(nullptr, nullptr);
    ZoDebugDraw_SetTriangleCallBack(nullptr, nullptr);
    ZoDebugDraw_SetContactCallBack(nullptr, nullptr);
    SimulationHost::TearDown();
  }

  Drawing drawing;
};

ZoVec3 Transformed(ZoVec3 p, const ZoFrame& f) {
  const ZoVec3* r = f.rotation.row;
  return V(p.x * r[0].x + p.y * r[1].x + p.z * r[2].x + f.position.x, p.x * r[0].y + p.y * r[1].y + p.z * r[2].y + f.position.y,
           p.x * r[0].z + p.y * r[1].z + p.z * r[2].z + f.position.z);
}

float Distance(ZoVec3 a, ZoVec3 b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

TEST_F(DebugDrawTest, ABodyDrawsItsBoxBetweenItsCornersWhereverItIsPlaced) {
  const ZoVec3 half = V(0.5f, 0.25f, 1.0f);
  ZoDynamicObject* box = AddBox(V(0, 0, 0), half);
  const ZoFrame frame = TurnedAboutZ(V(3, 2, -1), 0.6f);
  ZoDynamicObject_SetFrame(box, &frame);
  ZoDynamicObject_Render(box);

  ASSERT_EQ(drawing.lines.size(), 12u);
  std::vector<ZoVec3> corners;
  for (int i = 0; i < 8; ++i) {
    corners.push_back(Transformed(V(i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z), frame));
  }
  auto isCorner = [&](ZoVec3 p) {
    return std::any_of(corners.begin(), corners.end(), [&](ZoVec3 c) { return Distance(c, p) < 1e-5f; });
  };
  for (const Line& line : drawing.lines) {
    EXPECT_TRUE(isCorner(line.from) && isCorner(line.to));
    EXPECT_EQ(line.colour, 0xFFFFFFFFu);
  }
  EXPECT_EQ(drawing.triangles, 12);
}

TEST_F(DebugDrawTest, TheWorldDrawsEveryBodyButLeavesMeshesToTheirOwnRender) {
  AddFloor();
  AddSphere(V(0, 3, 0));
  AddBox(V(2, 3, 0));
  ZoStaticObject* mound = AddHeightGrid(2, 1.0f, [](float x, float z) { return 0.1f * x * z; });
  ZoPhysics_Render(physics);
  // two boxes of 12 edges and a sphere's three circles of 24 lines; the mesh draws nothing here
  EXPECT_EQ(drawing.lines.size(), 12u + 12u + 72u);

  drawing.lines.clear();
  ZoCollisionObjectAABBMesh_Render(ZoStaticObject_GetCollisionObject(mound));
  EXPECT_EQ(drawing.lines.size(), 8u * 3u) << "a grid of 2 x 2 squares is 8 triangles of 3 edges";
  for (const Line& line : drawing.lines) {
    EXPECT_EQ(line.colour, 0xFFFF0000u);
    EXPECT_NEAR(line.from.y, 0.1f * line.from.x * line.from.z, 1e-6f) << "each end is a vertex of the grid";
  }

  // Without callbacks nothing reaches the host, and a removed callback is called no more.
  drawing = Drawing();
  ZoDebugDraw_SetLineCallBack(nullptr, nullptr);
  ZoPhysics_Render(physics);
  EXPECT_TRUE(drawing.lines.empty());
  EXPECT_GT(drawing.triangles, 0);
}

TEST_F(DebugDrawTest, StoredContactsAreDrawnOnlyWhileContactDrawingIsOn) {
  AddFloor();
  const ZoVec3 half = V(0.4f, 0.3f, 0.6f);
  ZoDynamicObject* box = AddBox(V(0.5f, half.y + 0.02f, -0.5f), half);
  ZoDynamicObject_SetRestTimeMultiplier(box, 0.0f);  // kept awake: a resting body keeps no contacts
  Run(30);
  EXPECT_TRUE(drawing.contacts.empty()) << "contact drawing is off by default";

  ZoPhysics_SetRenderCollisionsEnabled(physics, 1);
  ZoPhysics_Update(physics, kStep);
  // A box standing on the floor touches it in at least three points, all on its bottom face at
  // the floor's height (less the depth a resting contact may keep), with the floor's normal.
  ASSERT_GE(drawing.contacts.size(), 3u);
  const ZoVec3 centre = *ZoDynamicObject_GetPosition(box);
  const float allowance = RestingAllowance(std::hypot(half.x, half.y, half.z));
  float spreadX = 0.0f, spreadZ = 0.0f;
  for (const Contact& contact : drawing.contacts) {
    EXPECT_EQ(contact.colour, 0xFF00FF00u);
    EXPECT_NEAR(contact.position.y, 0.0f, allowance);
    EXPECT_LE(std::fabs(contact.position.x - centre.x), half.x + allowance);
    EXPECT_LE(std::fabs(contact.position.z - centre.z), half.z + allowance);
    spreadX = std::max(spreadX, std::fabs(contact.position.x - centre.x));
    spreadZ = std::max(spreadZ, std::fabs(contact.position.z - centre.z));
    EXPECT_NEAR(std::fabs(contact.normal.y), 1.0f, 1e-4f);
  }
  EXPECT_GT(spreadX, 0.5f * half.x) << "the points stand apart under the box, not at one spot";
  EXPECT_GT(spreadZ, 0.5f * half.z);

  drawing.contacts.clear();
  ZoPhysics_SetRenderCollisionsEnabled(physics, 0);
  Run(5);
  EXPECT_TRUE(drawing.contacts.empty());
}

}  // namespace
}  // namespace sim
