#include "world/SpaceDivision.h"

#include "foundation/Memory.h"
#include "support/MathPrinters.h"
#include "world/SpaceDivisionGeometry.h"
#include "world/SpaceDivisionGrid2D.h"
#include "world/SpaceDivisionKeyedOctree.h"
#include "world/SpaceDivisionOctree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <limits>
#include <vector>

namespace ZO {
namespace {

// A stand-in for a body: a world box, the local box of its shape and, while it is attached
// to the keyed octree, the record that octree keeps its nodes in.
class TestObject final : public SpaceDivisionObject {
 public:
  AABB world;
  AABB shape;
  SpaceDivisionRecord* record = nullptr;

  const AABB* GetWorldAABB() override { return &world; }
  const AABB* GetSpaceDivisionAABB() override { return &world; }
  AABB GetShapeAABB() override { return shape; }
  SpaceDivisionRecord* GetSpaceDivisionRecord() override { return record; }

  void SetBox(const Vec3& centre, const Vec3& extent) {
    world = AABB{centre, extent};
    shape = AABB{Vec3(), extent};
  }
};

AABB Box(const Vec3& centre, const Vec3& extent) { return AABB{centre, extent}; }

struct Settings {
  const char* name;
  int32_t type;
  AABB world;
  float minSize;
  int32_t maxMemory;
};

// Drives a space division the way the world does: registration is attach (keyed octree
// only), add, update; removal is remove, detach and freeing the record; a rebuild removes
// every object, destroys the structure, builds the new one and registers them again.
class Broadphase {
 public:
  explicit Broadphase(const Settings& settingsIn) { Build(settingsIn); }
  ~Broadphase() { SpaceDivision::Destroy(division); }
  Broadphase(const Broadphase&) = delete;
  Broadphase& operator=(const Broadphase&) = delete;

  void Register(TestObject& object) {
    if (settings.type == 1) {
      object.record = static_cast<SpaceDivisionRecord*>(AllocateAligned(object.GetSpaceDivisionRecordSize()));
    }
    division->Add(&object);
    division->Update(&object);
  }

  void Unregister(TestObject& object) {
    division->Remove(&object);
    division->Detach(&object);
    FreeAligned(object.record);
    object.record = nullptr;
  }

  void Rebuild(const Settings& next, const std::vector<TestObject*>& registered) {
    for (TestObject* object : registered) Unregister(*object);
    SpaceDivision::Destroy(division);
    Build(next);
    for (TestObject* object : registered) Register(*object);
  }

  // The keyed octree checks its own links; the others have nothing to check.
  bool IsConsistent() const {
    if (settings.type != 1) return true;
    return static_cast<const SpaceDivisionKeyedOctree*>(division)->IsConsistent();
  }

  SpaceDivision* division = nullptr;
  Settings settings{};

