#include "engine/SoundFileContainer.h"

#include "engine/RegularFile.h"

#include <sndfile.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ZO {

namespace {

// A writer that cannot seek back leaves a 32-bit data size as all ones (or 0).
constexpr uint64_t kOpenSize32 = 0xFFFFFFFFu;
// ... and a 64-bit one as all ones (CAF's -1: the data runs to the end of the file).
constexpr uint64_t kOpenSize64 = UINT64_MAX;

// More frames per byte than any encoding packs, silence included: FLAC's longest blocks of a
// constant value and Vorbis's and Opus's quietest packets stay below a few thousand. A header
// that claims more is lying, and the decoder must not be sent looking for such frames.
constexpr uint64_t kMostFramesPerByte = 65536;

// Wave64 names its chunks by GUID; the data chunk's is its four-character code and a fixed tail.
constexpr unsigned char kWave64DataName[16] = {'d', 'a', 't', 'a', 0xF3, 0xAC, 0xD3, 0x11, 0x8C, 0xD1, 0x00, 0xC0, 0x4F, 0x8E, 0xDB, 0x8A};

// A file read by byte offset, for walking its chunks.
class ContainerFile {
 public:
  explicit ContainerFile(const char* path) {
    const int descriptor = OpenRegularFileForReading(path);
    if (descriptor >= 0) stream = ::fdopen(descriptor, "rb");
    if (!stream && descriptor >= 0) ::close(descriptor);
    if (!stream || std::fseek(stream, 0, SEEK_END) != 0) return;
    const long end = std::ftell(stream);
    if (end >= 0) length = uint64_t(end);
  }
  ~ContainerFile() {
    if (stream) std::fclose(stream);
  }
  ContainerFile(const ContainerFile&) = delete;
  ContainerFile& operator=(const ContainerFile&) = delete;

  bool IsOpen() const { return stream != nullptr; }
  // The `count` bytes at `offset`; false when the file ends before them.
  bool Read(uint64_t offset, unsigned char* bytes, size_t count) {
    if (!stream || offset > length || count > length - offset) return false;
    return std::fseek(stream, long(offset), SEEK_SET) == 0 && std::fread(bytes, 1, count, stream) == count;
  }
  // How many bytes the file holds from `offset` on.
  uint64_t BytesFrom(uint64_t offset) const { return offset < length ? length - offset : 0; }

