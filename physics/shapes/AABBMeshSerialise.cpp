// The mesh's file payload: the polygon records, the vertices and the tree. Mesh files come
// from level tools and downloads, so the reader trusts none of it: every count is held
// against the bytes that remain, every record and corner index against the arrays it names,
// every polygon's normal and degenerate mark against its corners, and the tree against the
// layout its walks assume and the polygons its boxes must hold, before the mesh is used.
#include "foundation/Memory.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/ReadChecks.h"

#include <cmath>

namespace ZO {

namespace {
constexpr int32_t kGrowByDoubling = -1;
constexpr uint32_t kFileVersionMask = 0xFFFF;
// Files from this version on store the tree as it is; older ones store leaves and inner
// nodes of another layout, and the tree is built again from their leaves.
constexpr uint32_t kStoredTreeVersion = 1012;
// An old file's leaf entry (a box and a polygon offset) and inner-node entry (a box and two
// words that are not used).
constexpr int64_t kOldLeafEntryBytes = 36;
constexpr int64_t kOldInnerEntryBytes = 40;

// What the reader learns of each word of the polygon data while walking the records.
enum WordMark : uint8_t { kInsideRecord = 0, kRecordStart = 1, kDegenerateRecordStart = 2, kLeafTaken = 3 };

template <class T>
void MoveArray(StreamBase& stream, Array<T>& array) {
  int32_t count = array.count;
  stream.ReadOrWrite(&count, sizeof(count));
  if (count > 0) stream.ReadOrWrite(array.data, sizeof(T) * static_cast<size_t>(count));
}
}  // namespace

class MeshReader {
 public:
  MeshReader(CollisionObjectAABBMesh& meshIn, StreamBase& streamIn, uint32_t versionIn)
      : mesh(meshIn), stream(streamIn), version(versionIn & kFileVersionMask) {}

  void Read() {
    mesh.Finalise();
    // A mesh saved without a record has nothing after its header.
    if (stream.BytesRemaining() == 0) return;
    mesh.meshData = CreateAligned<MeshData>();
    const bool read = mesh.meshData != nullptr && ReadArray(mesh.meshData->polygonData) &&
                      ReadArray(mesh.meshData->vertices) && VerticesAreInRange() && RecordsAreWhole() &&
                      (version >= kStoredTreeVersion ? ReadTree() : ReadOldTree());
    if (!read || stream.IsCorrupt()) {
      stream.MarkCorrupt();
      mesh.Finalise();
    }
  }

 private:
  template <class T>
  bool ReadArray(Array<T>& array) {
    int32_t count = 0;
    stream.ReadOrWrite(&count, sizeof(count));
    if (!CountFitsInStream(stream, count, sizeof(T)) || !array.Initialise(count, count, kGrowByDoubling)) return false;
    if (count > 0) stream.ReadOrWrite(array.data, sizeof(T) * static_cast<size_t>(count));
    return !stream.IsCorrupt();
  }

  bool VerticesAreInRange() const {
    for (const Vec3& vertex : mesh.meshData->vertices) {
      if (!IsStoredPoint(vertex)) return false;
    }
    return true;
  }

  // A polygon's stored normal and degenerate mark are what its corners give, as when it was
  // added: a normal turned away from its corners lets bodies through the polygon or pushes
  // them sideways, and corners on one line have no normal at all.
  bool NormalAgreesWithCorners(const MeshPolygon& polygon) const {
    Vec3 derived;
    const bool degenerate = !PolygonNormal(mesh.meshData->vertices, polygon.GetCorners(), polygon.cornerCount, derived);
    if (degenerate != polygon.IsDegenerate()) return false;
    const Vec3 stored = polygon.GetNormal();
    if (degenerate) return stored.x == 0.0f && stored.y == 0.0f && stored.z == 0.0f;
    return IsUnitLength(stored) && PointsTheSameWay(stored, derived);
  }

