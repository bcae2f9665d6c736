#include "foundation/Diagnostics.h"

namespace ZO {

namespace {
DiagnosticSink gSink = nullptr;
int gThreshold = kDefaultDiagnosticThreshold;
}  // namespace

void Diagnostic(int level, const char* text) {
  if (level >= gThreshold && gSink != nullptr) gSink(level, text);
}

void SetDiagnosticSink(DiagnosticSink sink) { gSink = sink; }
void SetDiagnosticThreshold(int threshold) { gThreshold = threshold; }
int GetDiagnosticThreshold() { return gThreshold; }

}  // namespace ZO
