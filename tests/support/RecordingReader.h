// A reader of recordings for the tests, written from the format's description alone: it checks
// every length it meets and gives back the recording as plain values, or says what is wrong.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace recording {

struct Point {
  float x, y, z;
};

// A default-built shape has type 0, so the fields that the type does not use stay empty or zero.
// Children are held by value, and a combo inside a combo nests the same way.
struct Shape {
  uint32_t type = 0;
  std::vector<Point> points;                  // convex and mesh vertices; line ends in pairs; capsule/cylinder a, b; sphere centre
  std::vector<std::vector<uint32_t>> faces;   // convex faces or mesh polygons
  float radius = 0.0f;
  std::vector<Shape> children;                // combo
};

struct Pose {
  Point position;
  float quaternion[4];  // x, y, z, w
  Point velocity;
};

struct Body {
  uint32_t number = 0;
  int32_t id = 0;
  uint32_t flags = 0;
  uint32_t shape = 0;
  Pose pose;
  // Set from the number of steps met so far, so a body read after the second STEP chunk gets 2.
  int joinedAtStep = 0;  // 0: before the first step
};

struct Contact {
  Point position;
  Point normal;
};

struct Step {
  double time = 0.0;
  std::vector<uint32_t> gone;
  std::vector<uint32_t> joined;
  std::map<uint32_t, Pose> moves;
  // Tells a step whose contact chunk held a count of zero from a step with no such chunk.
  bool hasContacts = false;
  std::vector<Contact> contacts;
};

struct Recording {
  std::string error;  // empty when the whole file was read
  uint32_t version = 0;
  uint32_t options = 0;
  Point gravity{};
  std::map<uint32_t, Shape> shapes;
  std::map<uint32_t, Body> bodies;
  std::vector<Step> steps;
  // Stays false, with no error set, when the chunks run out before an END. chunk, so a caller who
  // needs a complete recording must look at this as well as at error.
  bool ended = false;
  uint32_t endSteps = 0;
};

// A cursor over bytes it does not own, so the buffer must outlive it and its sub-readers. Failure
// is sticky: after one read too many, every later read gives zero, so callers may read several
// fields and ask Ok() once at the end.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : at(data), end(data + size) {}
  bool Ok() const { return ok; }
  bool AtEnd() const { return at == end; }
  size_t Left() const { return static_cast<size_t>(end - at); }
  uint32_t U32() {
    if (Left() < 4) return Fail();
    uint32_t v = 0;
    // Puts the lowest byte first whatever the machine's own order: bytes 01 02 00 00 give 0x0201,
    // which is 513.
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(at[i]) << (8 * i);
    at += 4;
    return v;
  }
  float F32() {
    const uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  double F64() {
    // Two statements fix the order of the reads, low word first; inside one expression it would be
    // unspecified.
    const uint64_t low = U32();
    const uint64_t high = U32();
    const uint64_t bits = low | high << 32;
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
  }
  // The braces matter: a braced list is evaluated left to right, while the arguments of an
  // ordinary call are not ordered.
  Point P() { return {F32(), F32(), F32()}; }
  Pose ReadPose() {
    Pose p;
    p.position = P();
    for (float& q : p.quaternion) q = F32();
    p.velocity = P();
    return p;
  }
  // Moves this reader past the whole range at once, whatever the sub-reader goes on to consume.
  // Each has its own ok flag, so a failure inside the range does not show here and both must be
  // checked.
  Reader Sub(size_t size) {
    if (Left() < size) {
      Fail();
      return Reader(end, 0);
    }
    Reader sub(at, size);
    at += size;
    return sub;
  }
  uint32_t Fail() {
    ok = false;
    // Leaves nothing to read, so AtEnd() is also true after a failure and does not by itself mean
    // success.
    at = end;
    return 0;
  }

 private:
  const uint8_t* at;
  const uint8_t* end;
  bool ok = true;
};

// Reads one shape from the reader's current place. An unknown type consumes only its four bytes,
// and any that follow are left for the caller's length check.
inline Shape ReadShape(Reader& in) {
  Shape s;
  s.type = in.U32();
  switch (s.type) {
    case 0:
    case 5: {
      const uint32_t vertices = in.U32();
      // Testing Ok() ends the loop at the first short read, so a huge count in a damaged file does
      // not run its full length.
      for (uint32_t i = 0; i < vertices && in.Ok(); ++i) s.points.push_back(in.P());
      const uint32_t faces = in.U32();
      for (uint32_t f = 0; f < faces && in.Ok(); ++f) {
        const uint32_t corners = in.U32();
        // A corner takes four bytes, so with 10 bytes left at most 2 fit and a count of 3 fails
        // here, before anything is stored. The loop below can then do without its own check.
        if (corners > in.Left() / 4) {
          in.Fail();
          break;
        }
        std::vector<uint32_t> face;
        for (uint32_t i = 0; i < corners; ++i) face.push_back(in.U32());
        s.faces.push_back(face);
      }
      break;
    }
    case 1: {
      const uint32_t lines = in.U32();
      for (uint32_t i = 0; i < 2 * lines && in.Ok(); ++i) s.points.push_back(in.P());
      break;
    }
    case 2:
    case 4:
      s.points = {in.P(), in.P()};
      s.radius = in.F32();
      break;
    case 3:
      s.points = {in.P()};
      s.radius = in.F32();
      break;
    case 7: {
      const uint32_t children = in.U32();
      // Children follow one another with no lengths of their own, so each must be read exactly for
      // the next to start in the right place.
      for (uint32_t i = 0; i < children && in.Ok(); ++i) s.children.push_back(ReadShape(in));
      break;
    }
    default:
      break;
  }
  return s;
}