 private:
  void Build(const Settings& next) {
    settings = next;
    division = CreateSpaceDivision(next.type, next.world, next.minSize, next.maxMemory);
  }
};

// ---- Brute force, in double precision and with closed boxes (touching counts)

bool BoxesOverlap(const AABB& a, const AABB& b) {
  for (int axis = 0; axis < 3; ++axis) {
    const double distance = std::fabs(static_cast<double>(a.centre[axis]) - b.centre[axis]);
    if (distance > static_cast<double>(a.extent[axis]) + b.extent[axis]) return false;
  }
  return true;
}

bool SegmentCrossesBox(const Vec3& start, const Vec3& end, const AABB& box) {
  double enter = 0.0;
  double leave = 1.0;
  for (int axis = 0; axis < 3; ++axis) {
    const double lower = static_cast<double>(box.centre[axis]) - box.extent[axis];
    const double upper = static_cast<double>(box.centre[axis]) + box.extent[axis];
    const double from = start[axis];
    const double delta = static_cast<double>(end[axis]) - from;
    if (delta == 0.0) {
      if (from < lower || from > upper) return false;
      continue;
    }
    double t0 = (lower - from) / delta;
    double t1 = (upper - from) / delta;
    if (t0 > t1) std::swap(t0, t1);
    enter = std::max(enter, t0);
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  return true;
}

// What a line query asks of the broad phase: the world box grown by the line query's slack,
// crossed by the float test the line query itself makes of every candidate.
bool SegmentMeetsLineQueryBox(const Vec3& start, const Vec3& end, const AABB& box) {
  float lower[3], upper[3];
  LineQueryBounds(box, lower, upper);
  const float from[3] = {start.x, start.y, start.z};
  const float to[3] = {end.x, end.y, end.z};
  return SegmentCrossesBounds<float>(from, to, lower, upper, 0.0f);
}

// What one query reported: how often each object was named.
struct Reported {
  const TestObject* first;
  std::vector<int> counts;

  static void Count(SpaceDivisionObject* object, void* context) {
    Reported* reported = static_cast<Reported*>(context);
    const auto index = static_cast<const TestObject*>(object) - reported->first;
    ++reported->counts[static_cast<size_t>(index)];
  }
};

// Every registered object that truly qualifies is reported exactly once; an object that is
// not registered is never reported; nothing is reported twice.
::testing::AssertionResult CheckReport(const Reported& reported, const std::vector<TestObject>& objects,
                                       const std::vector<bool>& registered, const std::vector<bool>& qualifies) {
  for (size_t i = 0; i < objects.size(); ++i) {
    const int count = reported.counts[i];
    if (count > 1) return ::testing::AssertionFailure() << "object " << i << " reported " << count << " times";
    if (!registered[i] && count != 0) return ::testing::AssertionFailure() << "unregistered object " << i << " reported";
    if (registered[i] && qualifies[i] && count == 0) {
      return ::testing::AssertionFailure() << "object " << i << " " << objects[i].world << " missed";
    }
  }
  return ::testing::AssertionSuccess();
}

// What the pair search asks: QueryBox's candidates in QueryBox's order, less only bodies whose
// boxes do not overlap the box by the test the pair filter makes (Overlaps, query box first).
::testing::AssertionResult CheckOverlapQuery(SpaceDivision* division, const AABB& box) {
  std::vector<SpaceDivisionObject*> all;
  std::vector<SpaceDivisionObject*> overlapping;
  const auto collect = [](SpaceDivisionObject* object, void* list) {
    static_cast<std::vector<SpaceDivisionObject*>*>(list)->push_back(object);
  };
  division->QueryBox(&box, collect, &all);
  division->QueryOverlaps(&box, collect, &overlapping);
  size_t next = 0;
  for (SpaceDivisionObject* object : all) {
    if (next < overlapping.size() && overlapping[next] == object) {
      ++next;
      continue;
    }
    if (Overlaps(box, *object->GetWorldAABB())) {
      return ::testing::AssertionFailure() << "left out " << *object->GetWorldAABB() << ", which overlaps";
    }
  }
  if (next != overlapping.size()) return ::testing::AssertionFailure() << "not QueryBox's candidates in its order";
  return ::testing::AssertionSuccess();
}

// ---- Random worlds

class RandomWorld {
 public:
  RandomWorld(const AABB& worldIn, uint32_t seed) : world(worldIn), random(seed) {}

  float Uniform(float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); }
  bool Chance(float probability) { return Uniform(0.0f, 1.0f) < probability; }

  // Mostly inside the world; some just outside it, a few far beyond.
  Vec3 Position() {
    const float reach = Chance(0.1f) ? (Chance(0.3f) ? 5.0f : 1.6f) : 1.0f;
    Vec3 p;
    for (int axis = 0; axis < 3; ++axis) {
      p[axis] = world.centre[axis] + Uniform(-reach, reach) * world.extent[axis];
    }
    return p;
  }

  // Mostly small, some larger than any cell, a few spanning much of the world, some points.
  Vec3 Extent() {
    const float pick = Uniform(0.0f, 1.0f);
    float low = 0.02f, high = 1.5f;
    if (pick < 0.02f) return Vec3();
    if (pick > 0.6f) low = 1.5f, high = 8.0f;
    if (pick > 0.85f) low = 8.0f, high = 40.0f;
    if (pick > 0.97f) low = 40.0f, high = 250.0f;
    return Vec3(Uniform(low, high), Uniform(low, high), Uniform(low, high));
  }

  void Place(TestObject& object) {
    object.SetBox(Position(), Extent());
    // Some bodies sweep a world box well beyond their shape's box over a step.
    if (Chance(0.15f)) object.shape.extent = object.world.extent * 0.3f;
  }

  // Some queries are aimed at a given object, so that objects in odd places (far outside
  // the world, straddling cells) get asked about too.
  AABB QueryBox(const TestObject* target = nullptr) {
    Vec3 extent = Extent();
    if (Chance(0.2f)) extent = Vec3(Uniform(0.0f, 0.2f), Uniform(0.0f, 0.2f), Uniform(0.0f, 0.2f));
    if (target != nullptr && Chance(0.3f)) return Box(Near(*target), extent);
    return Box(Position(), extent);
  }

  void Segment(Vec3& start, Vec3& end, const TestObject* target = nullptr) {
    if (target != nullptr && Chance(0.3f)) {
      // Through a point in or near the target's box, either across the world or short.
      const Vec3 through = Near(*target);
      const Vec3 direction = Position() - through;
      const float along = Chance(0.5f) ? 1.0f : 0.01f;
      start = through + direction * along;
      end = through - direction * (along * Uniform(0.0f, 1.5f));
      return;
    }
    start = Position();
    const float kind = Uniform(0.0f, 1.0f);
    if (kind < 0.3f) {
      end = Position();  // long, across the world
    } else if (kind < 0.7f) {
      end = start + Vec3(Uniform(-6, 6), Uniform(-6, 6), Uniform(-6, 6));  // short
    } else if (kind < 0.9f) {
      end = start;  // along one axis only
      const int axis = static_cast<int>(Uniform(0.0f, 2.999f));
      end[axis] += Uniform(-0.8f, 0.8f) * 2.0f * world.extent[axis];
    } else {
      end = start;  // a point
    }
  }

  Vec3 Near(const TestObject& target) {
    Vec3 p = target.world.centre;
    for (int axis = 0; axis < 3; ++axis) p[axis] += Uniform(-1.2f, 1.2f) * target.world.extent[axis];
    return p;
  }

  AABB world;
  std::mt19937 random;
};

const AABB kWorld = Box(Vec3(30, -10, 5), Vec3(200, 60, 150));

const Settings kSettings[] = {
    {"PointerOctree", 0, kWorld, 2.0f, 262144},
    {"PointerOctreeDeep", 0, kWorld, 0.25f, 262144},
    {"PointerOctreeExhaustedArena", 0, kWorld, 0.5f, 400},
    {"KeyedOctree", 1, kWorld, 2.0f, 262144},
    {"GridXY", 2, kWorld, 2.0f, 262144},
    {"GridXZ", 3, kWorld, 2.0f, 262144},
    {"GridYZ", 4, kWorld, 2.0f, 262144},
    {"GridXZCoarse", 3, kWorld, 2.0f, 4096},
    {"GridOtherType", 7, kWorld, 5.0f, 262144},
};
constexpr size_t kSettingsCount = sizeof(kSettings) / sizeof(kSettings[0]);

class RandomWorldTest : public ::testing::TestWithParam<size_t> {
 protected:
  static constexpr int kObjects = 3000;
  static constexpr int kQueriesPerKind = 150;

