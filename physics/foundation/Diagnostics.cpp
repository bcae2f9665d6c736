#include "foundation/Diagnostics.h"

#include <cstring>

namespace ZO {

namespace {
DiagnosticSink gSink = nullptr;
int gThreshold = kDefaultDiagnosticThreshold;
}  // namespace

void Diagnostic(int level, const char* text) {
  if (level < gThreshold || gSink == nullptr) return;
  // The line is formed in a fixed buffer: reporting a failure must not need memory.
  char line[kMaxDiagnosticLine];
  const size_t length = text == nullptr ? 0 : strnlen(text, kMaxDiagnosticLine - 2);
  std::memcpy(line, text == nullptr ? "" : text, length);
  line[length] = '\n';
  line[length + 1] = '\0';
  gSink(level, line);
}

void SetDiagnosticSink(DiagnosticSink sink) { gSink = sink; }
void SetDiagnosticThreshold(int threshold) { gThreshold = threshold; }
int GetDiagnosticThreshold() { return gThreshold; }

}  // namespace ZO
