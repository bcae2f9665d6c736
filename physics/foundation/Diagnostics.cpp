/*
 * Turns texts that pass the level threshold into lines for one sink, and routes misuse reports to
 * another with no threshold applied; both sinks are read from processState on each call.
 */
#include "foundation/Diagnostics.h"

#include "foundation/ProcessState.h"

#include <cstdio>
#include <cstring>

namespace ZO {

void Diagnostic(int level, const char* text) {
  const ServiceState& services = processState.services;
  if (level < services.diagnosticThreshold || services.diagnosticSink == nullptr) return;
  // The line is formed in a fixed buffer: reporting a failure must not need memory.
  char line[kMaxDiagnosticLine];
  // Two bytes are held back for the line feed and the terminator, so at most 254 characters are
  // kept; a null text yields a bare line feed.
  const size_t length = text == nullptr ? 0 : strnlen(text, kMaxDiagnosticLine - 2);
  std::memcpy(line, text == nullptr ? "" : text, length);
  line[length] = '\n';
  line[length + 1] = '\0';
  // The buffer dies on return, so a sink that keeps the line must copy it.
  services.diagnosticSink(level, line);
}

void SetDiagnosticSink(DiagnosticSink sink) { processState.services.diagnosticSink = sink; }
void SetDiagnosticThreshold(int threshold) { processState.services.diagnosticThreshold = threshold; }
int GetDiagnosticThreshold() { return processState.services.diagnosticThreshold; }

void ReportMisuse(const char* function, const char* fault) {
  const ServiceState& services = processState.services;
  if (services.misuseSink != nullptr) {
    services.misuseSink(function, fault, services.misuseUserData);
    return;
  }
  std::fprintf(stderr, "ZoPhysics: %s: %s\n", function, fault);
}

void SetMisuseSink(MisuseSink sink, void* userData) {
  processState.services.misuseSink = sink;
  processState.services.misuseUserData = userData;
}

}  // namespace ZO
