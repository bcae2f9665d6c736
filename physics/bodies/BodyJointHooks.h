// BodyJointHooks: what a body asks of the joints that name it. The joints folder lies above the
// bodies, so a body reaches its joints' records only through these functions; the joints folder
// implements them, and the tests of the body folder, which do not link the joints, link a double.
// A body calls them only while one of its joint lists is not empty.
#pragma once

#include <cstdint>

namespace ZO {

class DynamicObject;

namespace BodyJoints {

// Removes every joint the body owns and every joint of another body that names it, as the body
// is finalised.
void RemoveAll(DynamicObject& body);
// The body was moved by hand: the joints that name it forget the angles of their last row build,
// which no longer describe where it is.
void ForgetAngles(DynamicObject& body);
// Gives the stamp to every body a joint of this one keeps from colliding with it.
void StampJointedBodies(DynamicObject& body, uint32_t stamp);

}  // namespace BodyJoints
}  // namespace ZO
