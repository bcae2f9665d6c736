#include "shapes/CollisionObjectCombo.h"

#include "foundation/DebugDraw.h"
#include "foundation/Memory.h"
#include "shapes/CollisionObjectCapsule.h"
#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectCylinder.h"
#include "shapes/CollisionObjectFileTags.h"
#include "shapes/CollisionObjectLineList.h"
#include "shapes/CollisionObjectSphere.h"
#include "shapes/ReadChecks.h"

#include <cfloat>

namespace ZO {

namespace {
constexpr int32_t kGrowByDoubling = -1;
// Added to every half extent of the combined box so that shapes resting exactly on its
// faces still count as inside it.
constexpr float kComboAABBMargin = 0.01f;
// The fewest bytes a stored child takes: its type and an empty line list's count.
constexpr size_t kSmallestStoredChildBytes = 8;
// Brings every mass below the smallest normal float (2^-126) into the normal range and none
// beyond 1.
constexpr float kTinyMassScale = 0x1p126f;

AABB GrownByMargin(AABB box) {
  box.extent += Vec3(kComboAABBMargin, kComboAABBMargin, kComboAABBMargin);
  return box;
}

// A new, empty shape of a simple type read from a file; null for other types or when
// memory ran out.
CollisionObjectSimple* CreateSimpleCollisionObject(int32_t type) {
  switch (type) {
    case kCollisionObjectTypeConvex:
      return CollisionObjectConvex::CreateNew();
    case kCollisionObjectTypeLineList:
      return CollisionObjectLineList::CreateNew();
    case kCollisionObjectTypeCapsule:
      return CollisionObjectCapsule::CreateNew();
    case kCollisionObjectTypeSphere:
      return CollisionObjectSphere::CreateNew();
    case kCollisionObjectTypeCylinder:
      return CollisionObjectCylinder::CreateNew();
    default:
      return nullptr;
  }
}
}  // namespace

CollisionObjectCombo::~CollisionObjectCombo() { Finalise(); }

CollisionObjectCombo* CollisionObjectCombo::CreateNew() { return CreateAligned<CollisionObjectCombo>(); }

bool CollisionObjectCombo::Initialise() {
  Finalise();
  children = CreateAligned<Array<CollisionObjectSimple*>>();
  if (children == nullptr) return false;
  if (!children->Initialise(0, 1, kGrowByDoubling)) {
    DestroyAligned(children);
    children = nullptr;
    return false;
  }
  return true;
}

// The single-child forms build the new child before the old content goes, so that
// arguments pointing into the old content (the combo's own box, an old child's box) are
// still valid while they are read.
bool CollisionObjectCombo::StartSingleChild(CollisionObjectSimple* child) {
  if (!Initialise() || child == nullptr) {
    if (child != nullptr) child->Release();
    return false;
  }
  children->Append(child);  // the list was made with room for one
  AABB box;
  comboAABB = GrownByMargin(child->CalculateBoundingBox(box));
  return true;
}

bool CollisionObjectCombo::InitialiseAsABox(float width, float height, float depth) {
  CollisionObjectConvex* box = CollisionObjectConvex::CreateNew();
  const bool built = box != nullptr && box->InitialiseAsABox(width, height, depth);
  return StartSingleChild(box) && built;
}

bool CollisionObjectCombo::InitialiseAsABox(const AABB& boxIn) {
  CollisionObjectConvex* box = CollisionObjectConvex::CreateNew();
  const bool built = box != nullptr && box->InitialiseAsABox(boxIn);
  return StartSingleChild(box) && built;
}

bool CollisionObjectCombo::InitialiseAsAnOrientedBox(const AABB& boxIn, const Frame* frame) {
  CollisionObjectConvex* box = CollisionObjectConvex::CreateNew();
  const bool built = box != nullptr && box->InitialiseAsAnOrientedBox(boxIn, frame);
  return StartSingleChild(box) && built;
}

bool CollisionObjectCombo::InitialiseAsASphere(const Vec3& centre, float radius) {
  CollisionObjectSphere* sphere = CollisionObjectSphere::CreateNew();
  if (sphere != nullptr) sphere->Initialise(centre, radius);
  return StartSingleChild(sphere);
}

bool CollisionObjectCombo::InitialiseAsACapsule(const Vec3& pointA, const Vec3& pointB, float radius) {
  CollisionObjectCapsule* capsule = CollisionObjectCapsule::CreateNew();
  if (capsule != nullptr) capsule->Initialise(pointA, pointB, radius);
  return StartSingleChild(capsule);
}

bool CollisionObjectCombo::InitialiseAsACylinder(const Vec3& pointA, const Vec3& pointB, float radius) {
  CollisionObjectCylinder* cylinder = CollisionObjectCylinder::CreateNew();
  if (cylinder != nullptr) cylinder->Initialise(pointA, pointB, radius);
  return StartSingleChild(cylinder);
}

bool CollisionObjectCombo::InitialiseFromPointList(const Vec3* points, int32_t count) {
  CollisionObjectConvex* hull = CollisionObjectConvex::CreateNew();
  const bool built = hull != nullptr && hull->InitialiseFromPointList(points, count);
  return StartSingleChild(hull) && built;
}

int32_t CollisionObjectCombo::AddCollisionObject(CollisionObject* child) {
  if (children == nullptr) return 0;
  if (child == nullptr || !IsSimpleCollisionObjectType(child->type)) return children->GetCount();
  CollisionObjectSimple* simple = static_cast<CollisionObjectSimple*>(child);
  if (children->Append(simple) == nullptr) return children->GetCount();
  simple->AddRef();
  RecomputeComboAABB();
  if (simple->type == kCollisionObjectTypeLineList) lineListChild = static_cast<CollisionObjectLineList*>(simple);
  return children->GetCount();
}

void CollisionObjectCombo::RemoveCollisionObject(const CollisionObject* child) {
  if (children == nullptr) return;
  for (int32_t index = 0; index < children->GetCount(); ++index) {
    if ((*children)[index] == child) {
      RemoveCollisionObject(index);
      return;
    }
  }
}

void CollisionObjectCombo::RemoveCollisionObject(int32_t index) {
  if (children == nullptr || index < 0 || index >= children->GetCount()) return;
  const CollisionObjectSimple* removed = (*children)[index];
  children->RemoveAt(index);
  // The removed child keeps the combo's reference and may be released by the caller at
  // any time, so the combo must not go on counting its lines.
  if (removed == lineListChild) {
    lineListChild = nullptr;
    for (CollisionObjectSimple* remaining : *children) {
      if (remaining->type == kCollisionObjectTypeLineList) lineListChild = static_cast<CollisionObjectLineList*>(remaining);
    }
  }
}

CollisionObjectSimple* CollisionObjectCombo::GetCollisionObject(int32_t index) const {
  if (children == nullptr || index < 0 || index >= children->GetCount()) return nullptr;
  return (*children)[index];
}

int32_t CollisionObjectCombo::GetMaxNumLineCollisions() const {
  return lineListChild != nullptr ? lineListChild->GetNumLines() : 0;
}

Vec3* CollisionObjectCombo::CalculateMass(float density, float& mass, Vec3& centreOfMass, Mat33& inertia) const {
  mass = 0.0f;
  centreOfMass = Vec3();
  inertia = Mat33::Zero();
  const int32_t count = GetNumCollisionObjects();

  float childMass = 0.0f;
  Vec3 childCentre;
  Mat33 childInertia;
  for (int32_t index = 0; index < count; ++index) {
    (*children)[index]->CalculateMass(density, childMass, childCentre, childInertia);
    mass += childMass;
    centreOfMass += childCentre * childMass;
  }
  if (mass >= FLT_MIN) {
    centreOfMass = centreOfMass / mass;
  } else if (mass > 0.0f) {
    // A mass below the smallest normal float (a shape far under a micrometre) has no float
    // reciprocal; the same weighted mean with every mass scaled up exactly by a power of two has.
    Vec3 scaledSum;
    float scaledMass = 0.0f;
    for (int32_t index = 0; index < count; ++index) {
      (*children)[index]->CalculateMass(density, childMass, childCentre, childInertia);
      scaledMass += childMass * kTinyMassScale;
      scaledSum += childCentre * (childMass * kTinyMassScale);
    }
    centreOfMass = scaledSum / scaledMass;
  }

  // Each child's tensor moves from its own centre of mass to the combined one by the
  // parallel-axis rule.
  for (int32_t index = 0; index < count; ++index) {
    (*children)[index]->CalculateMass(density, childMass, childCentre, childInertia);
    const Vec3 d = childCentre - centreOfMass;
    Mat33 shifted = childInertia;
    shifted.row[0].x += childMass * (d.y * d.y + d.z * d.z);
    shifted.row[1].y += childMass * (d.z * d.z + d.x * d.x);
    shifted.row[2].z += childMass * (d.x * d.x + d.y * d.y);
    shifted.row[1].x -= childMass * d.x * d.y;
    shifted.row[2].y -= childMass * d.y * d.z;
    shifted.row[2].x -= childMass * d.x * d.z;
    inertia.row[0].x += shifted.row[0].x;
    inertia.row[1].y += shifted.row[1].y;
    inertia.row[2].z += shifted.row[2].z;
    // the lower triangle serves both halves, which keeps the sum symmetric
    inertia.row[1].x += shifted.row[1].x;
    inertia.row[0].y += shifted.row[1].x;
    inertia.row[2].x += shifted.row[2].x;
    inertia.row[0].z += shifted.row[2].x;
    inertia.row[2].y += shifted.row[2].y;
    inertia.row[1].z += shifted.row[2].y;
  }
  return &centreOfMass;
}

void CollisionObjectCombo::Finalise() {
  if (children != nullptr) {
    for (CollisionObjectSimple* child : *children) child->Release();
    DestroyAligned(children);  // the array's destructor frees its storage
    children = nullptr;
  }
  comboAABB = AABB();
  lineListChild = nullptr;
}

void CollisionObjectCombo::Serialise(StreamBase& stream, uint32_t* version) {
  if (stream.IsReading()) {
    Finalise();
    stream.ReadOrWrite(&comboAABB, sizeof(comboAABB));
    int32_t count = 0;
    stream.ReadOrWrite(&count, sizeof(count));
    // Every child takes at least its type and the smallest payload (an empty line list), so
    // a count the rest of the file cannot hold is damage, refused before the list is made.
    if (!IsUsableBox(comboAABB) || !CountFitsInStream(stream, count, kSmallestStoredChildBytes)) {
      stream.MarkCorrupt();
      return;
    }
    children = CreateAligned<Array<CollisionObjectSimple*>>();
    if (children == nullptr || !children->Initialise(0, count, kGrowByDoubling)) {
      DestroyAligned(children);
      children = nullptr;
      stream.MarkCorrupt();
      return;
    }
    for (int32_t index = 0; index < count && !stream.IsCorrupt(); ++index) {
      int32_t type = -1;
      stream.ReadOrWrite(&type, sizeof(type));
      CollisionObjectSimple* child = IsSimpleCollisionObjectType(type) ? CreateSimpleCollisionObject(type) : nullptr;
      if (child == nullptr) {
        // Without the type the rest of the payload cannot be parsed.
        stream.MarkCorrupt();
        return;
      }
      child->Serialise(stream, version);
      children->Append(child);  // the list was made with room for every child
      if (type == kCollisionObjectTypeLineList) lineListChild = static_cast<CollisionObjectLineList*>(child);
      // The broad phase finds the body by the combined box alone: a child outside it would
      // be passed through.
      AABB childBox;
      if (!BoxHolds(comboAABB, child->CalculateBoundingBox(childBox))) stream.MarkCorrupt();
    }
    return;
  }

  stream.ReadOrWrite(&comboAABB, sizeof(comboAABB));
  int32_t count = GetNumCollisionObjects();
  stream.ReadOrWrite(&count, sizeof(count));
  for (int32_t index = 0; index < count; ++index) {
    CollisionObjectSimple* child = (*children)[index];
    int32_t type = child->type;
    stream.ReadOrWrite(&type, sizeof(type));
    child->Serialise(stream, version);
  }
}

void CollisionObjectCombo::Render(const Frame& frame) {
  if (!IsDrawingShapes()) return;
  for (int32_t index = 0; index < GetNumCollisionObjects(); ++index) (*children)[index]->Render(frame);
}

bool CollisionObjectCombo::TestLineForCollision(const Vec3& start, const Vec3& direction, float length,
                                                Collision& record) {
  bool hit = false;
  for (int32_t index = 0; index < GetNumCollisionObjects(); ++index) {
    hit |= (*children)[index]->TestLineForCollision(start, direction, length, record);
  }
  return hit;
}

const char* CollisionObjectCombo::GetFileTag() const { return kFileTagCombo; }

void CollisionObjectCombo::RecomputeComboAABB() {
  const int32_t count = GetNumCollisionObjects();
  if (count == 0) {
    comboAABB = AABB();
    return;
  }
  AABB combined;
  (*children)[0]->CalculateBoundingBox(combined);
  for (int32_t index = 1; index < count; ++index) {
    AABB box;
    combined.Merge((*children)[index]->CalculateBoundingBox(box));
  }
  comboAABB = GrownByMargin(combined);
}

}  // namespace ZO
