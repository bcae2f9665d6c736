/*
 * Exercises the aligned allocator, the reference-counted objects created through it, and the
 * diagnostic line filter. The failure countdown, the diagnostic sink and its threshold outlive a
 * single test, so the tests that change them set them back before they end. Destruction is
 * observed through a global counter and diagnostic output through a global list, and the tests
 * using either clear it first.
 */
#include "foundation/Diagnostics.h"
#include "foundation/Memory.h"
#include "foundation/RefCount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ZO {
namespace {

TEST(MemoryTest, BlocksAreSixteenByteAligned) {
  for (size_t size : {1u, 3u, 16u, 17u, 100u, 4096u}) {
    void* block = AllocateAligned(size);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u) << size;
    FreeAligned(block);
  }
  FreeAligned(nullptr);
  // Requests below 16, zero included, are held to 16: alignment 8 is checked modulo 16, alignment
  // 64 modulo 64.
  for (size_t alignment : {0u, 1u, 8u, 16u, 64u, 256u}) {
    void* block = AllocateAligned(40, alignment);
    ASSERT_NE(block, nullptr) << alignment;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % (alignment < 16 ? 16 : alignment), 0u) << alignment;
    FreeAligned(block);
  }
}

TEST(MemoryTest, ArraySizesSaturateInsteadOfWrapping) {
  EXPECT_EQ(SaturatingArraySize(10, 16), 160u);
  // 0x10000000 * 16 is 2^32, which would wrap to 0 in 32 bits.
  EXPECT_EQ(SaturatingArraySize(0x10000000u, 16), 0xFFFFFFFFu);
  EXPECT_EQ(SaturatingArraySize(0xFFFFFFFFu, 2), 0xFFFFFFFFu);
  // The product 2^36 would also wrap to 0, so the saturated size has to be one the allocator
  // refuses, not a tiny block that a caller would overrun.
  EXPECT_EQ(AllocateAligned(SaturatingArraySize(0x40000000u, 64)), nullptr);
}

int gDestroyed = 0;
struct Counted : RefCount {
  ~Counted() override { ++gDestroyed; }
  // This member raises the alignment of the whole object to 16.
  alignas(16) float payload[4] = {};
};

TEST(RefCountTest, TheLastReleaseDestroysAndFrees) {
  gDestroyed = 0;
  Counted* object = CreateAligned<Counted>();
  ASSERT_NE(object, nullptr);
  // The creator holds the first reference, so the count runs 1, 2, 1 and the second Release takes
  // it to 0.
  EXPECT_EQ(object->GetRefCount(), 1);
  object->AddRef();
  object->Release();
  EXPECT_EQ(gDestroyed, 0);
  EXPECT_EQ(object->GetRefCount(), 1);
  object->Release();
  EXPECT_EQ(gDestroyed, 1);  // ASan reports a leak if the block was not freed
}

TEST(RefCountTest, CreateReturnsNullAndConstructsNothingWhenAllocationFails) {
  gDestroyed = 0;
  SetAllocationFailureAfter(0);
  Counted* object = CreateAligned<Counted>();
  SetAllocationFailureAfter(-1);
  EXPECT_EQ(object, nullptr);
  SetAllocationFailureAfter(1);  // the first succeeds, the second fails
  Counted* first = CreateAligned<Counted>();
  Counted* second = CreateAligned<Counted>();
  SetAllocationFailureAfter(-1);
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, nullptr);
  first->Release();
}

std::vector<std::string> gLines;
// The text is copied into the list, so it need not outlive the call.
void Capture(int level, const char* text) { gLines.push_back(std::to_string(level) + ":" + text); }

TEST(DiagnosticsTest, SilentByDefaultAndPassesLinesAtOrAboveTheThreshold) {
  gLines.clear();
  Diagnostic(5, "nobody listens");  // no sink: nothing happens
  SetDiagnosticSink(Capture);
  EXPECT_EQ(GetDiagnosticThreshold(), 1);
  Diagnostic(0, "below");
  Diagnostic(1, "at");
  Diagnostic(2, "above");
  SetDiagnosticSink(nullptr);
  EXPECT_EQ(gLines, (std::vector<std::string>{"1:at\n", "2:above\n"}));
}

TEST(DiagnosticsTest, TheThresholdCanBeRaisedAndLongTextsStillEndTheirLine) {
  gLines.clear();
  SetDiagnosticSink(Capture);
  SetDiagnosticThreshold(3);
  Diagnostic(2, "quiet");
  Diagnostic(3, "loud");
  // Restored before the long text, which goes out at level 1 and would be dropped under a
  // threshold of 3.
  SetDiagnosticThreshold(kDefaultDiagnosticThreshold);
  const std::string longText(1000, 'x');
  Diagnostic(1, longText.c_str());
  SetDiagnosticSink(nullptr);
  ASSERT_EQ(gLines.size(), 2u);
  EXPECT_EQ(gLines[0], "3:loud\n");
  const std::string& cut = gLines[1];
  EXPECT_EQ(cut.size(), 2 + kMaxDiagnosticLine - 1);  // "1:" and the line without its terminator
  EXPECT_EQ(cut.back(), '\n');
}

}  // namespace
}  // namespace ZO
