// EvictionRanking: the moving bodies found still, in the order a full moving list puts them
// to rest to make room for a body that wakes: the one the solvers pushed hardest first (it is
// held by its contacts), the earlier in the moving list on a tie.
//
// Between updates nothing changes what the solvers pushed a body by, and bodies only join the
// list (as non-candidates) or leave it, and candidates lose the mark; a body marked anew is
// counted (the process state's restCandidateMarks). So one walk of the list, ranked once,
// serves every wake until then; entries that left or lost the mark are skipped as they come
// up. The world invalidates the ranking whenever an update runs and whenever the moving-node
// pool is rebuilt.
#pragma once

#include <cstdint>

namespace ZO {

class DynamicObject;
struct MovingList;
struct MovingListNode;

class EvictionRanking {
 public:
  EvictionRanking() = default;
  EvictionRanking(const EvictionRanking&) = delete;
  EvictionRanking& operator=(const EvictionRanking&) = delete;
  ~EvictionRanking() { Clear(); }

  // Room for capacity candidates (the moving-node pool's size); false when the memory cannot
  // be had, in which case the ranking is never current.
  bool Initialise(int32_t capacity);
  void Clear();

  void Invalidate() { current = false; }
  bool IsCurrent() const;

  // Ranks the rest candidates of the list in one walk. An impulse that is not a number orders
  // nothing the way the walk does, so such a list is left unranked (not current).
  void Rank(const MovingList& list);

  // The highest-ranked candidate that is still moving and still a candidate, or null.
  DynamicObject* Best();

 private:
  struct Entry {
    float impulse;
    int32_t position;  // in the moving list when ranked
    MovingListNode* node;
    DynamicObject* body;
  };
  bool IsStillCandidate(const Entry& entry) const;

  Entry* entries = nullptr;
  int32_t capacity = 0;
  int32_t count = 0;  // entries still in the heap
  uint32_t marksWhenRanked = 0;
  bool current = false;
};

}  // namespace ZO
