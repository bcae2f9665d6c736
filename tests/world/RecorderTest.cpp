// The recorder as the replay viewer needs it: every body's shape as the shape is, then after each
// step the pose of every body that moved, bodies joining and leaving, the contacts the world
// stored, a file that says when it was cut short, and a world that runs exactly as it would
// without a recorder.
#include "contacts/Collision.h"
#include "world/Recorder.h"
#include "world/RecordingFormat.h"
#include "shapes/CollisionObjectAABBMesh.h"
#include "shapes/CollisionObjectConvex.h"
#include "support/MeshBuilders.h"
#include "support/RecordingReader.h"
#include "support/WorldFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace ZO {
namespace {

constexpr float kStep = 1.0f / 60.0f;

std::string TempPath(const char* name) { return ::testing::TempDir() + "zo-recorder-" + name; }

bool Same(const recording::Point& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// p turned by the unit quaternion q (x, y, z, w): p + 2w (u × p) + 2 u × (u × p).
Vec3 Turned(const float q[4], const Vec3& p) {
  const Vec3 u(q[0], q[1], q[2]);
  const Vec3 t = Cross(u, p) * 2.0f;
  return p + t * q[3] + Cross(u, t);
}

// The pose turns each local axis onto the frame's row for it, and puts the body where it is.
void ExpectPoseOf(const recording::Pose& pose, const DynamicObject& body) {
  EXPECT_TRUE(Same(pose.position, body.frame.position));
  EXPECT_TRUE(Same(pose.velocity, body.linearVelocity));
  const float norm = std::hypot(std::hypot(pose.quaternion[0], pose.quaternion[1]), std::hypot(pose.quaternion[2], pose.quaternion[3]));
  EXPECT_NEAR(norm, 1.0f, 1e-6f);
  const Vec3 axes[3] = {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)};
  for (int i = 0; i < 3; ++i) {
    const Vec3 turned = Turned(pose.quaternion, axes[i]);
    // single-precision quaternion components: a few units of 1e-7 each
    EXPECT_NEAR(Length(turned - body.frame.rotation.row[i]), 0.0f, 1e-6f) << "axis " << i;
  }
}

class RecorderTest : public WorldFixture {
 protected:
  void TearDown() override {
    if (recorder != nullptr) Recorder::Stop(recorder);
    WorldFixture::TearDown();
    std::remove(path.c_str());
  }

  DynamicObject* Keep(DynamicObject* body) {
    bodies.push_back(body);
    return body;
  }
  DynamicObject* AddBody(DynamicObject* body, const Frame& frame, bool moving = true) {
    body->SetFrame(frame);
    physics->AddDynamicObject(body, moving);
    return Keep(body);
  }
  recording::Recording StopAndRead() {
    EXPECT_TRUE(Recorder::Stop(recorder));
    recorder = nullptr;
    return recording::ReadFile(path);
  }

