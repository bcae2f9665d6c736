// A joint in the debug drawing: the lines it hands the sink, in world space.
#include "foundation/DebugDraw.h"
#include "joints/JointLists.h"
#include "joints/JointRendering.h"
#include "support/JointTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace ZO {
namespace {

using Line = std::pair<Vec3, Vec3>;

// Records each line RenderJoint emits and compares its ends with world-space points worked out by
// hand. SetUp installs a sink whose callback appends to the fixture's list, the tests build a
// joint and draw it, and Drew searches the list for an expected line. The sink is shared state
// outside the fixture, so it is put in before each test and taken out after it.
class JointRenderingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DebugDrawSink sink;
    sink.line = [](const Vec3& from, const Vec3& to, uint32_t colour, const DebugDrawChannel& channel) {
      EXPECT_EQ(colour, kDebugColourJoint);
      static_cast<std::vector<Line>*>(channel.userData)->push_back({from, to});
    };
    // The callback captures nothing, so it reaches the list through this pointer.
    sink.lineChannel.userData = &lines;
    SetDebugDrawSink(sink);
  }
  // The installed sink points into this fixture's list, which dies with the fixture.
  void TearDown() override { SetDebugDrawSink(DebugDrawSink()); }
  // Direction counts: a line drawn from its far end to its near one does not match.
  bool Drew(const Vec3& from, const Vec3& to) const {
    for (const Line& line : lines) {
      if (VecNear(line.first, from, 1e-5f) && VecNear(line.second, to, 1e-5f)) return true;
    }
    return false;
  }

  std::vector<Line> lines;
  BodyHandle a = PlacedBox(TurnedFrame(Vec3(0, 0, 1), 0.3f, Vec3(0, 0, 0)));
  BodyHandle b = PlacedBox({Mat33::Identity(), Vec3(0, 3, 0)});
};

TEST_F(JointRenderingTest, ASocketIsDrawnFromEachCentreToItsAnchorAndBetweenTheAnchors) {
  PhysicsJoint* joint = AddJoint(*a, b.get());
  joint->InitialiseBallAndSocket(Vec3(0, 1.5f, 0), Vec3(0, 1, 0), kJointFreeAngle);
  // B's anchor lies 1.5 below its centre, so it rises from 1.5 to 1.7.
  b->SetPosition(Vec3(0, 3.2f, 0));  // the anchors 0.2 apart
  RenderJoint(*joint);
  EXPECT_TRUE(Drew(a->centreOfMass, Vec3(0, 1.5f, 0)));
  EXPECT_TRUE(Drew(Vec3(0, 1.5f, 0), Vec3(0, 1.7f, 0)));
  EXPECT_TRUE(Drew(Vec3(0, 1.7f, 0), b->centreOfMass));
  EXPECT_EQ(lines.size(), 3u);
}

TEST_F(JointRenderingTest, ASliderShowsItsTrackAndAHingeItsAxis) {
  PhysicsJoint* slider = AddJoint(*a, nullptr);
  slider->InitialiseSlider(Vec3(), Vec3(-2, 0, 0), Vec3(2, 0, 0));
  RenderJoint(*slider);
  EXPECT_TRUE(Drew(Vec3(-2, 0, 0), Vec3(2, 0, 0)));
  lines.clear();
  PhysicsJoint* hinge = AddJoint(*a, nullptr);
  hinge->InitialiseHinge(Vec3(1, 0, 0), Vec3(0, 0, 1), -1, 1);
  RenderJoint(*hinge);
  const float half = 0.5f * a->boundingRadius;
  EXPECT_TRUE(Drew(Vec3(1, 0, -half), Vec3(1, 0, half)));
}

TEST_F(JointRenderingTest, NothingIsDrawnWithoutALineFunction) {
  SetDebugDrawSink(DebugDrawSink());
  PhysicsJoint* joint = AddJoint(*a, b.get());
  joint->InitialiseBallAndSocket(Vec3(0, 1.5f, 0), Vec3(0, 1, 0), kJointFreeAngle);
  RenderJoint(*joint);
  EXPECT_TRUE(lines.empty());
}

}  // namespace
}  // namespace ZO
