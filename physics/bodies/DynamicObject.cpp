// DynamicObject: construction, initialisation from a shape, the quantities derived from the
// shape, the world box, and the steps the body asks of the world it belongs to.
#include "bodies/DynamicObject.h"

#include "bodies/BodyJointHooks.h"
#include "contacts/Collision.h"
#include "foundation/HandleRegistry.h"
#include "foundation/Memory.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectCombo.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectSphere.h"
#include "world/BodyWorldHooks.h"
#include "world/SimulationContext.h"

#include <cfloat>
#include <cmath>

namespace ZO {

namespace {

// Bodies built from a shape get the mass of the shape at this density.
constexpr float kShapeDensity = 10.0f;
// Static geometry is given a bounding radius no pair test can outgrow.
constexpr float kImmovableBoundingRadius = 1e6f;
constexpr float kDefaultBoundingRadius = 1.0f;
constexpr float kDefaultFriction = 1.0f;
constexpr float kDefaultRestitution = -1.0f;  // with the clamped mean of both sides, no bounce against anything
constexpr int32_t kNoUserGroup = -1;
constexpr int32_t kNeverUpdated = -1;
constexpr int32_t kDoublingGrowth = -1;

}  // namespace

DynamicObject::DynamicObject()
    : friction(kDefaultFriction),
      restitution(kDefaultRestitution),
      restTimer(0.0f),
      restTimeMultiplier(1.0f),
      flags(0),
      inverseMass(0.0f),
      mass(0.0f),
      accumulatedImpulse(0.0f),
      worldInverseInertia(Mat33::Identity()),
      boundingRadius(0.0f),
      contactRadius(0.0f),
      movingNode(nullptr),
      gravityMult(1.0f),
      push(0.0f),
      solverIndex(0),
      id(0),
      group(nullptr),
      userGroup(kNoUserGroup),
      userGroupItemBit(0),
      disallowedItemMask(0),
      supportCount(0),
      collisionObject(nullptr),
      workListLink(nullptr),
      pendingRemovalLink(nullptr),
      userData(0),
      pairList(nullptr),
      pairCount(0),
      stamp(0),
      lastUpdate(kNeverUpdated),
      context(nullptr),
      joints{nullptr, nullptr},
      jointRefs{nullptr, nullptr},
      inertia(Mat33::Identity()),
      inverseInertia(Mat33::Identity()),
      worldInertia(Mat33::Identity()),
      frame(Frame::Identity()),
      nextFrame(Frame::Identity()),
      previousFrame(Frame::Identity()),
      worldAABB(),
      spaceDivisionRecord(nullptr),
      rotationEnabledInertia(Mat33::Identity()) {
  ZO_REGISTER_HANDLE(this, kDynamicObject);
}

DynamicObject::~DynamicObject() {
  ZO_UNREGISTER_HANDLE(this);
  ReleaseEverything();
  // The world detaches a body before it lets go of it; this only covers a body destroyed
  // while still attached.
  DetachSpaceDivisionRecord();
}

DynamicObject* DynamicObject::CreateNew() { return CreateAligned<DynamicObject>(); }

void DynamicObject::Reset() {
  GiveBackMovingNode();
  flags |= kBodyRestCandidate;
  friction = kDefaultFriction;
  id = static_cast<int32_t>(processState.counters.nextBodyId++);  // a re-initialised body gets a new id
  restitution = kDefaultRestitution;
  gravityMult = 1.0f;
  boundingRadius = kDefaultBoundingRadius;
  contactRadius = kDefaultBoundingRadius;
  userGroup = kNoUserGroup;
  userGroupItemBit = 0;
  push = 0.0f;
  disallowedItemMask = 0;
  movingNode = nullptr;
  pairList = nullptr;
  pairCount = 0;
  stamp = 0;
  lastUpdate = kNeverUpdated;
}

void DynamicObject::TakeShapeAndDeriveFromIt(CollisionObject* shape) {
  Reset();
  TakeCollisionObject(shape);
  // A combo gives the body its centre of mass; any other shape has none to give, and the
  // centre a previous shape gave must not outlive that shape.
  centreOffset = Vec3();
  SetCollisionObjectChanged(kShapeChangeAll);
}

void DynamicObject::Initialise(CollisionObject* shape) {
  if (IsInWorldPass()) return;
  TakeShapeAndDeriveFromIt(shape);
  ClearKeepingCentreOffset();
}

void DynamicObject::Initialise2(CollisionObject* shape) {
  if (IsInWorldPass()) return;
  TakeShapeAndDeriveFromIt(shape);
  SetBodyInertia(Mat33::Identity());
  mass = kMaximumMass;
  inverseMass = kMinimumMass;
  SetInfiniteMass(true);
  SetMovementDisabled(true);
  boundingRadius = kImmovableBoundingRadius;
  contactRadius = kImmovableBoundingRadius;
  push = 0.0f;
  ClearKeepingCentreOffset();
}

namespace {

// A new combo holding one shape, or null when memory ran out before the shape was whole:
// a half-built combo (no child, or an empty one) would leave the body with nothing to
// collide with, so the body keeps the shape it had instead. The caller owns the one
// reference.
template <class BuildShape>
CollisionObjectCombo* NewOneShapeCombo(BuildShape buildShape) {
  CollisionObjectCombo* combo = CollisionObjectCombo::CreateNew();
  if (combo != nullptr && !buildShape(*combo)) {
    combo->Release();
    combo = nullptr;
  }
  return combo;
}

// The union of the bounds of the combo's solid children (all but line lists); false when it
// has none.
bool SolidBounds(const CollisionObjectCombo& combo, AABB& bounds) {
  bool found = false;
  for (int32_t index = 0; index < combo.GetNumCollisionObjects(); ++index) {
    const CollisionObjectSimple* child = combo.GetCollisionObject(index);
    if (child->GetType() == kCollisionObjectTypeLineList) continue;
    if (found) {
      bounds.Merge(*child->GetAABB());
    } else {
      bounds = *child->GetAABB();
      found = true;
    }
  }
  return found;
}

// Half the narrowest width of a child: how deep it can sink into what holds it before its
// middle passes the surface. A hull's widths are taken across its faces (for a box, its
// smallest half extent); a hull turned so that no face lies across its narrowest width gives
// a larger figure, never a smaller one.
float HalfThickness(const CollisionObjectSimple& child) {
  switch (child.GetType()) {
    case kCollisionObjectTypeSphere:
      return static_cast<const CollisionObjectSphere&>(child).radius;
    case kCollisionObjectTypeCapsule:
      return static_cast<const CollisionObjectCapsule&>(child).radius;
    case kCollisionObjectTypeCylinder: {
      const auto& cylinder = static_cast<const CollisionObjectCylinder&>(child);
      return std::fmin(cylinder.radius, 0.5f * Length(cylinder.pointB - cylinder.pointA));
    }
    case kCollisionObjectTypeConvex: {
      const ConvexHull* hull = static_cast<const CollisionObjectConvex&>(child).hull;
      if (hull == nullptr || hull->GetVertexCount() == 0) return 0.0f;
      float narrowest = FLT_MAX;
      for (int32_t f = 0; f < hull->GetFaceCount(); ++f) {
        const ConvexFace& face = hull->GetFace(f);
        float width = 0.0f;
        for (const Vec3& vertex : hull->vertices) width = std::fmax(width, face.planeDistance - Dot(face.normal, vertex));
        narrowest = std::fmin(narrowest, width);
      }
      return 0.5f * narrowest;
    }
    default:
      return FLT_MAX;  // a line list has no thickness of its own
  }
}

// How far a contact may sink, how slowly it may slide and still stick, how fast it must meet to
// bounce, how far a pair must move in a step to be swept and how still a body must be to rest:
// these scale with the body's size, and for a long thin body its length would let it sink
// through its own thickness (a lying cylinder 20 m long and 1 m thick sank 0.2 m, one of 200 m
// through the floor). So the size they go by is at most this many half thicknesses of the
// thinnest solid child, which leaves bodies up to about 3.5 times longer than thick at their
// bounding radius.
constexpr float kContactRadiusPerHalfThickness = 4.0f;
// Nor does it go below the bounding radius of a point-sized body (its box grows by 1 cm a side):
// contacts of smaller bodies keep the thresholds they would have as points.
constexpr float kSmallestContactRadius = 0.017320508f;

float ContactRadius(const CollisionObjectCombo& combo, float boundingRadius) {
  float thinnest = FLT_MAX;
  for (int32_t index = 0; index < combo.GetNumCollisionObjects(); ++index) {
    thinnest = std::fmin(thinnest, HalfThickness(*combo.GetCollisionObject(index)));
  }
  if (thinnest == FLT_MAX) return boundingRadius;
  return std::fmin(boundingRadius, std::fmax(kContactRadiusPerHalfThickness * thinnest, kSmallestContactRadius));
}

// Mass properties computed in floats hold their full precision only while every moment stays
// well above the smallest normal float (their integrals multiply five lengths together, so
// the intermediate terms lie a few factors below the result).
constexpr float kSmallestExactMoment = 1e-30f;

bool ExactMassProperties(float mass, const Mat33& tensor) {
  if (!std::isnormal(mass)) return false;
  for (int i = 0; i < 3; ++i) {
    if (!(tensor.row[i][i] >= kSmallestExactMoment)) return false;
    for (int j = 0; j < 3; ++j) {
      if (!std::isfinite(tensor.row[i][j])) return false;
    }
  }
  return true;
}

// Points whose hull cannot be built still give a usable shape, a solid box around them;
// only a combo left without a solid child (memory ran out) is refused.
bool BuildFromPointList(CollisionObjectCombo& combo, const Vec3* points, int32_t count) {
  if (combo.InitialiseFromPointList(points, count)) return true;
  float mass = 0.0f;
  Vec3 centre;
  Mat33 inertia;
  combo.CalculateMass(kShapeDensity, mass, centre, inertia);
  return mass > 0.0f;
}

// The body starts afresh on a new one-shape combo; when the combo cannot be built the body
// keeps what it had.
template <class BuildShape>
void InitialiseWithOneShapeCombo(DynamicObject& body, BuildShape buildShape) {
  if (body.IsInWorldPass()) return;  // it would not take the combo
  CollisionObjectCombo* combo = NewOneShapeCombo(buildShape);
  if (combo == nullptr) return;
  body.Initialise(combo);
  combo->Release();
}

// The body swaps its shape for a new one-shape combo, re-deriving what changeFlags name;
// when the combo cannot be built the body keeps the shape it had.
template <class BuildShape>
void ReinitWithOneShapeCombo(DynamicObject& body, BuildShape buildShape, int32_t changeFlags) {
  if (body.IsInWorldPass()) return;  // it would not take the combo
  CollisionObjectCombo* combo = NewOneShapeCombo(buildShape);
  if (combo == nullptr) return;
  body.SetCollisionObject(combo, changeFlags);
  combo->Release();
}

}  // namespace

void DynamicObject::InitialiseAsABox(const AABB& box) {
  InitialiseWithOneShapeCombo(*this, [&](CollisionObjectCombo& c) { return c.InitialiseAsABox(box); });
}

void DynamicObject::InitialiseAsAnOrientedBox(const AABB& box, const Frame& boxFrame) {
  InitialiseWithOneShapeCombo(*this, [&](CollisionObjectCombo& c) { return c.InitialiseAsAnOrientedBox(box, &boxFrame); });
}

void DynamicObject::InitialiseAsACapsule(const Vec3& end0, const Vec3& end1, float radius) {
  InitialiseWithOneShapeCombo(*this, [&](CollisionObjectCombo& c) { return c.InitialiseAsACapsule(end0, end1, radius); });
}

void DynamicObject::InitialiseAsASphere(const Vec3& centre, float radius) {
  InitialiseWithOneShapeCombo(*this, [&](CollisionObjectCombo& c) { return c.InitialiseAsASphere(centre, radius); });
}

void DynamicObject::InitialiseAsACylinder(const Vec3& end0, const Vec3& end1, float radius) {
  InitialiseWithOneShapeCombo(*this, [&](CollisionObjectCombo& c) { return c.InitialiseAsACylinder(end0, end1, radius); });
}

void DynamicObject::InitialiseFromPointList(const Vec3* points, int32_t count) {
  InitialiseWithOneShapeCombo(*this, [&](CollisionObjectCombo& c) { return BuildFromPointList(c, points, count); });
}

bool DynamicObject::InitialiseFromFile(const char* fileName) {
  bool loaded = false;
  InitialiseWithOneShapeCombo(*this, [&](CollisionObjectCombo& c) { return loaded = c.InitialiseFromFile(fileName); });
  return loaded;
}

void DynamicObject::ReinitCollisionAsABox(const AABB& box, int32_t changeFlags) {
  ReinitWithOneShapeCombo(*this, [&](CollisionObjectCombo& c) { return c.InitialiseAsABox(box); }, changeFlags);
}

void DynamicObject::ReinitCollisionAsAnOrientedBox(const AABB& box, const Frame& boxFrame, int32_t changeFlags) {
  ReinitWithOneShapeCombo(
      *this, [&](CollisionObjectCombo& c) { return c.InitialiseAsAnOrientedBox(box, &boxFrame); }, changeFlags);
}

void DynamicObject::ReinitCollisionAsACapsule(const Vec3& end0, const Vec3& end1, float radius, int32_t changeFlags) {
  ReinitWithOneShapeCombo(
      *this, [&](CollisionObjectCombo& c) { return c.InitialiseAsACapsule(end0, end1, radius); }, changeFlags);
}

void DynamicObject::ReinitCollisionAsASphere(const Vec3& centre, float radius, int32_t changeFlags) {
  ReinitWithOneShapeCombo(*this, [&](CollisionObjectCombo& c) { return c.InitialiseAsASphere(centre, radius); }, changeFlags);
}

void DynamicObject::ReinitCollisionAsACylinder(const Vec3& end0, const Vec3& end1, float radius, int32_t changeFlags) {
  ReinitWithOneShapeCombo(
      *this, [&](CollisionObjectCombo& c) { return c.InitialiseAsACylinder(end0, end1, radius); }, changeFlags);
}

void DynamicObject::Finalise() {
  if (IsInWorldPass()) return;
  ReleaseEverything();
}

void DynamicObject::ReleaseEverything() {
  // First, while the pairs that hold the joints' rows are still the body's.
  if (HasJoints()) BodyJoints::RemoveAll(*this);
  GiveBackMovingNode();
  mass = 0.0f;
  inverseMass = 0.0f;
  inertia = Mat33::Identity();
  inverseInertia = Mat33::Identity();
  worldInertia = Mat33::Identity();
  worldInverseInertia = Mat33::Identity();
  friction = kDefaultFriction;
  restitution = kDefaultRestitution;
  restTimer = 0.0f;
  restTimeMultiplier = 1.0f;
  supportCount = 0;
  flags &= kBodyOnWorkList | kBodyPendingRemoval;
  centreOffset = Vec3();
  centreOfMass = Vec3();
  nextCentreOfMass = Vec3();
  frame = Frame::Identity();
  nextFrame = Frame::Identity();
  linearVelocity = Vec3();
  angularVelocity = Vec3();
  savedLinearVelocity = Vec3();
  savedAngularVelocity = Vec3();
  movingNode = nullptr;
  worldAABB = AABB();
  userGroup = kNoUserGroup;
  userGroupItemBit = 0;
  disallowedItemMask = 0;
  ReleaseCollisionObject();
  userData = 0;
  pairList = nullptr;
  pairCount = 0;
  stamp = 0;
  lastUpdate = kNeverUpdated;
  ReleaseLineCollisions();
}

void DynamicObject::TakeCollisionObject(CollisionObject* shape) {
  // The new reference first, so that handing the body the shape it already holds keeps it alive.
  if (shape != nullptr) shape->AddRef();
  ReleaseCollisionObject();
  collisionObject = shape;
}

void DynamicObject::ReleaseCollisionObject() {
  CollisionObject* old = collisionObject;
  collisionObject = nullptr;
  if (old != nullptr) old->Release();
}

void DynamicObject::SetCollisionObject(CollisionObject* shape, int32_t changeFlags) {
  if (IsInWorldPass()) return;
  TakeCollisionObject(shape);
  SetCollisionObjectChanged(changeFlags);
}

void DynamicObject::SetCollisionObjectChanged(int32_t changeFlags) {
  if (collisionObject == nullptr || collisionObject->GetType() != kCollisionObjectTypeCombo) {
    ReleaseLineCollisions();
    return;
  }
  const CollisionObjectCombo& combo = *static_cast<const CollisionObjectCombo*>(collisionObject);

  float shapeMass = 0.0f;
  Vec3 shapeCentre;
  Mat33 shapeInertia = Mat33::Zero();
  if ((changeFlags & kShapeChangeAll) != 0) {
    combo.CalculateMass(kShapeDensity, shapeMass, shapeCentre, shapeInertia);
    boundingRadius = Length(combo.GetAABB()->extent);
    contactRadius = ContactRadius(combo, boundingRadius);
    AABB solidBounds;
    if (SolidBounds(combo, solidBounds) && !ExactMassProperties(shapeMass, shapeInertia)) {
      // Solid shapes whose moments left the float range (far under a micrometre, or without
      // volume at all) still make contacts that need a mass to answer them: the body weighs
      // what it may weigh at least and turns like a solid box of the shapes' bounds.
      const float boxMass = DynamicObject::ClampedMass(shapeMass);
      if (!(shapeMass > 0.0f)) shapeCentre = solidBounds.centre;
      shapeMass = boxMass;
      const Vec3 size = solidBounds.extent * 2.0f;
      shapeInertia = DynamicObject::BoxTensor(boxMass, size.x, size.y, size.z);
    }
  }
  if ((changeFlags & kShapeChangeCentreOffset) != 0) SetCenterOffset(shapeCentre);
  // A combo without solid shapes (empty, or only line lists) has no mass to give; taking its
  // zero mass and tensor would leave the body with a singular inertia.
  const bool shapeHasMass = shapeMass > 0.0f;
  if ((changeFlags & kShapeChangeInertia) != 0 && shapeHasMass) {
    // Keep the body's present mass unless the mass is taken from the shape as well. A body
    // that has no mass yet takes the shape's tensor as it is, rather than a zero one.
    if ((changeFlags & kShapeChangeMass) == 0 && mass > 0.0f) shapeInertia *= mass / shapeMass;
    SetBodyInertia(shapeInertia);
  }
  if ((changeFlags & kShapeChangeMass) != 0 && shapeHasMass) {
    mass = shapeMass;
    SetMass(shapeMass);  // ratio 1: sets the inverse mass and the world tensors
  }
  const int32_t lineCount = combo.GetMaxNumLineCollisions();
  if (lineCount != lineCollisions.GetCount()) ResizeLineCollisions(lineCount);
  MarkPairsChanged();
}

CollisionObjectCombo* DynamicObject::GetCollisionObjectCombo() const {
  if (collisionObject == nullptr || collisionObject->GetType() != kCollisionObjectTypeCombo) return nullptr;
  return static_cast<CollisionObjectCombo*>(collisionObject);
}

CollisionObject* DynamicObject::GetCollisionObjectComplex() const {
  if (collisionObject == nullptr || collisionObject->GetType() != kCollisionObjectTypeAABBMesh) return nullptr;
  return collisionObject;
}

void DynamicObject::ResizeLineCollisions(int32_t lineCount) {
  ReleaseLineCollisions();
  // Fresh records hold no hit and no references. If the storage cannot be had the body
  // simply keeps no line results.
  if (lineCount > 0) lineCollisions.Initialise(lineCount, lineCount, kDoublingGrowth);
}

void DynamicObject::ResetLineCollisions() {
  for (LineIntersection& record : lineCollisions) {
    DynamicObject* body = record.dynamicObject;
    CollisionObject* shape = record.collisionObject;
    // The record is cleared before the references go, so that a release that ends up back
    // here finds nothing left to release.
    record.intersectionDepth = kNoLineIntersection;
    record.dynamicObject = nullptr;
    record.collisionObject = nullptr;
    if (body != nullptr) body->Release();
    if (shape != nullptr) shape->Release();
  }
}

void DynamicObject::RecordLineCollision(int32_t lineIndex, DynamicObject* bodyHit, CollisionObject* shapeHit,
                                        uint32_t attribute, float depth, const Vec3& position, const Vec3& normal) {
  // A body whose records could not be made (memory ran out) has none to fill.
  if (lineIndex < 0 || lineIndex >= lineCollisions.GetCount()) return;
  LineIntersection& record = lineCollisions[lineIndex];
  if (record.intersectionDepth != kNoLineIntersection && record.intersectionDepth <= depth) return;
  // The new references first, so that a touch of what the record already names keeps it alive.
  if (bodyHit != nullptr) bodyHit->AddRef();
  if (shapeHit != nullptr) shapeHit->AddRef();
  DynamicObject* oldBody = record.dynamicObject;
  CollisionObject* oldShape = record.collisionObject;
  record.intersectionDepth = depth;
  record.dynamicObject = bodyHit;
  record.collisionObject = shapeHit;
  record.attribute = attribute;
  record.position = position;  // all four floats
  record.normal = normal;
  if (oldBody != nullptr) oldBody->Release();
  if (oldShape != nullptr) oldShape->Release();
}

void DynamicObject::SyncLineCollisions() {
  ResetLineCollisions();
  const CollisionObjectCombo* combo = GetCollisionObjectCombo();
  if (combo == nullptr) return;
  const int32_t lineCount = combo->GetMaxNumLineCollisions();
  if (lineCount != lineCollisions.GetCount()) ResizeLineCollisions(lineCount);
}

void DynamicObject::ReleaseLineCollisions() {
  ResetLineCollisions();
  lineCollisions.Finalise();
}

void DynamicObject::Clear() {
  centreOffset = Vec3();
  ClearKeepingCentreOffset();
}

void DynamicObject::ClearKeepingCentreOffset() {
  frame = Frame::Identity();
  nextFrame = Frame::Identity();
  previousFrame = Frame::Identity();
  // With the frames at identity the centres of mass sit at the offset itself.
  centreOfMass = TransformPoint(centreOffset, frame);
  nextCentreOfMass = centreOfMass;
  linearVelocity = Vec3();
  angularVelocity = Vec3();
  force = Vec3();
  torque = Vec3();
  smoothedStep = Vec3();
  UpdateWorldSpaceInertialTensor();
}

AABB DynamicObject::GetShapeAABB() {
  if (collisionObject == nullptr) return AABB();
  return *collisionObject->GetAABB();
}

void DynamicObject::CalculateWorldAABB() {
  const AABB shapeBox = GetShapeAABB();
  worldAABB = Transform(shapeBox, frame);
  worldAABB.Merge(Transform(shapeBox, nextFrame));
  // The broad phase keeps bounds of the boxes it files; it hears of a box changed in place.
  if (IsInSpaceDivision() && GetRegisteredWorld() != nullptr) BodyWorld::WorldBoxChanged(*this);
}

Physics* DynamicObject::GetPhysics() const { return context != nullptr ? context->physics : nullptr; }

Physics* DynamicObject::GetRegisteredWorld() const { return registered ? GetPhysics() : nullptr; }

bool DynamicObject::IsInWorldPass() const { return registered && context != nullptr && context->pass != kNoUpdatePass; }

void DynamicObject::SetToMoving(bool evict) {
  if (IsMovementDisabled()) return;
  if (GetRegisteredWorld() == nullptr) return;
  if (movingNode == nullptr) BodyWorld::AddToMovingList(*this, evict);
  if (movingNode != nullptr) {
    restTimer = 0.0f;
    flags &= ~kBodyRestCandidate;
  }
}

void DynamicObject::GiveBackMovingNode() {
  // A registered body that is re-initialised or finalised while it moves leaves the moving
  // list first: forgetting the node alone would leave it in the world's list, pointing at a
  // body that may be gone by the next update.
  if (movingNode != nullptr) SetToResting();
}

void DynamicObject::SetToResting() {
  if (GetRegisteredWorld() != nullptr) BodyWorld::SetAtRest(*this);
}

void DynamicObject::MarkPairsChanged() {
  if (GetRegisteredWorld() != nullptr) BodyWorld::MarkPairsChanged(*this);
}

ObjectPair* DynamicObject::FindPair(DynamicObject& other, bool create) {
  if (pairList == nullptr && other.pairList == nullptr && !create) return nullptr;
  if (GetRegisteredWorld() == nullptr) return nullptr;
  return BodyWorld::FindPair(*this, other, create);
}

ObjectPair* DynamicObject::CreatePair(DynamicObject& other) {
  return GetRegisteredWorld() != nullptr ? BodyWorld::CreatePair(*this, other) : nullptr;
}

void DynamicObject::StampPairBodies(uint32_t stampValue) {
  if (pairList != nullptr) BodyWorld::StampPairBodies(*this, stampValue);
}

void DynamicObject::StampJointedBodies(uint32_t stampValue) {
  if (HasJoints()) BodyJoints::StampJointedBodies(*this, stampValue);
}

void DynamicObject::ReleasePairs() {
  if (pairList != nullptr && GetRegisteredWorld() != nullptr) BodyWorld::ReleasePairs(*this);
}

Collision* DynamicObject::InitializeCollisionIterator() { return BodyWorld::InitializeCollisionIterator(*this); }

Collision* DynamicObject::GetNextCollision() { return BodyWorld::GetNextCollision(); }

bool DynamicObject::AttachSpaceDivisionRecord() {
  if (spaceDivisionRecord != nullptr) return true;
  // The keyed octree sets the record up when it adds the body, so raw storage serves.
  spaceDivisionRecord = static_cast<SpaceDivisionRecord*>(AllocateAligned(GetSpaceDivisionRecordSize()));
  return spaceDivisionRecord != nullptr;
}

void DynamicObject::DetachSpaceDivisionRecord() {
  FreeAligned(spaceDivisionRecord);
  spaceDivisionRecord = nullptr;
}

void DynamicObject::Render() {
  if (collisionObject != nullptr) collisionObject->Render(frame);
}

bool DynamicObject::TestLineForCollision(const Vec3& start, const Vec3& direction, float length, Collision& result) {
  if (collisionObject == nullptr) return false;
  const Vec3 localStart = InverseTransformPoint(start, frame);
  const Vec3 localDirection = InverseRotate(direction, frame.rotation);
  if (!collisionObject->TestLineForCollision(localStart, localDirection, length, result)) return false;
  result.objectA = this;
  result.objectB = nullptr;
  result.position = TransformPoint(result.position, frame);
  result.normal = Rotate(result.normal, frame.rotation);
  return true;
}

}  // namespace ZO
