// Collision files loaded into objects that a running world is using: a damaged file is refused
// and the object stays exactly what the world had, so that what rests on it or is made of it
// goes on as before; and shapes at the edge of the range files may hold load and simulate.
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectConvex.h"
#include "support/FileBytes.h"
#include "support/MeshBuilders.h"
#include "support/WorldFixture.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace ZO {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kTwoSeconds = 120;
// How deep a resting body may sit in what holds it: the solver pushes nothing apart until a
// contact is deeper than 2 % of the body's box half-diagonal, and closes shallower ones
// towards that depth.
float RestingAllowance(float boundingRadius) { return 0.02f * boundingRadius + 1e-3f; }
const float kBallAllowance = RestingAllowance(0.5f * std::sqrt(3.0f));

bool IsFinite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

using Damage = std::function<void(std::vector<uint8_t>&)>;

class CollisionFilesInTheWorldTest : public WorldFixture {
 protected:
  // An empty body, released by the fixture.
  DynamicObject* MakeBody() {
    DynamicObject* body = DynamicObject::CreateNew();
    bodies.push_back(body);
    return body;
  }

  StaticObject* AddStatic(CollisionObject* shape) {
    StaticObject* object = StaticObject::CreateNew();
    object->Initialise(shape);
    statics.push_back(object);
    physics->AddStaticObject(object);
    return object;
  }

  // Writes each damaged copy of the good file and expects load to refuse it.
  void ExpectEachRefused(const std::function<bool(const char*)>& load, const std::vector<uint8_t>& good,
                         const std::vector<std::pair<const char*, Damage>>& damages) {
    for (const auto& [what, damage] : damages) {
      std::vector<uint8_t> bytes = good;
      damage(bytes);
      WriteFileBytes(path, bytes);
      EXPECT_FALSE(load(path.c_str())) << what;
    }
  }

  // A 6 x 6 grid of balls of radius 0.5, 1.5 m apart over the origin, dropped from height 1.
  std::vector<DynamicObject*> DropBalls() {
    std::vector<DynamicObject*> balls;
    for (int i = 0; i < 36; ++i) {
      balls.push_back(AddSphere(Vec3(1.5f * static_cast<float>(i % 6) - 3.75f, 1.0f, 1.5f * static_cast<float>(i / 6) - 3.75f), true));
    }
    return balls;
  }

  ScratchFolder folder{"zo-world-files"};
  const std::string path = folder.File("object.col");
};

// The floor is a flat mesh of 8 x 8 squares of 2 m. Each damaged copy of its own file is loaded
// into it, and refused; the floor then goes into a new world, and 36 balls dropped on it rest
// on it as on the floor it was.
TEST_F(CollisionFilesInTheWorldTest, ARefusedFileLeavesTheFloorHoldingWhatFallsOnIt) {
  CollisionObjectAABBMesh* floorMesh = MeshBuilders::FlatGrid(8, 2.0f);
  ASSERT_TRUE(floorMesh->SaveToFile(path.c_str()));
  const std::vector<uint8_t> good = ReadFileBytes(path);
  // the records of the triangles (9 words each) follow the tag, the version and their count
  const size_t wordsAt = 16 + 4 + 4;
  const int32_t triangles = floorMesh->meshData->polygonData.count / 9;
  const int32_t leaves = floorMesh->meshData->tree.GetLeafCount();
  const size_t boxesAt = wordsAt + 36 * static_cast<size_t>(triangles) + 4 + 16 * static_cast<size_t>(floorMesh->GetVertexCount()) + 12;
  ASSERT_EQ(GetAt<AABB>(good, boxesAt), floorMesh->meshData->tree.boxes[0]);
  auto everyNormal = [&](float x, float y, float z) {
    return [=](std::vector<uint8_t>& bytes) {
      for (int32_t t = 0; t < triangles; ++t) {
        PutAt(bytes, wordsAt + 36 * static_cast<size_t>(t), x);
        PutAt(bytes, wordsAt + 36 * static_cast<size_t>(t) + 4, y);
        PutAt(bytes, wordsAt + 36 * static_cast<size_t>(t) + 8, z);
      }
    };
  };
  const std::pair<const char*, Damage> damages[] = {
      {"every normal reversed", everyNormal(0, -1, 0)},
      {"every normal sideways", everyNormal(1, 0, 0)},
      {"every normal zero", everyNormal(0, 0, 0)},
      {"every normal 1e30 long", everyNormal(0, 1e30f, 0)},
      {"every leaf box lifted 10 m off its triangle",
       [&](std::vector<uint8_t>& bytes) {
         for (int32_t leaf = 0; leaf < leaves; ++leaf) PutAt(bytes, boxesAt + 32 * static_cast<size_t>(leaf) + 4, 10.0f);
       }},
      {"a root box 3e38 wide",
       [&](std::vector<uint8_t>& bytes) {
         for (size_t axis = 0; axis < 3; ++axis) PutAt(bytes, boxesAt + 32 * static_cast<size_t>(leaves) + 16 + 4 * axis, 3e38f);
       }},
  };
  for (const auto& [what, damage] : damages) {
    SCOPED_TRACE(what);
    ExpectEachRefused([&](const char* file) { return floorMesh->InitialiseFromFile(file); }, good, {{what, damage}});
    ASSERT_TRUE(floorMesh->SaveToFile(path.c_str()));
    EXPECT_EQ(ReadFileBytes(path), good) << "the floor is what it was";

    Physics::DestroyInstance();
    Physics::CreateInstance();
    physics = Physics::GetInstance();
    AddStatic(floorMesh);
    const std::vector<DynamicObject*> balls = DropBalls();
    Step(kStep, kTwoSeconds);
    for (size_t i = 0; i < balls.size(); ++i) {
      const Vec3& position = *balls[i]->GetPosition();
      ASSERT_TRUE(IsFinite(position)) << "ball " << i;
      EXPECT_NEAR(position.y, 0.5f, kBallAllowance) << "ball " << i << " rests on the floor";
    }
  }
  floorMesh->Release();
}

