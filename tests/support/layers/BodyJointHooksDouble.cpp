// The body-to-joint hooks for the folders beneath the joints: without the joints folder no
// joint can be made, so a body never has one to remove, move or stamp.
#include "bodies/BodyJointHooks.h"

namespace ZO {
namespace BodyJoints {

void RemoveAll(DynamicObject&) {}
void ForgetAngles(DynamicObject&) {}
void StampJointedBodies(DynamicObject&, uint32_t) {}

}  // namespace BodyJoints
}  // namespace ZO