  // Every record lies whole inside the polygon data, has 3 to 31 corners that name stored
  // vertices, and the normal its corners give; the start of each is marked for the leaves to
  // name.
  bool RecordsAreWhole() {
    const Array<int32_t>& words = mesh.meshData->polygonData;
    const int32_t vertexCount = mesh.meshData->vertices.count;
    if (!marks.Initialise(words.count, words.count, kGrowByDoubling)) return false;
    marks.ZeroFill();
    for (int32_t at = 0; at < words.count;) {
      if (words.count - at < kMeshPolygonHeaderWords) return false;
      const MeshPolygon& polygon = *reinterpret_cast<const MeshPolygon*>(words.data + at);
      const int32_t corners = polygon.cornerCount;
      if (corners < 3 || corners > kMeshPolygonMaxCorners || corners > words.count - at - kMeshPolygonHeaderWords) {
        return false;
      }
      for (int32_t i = 0; i < corners; ++i) {
        const int32_t vertex = polygon.GetCorners()[i];
        if (vertex < 0 || vertex >= vertexCount) return false;
      }
      if (!NormalAgreesWithCorners(polygon)) return false;
      marks[at] = polygon.IsDegenerate() ? kDegenerateRecordStart : kRecordStart;
      at += kMeshPolygonHeaderWords + corners;
    }
    return true;
  }

  // The record a leaf's byte offset names: the start of a polygon record that is not
  // degenerate (those never enter a tree) and that no other leaf has named. Null otherwise.
  const MeshPolygon* Leaf(int32_t byteOffset) {
    const Array<int32_t>& words = mesh.meshData->polygonData;
    if (byteOffset < 0 || byteOffset % 4 != 0 || byteOffset / 4 >= words.count) return nullptr;
    const int32_t word = byteOffset / 4;
    if (marks[word] != kRecordStart) return nullptr;
    marks[word] = kLeafTaken;
    return reinterpret_cast<const MeshPolygon*>(words.data + word);
  }

  bool ReadTree() {
    MeshTree& tree = mesh.meshData->tree;
    int32_t root = -1;
    int32_t leaves = 0;
    stream.ReadOrWrite(&root, sizeof(root));
    stream.ReadOrWrite(&leaves, sizeof(leaves));
    if (!ReadArray(tree.boxes)) return false;
    // The walks find every box by index arithmetic from the leaf count, so the count of
    // boxes and the root must be exactly what a tree of that many leaves has.
    const bool layout = leaves == 0   ? root == -1 && tree.boxes.count == 0
                        : leaves == 1 ? root == 0 && tree.boxes.count == 1
                                      : leaves > 1 && root == leaves && tree.boxes.count == 2 * int64_t{leaves} - 1;
    if (!layout || !CountFitsInStream(stream, leaves, sizeof(int32_t)) || !BoxesAreUsable(tree)) return false;
    if (!tree.polygons.Initialise(leaves, leaves, kGrowByDoubling)) return false;
    for (int32_t i = 0; i < leaves; ++i) {
      int32_t offset = -1;
      stream.ReadOrWrite(&offset, sizeof(offset));
      tree.polygons[i] = Leaf(offset);
      if (tree.polygons[i] == nullptr) return false;
    }
    tree.root = root;
    tree.leafCount = leaves;
    return !stream.IsCorrupt() && BoxesHoldTheirContent(tree);
  }

  // Before the stored tree: the leaf count, a word that is not used, the leaves (box and
  // polygon offset) in leaf order, then inner nodes of another layout that are skipped. The
  // tree is built again from the leaves as they are stored.
  bool ReadOldTree() {
    MeshTree& tree = mesh.meshData->tree;
    int32_t leaves = 0;
    int32_t unused = 0;
    stream.ReadOrWrite(&leaves, sizeof(leaves));
    stream.ReadOrWrite(&unused, sizeof(unused));
    if (leaves < 0) return false;
    const int64_t entryBytes = kOldLeafEntryBytes * leaves + kOldInnerEntryBytes * (leaves > 0 ? leaves - 1 : 0);
    if (static_cast<uint64_t>(entryBytes) > stream.BytesRemaining()) return false;
    if (!tree.boxes.Initialise(leaves, leaves, kGrowByDoubling) || !tree.polygons.Initialise(leaves, leaves, kGrowByDoubling)) {
      return false;
    }
    for (int32_t i = 0; i < leaves; ++i) {
      int32_t offset = -1;
      stream.ReadOrWrite(&tree.boxes[i], sizeof(AABB));
      stream.ReadOrWrite(&offset, sizeof(offset));
      tree.polygons[i] = Leaf(offset);
      if (!IsUsableBox(tree.boxes[i]) || tree.polygons[i] == nullptr) return false;
    }
    for (int32_t i = 1; i < leaves; ++i) {
      uint8_t innerNode[kOldInnerEntryBytes];
      stream.ReadOrWrite(innerNode, sizeof(innerNode));
    }
    // Merging huge but finite leaf boxes can overflow an inner box to infinity; such a tree
    // could be neither walked nor saved and loaded again.
    return !stream.IsCorrupt() && BuildMeshTree(tree) && BoxesAreUsable(tree) && BoxesHoldTheirContent(tree);
  }

