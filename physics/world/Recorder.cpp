#include "world/Recorder.h"

#include "bodies/DynamicObject.h"
#include "contacts/CollisionGroup.h"
#include "contacts/ContactSet.h"
#include "contacts/ObjectPair.h"
#include "foundation/Memory.h"
#include "world/RecordingFormat.h"
#include "world/ShapeDescription.h"
#include "world/CollisionManager.h"
#include "world/Physics.h"

#include <cmath>
#include <cstring>

namespace ZO {

namespace {

constexpr int32_t kGrowByDoubling = -1;

// The unit quaternion (x, y, z, w) of a frame's rotation, in double precision from the largest
// of the four squares so that no turn loses its digits.
void RotationQuaternion(const Mat33& rotation, double q[4]) {
  // The rows are the images of the local axes, so the column-vector matrix is their transpose.
  auto m = [&](int i, int j) { return static_cast<double>(rotation.row[j][i]); };
  const double trace = m(0, 0) + m(1, 1) + m(2, 2);
  if (trace > 0.0) {
    const double s = 2.0 * std::sqrt(trace + 1.0);
    q[3] = 0.25 * s;
    q[0] = (m(2, 1) - m(1, 2)) / s;
    q[1] = (m(0, 2) - m(2, 0)) / s;
    q[2] = (m(1, 0) - m(0, 1)) / s;
  } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + m(0, 0) - m(1, 1) - m(2, 2));
    q[3] = (m(2, 1) - m(1, 2)) / s;
    q[0] = 0.25 * s;
    q[1] = (m(0, 1) + m(1, 0)) / s;
    q[2] = (m(0, 2) + m(2, 0)) / s;
  } else if (m(1, 1) > m(2, 2)) {
    const double s = 2.0 * std::sqrt(1.0 + m(1, 1) - m(0, 0) - m(2, 2));
    q[3] = (m(0, 2) - m(2, 0)) / s;
    q[0] = (m(0, 1) + m(1, 0)) / s;
    q[1] = 0.25 * s;
    q[2] = (m(1, 2) + m(2, 1)) / s;
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m(2, 2) - m(0, 0) - m(1, 1));
    q[3] = (m(1, 0) - m(0, 1)) / s;
    q[0] = (m(0, 2) + m(2, 0)) / s;
    q[1] = (m(1, 2) + m(2, 1)) / s;
    q[2] = 0.25 * s;
  }
  const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  for (int i = 0; i < 4; ++i) q[i] = length > 0.0 ? q[i] / length : (i == 3 ? 1.0 : 0.0);
}

void WritePose(const DynamicObject& body, RecordingBuffer& out) {
  out.Point(body.frame.position);
  double q[4];
  RotationQuaternion(body.frame.rotation, q);
  for (double component : q) out.F32(static_cast<float>(component));
  out.Point(body.linearVelocity);
}

bool SameBits(const void* a, const void* b, size_t size) { return std::memcmp(a, b, size) == 0; }

// A contact worth drawing: a point where two shapes touch, not a row the solvers added to
// hold friction or (once joints exist) a joint's constraint row.
bool IsTouchingPoint(const Collision& c) { return (c.flags & (kCollisionTwoSided | kCollisionJointRowMask)) == 0; }

}  // namespace

Recorder* Recorder::Start(Physics& world, const char* fileName, uint32_t options) {
  if (fileName == nullptr) return nullptr;
  std::FILE* file = std::fopen(fileName, "wb");
  if (file == nullptr) return nullptr;
  void* block = AllocateAligned(sizeof(Recorder));
  if (block == nullptr) {
    std::fclose(file);
    return nullptr;
  }
  auto* recorder = new (block) Recorder(world, file, options & kRecordContacts);
  if (!recorder->tracked.Initialise(0, 64, kGrowByDoubling) || !recorder->nextTracked.Initialise(0, 64, kGrowByDoubling) ||
      !recorder->gone.Initialise(0, 16, kGrowByDoubling)) {
    Stop(recorder);
    return nullptr;
  }
  recorder->WriteHeader();
  recorder->SyncBodies();
  if (!recorder->Flush()) {
    Stop(recorder);
    return nullptr;
  }
  return recorder;
}

bool Recorder::Stop(Recorder* recorder) {
  if (recorder == nullptr) return false;
  const size_t end = recorder->out.BeginChunk(kChunkEnd);
  recorder->out.U32(static_cast<uint32_t>(recorder->steps));
  recorder->out.EndChunk(end);
  bool written = recorder->Flush();
  written = std::fclose(recorder->file) == 0 && written;
  recorder->~Recorder();
  FreeAligned(recorder);
  return written;
}

Recorder::~Recorder() { ZO_UNREGISTER_HANDLE(this); }

bool Recorder::RecordStep(float dt) {
  if (failed || Physics::GetInstance() != world) return false;
  if (!(dt > 0.0f)) return true;
  time += static_cast<double>(dt);
  ++steps;
  const size_t step = out.BeginChunk(kChunkStep);
  out.F64(time);
  out.EndChunk(step);
  SyncBodies();
  WriteMoves();
  if ((options & kRecordContacts) != 0) WriteContacts();
  return Flush();
}

void Recorder::WriteHeader() {
  out.Bytes(kRecordingTag, sizeof kRecordingTag);
  out.U32(kRecordingVersion);
  out.U32(kRecordingHeaderBytes);
  out.U32(options);
  out.Point(*world->GetGravity());
}

