// ContactKernels: the per-Collision routines both solvers are built from. PrepareContact turns
// a new contact or joint row into a target separation speed (bias) and a restitution term;
// ContactVelocityError says how far the bodies' present motion is from that target; the two
// impulse kernels apply the normal impulse that closes the gap and, for contacts, a friction
// impulse inside the friction cone. The kernels keep no state: everything lives in the
// Collision and the bodies, or in the fast solver's copies of them (solver/SolverRecords.h),
// on which the same kernels give the same results.
#pragma once

namespace ZO {

class DynamicObject;
struct Collision;
struct SolverBody;
struct SolverContact;

// Bias and restitution term of a Collision stored in a step of dt seconds.
void PrepareContact(float dt, Collision& collision);
// Whether a contact is an overlap rather than a body resting on another: deeper than a fifth of
// the smaller body's size. Its normal is then only the shortest way out of it, and its push out
// is held to a bounded speed.
bool IsDeepOverlap(const Collision& collision);
// Target separation speed minus the present one along the normal (negative: approaching too
// fast). dt is not used. biasScale multiplies the bias of Collisions whose bias is a positional
// correction: below 1 only in the fast solver's relaxation sweeps.
float ContactVelocityError(float dt, Collision& collision, float biasScale = 1.0f);
// Applies the impulse that removes the error: body A always takes it, body B when it can
// move. One-sided contacts never pull; friction follows unless the Collision has none.
void ApplyContactImpulse(float error, Collision& collision);
// ApplyContactImpulse(ContactVelocityError(dt, collision), collision), with the bodies'
// relative velocity worked out once.
void SolveContact(float dt, Collision& collision);
// The same for the relaxation sweeps: a frozen body takes no impulse, the effective masses are
// worked out anew, and the normal and friction impulses are scaled; angularScale multiplies the
// turning part of every impulse and effective mass (the sweeps damp it to calm a stack).
void ApplyRelaxedContactImpulse(float error, float normalScale, float frictionScale, Collision& collision,
                                float angularScale = 1.0f);

// The fast solver's copies of a body and of a Collision whose bodies' copies are a and b (b null
// without a body B), and the copying back of what the kernels change.
void CopySolverBody(DynamicObject& body, SolverBody& copy);
void StoreSolverBody(const SolverBody& copy);
void CopySolverContact(Collision& collision, SolverBody* a, SolverBody* b, SolverContact& copy);
void StoreSolverContact(const SolverContact& copy);
// The same kernels on the fast solver's copies.
float ContactVelocityError(const SolverContact& contact, float biasScale = 1.0f);
void SolveContact(SolverContact& contact);
void ApplyRelaxedContactImpulse(float error, float normalScale, float frictionScale, SolverContact& contact,
                                float angularScale = 1.0f);

}  // namespace ZO