// A box resting on the floor is given each damaged copy of its own shape's file, and of a
// sphere's: it keeps its shape, its mass and its place, and so does the ball resting on it.
TEST_F(CollisionFilesInTheWorldTest, ARefusedFileLeavesABodyAsItWas) {
  physics->AddStaticObject(MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(20, 1, 20)}));
  DynamicObject* box = MakeBody();
  box->InitialiseAsABox(AABB{Vec3(), Vec3(0.5f, 0.5f, 0.5f)});
  box->SetPosition(Vec3(0, 0.5f, 0));
  physics->AddDynamicObject(box, true);
  DynamicObject* ball = AddSphere(Vec3(0, 1.5f, 0), true);
  const float mass = box->GetMass();

  ASSERT_TRUE(box->GetCollisionObjectCombo()->SaveToFile(path.c_str()));
  const std::vector<uint8_t> boxFile = ReadFileBytes(path);
  // the combo's box, its count, the hull's type, centre twice and flag, then its 8 vertices,
  // 6 face offsets and the faces of 160 bytes each
  const size_t vertexCountAt = 13 + 4 + 4 + 32 + 4 + 4 + 36;
  const size_t faceDataAt = vertexCountAt + 4 + 8 * 16 + 4 + 6 * 4 + 4;
  ASSERT_EQ(GetAt<int32_t>(boxFile, vertexCountAt), 8);
  auto loadIntoBox = [&](const char* file) { return box->InitialiseFromFile(file); };
  ExpectEachRefused(
      loadIntoBox, boxFile,
      {{"every face normal 1e30 long",
       [&](std::vector<uint8_t>& bytes) {
         for (size_t face = 0; face < 6; ++face) {
           for (size_t axis = 0; axis < 3; ++axis) {
             if (GetAt<float>(bytes, faceDataAt + 160 * face + 4 * axis) != 0.0f) PutAt(bytes, faceDataAt + 160 * face + 4 * axis, 1e30f);
           }
         }
       }},
       {"a vertex at 1e37", [&](std::vector<uint8_t>& bytes) { PutAt(bytes, vertexCountAt + 4, 1e37f); }}});
  CollisionObjectCombo* sphere = CollisionObjectCombo::CreateNew();
  sphere->InitialiseAsASphere(Vec3(), 0.5f);
  ASSERT_TRUE(sphere->SaveToFile(path.c_str()));
  sphere->Release();
  // the radius ends the file
  ExpectEachRefused(loadIntoBox, ReadFileBytes(path),
                    {{"a sphere of radius 1e38", [](std::vector<uint8_t>& bytes) { PutAt(bytes, bytes.size() - 4, 1e38f); }}});

  EXPECT_EQ(box->GetMass(), mass);
  Step(kStep, kTwoSeconds);
  ASSERT_TRUE(IsFinite(*box->GetPosition()));
  ASSERT_TRUE(IsFinite(*ball->GetPosition()));
  EXPECT_NEAR(box->GetPosition()->y, 0.5f, RestingAllowance(0.5f * std::sqrt(3.0f)));
  EXPECT_NEAR(ball->GetPosition()->y, 1.5f, 2 * kBallAllowance) << "the ball rests on the box";
}

