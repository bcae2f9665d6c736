#include "foundation/Diagnostics.h"

#include "foundation/ProcessState.h"

#include <cstring>

namespace ZO {

void Diagnostic(int level, const char* text) {
  const ServiceState& services = processState.services;
  if (level < services.diagnosticThreshold || services.diagnosticSink == nullptr) return;
  // The line is formed in a fixed buffer: reporting a failure must not need memory.
  char line[kMaxDiagnosticLine];
  const size_t length = text == nullptr ? 0 : strnlen(text, kMaxDiagnosticLine - 2);
  std::memcpy(line, text == nullptr ? "" : text, length);
  line[length] = '\n';
  line[length + 1] = '\0';
  services.diagnosticSink(level, line);
}

void SetDiagnosticSink(DiagnosticSink sink) { processState.services.diagnosticSink = sink; }
void SetDiagnosticThreshold(int threshold) { processState.services.diagnosticThreshold = threshold; }
int GetDiagnosticThreshold() { return processState.services.diagnosticThreshold; }

}  // namespace ZO