  void CheckQueries(Broadphase& broadphase, RandomWorld& source, const std::string& phase) {
    ASSERT_TRUE(broadphase.IsConsistent()) << phase;
    std::vector<bool> qualifies(objects.size());
    for (int query = 0; query < kQueriesPerKind; ++query) {
      const AABB box = source.QueryBox(Target(source));
      Reported reported{objects.data(), std::vector<int>(objects.size())};
      broadphase.division->QueryBox(&box, &Reported::Count, &reported);
      for (size_t i = 0; i < objects.size(); ++i) qualifies[i] = BoxesOverlap(objects[i].world, box);
      ASSERT_TRUE(CheckReport(reported, objects, registered, qualifies)) << phase << ", box " << box;
      ASSERT_TRUE(CheckOverlapQuery(broadphase.division, box)) << phase << ", box " << box;
    }
    for (int query = 0; query < kQueriesPerKind; ++query) {
      Vec3 start, end;
      source.Segment(start, end, Target(source));
      Reported reported{objects.data(), std::vector<int>(objects.size())};
      broadphase.division->QuerySegment(&start, &end, &Reported::Count, &reported);
      // The pointer octree walks bounds of the boxes it holds, and offers at least every
      // body the line query's own box test would let through.
      const bool lineQueryBoxes = broadphase.settings.type == 0;
      for (size_t i = 0; i < objects.size(); ++i) {
        qualifies[i] = SegmentCrossesBox(start, end, objects[i].world) ||
                       (lineQueryBoxes && SegmentMeetsLineQueryBox(start, end, objects[i].world));
      }
      ASSERT_TRUE(CheckReport(reported, objects, registered, qualifies))
          << phase << ", segment " << start << " to " << end;
    }
  }

  const TestObject* Target(RandomWorld& source) {
    return &objects[static_cast<size_t>(source.Uniform(0.0f, 1.0f) * static_cast<float>(objects.size() - 1))];
  }

  std::vector<TestObject*> Registered() {
    std::vector<TestObject*> list;
    for (size_t i = 0; i < objects.size(); ++i)
      if (registered[i]) list.push_back(&objects[i]);
    return list;
  }

  std::vector<TestObject> objects = std::vector<TestObject>(kObjects);
  std::vector<bool> registered = std::vector<bool>(kObjects);
};

TEST_P(RandomWorldTest, QueriesFindEveryObjectThroughMovesRemovalsAndRebuilds) {
  const Settings& settings = kSettings[GetParam()];
  const Settings& next = kSettings[(GetParam() + 4) % kSettingsCount];
  RandomWorld source(settings.world, 1234u + static_cast<uint32_t>(GetParam()));
  Broadphase broadphase(settings);
  ASSERT_NE(broadphase.division, nullptr);

  for (size_t i = 0; i < objects.size(); ++i) {
    source.Place(objects[i]);
    broadphase.Register(objects[i]);
    registered[i] = true;
  }
  CheckQueries(broadphase, source, "registered");

  // Gathering re-files a body by remove then update; a body moved in place just updates.
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!source.Chance(0.4f)) continue;
    if (source.Chance(0.5f)) broadphase.division->Remove(&objects[i]);
    if (source.Chance(0.5f)) {
      source.Place(objects[i]);
    } else {
      objects[i].world.centre += Vec3(source.Uniform(-1, 1), source.Uniform(-1, 1), source.Uniform(-1, 1));
    }
    broadphase.division->Update(&objects[i]);
  }
  CheckQueries(broadphase, source, "moved");

  std::vector<size_t> removed;
  for (size_t i = 0; i < objects.size(); ++i) {
    if (!source.Chance(0.25f)) continue;
    broadphase.Unregister(objects[i]);
    registered[i] = false;
    removed.push_back(i);
  }
  CheckQueries(broadphase, source, "some removed");

  for (size_t i : removed) {
    if (source.Chance(0.5f)) source.Place(objects[i]);
    broadphase.Register(objects[i]);
    registered[i] = true;
  }
  CheckQueries(broadphase, source, "re-added");

  broadphase.Rebuild(next, Registered());
  ASSERT_NE(broadphase.division, nullptr);
  RandomWorld nextSource(next.world, 99u + static_cast<uint32_t>(GetParam()));
  CheckQueries(broadphase, nextSource, std::string("rebuilt as ") + next.name);

  for (size_t i = 0; i < objects.size(); ++i) {
    if (!nextSource.Chance(0.3f)) continue;
    nextSource.Place(objects[i]);
    broadphase.division->Update(&objects[i]);
  }
  CheckQueries(broadphase, nextSource, "moved after the rebuild");

  for (TestObject* object : Registered()) broadphase.Unregister(*object);
  ASSERT_TRUE(broadphase.IsConsistent());
}

INSTANTIATE_TEST_SUITE_P(AllTypes, RandomWorldTest, ::testing::Range<size_t>(0, kSettingsCount),
                         [](const ::testing::TestParamInfo<size_t>& info) { return kSettings[info.param].name; });

// ---- Behaviour shared by every type

std::vector<const SpaceDivisionObject*> BoxQuery(SpaceDivision* division, const AABB& box) {
  std::vector<const SpaceDivisionObject*> found;
  division->QueryBox(
      &box, [](SpaceDivisionObject* object, void* list) { static_cast<decltype(found)*>(list)->push_back(object); },
      &found);
  return found;
}

std::vector<const SpaceDivisionObject*> SegmentQuery(SpaceDivision* division, const Vec3& start, const Vec3& end) {
  std::vector<const SpaceDivisionObject*> found;
  division->QuerySegment(
      &start, &end,
      [](SpaceDivisionObject* object, void* list) { static_cast<decltype(found)*>(list)->push_back(object); }, &found);
  return found;
}

bool Contains(const std::vector<const SpaceDivisionObject*>& found, const SpaceDivisionObject* object) {
  return std::find(found.begin(), found.end(), object) != found.end();
}