  // one file per test: ctest runs the tests side by side
  std::string path = TempPath((std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".zorec").c_str());
  Recorder* recorder = nullptr;
};

TEST_F(RecorderTest, EveryShapeIsWrittenAsItIsWithEveryBodysPose) {
  const Frame turned{FromAxisAngle(GetNormalised(Vec3(1, 2, 3)), 0.9f), Vec3(1, 2, 3)};
  DynamicObject* sphere = DynamicObject::CreateNew();
  sphere->InitialiseAsASphere(Vec3(0.1f, 0, 0), 0.5f);
  DynamicObject* box = DynamicObject::CreateNew();
  box->InitialiseAsABox(AABB{Vec3(0, 0, 0), Vec3(0.5f, 0.25f, 1)});
  DynamicObject* capsule = DynamicObject::CreateNew();
  capsule->InitialiseAsACapsule(Vec3(-0.3f, 0, 0), Vec3(0.3f, 0, 0), 0.2f);
  DynamicObject* cylinder = DynamicObject::CreateNew();
  cylinder->InitialiseAsACylinder(Vec3(0, -0.3f, 0), Vec3(0, 0.3f, 0), 0.4f);
  const Vec3 rock[] = {{-0.5f, 0, -0.4f}, {0.6f, 0, -0.3f}, {0, 0, 0.6f}, {0.1f, 0.5f, 0}, {0, -0.4f, 0.1f}};
  DynamicObject* hull = DynamicObject::CreateNew();
  hull->InitialiseFromPointList(rock, 5);
  DynamicObject* rayBall = NewBallWithTwoRays();
  // two bodies on one shape share its description
  DynamicObject* twin = DynamicObject::CreateNew();
  twin->Initialise(rayBall->collisionObject);
  std::vector<DynamicObject*> all = {sphere, box, capsule, cylinder, hull, rayBall, twin};
  for (size_t i = 0; i < all.size(); ++i) {
    Frame frame = turned;
    frame.position = Vec3(3.0f * static_cast<float>(i), 2, 0);
    AddBody(all[i], frame);
  }
  CollisionObjectAABBMesh* terrain = MeshBuilders::HeightGrid(3, 1.0f, Vec3(-1, 0, -1), [](float x, float z) { return 0.1f * x * z; });
  StaticObject* ground = StaticObject::CreateNew();
  ground->Initialise(terrain);
  physics->AddStaticObject(ground);
  statics.push_back(ground);

  recorder = Recorder::Start(*physics, path.c_str(), 0);
  ASSERT_NE(recorder, nullptr);
  const recording::Recording r = StopAndRead();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.version, kRecordingVersion);
  EXPECT_TRUE(Same(r.gravity, *physics->GetGravity()));
  EXPECT_TRUE(r.ended);
  EXPECT_EQ(r.endSteps, 0u);
  ASSERT_EQ(r.bodies.size(), all.size() + 1);
  EXPECT_EQ(r.shapes.size(), all.size()) << "seven bodies on six shapes, and the mesh";

  auto shapeOf = [&](size_t body) -> const recording::Shape& { return r.shapes.at(r.bodies.at(static_cast<uint32_t>(body)).shape); };
  auto onlyChild = [&](size_t body) -> const recording::Shape& {
    const recording::Shape& combo = shapeOf(body);
    EXPECT_EQ(combo.type, 7u);
    EXPECT_EQ(combo.children.size(), 1u);
    return combo.children.at(0);
  };
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(i);
    ExpectPoseOf(r.bodies.at(static_cast<uint32_t>(i)).pose, *all[i]);
    EXPECT_EQ(r.bodies.at(static_cast<uint32_t>(i)).id, all[i]->id);
    EXPECT_EQ(r.bodies.at(static_cast<uint32_t>(i)).flags, 0u);
  }
  const recording::Shape& ball = onlyChild(0);
  EXPECT_EQ(ball.type, 3u);
  EXPECT_EQ(ball.radius, 0.5f);
  EXPECT_TRUE(Same(ball.points.at(0), Vec3(0.1f, 0, 0)));

  const recording::Shape& boxShape = onlyChild(1);
  EXPECT_EQ(boxShape.type, 0u);
  EXPECT_EQ(boxShape.points.size(), 8u);
  ASSERT_EQ(boxShape.faces.size(), 6u);
  for (const auto& face : boxShape.faces) EXPECT_EQ(face.size(), 4u);
  for (const auto& corner : boxShape.points) {
    EXPECT_EQ(std::fabs(corner.x), 0.5f);
    EXPECT_EQ(std::fabs(corner.y), 0.25f);
    EXPECT_EQ(std::fabs(corner.z), 1.0f);
  }
  for (size_t body : {size_t{2}, size_t{3}}) {
    const recording::Shape& round = onlyChild(body);
    EXPECT_EQ(round.type, body == 2 ? 2u : 4u);
    EXPECT_EQ(round.radius, body == 2 ? 0.2f : 0.4f);
    EXPECT_TRUE(Same(round.points.at(0), body == 2 ? Vec3(-0.3f, 0, 0) : Vec3(0, -0.3f, 0)));
    EXPECT_TRUE(Same(round.points.at(1), body == 2 ? Vec3(0.3f, 0, 0) : Vec3(0, 0.3f, 0)));
  }
  // The hull's faces close it: every edge is walked once each way.
  const recording::Shape& rockShape = onlyChild(4);
  std::map<std::pair<uint32_t, uint32_t>, int> edges;
  for (const auto& face : rockShape.faces) {
    for (size_t i = 0; i < face.size(); ++i) ++edges[{face[i], face[(i + 1) % face.size()]}];
  }
  for (const auto& [edge, count] : edges) {
    const std::pair<uint32_t, uint32_t> reverse(edge.second, edge.first);
    EXPECT_EQ(edges[reverse], count);
  }
  EXPECT_EQ(rockShape.points.size(), 5u);

  const recording::Shape& rays = shapeOf(5);
  ASSERT_EQ(rays.children.size(), 2u);
  EXPECT_EQ(rays.children[1].type, 1u);
  ASSERT_EQ(rays.children[1].points.size(), 4u);
  EXPECT_TRUE(Same(rays.children[1].points[3], Vec3(0.3f, -1, 0)));
  EXPECT_EQ(r.bodies.at(6).shape, r.bodies.at(5).shape);

  const recording::Body& groundBody = r.bodies.at(7);
  EXPECT_EQ(groundBody.flags, kBodyFlagImmovable);
  const recording::Shape& mesh = r.shapes.at(groundBody.shape);
  EXPECT_EQ(mesh.type, 5u);
  ASSERT_EQ(mesh.points.size(), 16u);
  ASSERT_EQ(mesh.faces.size(), 18u);
  for (int32_t i = 0; i < 16; ++i) EXPECT_TRUE(Same(mesh.points[static_cast<size_t>(i)], terrain->GetVertex(i)));
  size_t polygon = 0;
  for (const MeshPolygon* p = terrain->FirstPolygon(); p != nullptr; p = terrain->NextPolygon(p), ++polygon) {
    ASSERT_EQ(mesh.faces[polygon].size(), static_cast<size_t>(p->cornerCount));
    for (int32_t c = 0; c < p->cornerCount; ++c) EXPECT_EQ(mesh.faces[polygon][static_cast<size_t>(c)], static_cast<uint32_t>(p->GetCorners()[c]));
  }
  terrain->Release();
}

