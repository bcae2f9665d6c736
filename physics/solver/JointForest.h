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
  int32_t GetNodeCount() const { return nodeCount; }
  int32_t NodeSize(int32_t node) const { return nodes[node].size; }

  // Solve is x = L⁻ᵀ·D⁻¹·L⁻¹·v for the factors K = L·D·Lᵀ of the system K, so that the product
  // yᵀ·K⁻¹·v of two vectors is (L⁻¹y)ᵀ·D⁻¹·(L⁻¹v), which the two halves below give. L⁻¹v of a
  // vector that is zero but at one or two body nodes is zero but on their paths to the roots,
  // which is where these work.
  //
  // L⁻¹ in place on a vector that is zero outside the body nodes first and second (second may
  // be -1): the nodes it changes are listed in `path`, children before parents (room for every
  // node), their count returned.
  int32_t ForwardFromBodies(float* vector, int32_t first, int32_t second, int32_t* path);
  // D⁻¹ on the node's part of `in`, into the node's part of `out`.
  void ApplyInverse(int32_t node, const float* in, float* out) const;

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
  // Per node, for ForwardFromBodies: the stamp of the last path that reached it and its place
  // on that path.
  uint32_t* stamps = nullptr;
  int32_t* positions = nullptr;
  uint32_t pathStamp = 0;
  // The inverse of a body's identity block, as InvertSymmetricBlock gives it.
  float identityInverse[kBodySize * kBodySize] = {};
};

// Inverts the symmetric size × size matrix (size at most 6) through its LDLᵀ factorisation
// without pivoting. A pivot that vanishes next to the matrix's largest diagonal entry belongs
// to a row that depends on the earlier ones: that direction is left out of the inverse, as if
// the row were not there, instead of dividing by (almost) zero.
void InvertSymmetricBlock(const float* matrix, int32_t size, float* inverse);

}  // namespace ZO