// Pairs the world's registered bodies with the tracked ones in one walk: a tracked body that
// does not come next in the world has left it (a body that joins is always last), and a body
// beyond the tracked ones has joined. A body at a tracked body's address counts as the same only
// with the same id and shape, so a body initialised again, given a new shape, or made anew in an
// old one's memory leaves the recording and joins it again, described afresh.
void Recorder::SyncBodies() {
  gone.Reset();
  nextTracked.Reset();
  int32_t next = 0;
  for (auto* node = world->dynamicObjects.head; node != nullptr; node = node->next) {
    DynamicObject& body = *node->object;
    while (next < tracked.count && tracked[next].body != &body) {
      if (gone.Append(tracked[next].number) == nullptr) failed = true;
      ++next;
    }
    if (next == tracked.count) {
      Describe(body);
      continue;
    }
    const TrackedBody& same = tracked[next++];
    if (same.id == body.id && same.shape == body.collisionObject) {
      if (nextTracked.Append(same) == nullptr) failed = true;
    } else {
      if (gone.Append(same.number) == nullptr) failed = true;
      Describe(body);
    }
  }
  for (; next < tracked.count; ++next) {
    if (gone.Append(tracked[next].number) == nullptr) failed = true;
  }
  tracked.Swap(nextTracked);
  if (gone.count == 0) return;
  const size_t chunk = out.BeginChunk(kChunkGone);
  out.U32(static_cast<uint32_t>(gone.count));
  for (uint32_t number : gone) out.U32(number);
  out.EndChunk(chunk);
}

void Recorder::Describe(DynamicObject& body) {
  const uint32_t shapeNumber = body.collisionObject != nullptr ? ShapeNumberFor(body.collisionObject) : kNoShape;
  TrackedBody* entry = nextTracked.Append();
  if (entry == nullptr) {
    failed = true;
    return;
  }
  entry->body = &body;
  entry->shape = body.collisionObject;
  entry->id = body.id;
  entry->number = nextBodyNumber++;
  entry->shapeNumber = shapeNumber;
  entry->frame = body.frame;
  entry->velocity = body.linearVelocity;

  uint32_t flags = 0;
  if (body.IsInfiniteMass() || body.IsMovementDisabled()) flags |= kBodyFlagImmovable;
  if (body.IsGhost()) flags |= kBodyFlagGhost;
  const size_t chunk = out.BeginChunk(kChunkBody);
  out.U32(entry->number);
  out.I32(body.id);
  out.U32(flags);
  out.U32(entry->shapeNumber);
  WritePose(body, out);
  out.EndChunk(chunk);
}

// Bodies that share a shape share its description: the shape of a body still in the world is
// alive (the body holds it), so it is looked for among those only.
uint32_t Recorder::ShapeNumberFor(CollisionObject* shape) {
  for (const TrackedBody& other : nextTracked) {
    if (other.shape == shape && other.shapeNumber != kNoShape) return other.shapeNumber;
  }
  const uint32_t number = nextShapeNumber++;
  const size_t chunk = out.BeginChunk(kChunkShape);
  out.U32(number);
  DescribeShape(*shape, out);
  out.EndChunk(chunk);
  return number;
}

void Recorder::WriteMoves() {
  const size_t chunk = out.BeginChunk(kChunkMove);
  const size_t countAt = out.Mark();
  out.U32(0);
  uint32_t moved = 0;
  for (TrackedBody& entry : tracked) {
    const DynamicObject& body = *entry.body;
    if (SameBits(&entry.frame, &body.frame, sizeof(Frame)) && SameBits(&entry.velocity, &body.linearVelocity, 12)) continue;
    entry.frame = body.frame;
    entry.velocity = body.linearVelocity;
    out.U32(entry.number);
    WritePose(body, out);
    ++moved;
  }
  out.PatchU32(countAt, moved);
  out.EndChunk(chunk);
}

// Every contact the update left in the store: those of the pairs in groups, then those of the
// pairs in none (ghosts among them), each contact set with its further points.
void Recorder::WriteContacts() {
  const size_t chunk = out.BeginChunk(kChunkContacts);
  const size_t countAt = out.Mark();
  out.U32(0);
  uint32_t count = 0;
  auto writePair = [&](const ObjectPair& pair) {
    for (Collision* head = FirstCollision(pair); head != nullptr; head = NextContactSet(head)) {
      for (const Collision* c = head; c != nullptr; c = c->next) {
        if (!IsTouchingPoint(*c)) continue;
        out.Point(c->position);
        out.Point(c->normal);
        ++count;
      }
    }
  };
  if (const CollisionManager* store = world->collisionStore) {
    for (const CollisionGroup* group = store->GetFirstGroup(); group != nullptr; group = group->link.next) {
      for (const ObjectPair* pair = group->pairs; pair != nullptr; pair = pair->link.next) writePair(*pair);
    }
    for (const ObjectPair* pair = store->GetFirstActivePair(); pair != nullptr; pair = pair->link.next) writePair(*pair);
  }
  out.PatchU32(countAt, count);
  out.EndChunk(chunk);
}

bool Recorder::Flush() {
  if (!out.WriteTo(file)) failed = true;
  return !failed;
}

}  // namespace ZO