const AABB kUnitWorld = Box(Vec3(0, 0, 0), Vec3(100, 100, 100));
const int32_t kAllTypes[] = {0, 1, 2, 3, 4, 5};

// Bodies that leave the world are filed on its border, and queries out there still meet
// them, segments included.
TEST(SpaceDivisionTest, ObjectsFarOutsideTheWorldAreFoundWhereTheyAre) {
  for (int32_t type : kAllTypes) {
    Broadphase broadphase({"", type, kUnitWorld, 1.0f, 262144});
    TestObject beyond;
    beyond.SetBox(Vec3(450, -20, 30), Vec3(0.5f, 0.5f, 0.5f));
    TestObject inside;
    inside.SetBox(Vec3(0, 0, 0), Vec3(0.5f, 0.5f, 0.5f));
    broadphase.Register(beyond);
    broadphase.Register(inside);
    EXPECT_TRUE(Contains(BoxQuery(broadphase.division, Box(Vec3(450, -20, 30), Vec3(1, 1, 1))), &beyond))
        << "type " << type;
    // A segment that stays outside the world on both ends.
    EXPECT_TRUE(Contains(SegmentQuery(broadphase.division, Vec3(450, -20, -300), Vec3(450, -20, 300)), &beyond))
        << "type " << type;
    EXPECT_TRUE(Contains(SegmentQuery(broadphase.division, Vec3(449.8f, -300, 30), Vec3(449.8f, 300, 30)), &beyond))
        << "type " << type;
    broadphase.Unregister(beyond);
    broadphase.Unregister(inside);
  }
}

// The step files and queries bodies many times over; none of that may allocate.
TEST(SpaceDivisionTest, UpdateRemoveAndQueriesAllocateNothing) {
  for (int32_t type : kAllTypes) {
    Broadphase broadphase({"", type, kUnitWorld, 1.0f, 262144});
    RandomWorld source(kUnitWorld, 7u);
    std::vector<TestObject> objects(500);
    for (TestObject& object : objects) {
      source.Place(object);
      broadphase.Register(object);
    }
    // One allocation is allowed to succeed; if it is still there afterwards, nothing asked.
    SetAllocationFailureAfter(1);
    for (TestObject& object : objects) {
      broadphase.division->Remove(&object);
      const AABB box = object.world;
      BoxQuery(broadphase.division, box);
      source.Place(object);
      broadphase.division->Update(&object);
      Vec3 start, end;
      source.Segment(start, end);
      SegmentQuery(broadphase.division, start, end);
    }
    void* probe = AllocateAligned(16);
    SetAllocationFailureAfter(-1);
    EXPECT_NE(probe, nullptr) << "type " << type << " allocated while filing or querying";
    FreeAligned(probe);
    for (TestObject& object : objects) broadphase.Unregister(object);
  }
}

// A body is found only while it is placed: after Remove no query names it, after Update
// it is back, and removing twice is harmless.
TEST(SpaceDivisionTest, RemovedObjectsAreNotFoundUntilUpdatedAgain) {
  for (int32_t type : kAllTypes) {
    Broadphase broadphase({"", type, kUnitWorld, 1.0f, 262144});
    TestObject a, b;
    a.SetBox(Vec3(1, 2, 3), Vec3(0.5f, 0.5f, 0.5f));
    b.SetBox(Vec3(1, 2, 3), Vec3(0.5f, 0.5f, 0.5f));
    broadphase.Register(a);
    broadphase.Register(b);
    const AABB around = Box(Vec3(1, 2, 3), Vec3(2, 2, 2));
    broadphase.division->Remove(&a);
    broadphase.division->Remove(&a);
    EXPECT_FALSE(Contains(BoxQuery(broadphase.division, around), &a)) << "type " << type;
    EXPECT_FALSE(Contains(SegmentQuery(broadphase.division, Vec3(1, 2, -50), Vec3(1, 2, 50)), &a)) << "type " << type;
    EXPECT_TRUE(Contains(BoxQuery(broadphase.division, around), &b)) << "type " << type;
    broadphase.division->Update(&a);
    EXPECT_TRUE(Contains(BoxQuery(broadphase.division, around), &a)) << "type " << type;
    EXPECT_TRUE(broadphase.IsConsistent());
    broadphase.Unregister(a);
    broadphase.Unregister(b);
  }
}

// ---- The pointer octree

// An object filed two levels up from the deepest cells reaches back into a query two nodes
// away at that level once the query's centre and reach are each rounded down to the level;
// the query must still find it.
TEST(SpaceDivisionOctreeTest, FindsAnObjectReachingIntoTheQueryFromTwoNodesAway) {
  // 2048 cells of 2000/2048 units over a root from -1000 to 1000.
  Broadphase broadphase({"", 0, Box(Vec3(0, 0, 0), Vec3(1000, 1000, 1000)), 1.0f, 262144});
  const float cell = 2000.0f / 2048.0f;
  const float middle = 1000.0f * cell - 1000.0f;  // same cell centre on y and z
  TestObject object;
  // Centre half a cell below cell 8, half extent just under two cells: it stays in a node
  // of four cells (level 2) and reaches down past cell 6.
  object.SetBox(Vec3(7.5f * cell - 1000.0f, middle, middle), Vec3(1.99f * cell, 0.1f, 0.1f));
  broadphase.Register(object);
  // The query sits in cell 3 and reaches 2.5 cells up, into the object.
  const AABB query = Box(Vec3(3.4f * cell - 1000.0f, middle, middle), Vec3(2.5f * cell, 0.1f, 0.1f));
  ASSERT_TRUE(BoxesOverlap(object.world, query));
  EXPECT_TRUE(Contains(BoxQuery(broadphase.division, query), &object));
  broadphase.Unregister(object);
}

