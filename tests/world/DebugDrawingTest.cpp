// Drawing a world while it runs, its contacts included, leaves every body where it would have
// been without any drawing.
#include "foundation/DebugDraw.h"
#include "joints/JointLists.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace ZO {
namespace {

struct Counts {
  int lines = 0;
  int triangles = 0;
  int contacts = 0;
};

class DebugDrawingTest : public WorldFixture {
 protected:
  void TearDown() override {
    SetDebugDrawSink(DebugDrawSink());
    WorldFixture::TearDown();
  }

  // A fresh world with a floor and a small pile of three bodies, stepped for 1.5 s; the
  // frames of the three at the end.
  std::vector<Frame> RunPile(bool draw) {
    Physics::DestroyInstance();
    Physics::CreateInstance();  // a new world starts as the first did, random generator included
    physics = Physics::GetInstance();
    physics->SetRenderCollisionsEnabled(draw);
    StaticObject* floor = MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(20, 1, 20)});
    physics->AddStaticObject(floor);
    std::vector<DynamicObject*> pile = {AddSphere(Vec3(0, 0.5f, 0), true), AddSphere(Vec3(0.2f, 1.6f, 0.1f), true),
                                        AddSphere(Vec3(-0.1f, 2.7f, 0), true, 0.3f)};
    for (int step = 0; step < 90; ++step) {
      physics->Update(1.0f / 60.0f);
      if (draw) physics->Render();
    }
    std::vector<Frame> frames;
    for (DynamicObject* body : pile) frames.push_back(body->frame);
    return frames;
  }
};

TEST_F(DebugDrawingTest, DrawingChangesNothingInTheWorld) {
  Counts counts;
  DebugDrawSink sink;
  sink.line = [](const Vec3&, const Vec3&, uint32_t, const DebugDrawChannel& channel) { ++static_cast<Counts*>(channel.userData)->lines; };
  sink.triangle = [](const Vec3&, const Vec3&, const Vec3&, uint32_t, const DebugDrawChannel& channel) { ++static_cast<Counts*>(channel.userData)->triangles; };
  sink.contact = [](const Vec3&, const Vec3&, uint32_t, const DebugDrawChannel& channel) { ++static_cast<Counts*>(channel.userData)->contacts; };
  sink.lineChannel.userData = sink.triangleChannel.userData = sink.contactChannel.userData = &counts;
  SetDebugDrawSink(sink);
  const std::vector<Frame> drawn = RunPile(true);
  EXPECT_GT(counts.lines, 0);
  EXPECT_GT(counts.triangles, 0);
  EXPECT_GT(counts.contacts, 0);

  SetDebugDrawSink(DebugDrawSink());
  const std::vector<Frame> undrawn = RunPile(false);
  for (size_t i = 0; i < drawn.size(); ++i) {
    EXPECT_EQ(std::memcmp(&drawn[i], &undrawn[i], sizeof(Frame)), 0) << "body " << i;
  }
}

TEST_F(DebugDrawingTest, AWorldDrawsItsBodiesJointsAfterTheirShapes) {
  static std::vector<uint32_t> colours;
  colours.clear();
  DebugDrawSink sink;
  sink.line = [](const Vec3&, const Vec3&, uint32_t colour, const DebugDrawChannel&) { colours.push_back(colour); };
  SetDebugDrawSink(sink);
  DynamicObject* hanging = AddSphere(Vec3(0, -1, 0), true);
  AddJoint(*hanging, nullptr)->InitialiseBallAndSocket(Vec3(), Vec3(0, 1, 0), kJointFreeAngle);
  physics->Render();
  ASSERT_FALSE(colours.empty());
  EXPECT_NE(colours.front(), kDebugColourJoint) << "the shape first";
  EXPECT_EQ(colours.back(), kDebugColourJoint);
}

}  // namespace
}  // namespace ZO
