// The world's side of the body-to-world hooks: each finds the body's world through its
// context and hands the request to it.
#include "world/BodyWorldHooks.h"

#include "bodies/DynamicObject.h"
#include "world/Physics.h"

namespace ZO {
namespace BodyWorld {

const Vec3& Gravity(const DynamicObject& body) { return *body.GetPhysics()->GetGravity(); }
void AddToMovingList(DynamicObject& body, bool evict) { body.GetPhysics()->AddToMovingList(&body, evict); }
void SetAtRest(DynamicObject& body) { body.GetPhysics()->SetDynamicObjectAtRest(&body); }
void MarkPairsChanged(DynamicObject& body) { body.GetPhysics()->MarkObjectPairsChanged(&body); }
void ReplaceInSpaceDivision(DynamicObject& body) { body.GetPhysics()->ReplaceInSpaceDivision(&body); }

}  // namespace BodyWorld
}  // namespace ZO
