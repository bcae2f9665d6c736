// SpaceDivisionOctree (type 0): a pointer octree over a cube around the world, with every
// node taken from an arena sized once from the memory budget. An object sits in the deepest
// node whose cell is still larger than the object, found from the integer cell of its
// centre, so placing it costs one walk down and no search. Nodes with one child are kept
// compact (one child pointer) so that sparse worlds use little of the arena; when the arena
// runs dry an object simply stays in the deepest node that could be had, which keeps the
// queries correct, only slower. Nodes are made as the tree first needs them, and budgets
// beyond 1 GiB are clamped to it, so a large budget costs only what the bodies use.
//
// Every node also keeps bounds of what lies in and below it, which always hold the line-query
// box (SpaceDivisionGeometry.h) of every object in and below it: filing an object or changing
// its box in place widens the bounds on the way up until they already hold it. Removing only
// marks the node and those above it loose; the next segment query narrows the loose ones to
// what they hold before it walks. Queries look only into bounds that can reach what they ask
// about, and offer what they find in the order of the walk without bounds.
#pragma once

#include "world/SpaceDivision.h"
#include "world/SpaceDivisionGeometry.h"

#include <cmath>
#include <cstdint>

namespace ZO {

class SpaceDivisionOctree final : public SpaceDivision {
 public:
  // Sized from the minimum cell size, the memory budget in bytes and the world dimensions;
  // null when the memory cannot be had.
  static SpaceDivisionOctree* Create(float minSize, int32_t maxMemory, const AABB& worldDimensions);
  ~SpaceDivisionOctree() override;

  void Update(SpaceDivisionObject* object) override;
  void Remove(SpaceDivisionObject* object) override;
  void QueryBox(const AABB* box, SpaceDivisionCallback callback, void* context) override;
  void QueryOverlaps(const AABB* box, SpaceDivisionCallback callback, void* context) override;
  void QuerySegment(const Vec3* start, const Vec3* end, SpaceDivisionCallback callback, void* context) override;
  void BoxChanged(SpaceDivisionObject* object) override;

  int32_t GetLevels() const { return levels; }
  const Vec3& GetRootCentre() const { return rootCentre; }
  float GetRootHalfSize() const { return rootHalfSize.x; }
  // Nodes the arena was carved into, and how many of each kind are free now.
  int32_t GetFullNodeCapacity() const { return fullNodeCapacity; }
  int32_t GetCompactNodeCapacity() const { return compactNodeCapacity; }
  int32_t GetFreeFullNodeCount() const { return freeFullCount; }
  int32_t GetFreeCompactNodeCount() const { return freeCompactCount; }

 private:
  // A box as its lowest and highest corner; empty (lower above upper) until something is in it.
  struct Bounds {
    float lower[3] = {INFINITY, INFINITY, INFINITY};
    float upper[3] = {-INFINITY, -INFINITY, -INFINITY};
  };
  // What a segment query reads of a node comes first, in one cache line of 64 bytes.
  struct Node {
    // At least the union of the line-query boxes of the node's objects and of its children's
    // bounds; exactly that unless loose.
    Bounds subtree;
    SpaceDivisionObject* objects = nullptr;
    uint8_t octant = 0;      // slot in the parent
    uint8_t childCount = 0;
    uint8_t full = 0;          // eight child slots, or one child and its octant
    uint8_t childOctant = 0;   // compact nodes: the octant of their one child
    uint8_t childMask = 0;     // one bit per octant that holds a child
    uint8_t loose = 0;         // the bounds may hold more than what is below; so may the parent's
    Bounds own;  // at least the union of the line-query boxes of the node's objects alone
    Node* parent = nullptr;  // also the free-list link while the node is in the arena
  };
  struct FullNode : Node {
    Node* children[8] = {};
  };
  struct CompactNode : Node {
    Node* child = nullptr;
  };
  // Levels a tree can have: at most 2^16 cells are wanted per axis, rounded up to 2^17.
  static constexpr int kMaxLevels = 17;
  // A box query: at each child level, the range of node coordinates worth visiting on each axis.
  struct BoxQuery {
    int32_t lowest[kMaxLevels][3];
    int32_t highest[kMaxLevels][3];
    SpaceDivisionCallback callback;
    void* context;
    // For QueryOverlaps: the box's corners, which bounds must reach.
    bool prune;
    float lower[3];
    float upper[3];
  };
  struct SegmentQuery {
    SegmentSlabs slabs;
    SpaceDivisionCallback callback;
    void* context;
  };

  SpaceDivisionOctree() = default;
  bool Initialise(float minSize, int32_t maxMemory, const AABB& worldDimensions);

  Node* GetChild(Node* node, int octant) const;
  void SetChild(Node* node, int octant, Node* child);
  void ClearChild(Node* node, int octant);
  Node* OnlyChild(Node* node) const;
  Node* CreateChild(Node* node, int octant);
  void MoveNode(Node* from, Node* to);
  void ForgetObjects(Node* node);
  void FreeNode(Node* node);
  FullNode* TakeFullNode();
  CompactNode* TakeCompactNode();
  void CellOf(const Vec3& point, int32_t cell[3]) const;
  void VisitBox(const Node* node, int level, const int32_t coordinates[3], const BoxQuery& query);
  static void MarkLoose(Node* node);
  static void Widen(Node* node, const AABB& box);
  static bool MayReach(const Bounds& bounds, const BoxQuery& query);
  void RunBoxQuery(const AABB* box, SpaceDivisionCallback callback, void* context, bool prune);
  void Refit(Node* node);
  static bool Crosses(const Bounds& bounds, const SegmentQuery& query);
  void VisitSegment(const Node* node, const SegmentQuery& query);

  int32_t levels = 1;
  int32_t cellsPerAxis = 2;  // 2^levels
  Vec3 rootCentre;
  Vec3 rootHalfSize;  // the same on all three axes
  Vec3 rootMinimum;
  float cellScale = 1.0f;  // cells per unit length
  float cellSize = 1.0f;
  void* arena = nullptr;
  FullNode* fullNodes = nullptr;  // the arena's two parts
  CompactNode* compactNodes = nullptr;
  int32_t fullNodesMade = 0;  // nodes of each part handed out at least once
  int32_t compactNodesMade = 0;
  FullNode* freeFullNodes = nullptr;  // nodes given back
  CompactNode* freeCompactNodes = nullptr;
  int32_t fullNodeCapacity = 0;
  int32_t compactNodeCapacity = 0;
  int32_t freeFullCount = 0;
  int32_t freeCompactCount = 0;
  FullNode root;
};

}  // namespace ZO