// Segment queries walk bounds of the boxes the octree holds, brought up to date when it next
// answers one. A box recomputed where it is filed (a resting body's box shrinking to its
// frame, say) is taken into them once the octree is told, wherever the box now lies.
TEST(SpaceDivisionOctreeTest, ASegmentMeetsABoxChangedInPlaceOnceTheOctreeIsTold) {
  Broadphase broadphase({"", 0, kUnitWorld, 1.0f, 262144});
  TestObject moved, other;
  moved.SetBox(Vec3(10.2f, 3.1f, -4.4f), Vec3(0.3f, 0.3f, 0.3f));
  other.SetBox(Vec3(-20, 5, 7), Vec3(0.3f, 0.3f, 0.3f));
  broadphase.Register(moved);
  broadphase.Register(other);
  // a first query brings the bounds up to date with both boxes
  ASSERT_TRUE(Contains(SegmentQuery(broadphase.division, Vec3(10.2f, 3.1f, -50), Vec3(10.2f, 3.1f, 50)), &moved));
  struct Move {
    Vec3 centre;
    Vec3 extent;
  };
  const Move moves[] = {
      {Vec3(10.9f, 3.1f, -4.4f), Vec3(0.3f, 0.3f, 0.3f)},   // beside where it was, in the same node
      {Vec3(10.2f, 3.1f, -4.4f), Vec3(0.3f, 1.4f, 0.3f)},   // grown upwards in place
      {Vec3(-40.0f, 30.0f, 25.0f), Vec3(0.3f, 0.3f, 0.3f)},  // far from the node it is filed in
  };
  for (const Move& move : moves) {
    moved.world = Box(move.centre, move.extent);
    broadphase.division->BoxChanged(&moved);
    // along z through the new box only, just inside its top corner's edge
    const Vec3 edge = move.centre + move.extent * 0.99f;
    EXPECT_TRUE(Contains(SegmentQuery(broadphase.division, Vec3(edge.x, edge.y, -60), Vec3(edge.x, edge.y, 60)), &moved))
        << "box " << moved.world;
  }
  broadphase.Unregister(moved);
  broadphase.Unregister(other);
}

// Nodes given back to the arena and handed out again start afresh: a body filed through them
// after a segment query has brought every bound up to date is found by the next one.
TEST(SpaceDivisionOctreeTest, ASegmentFindsABodyFiledInNodesTheArenaHandsOutAgain) {
  Broadphase broadphase({"", 0, kUnitWorld, 1.0f, 262144});
  TestObject first, stays, second;
  first.SetBox(Vec3(20.3f, -7.7f, 31.1f), Vec3(0.2f, 0.2f, 0.2f));
  stays.SetBox(Vec3(-30, 12, -8), Vec3(0.2f, 0.2f, 0.2f));
  second.SetBox(Vec3(20.6f, -7.5f, 31.4f), Vec3(0.2f, 0.2f, 0.2f));
  broadphase.Register(first);
  broadphase.Register(stays);
  const Vec3 start(20.6f, -7.5f, -60.0f);
  const Vec3 end(20.6f, -7.5f, 60.0f);  // through the second body's box only
  SegmentQuery(broadphase.division, start, end);
  broadphase.Unregister(first);  // its nodes go back to the arena
  SegmentQuery(broadphase.division, start, end);
  broadphase.Register(second);  // and come out again for this one
  EXPECT_TRUE(Contains(SegmentQuery(broadphase.division, start, end), &second));
  broadphase.Unregister(second);
  broadphase.Unregister(stays);
}

// The pair search's query leaves out only bodies whose boxes do not overlap its box, however
// the overlap test rounds: small boxes far from the origin, and small boxes at the edge of a
// large box about the origin (where the test's difference of the centres rounds), each slid
// until the test first takes it to overlap, and once more; some boxes changed in place first.
TEST(SpaceDivisionOctreeTest, AnOverlapQueryKeepsEveryBoxThatOverlapsByAHair) {
  const AABB world = Box(Vec3(0, 0, 0), Vec3(60000, 60000, 60000));
  Broadphase broadphase({"", 0, world, 1.0f, 1 << 22});
  std::mt19937 random(91u);
  std::uniform_real_distribution<float> where(-50000.0f, 50000.0f);
  std::uniform_real_distribution<float> size(0.001f, 3.0f);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  constexpr int kFar = 300;
  constexpr int kAtTheEdge = 300;
  std::vector<TestObject> objects(kFar + kAtTheEdge);
  std::vector<AABB> queries(objects.size());
  for (size_t i = 0; i < objects.size(); ++i) {
    const int axis = static_cast<int>(i % 3);
    const Vec3 extent(size(random), size(random), size(random));
    if (i < kFar) {
      objects[i].SetBox(Vec3(where(random), where(random) * 0.01f, where(random)), extent);
      queries[i] = Box(objects[i].world.centre, Vec3(0.05f, 0.05f, 0.05f));
    } else {
      // a box of half size about a kilometre just off the origin, the body at one of its faces
      const float half = 700.0f + 800.0f * std::fabs(unit(random));
      queries[i] = Box(Vec3(unit(random), unit(random), unit(random)), Vec3(half, half, half));
      Vec3 centre = queries[i].centre;
      centre[axis] += (unit(random) < 0.0f ? -1.0f : 1.0f) * (half + extent[axis]);
      objects[i].SetBox(centre, extent);
    }
    broadphase.Register(objects[i]);
  }
  int kept = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    TestObject& target = objects[i];
    if (i % 3 == 0) {
      // moved a little in place, as a resting body's box shrinks to its frame
      target.world.centre += Vec3(0.3f, -0.2f, 0.1f);
      broadphase.division->BoxChanged(&target);
    }
    // Between a place of the query clear of the target on one axis and one well into it,
    // halve the gap until the two places are neighbouring floats: the query at the second
    // is the first Overlaps takes to overlap.
    const int axis = static_cast<int>(i % 3);
    AABB query = i < kFar ? Box(target.world.centre, queries[i].extent) : queries[i];
    const float side = target.world.centre[axis] > query.centre[axis] ? 1.0f : -1.0f;
    const float towards = side * std::numeric_limits<float>::infinity();
    const float touching = target.world.centre[axis] - side * (target.world.extent[axis] + query.extent[axis]);
    float clear = touching - side * 0.5f;
    float into = touching + side * 0.5f * (target.world.extent[axis] + query.extent[axis]);
    const auto overlapsAt = [&](float at) {
      AABB moved = query;
      moved.centre[axis] = at;
      return Overlaps(moved, target.world);
    };
    ASSERT_TRUE(!overlapsAt(clear) && overlapsAt(into));
    while (std::nextafter(clear, towards) != into) {
      const float middle = clear + (into - clear) * 0.5f;
      if (middle == clear || middle == into) break;
      (overlapsAt(middle) ? into : clear) = middle;
    }
    query.centre[axis] = into;
    for (int step = 0; step < 2; ++step) {
      ASSERT_TRUE(CheckOverlapQuery(broadphase.division, query)) << "query " << query << " by " << target.world;
      std::vector<const SpaceDivisionObject*> found;
      broadphase.division->QueryOverlaps(
          &query, [](SpaceDivisionObject* object, void* list) { static_cast<decltype(found)*>(list)->push_back(object); },
          &found);
      EXPECT_TRUE(Contains(found, &target)) << "query " << query << " by " << target.world;
      kept += Contains(found, &target) ? 1 : 0;
      query.centre[axis] = std::nextafter(query.centre[axis], towards);
    }
  }
  EXPECT_EQ(kept, 2 * static_cast<int>(objects.size()));
  for (TestObject& object : objects) broadphase.Unregister(object);
}

