// SlowContactKernels: the two per-Collision routines of the slow solver, beside the kernels the
// two solvers share (ContactKernels.h). SlowFrictionImpulse gives a contact set its friction once
// the dense solve has given it its normal impulse; ApplyRigidContactImpulse is the second pass's
// impulse for a contact that holds, which neither keeps to one side nor to the friction cone.
#pragma once

namespace ZO {

struct Collision;

// The friction impulse for a normal impulse of magnitude normalImpulse: stops the sliding at the
// contact when the friction cone allows it, else slides at the cone's limit. True when the
// contact holds (its friction stayed inside the cone, or it barely slides).
bool SlowFrictionImpulse(float normalImpulse, Collision& collision);
// The same, also giving the magnitude of the friction impulse applied; with withinCone even a
// contact already sticking is held only as far as the cone allows.
bool ApplySlowFriction(float normalImpulse, Collision& collision, float& applied, bool withinCone);
// The normal impulse that removes the error (it may pull, as the contact holds), then the full
// stopping friction impulse without the Coulomb limit, both scaled by normalScale. A frozen body
// takes no impulse.
void ApplyRigidContactImpulse(float error, float normalScale, Collision& collision);

}  // namespace ZO