 private:
  std::FILE* stream = nullptr;
  uint64_t length = 0;
};

uint64_t ReadUnsigned(const unsigned char* bytes, int count, bool bigEndian) {
  uint64_t value = 0;
  for (int i = 0; i < count; ++i) value |= uint64_t(bytes[bigEndian ? count - 1 - i : i]) << (8 * i);
  return value;
}

bool Is(const unsigned char* bytes, const char* code) { return std::memcmp(bytes, code, 4) == 0; }

// How a container lays out its chunks: a name, then a size, then the body.
struct ChunkLayout {
  uint64_t firstChunk;    // offset of the first chunk, after the file's own header
  int nameBytes;          // 4, or 16 for Wave64's GUIDs
  int sizeBytes;          // 4 or 8
  bool bigEndian;
  bool sizeCountsHeader;  // Wave64 counts the name and size in the size
  uint64_t alignment;     // chunks start on multiples of this
};
constexpr ChunkLayout kRiffChunks{12, 4, 4, false, false, 2};
constexpr ChunkLayout kRifxChunks{12, 4, 4, true, false, 2};
constexpr ChunkLayout kWave64Chunks{40, 16, 8, false, true, 8};
constexpr ChunkLayout kAiffChunks{12, 4, 4, true, false, 2};
constexpr ChunkLayout kCafChunks{8, 4, 8, true, false, 1};

struct Chunk {
  bool found = false;
  uint64_t bodyOffset = 0;
  uint64_t bodySize = 0;  // as declared
};

// The first chunk of this name. Not found when a chunk before it claims to run past the end of
// the file: there is nothing after it to find.
Chunk FindChunk(ContainerFile& file, const ChunkLayout& layout, const unsigned char* name) {
  const int headerBytes = layout.nameBytes + layout.sizeBytes;
  unsigned char header[24];
  for (uint64_t offset = layout.firstChunk; file.Read(offset, header, size_t(headerBytes));) {
    uint64_t size = ReadUnsigned(header + layout.nameBytes, layout.sizeBytes, layout.bigEndian);
    if (layout.sizeCountsHeader) {
      if (size < uint64_t(headerBytes)) return {};
      size -= uint64_t(headerBytes);
    }
    const uint64_t bodyOffset = offset + uint64_t(headerBytes);
    if (std::memcmp(header, name, size_t(layout.nameBytes)) == 0) return {true, bodyOffset, size};
    if (size > file.BytesFrom(bodyOffset)) return {};
    const uint64_t chunkEnd = bodyOffset + size;
    offset = (chunkEnd + layout.alignment - 1) / layout.alignment * layout.alignment;
  }
  return {};
}

Chunk FindChunk(ContainerFile& file, const ChunkLayout& layout, const char* code) {
  return FindChunk(file, layout, reinterpret_cast<const unsigned char*>(code));
}

// Whether the data chunk's declared body is in the file; a size left open counts as whole.
bool BodyFits(ContainerFile& file, const Chunk& data, uint64_t declared) {
  if (!data.found || declared == 0 || declared == kOpenSize32 || declared == kOpenSize64) return true;
  return declared <= file.BytesFrom(data.bodyOffset);
}

// RIFF WAVE in both byte orders, and RF64 and BW64, which keep the 64-bit data size in a ds64
// chunk and write the data chunk's own size as all ones.
bool RiffDataFits(ContainerFile& file) {
  unsigned char header[12];
  if (!file.Read(0, header, sizeof header) || !Is(header + 8, "WAVE")) return true;
  const ChunkLayout& layout = Is(header, "RIFX") ? kRifxChunks : kRiffChunks;
  const Chunk data = FindChunk(file, layout, "data");
  uint64_t declared = data.bodySize;
  const Chunk wideSizes = FindChunk(file, layout, "ds64");  // the outer size, then the data size
  unsigned char wideDataSize[8];
  if (declared == kOpenSize32 && wideSizes.found && file.Read(wideSizes.bodyOffset + 8, wideDataSize, sizeof wideDataSize))
    declared = ReadUnsigned(wideDataSize, 8, false);
  return BodyFits(file, data, declared);
}

bool Wave64DataFits(ContainerFile& file) {
  const Chunk data = FindChunk(file, kWave64Chunks, kWave64DataName);
  return BodyFits(file, data, data.bodySize);
}

// AIFF and AIFC: the SSND chunk holds the frames after its own offset and block-size fields.
bool AiffDataFits(ContainerFile& file) {
  unsigned char header[4];
  if (!file.Read(0, header, sizeof header) || !Is(header, "FORM")) return true;
  const Chunk data = FindChunk(file, kAiffChunks, "SSND");
  return BodyFits(file, data, data.bodySize);
}

// CAF: the data chunk's size counts a 4-byte edit count before the frames; -1 means it runs to
// the end of the file.
bool CafDataFits(ContainerFile& file) {
  unsigned char header[4];
  if (!file.Read(0, header, sizeof header) || !Is(header, "caff")) return true;
  const Chunk data = FindChunk(file, kCafChunks, "data");
  return BodyFits(file, data, data.bodySize);
}

// AU in both byte orders has no chunks: its header gives where the data starts and how long it is.
bool AuDataFits(ContainerFile& file) {
  unsigned char header[12];
  if (!file.Read(0, header, sizeof header) || !(Is(header, ".snd") || Is(header, "dns."))) return true;
  const bool bigEndian = Is(header, ".snd");
  const Chunk data{true, ReadUnsigned(header + 4, 4, bigEndian), ReadUnsigned(header + 8, 4, bigEndian)};
  return BodyFits(file, data, data.bodySize);
}

}  // namespace

bool IsPlayableContainer(int sndfileFormat) {
  switch (sndfileFormat & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_AU:
    case SF_FORMAT_CAF:
    case SF_FORMAT_FLAC:
    case SF_FORMAT_MPEG:  // its header's frame count is checked by decoding, like Ogg's
      return true;
    case SF_FORMAT_OGG: {
      const int codec = sndfileFormat & SF_FORMAT_SUBMASK;
      return codec == SF_FORMAT_VORBIS || codec == SF_FORMAT_OPUS;
    }
    default:
      return false;
  }
}

bool HoldsDeclaredAudioData(const char* path, int sndfileFormat, int64_t claimedFrames) {
  ContainerFile file(path);
  if (!file.IsOpen() || claimedFrames < 0 || uint64_t(claimedFrames) / kMostFramesPerByte > file.BytesFrom(0)) return false;
  switch (sndfileFormat & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64: return RiffDataFits(file);
    case SF_FORMAT_W64: return Wave64DataFits(file);
    case SF_FORMAT_AIFF: return AiffDataFits(file);
    case SF_FORMAT_AU: return AuDataFits(file);
    case SF_FORMAT_CAF: return CafDataFits(file);
    default: return true;  // compressed data is checked by decoding it
  }
}

}  // namespace ZO
