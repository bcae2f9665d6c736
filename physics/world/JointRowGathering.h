// JointRowGathering: the joints' part of collision gathering. Each body that looked for partners
// in a pass has its joints' rows built, once per update per joint, and each row set passes
// through the contact callback like a contact: the host's callback sees it, and it is stored in
// the pair of the two bodies (found or made here, since a joint that turns collision off keeps
// the broad phase from pairing them).
#pragma once

namespace ZO {

class DynamicObject;
class Physics;

class JointRowGathering {
 public:
  // The rows of every joint that names the body (owned ones first) and has none yet this update.
  static void GatherRowsOf(Physics& world, DynamicObject& body);
};

}  // namespace ZO