// A segment whose start or change lies beyond the floats' range (or is NaN) is offered every
// object: the line query's own box test lets odd ones through that bounds tests could not.
TEST(SpaceDivisionOctreeTest, ASegmentBeyondTheFloatRangeIsOfferedEveryObject) {
  Broadphase broadphase({"", 0, kUnitWorld, 1.0f, 262144});
  std::vector<TestObject> objects(50);
  RandomWorld source(kUnitWorld, 17u);
  for (TestObject& object : objects) {
    object.SetBox(source.Position(), Vec3(0.5f, 0.5f, 0.5f));
    broadphase.Register(object);
  }
  const float big = std::numeric_limits<float>::max();
  const float infinity = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Vec3 segments[][2] = {
      {Vec3(0, big, 0), Vec3(0, -big, 0)},  // its change overflows
      {Vec3(-infinity, 1, 2), Vec3(5, 1, 2)},
      {Vec3(1, 2, 3), Vec3(nan, 2, 3)},
  };
  for (const auto& segment : segments) {
    EXPECT_EQ(SegmentQuery(broadphase.division, segment[0], segment[1]).size(), objects.size())
        << segment[0] << " to " << segment[1];
  }
  for (TestObject& object : objects) broadphase.Unregister(object);
}

// Random box queries each find every object that overlaps the box.
void ExpectBoxQueriesFindEveryOverlap(Broadphase& broadphase, const std::vector<TestObject>& objects,
                                      RandomWorld& source, int queries) {
  for (int query = 0; query < queries; ++query) {
    const AABB box = source.QueryBox();
    const auto found = BoxQuery(broadphase.division, box);
    for (const TestObject& object : objects) {
      if (BoxesOverlap(object.world, box)) {
        ASSERT_TRUE(Contains(found, &object)) << box;
      }
    }
  }
}

// The largest budget a host can give is clamped to 1 GiB, and its nodes are made as the tree
// needs them: the octree is built at once, holds the objects as any octree does and gets
// every node back.
TEST(SpaceDivisionOctreeTest, TheLargestBudgetIsClampedAndUsedOnlyAsFarAsTheObjectsNeed) {
  Broadphase broadphase({"", 0, kUnitWorld, 0.05f, std::numeric_limits<int32_t>::max()});
  ASSERT_NE(broadphase.division, nullptr) << "a budget beyond what one allocation can be";
  auto* octree = static_cast<SpaceDivisionOctree*>(broadphase.division);
  constexpr int32_t kClampedPairs = (1 << 28) / 15;  // 1 GiB in words, a full and a compact node a pair
  EXPECT_EQ(octree->GetFullNodeCapacity(), kClampedPairs);
  EXPECT_EQ(octree->GetCompactNodeCapacity(), kClampedPairs);
  std::vector<TestObject> objects(2000);
  RandomWorld source(kUnitWorld, 5u);
  for (TestObject& object : objects) {
    object.SetBox(source.Position(), Vec3(0.01f, 0.01f, 0.01f));
    broadphase.Register(object);
  }
  EXPECT_LT(octree->GetFreeFullNodeCount() + octree->GetFreeCompactNodeCount(), 2 * kClampedPairs);
  ExpectBoxQueriesFindEveryOverlap(broadphase, objects, source, 100);
  for (TestObject& object : objects) broadphase.Unregister(object);
  EXPECT_EQ(octree->GetFreeFullNodeCount(), kClampedPairs);
  EXPECT_EQ(octree->GetFreeCompactNodeCount(), kClampedPairs);
}