TEST_F(RecorderTest, EachStepWritesThePoseOfEveryBodyThatMovedAndNoOther) {
  // A ball falling freely beside a floor it never reaches.
  StaticObject* floor = MakeStaticBox(AABB{Vec3(10, -1, 0), Vec3(2, 1, 2)});
  physics->AddStaticObject(floor);
  DynamicObject* ball = AddSphere(Vec3(0, 50, 0), true);
  recorder = Recorder::Start(*physics, path.c_str(), 0);
  ASSERT_NE(recorder, nullptr);
  std::vector<Frame> frames;
  std::vector<Vec3> velocities;
  constexpr int kSteps = 30;
  for (int i = 0; i < kSteps; ++i) {
    physics->Update(kStep);
    ASSERT_TRUE(recorder->RecordStep(kStep));
    frames.push_back(ball->frame);
    velocities.push_back(ball->linearVelocity);
  }
  EXPECT_TRUE(recorder->RecordStep(0.0f)) << "an update that did nothing records nothing";
  EXPECT_EQ(recorder->GetNumSteps(), kSteps);
  const recording::Recording r = StopAndRead();
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.steps.size(), static_cast<size_t>(kSteps));
  EXPECT_EQ(r.endSteps, static_cast<uint32_t>(kSteps));
  const uint32_t ballNumber = 1;  // registered after the floor's body
  ASSERT_EQ(r.bodies.at(ballNumber).id, ball->id);
  for (int i = 0; i < kSteps; ++i) {
    SCOPED_TRACE(i);
    const recording::Step& step = r.steps[static_cast<size_t>(i)];
    EXPECT_DOUBLE_EQ(step.time, (i + 1) * static_cast<double>(kStep));
    ASSERT_EQ(step.moves.size(), 1u) << "the floor never moves";
    const recording::Pose& pose = step.moves.at(ballNumber);
    EXPECT_TRUE(Same(pose.position, frames[static_cast<size_t>(i)].position));
    EXPECT_TRUE(Same(pose.velocity, velocities[static_cast<size_t>(i)]));
    // free fall: v = -g t, to the rounding of 30 float additions
    EXPECT_NEAR(pose.velocity.y, -9.81 * step.time, 1e-4);
    EXPECT_FALSE(step.hasContacts) << "contacts were not asked for";
  }
}

