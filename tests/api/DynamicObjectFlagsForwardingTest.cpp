// The flags word, user collision groups, host values and id, exercised through the
// exported functions so that the boolean conventions of the interface are checked too.
#include "api/ZoPhysics.h"
#include "support/BodyTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ZO {
namespace {

// Checks the per-body settings of the exported interface by calling the exports on an engine body
// and comparing the result with the body's own fields or with the matching getter. Host only
// relabels the body's address as the handle type, so a write through an export shows at once in
// the body. Options whose setters just flip a bit are run from a table, while those with further
// effects, such as stopping the body, have a test of their own. Group numbers come from a counter
// shared by the process, so the tests compare them with one another and not with fixed values.
ZoDynamicObject* Host(DynamicObject* body) { return reinterpret_cast<ZoDynamicObject*>(body); }

// Plain function pointers let the exports go straight into the table. `bit` is the mask expected
// in the body's flags word, and `name` only labels a failure.
struct FlagCase {
  const char* name;
  uint32_t bit;
  void (*set)(ZoDynamicObject*, int);
  int (*get)(ZoDynamicObject*);
};

// The options whose setters only flip their bit.
const FlagCase kPlainFlags[] = {
    {"rigid friction disabled", kBodyRigidFrictionDisabled, ZoDynamicObject_SetRigidFrictionDisabled, ZoDynamicObject_RigidFrictionDisabled},
    {"extra stability", kBodyExtraStability, ZoDynamicObject_SetExtraStability, ZoDynamicObject_ExtraStability},
    {"collision disabled", kBodyCollisionDisabled, ZoDynamicObject_SetCollisionDisabled, ZoDynamicObject_CollisionDisabled},
    {"ghost", kBodyGhost, ZoDynamicObject_SetGhost, ZoDynamicObject_Ghost},
    {"update disabled", kBodyUpdateDisabled, ZoDynamicObject_SetUpdateDisabled, ZoDynamicObject_UpdateDisabled},
    {"find velocity from next frame", kBodyFindVelocityFromNextFrame, ZoDynamicObject_SetFindVelocityFromNextFrame, ZoDynamicObject_GetFindVelocityFromNextFrame},
    {"force fast solver", kBodyForceFastSolver, ZoDynamicObject_SetForceFastSolverEnabled, ZoDynamicObject_IsForceFastSolverEnabled},
    {"all damping disabled", kBodyAllDampingDisabled, ZoDynamicObject_SetAllDampingDisabled, ZoDynamicObject_IsAllDampingDisabled},
};

TEST(DynamicObjectFlagsTest, EachFlagSetterChangesOnlyItsOwnBitAndReadsTheLowByte) {
  for (const FlagCase& c : kPlainFlags) {
    // The two backgrounds catch opposite mistakes: from all clear, a setter that sets a foreign
    // bit shows up, and from all others set, one that clears a foreign bit does. For a bit of 0x4
    // the second background is 0xFFFFFFFB.
    for (uint32_t background : {0u, 0xFFFFFFFFu & ~c.bit}) {
      BodyHandle body;
      body->flags = background;
      c.set(Host(body.get()), 0x2501);  // low byte 1: true
      EXPECT_EQ(body->flags, background | c.bit) << c.name;
      EXPECT_EQ(c.get(Host(body.get())), 1) << c.name;
      // 0x100 is non-zero as an int, so a setter that tested the whole argument would leave the
      // bit set here and fail.
      c.set(Host(body.get()), 0x100);  // low byte 0: false
      EXPECT_EQ(body->flags, background) << c.name;
      EXPECT_EQ(c.get(Host(body.get())), 0) << c.name;
    }
  }
}

TEST(DynamicObjectFlagsTest, TheMassOptionsSetTheirBitsThroughTheInterface) {
  BodyHandle body;
  body->InitialiseAsASphere({}, 1.0f);
  ZoDynamicObject* host = Host(body.get());
  // 0x200 has a zero low byte and so counts as false.
  ZoDynamicObject_SetInfiniteMass(host, 0x200);
  EXPECT_EQ(ZoDynamicObject_InfiniteMass(host), 0);
  // The argument 2 is true but must come back as exactly 1, as must -1 below, whose low byte is
  // 0xFF.
  ZoDynamicObject_SetInfiniteMass(host, 2);
  EXPECT_EQ(ZoDynamicObject_InfiniteMass(host), 1);
  ZoDynamicObject_SetRotationDisabled(host, -1);
  EXPECT_EQ(ZoDynamicObject_RotationDisabled(host), 1);
  // The speed has to be non-zero first, or the zero read after disabling movement would prove
  // nothing.
  body->SetLinearVelocity({1, 2, 3});
  ZoDynamicObject_SetMovementDisabled(host, 1);
  EXPECT_EQ(ZoDynamicObject_MovementDisabled(host), 1);
  EXPECT_EQ(*body->GetLinearVelocity(), Vec3());  // an immovable body has no speed
  // With the three options masked out, the rest candidate bit must be all that remains, which also
  // shows that no unrelated bit was set on the way.
  EXPECT_EQ(body->flags & ~(kBodyInfiniteMass | kBodyRotationDisabled | kBodyMovementDisabled), kBodyRestCandidate);
  // turning infinite mass or movement off makes the body a rest candidate no longer
  ZoDynamicObject_SetMovementDisabled(host, 0);
  // Infinite mass and disabled rotation are still on at this point; switching movement back on is
  // enough to clear the bit.
  EXPECT_FALSE(body->HasFlag(kBodyRestCandidate));
  EXPECT_FALSE(body->IsMovementDisabled());
  EXPECT_EQ(ZoDynamicObject_IsWorldObject(host), 0);
  // The bit is written straight into the flags word so that the getter is seen in both states.
  body->flags |= kBodyWorldObject;
  EXPECT_EQ(ZoDynamicObject_IsWorldObject(host), 1);
}

TEST(DynamicObjectFlagsTest, ItemIdsAreTakenModulo32) {
  BodyHandle body;
  ZoDynamicObject* host = Host(body.get());
  // The getter returns the item's bit, not its number: 33 mod 32 is 1, and 1 << 1 is 2.
  ZoDynamicObject_SetUserGroupItemId(host, 33);
  EXPECT_EQ(ZoDynamicObject_GetUserGroupItemId(host), 2u);
  ZoDynamicObject_SetUserGroupItemId(host, 31);
  EXPECT_EQ(ZoDynamicObject_GetUserGroupItemId(host), 0x80000000u);
  // 35 mod 32 is 3, giving 0x8; item 1 adds 0x2, so the mask accumulates to 0xA.
  ZoDynamicObject_DisallowCollisionWithUserGroupItemId(host, 35);
  ZoDynamicObject_DisallowCollisionWithUserGroupItemId(host, 1);
  EXPECT_EQ(body->disallowedItemMask, 0xAu);
  // Item 3 shares its bit with 35, so allowing it undoes that refusal and leaves 0x2 for item 1.
  ZoDynamicObject_AllowCollisionWithUserGroupItemId(host, 3);
  EXPECT_EQ(body->disallowedItemMask, 0x2u);
}

TEST(DynamicObjectFlagsTest, CollisionFilteringIsOneSidedWithinAGroupAndOpenAcrossGroups) {
  BodyHandle first, second;
  ZoDynamicObject* a = Host(first.get());
  ZoDynamicObject* b = Host(second.get());
  // both in the default group with zero masks: everything collides
  EXPECT_EQ(ZoDynamicObject_IsAllowedToCollideWith(a, b), 1);
  EXPECT_EQ(ZoDynamicObject_IsAllowedToCollideWith(b, a), 1);

  const int group = ZoDynamicObject_CreateUserGroup();
  ZoDynamicObject_SetUserGroup(a, group);
  ZoDynamicObject_SetUserGroup(b, group);
  // The mask of the first argument is held against the item bit of the second. Here a's mask and
  // b's item bit are both 0x8, so a refuses b, while b's own mask is still zero.
  ZoDynamicObject_DisallowCollisionWithUserGroupItemId(a, 3);
  ZoDynamicObject_SetUserGroupItemId(b, 3);
  EXPECT_EQ(ZoDynamicObject_IsAllowedToCollideWith(a, b), 0);
  EXPECT_EQ(ZoDynamicObject_IsAllowedToCollideWith(b, a), 1);  // b's mask does not refuse a

  // Only b's group changes; a's mask and b's item bit still overlap, so the answer 1 must come
  // from the groups being different.
  ZoDynamicObject_SetUserGroup(b, ZoDynamicObject_CreateUserGroup());
  EXPECT_EQ(ZoDynamicObject_IsAllowedToCollideWith(a, b), 1);  // other groups always collide
  EXPECT_EQ(ZoDynamicObject_GetUserGroup(a), group);
}

TEST(DynamicObjectFlagsTest, UserGroupsAreNumberedUpwardsForTheWholeProcess) {
  const int first = ZoDynamicObject_CreateUserGroup();
  // Other tests in the same process may already have taken numbers, so the first one has only a
  // lower bound and the next two are checked relative to it.
  EXPECT_GE(first, 1);
  EXPECT_EQ(ZoDynamicObject_CreateUserGroup(), first + 1);
  EXPECT_EQ(ZoDynamicObject_CreateUserGroup(), first + 2);
}

TEST(DynamicObjectFlagsTest, UserDataHasTwoNamesForOneField) {
  BodyHandle body;
  ZoDynamicObject* host = Host(body.get());
  int marker = 0;
  // Each setter is read back through the other name's getter, so two separate fields would fail.
  // The addresses serve only as distinct values.
  ZoDynamicObject_SetUserData(host, &marker);
  EXPECT_EQ(ZoDynamicObject_GetCollisionUserData(host), &marker);
  ZoDynamicObject_SetCollisionUserData(host, &host);
  EXPECT_EQ(ZoDynamicObject_GetUserData(host), &host);
  // the full pointer width is kept
  void* high = reinterpret_cast<void*>(uintptr_t{0x7F00123456789ABC});
  // This address is never dereferenced. Cut to 32 bits it would come back as 0x56789ABC.
  ZoDynamicObject_SetUserData(host, high);
  EXPECT_EQ(ZoDynamicObject_GetUserData(host), high);
  ZoDynamicObject_SetID(host, -42);
  EXPECT_EQ(ZoDynamicObject_GetID(host), -42);
}

TEST(DynamicObjectFlagsTest, RestitutionIsClampedAndTheOtherFactorsAreStoredAsGiven) {
  BodyHandle body;
  ZoDynamicObject* host = Host(body.get());
  struct Case {
    float given;
    float stored;
  };
  // The limits themselves are included and must pass unchanged. Exact comparison works because a
  // value inside the range is stored without arithmetic.
  for (const Case& c : {Case{2.0f, 1.0f}, Case{-5.0f, -1.0f}, Case{0.3f, 0.3f}, Case{1.0f, 1.0f}, Case{-1.0f, -1.0f}}) {
    ZoDynamicObject_SetRestitution(host, c.given);
    EXPECT_EQ(ZoDynamicObject_GetRestitution(host), c.stored) << c.given;
  }
  // An excessive friction, a negative gravity factor and a zero rest time factor would each be
  // altered if these setters clamped to a positive or unit range.
  ZoDynamicObject_SetFriction(host, 7.5f);
  ZoDynamicObject_SetGravityMult(host, -2.0f);
  ZoDynamicObject_SetRestTimeMultiplier(host, 0.0f);
  EXPECT_EQ(ZoDynamicObject_GetFriction(host), 7.5f);
  EXPECT_EQ(ZoDynamicObject_GetGravityMult(host), -2.0f);
  EXPECT_EQ(ZoDynamicObject_GetRestTimeMultiplier(host), 0.0f);
}

TEST(DynamicObjectFlagsTest, TheFrameGettersAreSynonymsAndPointIntoTheBody) {
  BodyHandle body;
  body->InitialiseAsASphere({}, 1.0f);
  ZoDynamicObject* host = Host(body.get());
  // Comparing addresses, not contents, shows that the getter hands out the body's own frame and
  // not a copy. The casts are needed because the host and engine types differ.
  EXPECT_EQ(static_cast<const void*>(ZoDynamicObject_GetFrame(host)), static_cast<const void*>(&body->frame));
  EXPECT_EQ(ZoDynamicObject_GetGraphicsFrame(host), ZoDynamicObject_GetFrame(host));
  EXPECT_EQ(static_cast<const void*>(ZoDynamicObject_GetPosition(host)), static_cast<const void*>(&body->frame.position));
  const ZoVec3 velocity = {0, 0, 2, 0};
  ZoDynamicObject_SetAngularVelocity(host, &velocity);
  const ZoVec3 point = {1, 0, 0, 0};
  // No linear velocity was set, so the result is the spin alone: y = ωz·rx − ωx·rz = 2·1 − 0·0 =
  // 2.
  const ZoVec3 pointVelocity = ZoDynamicObject_GetVelocityAtWorldPosition(host, &point);
  EXPECT_FLOAT_EQ(pointVelocity.y, 2.0f);  // ω × r = (0, 0, 2) × (1, 0, 0)
  EXPECT_EQ(ZoDynamicObject_GetPhysics(host), nullptr);
}

}  // namespace
}  // namespace ZO