// With an arena too small for the objects, they stay in the deepest node the arena allowed;
// every one is still found, and when they leave, every node goes back to the arena.
TEST(SpaceDivisionOctreeTest, AnExhaustedArenaKeepsQueriesCompleteAndGetsEveryNodeBack) {
  Broadphase broadphase({"", 0, kUnitWorld, 0.5f, 200});
  auto* octree = static_cast<SpaceDivisionOctree*>(broadphase.division);
  const int32_t full = octree->GetFullNodeCapacity();
  const int32_t compact = octree->GetCompactNodeCapacity();
  ASSERT_GT(full + compact, 0);
  std::vector<TestObject> objects(2000);
  RandomWorld source(kUnitWorld, 3u);
  for (TestObject& object : objects) {
    object.SetBox(source.Position(), Vec3(0.05f, 0.05f, 0.05f));
    broadphase.Register(object);
  }
  EXPECT_EQ(octree->GetFreeFullNodeCount() + octree->GetFreeCompactNodeCount(), 0) << "the arena should run dry";
  ExpectBoxQueriesFindEveryOverlap(broadphase, objects, source, 200);
  for (TestObject& object : objects) broadphase.Unregister(object);
  EXPECT_EQ(octree->GetFreeFullNodeCount(), full);
  EXPECT_EQ(octree->GetFreeCompactNodeCount(), compact);
}

// ---- The grid

// 10 × 10 cells of 10 units over -50 to 50 on x and z.
const AABB kSmallGridWorld = Box(Vec3(0, 0, 0), Vec3(50, 50, 50));

// An object with a half extent just under a cell, centred at the edge of its cell, reaches a
// cell and a half from that cell's centre; a point query there must still find it.
TEST(SpaceDivisionGridTest, APointQueryFindsAnObjectReachingOutOfItsCell) {
  Broadphase broadphase({"", 3, kSmallGridWorld, 10.0f, 262144});
  auto* grid = static_cast<SpaceDivisionGrid2D*>(broadphase.division);
  ASSERT_EQ(grid->GetCellCountA(), 10);
  TestObject object;
  object.SetBox(Vec3(4.99f, 0, 4.99f), Vec3(9.9f, 9.9f, 9.9f));
  broadphase.Register(object);
  int32_t column = -1, row = -1;
  ASSERT_TRUE(grid->GetCell(&object, column, row));
  EXPECT_EQ(column, 5);
  EXPECT_EQ(row, 5);
  EXPECT_TRUE(Contains(BoxQuery(broadphase.division, Box(Vec3(14, 0, 14), Vec3())), &object));
  // A diagonal segment that only clips the object's far corner.
  EXPECT_TRUE(Contains(SegmentQuery(broadphase.division, Vec3(-12, 0, 40), Vec3(40, 0, -12)), &object));
  broadphase.Unregister(object);
}

// A body whose shape fits a cell but whose swept world box does not is filed in the overflow
// list, so that queries anywhere in its sweep meet it.
TEST(SpaceDivisionGridTest, ABodySweepingFurtherThanACellGoesToTheOverflowList) {
  Broadphase broadphase({"", 3, kSmallGridWorld, 10.0f, 262144});
  auto* grid = static_cast<SpaceDivisionGrid2D*>(broadphase.division);
  TestObject sweeping;
  sweeping.world = Box(Vec3(0, 0, 0), Vec3(30, 1, 1));
  sweeping.shape = Box(Vec3(), Vec3(1, 1, 1));
  TestObject big;
  big.SetBox(Vec3(20, 0, 20), Vec3(12, 1, 1));
  TestObject small;
  small.SetBox(Vec3(20, 0, -20), Vec3(4, 1, 1));
  for (TestObject* object : {&sweeping, &big, &small}) broadphase.Register(*object);
  EXPECT_TRUE(grid->IsInOverflow(&sweeping));
  EXPECT_TRUE(grid->IsInOverflow(&big));
  EXPECT_FALSE(grid->IsInOverflow(&small));
  EXPECT_TRUE(Contains(BoxQuery(broadphase.division, Box(Vec3(-29, 0, 0), Vec3(0.1f, 0.1f, 0.1f))), &sweeping));
  // Overflow objects are returned by every query, wherever it is.
  EXPECT_TRUE(Contains(BoxQuery(broadphase.division, Box(Vec3(-45, 0, -45), Vec3())), &big));
  EXPECT_TRUE(Contains(SegmentQuery(broadphase.division, Vec3(-45, 0, -45), Vec3(-44, 0, -45)), &big));
  for (TestObject* object : {&sweeping, &big, &small}) broadphase.Unregister(*object);
}

