// User groups filter the pairs the world makes: within a group each body refuses the item ids
// its mask names, and the world asks the body that looks for partners, the moving one.
#include "SimulationHost.h"

#include <cmath>

namespace sim {
namespace {

using UserGroupFilterTest = SimulationHost;

// A ball dropped onto a platform of its own group that never moves (movement disabled), so
// never looks for partners itself. Only the ball's mask decides: the ball stops on the platform
// unless it refuses the platform's item id, whatever the platform refuses. Both orders of
// creation, which swap the two in the pair test.
TEST_F(UserGroupFilterTest, ARefusalAgainstABodyThatNeverMovesIsDecidedByTheMovingBodysMask) {
  constexpr int kPlatformItem = 3;
  constexpr int kBallItem = 7;
  struct Case {
    bool ballRefuses;
    bool platformRefuses;
  };
  for (bool platformFirst : {true, false}) {
    for (Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
      SCOPED_TRACE(testing::Message() << (platformFirst ? "platform made first" : "ball made first")
                                      << (c.ballRefuses ? ", the ball refuses" : "")
                                      << (c.platformRefuses ? ", the platform refuses" : ""));
      Restart();
      const int group = ZoDynamicObject_CreateUserGroup();
      ZoDynamicObject* platform = nullptr;
      ZoDynamicObject* ball = nullptr;
      for (int made = 0; made < 2; ++made) {
        if ((made == 0) == platformFirst) {
          platform = AddBox(V(0, 0, 0), V(2, 0.5f, 2));
          ZoDynamicObject_SetMovementDisabled(platform, 1);
        } else {
          ball = AddSphere(V(0, 1.5f, 0), 0.5f);
        }
      }
      ZoDynamicObject_SetUserGroup(platform, group);
      ZoDynamicObject_SetUserGroup(ball, group);
      ZoDynamicObject_SetUserGroupItemId(platform, kPlatformItem);
      ZoDynamicObject_SetUserGroupItemId(ball, kBallItem);
      if (c.ballRefuses) ZoDynamicObject_DisallowCollisionWithUserGroupItemId(ball, kPlatformItem);
      if (c.platformRefuses) ZoDynamicObject_DisallowCollisionWithUserGroupItemId(platform, kBallItem);
      Run(60);
      if (c.ballRefuses) {
        // a second of free fall from 1.5 m: far below the platform
        EXPECT_LT(Height(ball), -2.0f) << "the ball was held by a platform it refuses";
      } else {
        EXPECT_NEAR(Height(ball), 1.0f, RestingAllowance(std::sqrt(3.0f) * 0.5f)) << "the ball did not stop on the platform";
      }
      EXPECT_EQ(ZoDynamicObject_GetPosition(platform)->y, 0.0f) << "the platform moved";
    }
  }
}

}  // namespace
}  // namespace sim