  // Whether every leaf's box holds its polygon's corners and every inner box the boxes of its
  // children: the walks descend only into boxes that meet a query, so a polygon outside a box
  // above it is never found and bodies fall through it.
  bool BoxesHoldTheirContent(const MeshTree& tree) const {
    const int32_t leaves = tree.GetLeafCount();
    for (int32_t i = 0; i < leaves; ++i) {
      if (!LeafBoxHoldsPolygon(tree.boxes[i], *tree.polygons[i])) return false;
    }
    return leaves < 2 || NodeHoldsChildren(tree, 0, leaves, leaves, leaves + 1);
  }

  bool LeafBoxHoldsPolygon(const AABB& box, const MeshPolygon& polygon) const {
    const Array<Vec3>& vertices = mesh.meshData->vertices;
    const int32_t* corners = polygon.GetCorners();
    Vec3 lower = vertices[corners[0]];
    Vec3 upper = lower;
    for (int32_t i = 1; i < polygon.cornerCount; ++i) {
      const Vec3& corner = vertices[corners[i]];
      for (int axis = 0; axis < 3; ++axis) {
        lower[axis] = std::fmin(lower[axis], corner[axis]);
        upper[axis] = std::fmax(upper[axis], corner[axis]);
      }
    }
    return BoxHolds(box, lower, upper);
  }

  // The node covering leaves [first, last) whose box is boxes[box] and whose children's boxes
  // start at childBoxes, laid out as the walks find them (AABBMeshTree.h).
  static bool NodeHoldsChildren(const MeshTree& tree, int32_t first, int32_t last, int32_t box, int32_t childBoxes) {
    const AABB& node = tree.boxes[box];
    const int32_t mid = (first + last) / 2;
    const bool leftInner = mid - first >= 2;
    const bool rightInner = last - mid >= 2;
    int32_t next = childBoxes;
    if (leftInner) {
      if (!BoxHolds(node, tree.boxes[next]) ||
          !NodeHoldsChildren(tree, first, mid, next, next + 1 + (rightInner ? 1 : 0))) {
        return false;
      }
      ++next;
    } else if (!BoxHolds(node, tree.boxes[first])) {
      return false;
    }
    if (rightInner) {
      return BoxHolds(node, tree.boxes[next]) && NodeHoldsChildren(tree, mid, last, next, next + (mid - first) - 1);
    }
    return BoxHolds(node, tree.boxes[mid]);
  }

  static bool BoxesAreUsable(const MeshTree& tree) {
    for (const AABB& box : tree.boxes) {
      if (!IsUsableBox(box)) return false;
    }
    return true;
  }

  CollisionObjectAABBMesh& mesh;
  StreamBase& stream;
  uint32_t version;
  Array<uint8_t> marks;  // a WordMark for each word of the polygon data
};

void CollisionObjectAABBMesh::Serialise(StreamBase& stream, uint32_t* version) {
  if (stream.IsReading()) {
    MeshReader(*this, stream, *version).Read();
    return;
  }
  if (meshData == nullptr) return;  // nothing follows the header
  MoveArray(stream, meshData->polygonData);
  MoveArray(stream, meshData->vertices);
  const MeshTree& tree = meshData->tree;
  // Only a built tree is written; a mesh saved before its tree was built has none.
  int32_t root = tree.root;
  int32_t leaves = tree.IsEmpty() ? 0 : tree.GetLeafCount();
  int32_t boxCount = tree.IsEmpty() ? 0 : tree.boxes.count;
  stream.ReadOrWrite(&root, sizeof(root));
  stream.ReadOrWrite(&leaves, sizeof(leaves));
  stream.ReadOrWrite(&boxCount, sizeof(boxCount));
  if (boxCount > 0) stream.ReadOrWrite(tree.boxes.data, sizeof(AABB) * static_cast<size_t>(boxCount));
  for (int32_t i = 0; i < leaves; ++i) {
    int32_t offset = static_cast<int32_t>(4 * (reinterpret_cast<const int32_t*>(tree.polygons[i]) - meshData->polygonData.data));
    stream.ReadOrWrite(&offset, sizeof(offset));
  }
}

}  // namespace ZO