// Queries must meet every object that can reach them, but a grid is only worth its cells if
// they meet little else. An object filed in a cell reaches less than a cell and a half from
// the cell's centre, so a point needs the cells within a cell and a half of it (rounding the
// range to whole cells may add half a cell), and a segment running along one axis needs the
// cells within a cell and a half of it across: the three-cell band.
TEST(SpaceDivisionGridTest, QueriesMeetOnlyTheCellsThatCanReachThem) {
  Broadphase broadphase({"", 3, kSmallGridWorld, 10.0f, 262144});
  // One small object at the centre of every cell; cell k of 10 units is centred at 10k - 50.
  std::vector<TestObject> objects(100);
  for (size_t i = 0; i < objects.size(); ++i) {
    const float column = static_cast<float>(i % 10);
    const float row = static_cast<float>(i / 10);
    objects[i].SetBox(Vec3(10.0f * column - 50.0f, 0, 10.0f * row - 50.0f), Vec3(0.5f, 0.5f, 0.5f));
    broadphase.Register(objects[i]);
  }
  auto cellUnits = [](float position) { return (position + 50.0f) / 10.0f; };
  // How far, in cells, a found object's cell lies from a span of cell coordinates.
  auto beyond = [](float cell, float low, float high) {
    return cell < low ? low - cell : cell > high ? cell - high : 0.0f;
  };
  constexpr float kRoundingSlack = 0.01f;
  std::mt19937 random(5u);
  std::uniform_real_distribution<float> across(-50.0f, 50.0f);
  for (int trial = 0; trial < 300; ++trial) {
    const float x = across(random);
    const float z = across(random);
    const float a = cellUnits(x);
    const float b = cellUnits(z);
    for (const SpaceDivisionObject* found : BoxQuery(broadphase.division, Box(Vec3(x, 0, z), Vec3()))) {
      const size_t i = static_cast<size_t>(static_cast<const TestObject*>(found) - objects.data());
      ASSERT_LE(beyond(static_cast<float>(i % 10), a, a), 2.0f + kRoundingSlack) << "point " << x << ", " << z;
      ASSERT_LE(beyond(static_cast<float>(i / 10), b, b), 2.0f + kRoundingSlack) << "point " << x << ", " << z;
    }
    // Along z (rows lead) and along x (columns lead), at least a cell long.
    const float other = across(random);
    if (std::fabs(other - z) < 10.0f) continue;
    const float low = std::min(cellUnits(z), cellUnits(other));
    const float high = std::max(cellUnits(z), cellUnits(other));
    for (const SpaceDivisionObject* found : SegmentQuery(broadphase.division, Vec3(x, 0, z), Vec3(x, 0, other))) {
      const size_t i = static_cast<size_t>(static_cast<const TestObject*>(found) - objects.data());
      ASSERT_LE(beyond(static_cast<float>(i % 10), a, a), 1.5f + kRoundingSlack) << "along z at x " << x;
      ASSERT_LE(beyond(static_cast<float>(i / 10), low, high), 1.5f + kRoundingSlack) << "along z at x " << x;
    }
    for (const SpaceDivisionObject* found : SegmentQuery(broadphase.division, Vec3(z, 0, x), Vec3(other, 0, x))) {
      const size_t i = static_cast<size_t>(static_cast<const TestObject*>(found) - objects.data());
      ASSERT_LE(beyond(static_cast<float>(i / 10), a, a), 1.5f + kRoundingSlack) << "along x at z " << x;
      ASSERT_LE(beyond(static_cast<float>(i % 10), low, high), 1.5f + kRoundingSlack) << "along x at z " << x;
    }
  }
  for (TestObject& object : objects) broadphase.Unregister(object);
}

// A query box wholly outside the world still visits the border cells it clamps to.
TEST(SpaceDivisionGridTest, AQueryOutsideTheWorldVisitsTheBorderCells) {
  Broadphase broadphase({"", 3, kSmallGridWorld, 10.0f, 262144});
  TestObject border;
  border.SetBox(Vec3(-48, 0, 10), Vec3(1, 1, 1));
  broadphase.Register(border);
  EXPECT_TRUE(Contains(BoxQuery(broadphase.division, Box(Vec3(-500, 0, 10), Vec3(1, 1, 1))), &border));
  broadphase.Unregister(border);
}

// ---- The keyed octree

// Bodies sharing a key share a node; when the body whose own node stands in the tree leaves
// first, the next one's node takes over, and the spare nodes lent to the tree are handed
// back whatever they are doing at the time.
TEST(SpaceDivisionKeyedOctreeTest, NodesChangeHandsAsBodiesComeAndGo) {
  Broadphase broadphase({"", 1, kUnitWorld, 1.0f, 262144});
  auto* octree = static_cast<SpaceDivisionKeyedOctree*>(broadphase.division);
  std::vector<TestObject> objects(64);
  for (size_t i = 0; i < objects.size(); ++i) {
    // Four bodies per key, sixteen keys spread over the world.
    const float x = -80.0f + 10.0f * static_cast<float>(i / 4);
    objects[i].SetBox(Vec3(x, 5, -5), Vec3(0.2f, 0.2f, 0.2f));
    broadphase.Register(objects[i]);
    ASSERT_TRUE(octree->IsConsistent()) << "after adding " << i;
  }
  EXPECT_EQ(octree->GetFreeNodeCount() + 15, 64) << "sixteen keys need fifteen joining nodes";
  // Take the bodies out in an order that removes first bodies, last bodies and whole keys.
  for (size_t step = 0; step < objects.size(); ++step) {
    const size_t i = (step * 37) % objects.size();
    broadphase.Unregister(objects[i]);
    ASSERT_TRUE(octree->IsConsistent()) << "after removing " << i;
    for (size_t j = 0; j < objects.size(); ++j) {
      if (objects[j].record == nullptr) continue;
      ASSERT_TRUE(Contains(BoxQuery(broadphase.division, objects[j].world), &objects[j])) << j;
    }
  }
  EXPECT_EQ(octree->GetRoot(), nullptr);
  EXPECT_EQ(octree->GetFreeNodeCount(), 0);
}

// A body that moves within its key is not re-filed at all.
TEST(SpaceDivisionKeyedOctreeTest, ABodyStayingWithinItsKeyKeepsItsPlace) {
  Broadphase broadphase({"", 1, kUnitWorld, 1.0f, 262144});
  TestObject a, b;
  a.SetBox(Vec3(10, 10, 10), Vec3(1, 1, 1));
  b.SetBox(Vec3(10, 10, 10), Vec3(1, 1, 1));
  broadphase.Register(a);
  broadphase.Register(b);
  ASSERT_EQ(b.divisionPrevNext, &static_cast<KeyedOctreeNode*>(b.divisionNode)->bodies) << "b is first of its key";
  // Moving a by far less than its key's cube leaves the list order as it was.
  a.world.centre += Vec3(1e-4f, 0, 0);
  broadphase.division->Update(&a);
  EXPECT_EQ(b.divisionPrevNext, &static_cast<KeyedOctreeNode*>(b.divisionNode)->bodies);
  EXPECT_EQ(a.divisionNode, b.divisionNode);
  broadphase.Unregister(a);
  broadphase.Unregister(b);
}

}  // namespace
}  // namespace ZO