// A mesh floor whose corners lie at the edge of the range, and on it a body as large, or as far
// from its origin, as the range allows, each loaded from the file the engine wrote: every body
// stays a number, and a small ball rests on the floor beside it as on any floor.
TEST_F(CollisionFilesInTheWorldTest, ShapesAtTheEdgeOfTheRangeLoadAndSimulate) {
  constexpr float kEdge = 1e6f;  // the largest length a file may hold
  struct EdgeBody {
    const char* what;
    std::function<void(CollisionObjectCombo&)> build;
    Vec3 position;
    Vec3 ballPosition;  // clear of the body, or on its top
    bool ballOnTop;
  };
  const EdgeBody edgeBodies[] = {
      // 9e5 m out, the big sphere's surface is 5.6e5 m above the floor
      {"a sphere of radius 1e6", [&](CollisionObjectCombo& c) { c.InitialiseAsASphere(Vec3(), kEdge); }, Vec3(0, kEdge + 1, 0),
       Vec3(9e5f, 1, 0), false},
      {"a ball 1e6 from its origin", [&](CollisionObjectCombo& c) { c.InitialiseAsASphere(Vec3(-kEdge, 0, 0), 0.5f); },
       Vec3(kEdge - 20, 1, 0), Vec3(3, 1, 3), false},
      // the ball lies on the box's top
      {"a box of corners 1e6 out", [&](CollisionObjectCombo& c) { c.InitialiseAsABox(2 * kEdge, 2 * kEdge, 2 * kEdge); },
       Vec3(0, kEdge + 1, 0), Vec3(3, 2 * kEdge + 2, 3), true},
  };
  for (const EdgeBody& edge : edgeBodies) {
    SCOPED_TRACE(edge.what);
    Physics::DestroyInstance();
    Physics::CreateInstance();
    physics = Physics::GetInstance();
    const AABB world{Vec3(), Vec3(4 * kEdge, 4 * kEdge, 4 * kEdge)};
    physics->SetWorldDimensions(&world);

    CollisionObjectAABBMesh* built = CollisionObjectAABBMesh::CreateNew();
    built->Initialise(4, 2, 6);
    for (const Vec3& corner : {Vec3(-kEdge, 0, -kEdge), Vec3(kEdge, 0, -kEdge), Vec3(kEdge, 0, kEdge), Vec3(-kEdge, 0, kEdge)}) {
      built->AddVertex(corner);
    }
    const int32_t first[3] = {0, 1, 2};
    const int32_t second[3] = {0, 2, 3};
    built->AddPolygon(3, first, 0);
    built->AddPolygon(3, second, 0);
    built->FinishedAddingGeometry();
    ASSERT_TRUE(built->SaveToFile(path.c_str()));
    built->Release();
    CollisionObjectAABBMesh* floorMesh = CollisionObjectAABBMesh::CreateNew();
    ASSERT_TRUE(floorMesh->InitialiseFromFile(path.c_str()));
    AddStatic(floorMesh);
    floorMesh->Release();

    CollisionObjectCombo* shape = CollisionObjectCombo::CreateNew();
    edge.build(*shape);
    ASSERT_TRUE(shape->SaveToFile(path.c_str()));
    shape->Release();
    DynamicObject* body = MakeBody();
    ASSERT_TRUE(body->InitialiseFromFile(path.c_str()));
    body->SetPosition(edge.position);
    physics->AddDynamicObject(body, true);
    DynamicObject* ball = AddSphere(edge.ballPosition, true);

    Step(kStep, kTwoSeconds);
    EXPECT_TRUE(IsFinite(*body->GetPosition()));
    EXPECT_TRUE(IsFinite(*body->GetLinearVelocity()));
    ASSERT_TRUE(IsFinite(*ball->GetPosition()));
    // on the box's top (wherever the box has settled into the floor), floats resolve heights
    // near 2e6 only to 0.125
    const float restingHeight = edge.ballOnTop ? body->GetPosition()->y + kEdge + 0.5f : 0.5f;
    const float resolution = edge.ballOnTop ? 0.125f : 0.0f;
    EXPECT_NEAR(ball->GetPosition()->y, restingHeight, kBallAllowance + resolution);
  }
}

}  // namespace
}  // namespace ZO
