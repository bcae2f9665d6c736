// JointForest: the slow solver's primary system. The joints between movable bodies that form a
// forest (no loops) are solved exactly by one sparse factorisation that follows the forest.
// The system has a node per body (identity block, in mass-normalised units) and a node per
// primary joint row set (zero block), linked by the set's Jacobian block for each of its two
// bodies; as a tree it is eliminated children before parents in time linear in its nodes.
//
// Solve takes a 6-vector g per body and a value -e per primary row and returns, in place, the
// body vector u and the negated row multipliers -μ with u = g + Σ Jᵀ·μ and J·u + e = 0 for
// every primary row: the velocity change under g that keeps every primary row satisfied.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ZO {

class JointForest {
 public:
  // A body node's size: three linear and three angular components.
  static constexpr int32_t kBodySize = 6;
  // The most rows a set node may have: a joint's three point rows and three locked angles.
  static constexpr int32_t kMaxSetRows = 6;

  JointForest() = default;
  ~JointForest() { Finalise(); }
  JointForest(const JointForest&) = delete;
  JointForest& operator=(const JointForest&) = delete;

  // Room for maxBodies body nodes and maxSets set nodes; false when the memory cannot be had.
  bool Initialise(int32_t maxBodies, int32_t maxSets);
  void Finalise();

  // Starts a forest of bodyCount body nodes (nodes 0 … bodyCount-1) and no set nodes.
  void Begin(int32_t bodyCount);
  // Appends a set node of `rows` rows (at most kMaxSetRows) and returns its node index.
  int32_t AddSetNode(int32_t rows);
  bool HasSetNodes() const { return nodeCount > bodyCount; }
  // Hangs `child` from `parent`, one a body and the other a set, through the set's Jacobian
  // block for the body (the set's rows × kBodySize, row after row).
  void Link(int32_t child, int32_t parent, const float* setBlock);
  // Factorises the forest as linked.
  void Factorise();
  // The solve described above, in place on a vector of GetVectorSize() floats: kBodySize per
  // body node, then each set node's rows from its SetOffset.
  void Solve(float* vector) const;
  int32_t GetVectorSize() const { return vectorSize; }
  int32_t SetOffset(int32_t node) const { return nodes[node].offset; }

 private:
  struct Node {
    int32_t size;
    int32_t offset;  // in the solve's vector
    int32_t parent;  // -1 for a root
    int32_t firstChild;
    int32_t nextSibling;
  };
  // Per node: the inverse of its eliminated block, its block to its parent and that block
  // premultiplied by the inverse (each at most kMaxSetRows × kBodySize).
  static constexpr int32_t kNodeFloats = 3 * kBodySize * kBodySize;
  float* Inverse(int32_t node) const { return pool + static_cast<size_t>(node) * kNodeFloats; }
  float* ParentBlock(int32_t node) const { return Inverse(node) + kBodySize * kBodySize; }
  float* ScaledParentBlock(int32_t node) const { return ParentBlock(node) + kBodySize * kBodySize; }
  void Eliminate(int32_t node);

  int32_t maxNodes = 0;
  int32_t bodyCount = 0;
  int32_t nodeCount = 0;
  int32_t vectorSize = 0;
  Node* nodes = nullptr;
  int32_t* order = nullptr;  // children before parents
  float* pool = nullptr;
};

// Inverts the symmetric size × size matrix (size at most 6) through its LDLᵀ factorisation
// without pivoting. A pivot that vanishes next to the matrix's largest diagonal entry belongs
// to a row that depends on the earlier ones: that direction is left out of the inverse, as if
// the row were not there, instead of dividing by (almost) zero.
void InvertSymmetricBlock(const float* matrix, int32_t size, float* inverse);

}  // namespace ZO