TEST_F(RecorderTest, BodiesThatJoinAreDescribedAndBodiesThatLeaveAreNamed) {
  DynamicObject* first = AddSphere(Vec3(0, 10, 0), true);
  DynamicObject* second = AddSphere(Vec3(5, 10, 0), true);
  recorder = Recorder::Start(*physics, path.c_str(), 0);
  ASSERT_NE(recorder, nullptr);
  physics->Update(kStep);
  recorder->RecordStep(kStep);                       // step 1: nothing joins or leaves
  DynamicObject* third = AddSphere(Vec3(-5, 10, 0), true, 0.25f);
  physics->Update(kStep);
  recorder->RecordStep(kStep);                       // step 2: the third joins
  physics->RemoveDynamicObject(first);
  physics->Update(kStep);
  recorder->RecordStep(kStep);                       // step 3: the first leaves
  physics->AddDynamicObject(first, true);
  second->InitialiseAsASphere(Vec3(), 0.75f);        // a new shape: the same body, described anew
  physics->Update(kStep);
  recorder->RecordStep(kStep);                       // step 4
  const recording::Recording r = StopAndRead();
  ASSERT_EQ(r.error, "");
  ASSERT_EQ(r.steps.size(), 4u);
  EXPECT_TRUE(r.steps[0].joined.empty() && r.steps[0].gone.empty());
  ASSERT_EQ(r.steps[1].joined, std::vector<uint32_t>{2});
  EXPECT_EQ(r.bodies.at(2).id, third->id);
  EXPECT_EQ(r.shapes.at(r.bodies.at(2).shape).children.at(0).radius, 0.25f);
  EXPECT_EQ(r.steps[1].moves.count(2), 0u) << "a body's first pose is in its description";
  EXPECT_EQ(r.steps[2].gone, std::vector<uint32_t>{0});
  EXPECT_EQ(r.steps[2].moves.count(0), 0u);
  // step 4: the second (new shape) and the first (back again) leave and join as new bodies
  EXPECT_EQ(r.steps[3].gone, std::vector<uint32_t>{1});
  ASSERT_EQ(r.steps[3].joined.size(), 2u);
  for (uint32_t number : r.steps[3].joined) {
    const recording::Body& body = r.bodies.at(number);
    EXPECT_TRUE(body.id == first->id || body.id == second->id);
    if (body.id == second->id) {
      EXPECT_EQ(r.shapes.at(body.shape).children.at(0).radius, 0.75f);
    }
    EXPECT_EQ(body.joinedAtStep, 4);
  }
}

int gReportedPoints = 0;

TEST_F(RecorderTest, TheContactsAreThePointsTheWorldStored) {
  StaticObject* floor = MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(5, 1, 5)});
  physics->AddStaticObject(floor);
  DynamicObject* box = Keep(DynamicObject::CreateNew());
  const Vec3 half(0.4f, 0.3f, 0.6f);
  box->InitialiseAsABox(AABB{Vec3(), half});
  box->SetPosition(Vec3(0.5f, half.y + 0.05f, 0));
  box->SetRestTimeMultiplier(0.0f);  // kept awake: a resting body keeps no contacts
  physics->AddDynamicObject(box, true);
  // The points the host sees: the first of every contact set and its further points.
  physics->SetPostProcessCollisionCallBack([](::ZoCollision* head) {
    for (const Collision* c = reinterpret_cast<const Collision*>(head); c != nullptr; c = c->next) ++gReportedPoints;
  });
  recorder = Recorder::Start(*physics, path.c_str(), kRecordContacts);
  ASSERT_NE(recorder, nullptr);
  std::vector<int> reported;
  for (int i = 0; i < 40; ++i) {
    gReportedPoints = 0;
    physics->Update(kStep);
    recorder->RecordStep(kStep);
    reported.push_back(gReportedPoints);
  }
  const recording::Recording r = StopAndRead();
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.options, kRecordContacts);
  ASSERT_EQ(r.steps.size(), reported.size());
  for (size_t i = 0; i < reported.size(); ++i) {
    EXPECT_TRUE(r.steps[i].hasContacts);
    EXPECT_EQ(r.steps[i].contacts.size(), static_cast<size_t>(reported[i])) << "step " << i;
  }
  // Standing on the floor, the box touches it at three or more points under its bottom face.
  const recording::Step& last = r.steps.back();
  ASSERT_GE(last.contacts.size(), 3u);
  const float allowance = 0.02f * Length(half) + 1e-3f;  // how deep a resting contact may sit
  for (const recording::Contact& c : last.contacts) {
    EXPECT_NEAR(c.position.y, 0.0f, allowance);
    EXPECT_LE(std::fabs(c.position.x - 0.5f), half.x + allowance);
    EXPECT_NEAR(std::fabs(c.normal.y), 1.0f, 1e-4f);
  }
}

