// JointBreaking: a breakable joint breaks once a row of it needed a larger impulse in an update
// than its break force allows. The world asks after the update's solves, for each contact set it
// reports to the host; a broken joint builds no rows from the next update on.
#pragma once

namespace ZO {

struct Collision;

// Breaks the joint of each row of the contact set whose impulse exceeded the joint's break
// force, if the joint is breakable. Contacts and rows whose joint was removed are passed by.
void BreakOverloadedJoints(const Collision& contactSet);

}  // namespace ZO