// Packs the first four characters in the order U32() reads them, so the result compares directly
// with a chunk's kind. The casts through uint8_t stop a negative char from spreading its sign
// bits.
inline uint32_t Kind(const char* name) {
  return static_cast<uint32_t>(static_cast<uint8_t>(name[0])) | static_cast<uint32_t>(static_cast<uint8_t>(name[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(name[2])) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(name[3])) << 24;
}

inline Recording Parse(const std::vector<uint8_t>& bytes) {
  Recording r;
  Reader in(bytes.data(), bytes.size());
  // 16 bytes are the tag (8), the version (4) and the header length (4).
  if (bytes.size() < 16 || std::memcmp(bytes.data(), "ZORecord", 8) != 0) {
    r.error = "not a recording";
    return r;
  }
  in.Sub(8);  // the tag, checked above
  r.version = in.U32();
  const uint32_t headerBytes = in.U32();
  Reader header = in.Sub(headerBytes);
  // Options and gravity take 16 bytes. A longer header is accepted and its remainder skipped, as
  // in.Sub has already passed it.
  r.options = header.U32();
  r.gravity = header.P();
  if (!in.Ok() || !header.Ok()) {
    r.error = "short header";
    return r;
  }
  Step* step = nullptr;
  while (!in.AtEnd() && r.error.empty()) {
    const uint32_t kind = in.U32();
    const uint32_t size = in.U32();
    Reader chunk = in.Sub(size);
    // Also catches fewer than eight stray bytes at the end, too few for a kind and a size.
    if (!in.Ok()) {
      r.error = "cut short inside a chunk";
      break;
    }
    if (r.ended) {
      r.error = "chunk after the end";
      break;
    }
    if (kind == Kind("SHAP")) {
      const uint32_t number = chunk.U32();
      r.shapes[number] = ReadShape(chunk);
    } else if (kind == Kind("BODY")) {
      Body b;
      b.number = chunk.U32();
      b.id = static_cast<int32_t>(chunk.U32());
      b.flags = chunk.U32();
      b.shape = chunk.U32();
      b.pose = chunk.ReadPose();
      b.joinedAtStep = static_cast<int>(r.steps.size());
      if (step != nullptr) step->joined.push_back(b.number);
      r.bodies[b.number] = b;
    } else if (kind == Kind("STEP")) {
      r.steps.emplace_back();
      // Adding a step may move the vector's storage, so the pointer is taken afresh after each
      // one.
      step = &r.steps.back();
      step->time = chunk.F64();
    } else if (kind == Kind("GONE") && step != nullptr) {
      const uint32_t count = chunk.U32();
      for (uint32_t i = 0; i < count && chunk.Ok(); ++i) step->gone.push_back(chunk.U32());
    } else if (kind == Kind("MOVE") && step != nullptr) {
      const uint32_t count = chunk.U32();
      for (uint32_t i = 0; i < count && chunk.Ok(); ++i) {
        const uint32_t number = chunk.U32();
        step->moves[number] = chunk.ReadPose();
      }
    } else if (kind == Kind("CONT") && step != nullptr) {
      step->hasContacts = true;
      const uint32_t count = chunk.U32();
      for (uint32_t i = 0; i < count && chunk.Ok(); ++i) step->contacts.push_back({chunk.P(), chunk.P()});
    } else if (kind == Kind("END.")) {
      r.ended = true;
      r.endSteps = chunk.U32();
    } else {
      r.error = "unexpected chunk";
    }
    // Both tests are needed: a chunk that is too short fails but counts as at its end, and one
    // that is too long is Ok with bytes left over.
    if (r.error.empty() && (!chunk.Ok() || !chunk.AtEnd())) r.error = "a chunk's length does not match what it holds";
  }
  return r;
}

// A file that cannot be opened yields no bytes, so it comes back with the error "not a recording".
inline Recording ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return Parse(bytes);
}

}  // namespace recording
