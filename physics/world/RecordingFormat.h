// RecordingFormat: the layout of the files a Recorder writes, for the replay viewer and any other
// reader. Every number is little-endian; floats are IEEE 754 single precision unless said.
//
//   file    := header chunk*
//   header  := "ZORecord" (8 bytes), u32 version, u32 header bytes that follow (16 in version 1),
//              u32 options (kRecordContacts), f32 gravity x, y, z
//   chunk   := u32 kind (four ASCII letters, first letter in the lowest byte), u32 payload bytes,
//              payload
//
// Chunks, in the order they come:
//   SHAP  u32 shape number, shape             a shape the bodies described after it may name
//   BODY  u32 body number, i32 id, u32 flags (kBodyFlag...), u32 shape number (kNoShape: none),
//         pose                                a body that joins the recording now
//   STEP  f64 time                            the chunks up to the next STEP belong to the moment
//                                             `time` seconds after the recording began
//   GONE  u32 count, count × u32 body number  bodies that have left the world
//   MOVE  u32 count, count × (u32 body number, pose)
//                                             bodies whose pose changed since it was last written
//   CONT  u32 count, count × (f32 position[3], f32 normal[3])
//                                             the contacts of the step, world space
//   END.  u32 number of steps                 the last chunk of a finished recording
// Bodies described before the first STEP are the world as the recording began (time 0).
//
//   pose    := f32 position[3], f32 rotation quaternion x, y, z, w, f32 linear velocity[3]
//   shape   := u32 type, then by type:
//     0 convex     u32 vertex count, vertices (f32[3] each), u32 face count, per face u32 corner
//                  count and that many u32 vertex numbers, counter-clockwise seen from outside
//     1 line list  u32 line count, per line f32 start[3], f32 end[3]
//     2 capsule    f32 pointA[3], f32 pointB[3], f32 radius
//     3 sphere     f32 centre[3], f32 radius
//     4 cylinder   f32 pointA[3], f32 pointB[3], f32 radius
//     5 mesh       u32 vertex count, vertices, u32 polygon count, per polygon u32 corner count and
//                  that many u32 vertex numbers, clockwise seen from the side it collides on
//     7 combo      u32 child count, that many shapes (never combos)
//     kNoShape     nothing follows (a shape the recorder cannot describe)
// Positions are the shapes' own coordinates, placed by their body's pose. The quaternion turns
// a shape's point p to p' = q p q*, the same turn as the body frame's rotation rows.
//
// Readers skip chunks of kinds they do not know, so later versions may add kinds; a change to a
// chunk's layout raises the version.
#pragma once

#include <cstdint>

namespace ZO {

constexpr char kRecordingTag[8] = {'Z', 'O', 'R', 'e', 'c', 'o', 'r', 'd'};
constexpr uint32_t kRecordingVersion = 1;
constexpr uint32_t kRecordingHeaderBytes = 16;

constexpr uint32_t kRecordContacts = 0x1;  // options: write the contacts of every step

constexpr uint32_t ChunkKind(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) | static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}
constexpr uint32_t kChunkShape = ChunkKind('S', 'H', 'A', 'P');
constexpr uint32_t kChunkBody = ChunkKind('B', 'O', 'D', 'Y');
constexpr uint32_t kChunkStep = ChunkKind('S', 'T', 'E', 'P');
constexpr uint32_t kChunkGone = ChunkKind('G', 'O', 'N', 'E');
constexpr uint32_t kChunkMove = ChunkKind('M', 'O', 'V', 'E');
constexpr uint32_t kChunkContacts = ChunkKind('C', 'O', 'N', 'T');
constexpr uint32_t kChunkEnd = ChunkKind('E', 'N', 'D', '.');

constexpr uint32_t kNoShape = 0xFFFFFFFFu;

// Bits of a BODY's flags.
constexpr uint32_t kBodyFlagImmovable = 0x1;  // static geometry, or a body of infinite mass or without movement
constexpr uint32_t kBodyFlagGhost = 0x2;      // reports contacts but is not pushed

// Bytes of a pose, and of one MOVE record and one contact.
constexpr uint32_t kPoseBytes = 40;
constexpr uint32_t kMoveRecordBytes = 4 + kPoseBytes;
constexpr uint32_t kContactRecordBytes = 24;

}  // namespace ZO