// The same little pile with a recorder writing everything after every step and without one ends
// with every body at the same bits.
TEST_F(RecorderTest, RecordingChangesNothingInTheWorld) {
  auto run = [&](bool record) {
    Physics::DestroyInstance();
    Physics::CreateInstance();  // a new world starts as the first did, random generator included
    physics = Physics::GetInstance();
    physics->AddStaticObject(MakeStaticBox(AABB{Vec3(0, -1, 0), Vec3(20, 1, 20)}));
    std::vector<DynamicObject*> pile = {AddSphere(Vec3(0, 0.5f, 0), true), AddSphere(Vec3(0.2f, 1.6f, 0.1f), true),
                                        AddSphere(Vec3(-0.1f, 2.7f, 0), true, 0.3f)};
    Recorder* pileRecorder = record ? Recorder::Start(*physics, path.c_str(), kRecordContacts) : nullptr;
    for (int step = 0; step < 90; ++step) {
      physics->Update(kStep);
      if (pileRecorder != nullptr) pileRecorder->RecordStep(kStep);
    }
    if (pileRecorder != nullptr) {
      EXPECT_TRUE(Recorder::Stop(pileRecorder));
    }
    std::vector<Frame> frames;
    for (DynamicObject* body : pile) frames.push_back(body->frame);
    return frames;
  };
  const std::vector<Frame> recorded = run(true);
  const std::vector<Frame> unrecorded = run(false);
  for (size_t i = 0; i < recorded.size(); ++i) {
    EXPECT_EQ(std::memcmp(&recorded[i], &unrecorded[i], sizeof(Frame)), 0) << "body " << i;
  }
  EXPECT_EQ(recording::ReadFile(path).steps.size(), 90u);
}

TEST_F(RecorderTest, AFileThatCannotBeWrittenIsReportedAndAStoppedWorldIsNotRead) {
  EXPECT_EQ(Recorder::Start(*physics, (TempPath("no-such-folder") + "/file").c_str(), 0), nullptr);

  // A device that is always full: the first bytes may wait in the file's buffer, but as soon as
  // it is flushed the failure shows, and from then on nothing more is written.
  AddSphere(Vec3(0, 10, 0), true);
  Recorder* full = Recorder::Start(*physics, "/dev/full", 0);
  ASSERT_NE(full, nullptr) << "a header and one body fit the buffer";
  int written = 0;
  while (written < 1000 && full->RecordStep(kStep)) {
    physics->Update(kStep);
    ++written;
  }
  EXPECT_LT(written, 1000) << "a thousand steps of a moving body overflow any file buffer";
  EXPECT_FALSE(full->RecordStep(kStep));
  EXPECT_FALSE(Recorder::Stop(full));
  // Too much for the buffer at once: the start itself fails.
  for (int i = 0; i < 500; ++i) AddSphere(Vec3(3.0f * static_cast<float>(i), 10, 0), true);
  EXPECT_EQ(Recorder::Start(*physics, "/dev/full", 0), nullptr);

  // Once its world is gone a recorder reads nothing, and still finishes its file.
  recorder = Recorder::Start(*physics, path.c_str(), 0);
  ASSERT_NE(recorder, nullptr);
  physics->Update(kStep);
  EXPECT_TRUE(recorder->RecordStep(kStep));
  Physics::DestroyInstance();
  EXPECT_FALSE(recorder->RecordStep(kStep));
  const recording::Recording r = StopAndRead();
  EXPECT_EQ(r.error, "");
  EXPECT_EQ(r.steps.size(), 1u);
  EXPECT_TRUE(r.ended);
  Physics::CreateInstance();  // for the fixture to destroy
}

}  // namespace
}  // namespace ZO
