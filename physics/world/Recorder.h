// Recorder: writes a world to a file that the replay viewer plays back (RecordingFormat.h): each
// body's shape once, then after every step the pose of every body that moved and, if asked, the
// contacts. The host calls it between updates, so the update itself does no work for it, on or
// off; it reads the world, changes nothing in it, and allocates only while its buffers grow
// (a bigger step than any before).
#pragma once

#include "foundation/Array.h"
#include "foundation/Frame.h"
#include "foundation/HandleRegistry.h"
#include "world/RecordingBuffer.h"

#include <cstdint>
#include <cstdio>

namespace ZO {

class CollisionObject;
class DynamicObject;
class Physics;

class Recorder {
 public:
  // Opens the file (created or replaced) and writes the header and every body the world holds
  // now. Null when the file cannot be opened or memory runs out; options: kRecordContacts.
  static Recorder* Start(Physics& world, const char* fileName, uint32_t options);
  // Finishes the file, closes it and frees the recorder; true when every byte reached the file.
  static bool Stop(Recorder* recorder);

  // The state after an update of dt seconds: bodies that left or joined the world since the
  // last call, the pose of every body whose frame or velocity changed, and the contacts. Does
  // nothing for a dt that is not above 0; false (and nothing written) once a write has failed,
  // or when the world the recorder was started on no longer exists.
  bool RecordStep(float dt);

  int32_t GetNumSteps() const { return steps; }

 private:
  // A body of the recording. Bodies are kept in the world's registration order, which the
  // world keeps as bodies come and go, so one walk over both lists pairs them up.
  struct TrackedBody {
    DynamicObject* body;
    CollisionObject* shape;  // the body's shape when it was described
    int32_t id;
    uint32_t number;       // in the recording
    uint32_t shapeNumber;  // kNoShape for a body without a shape
    Frame frame;           // as last written
    Vec3 velocity;
  };

  Recorder(Physics& worldIn, std::FILE* fileIn, uint32_t optionsIn) : world(&worldIn), file(fileIn), options(optionsIn) {
    ZO_REGISTER_HANDLE(this, kRecorder);
  }
  ~Recorder();

  void WriteHeader();
  void SyncBodies();
  void Describe(DynamicObject& body);
  uint32_t ShapeNumberFor(CollisionObject* shape);
  void WriteMoves();
  void WriteContacts();
  bool Flush();

  Physics* world;
  std::FILE* file;
  uint32_t options;
  RecordingBuffer out;
  Array<TrackedBody> tracked;
  Array<TrackedBody> nextTracked;  // built by SyncBodies, then swapped in
  Array<uint32_t> gone;
  uint32_t nextBodyNumber = 0;
  uint32_t nextShapeNumber = 0;
  double time = 0.0;
  int32_t steps = 0;
  bool failed = false;
};

}  // namespace ZO
