// Diagnostics: a text at or above the threshold becomes a line (the text and a line feed)
// that goes to the sink. No sink is installed by the library, so it is silent until a host
// tool or a test installs one.
#pragma once

#include <cstddef>

namespace ZO {

// Receives each line that passes the threshold, line feed included.
using DiagnosticSink = void (*)(int level, const char* line);

constexpr int kDefaultDiagnosticThreshold = 1;
// Longest line handed to the sink, line feed included; longer texts are cut to fit.
constexpr size_t kMaxDiagnosticLine = 256;

void Diagnostic(int level, const char* text);
void SetDiagnosticSink(DiagnosticSink sink);
void SetDiagnosticThreshold(int threshold);
int GetDiagnosticThreshold();

}  // namespace ZO
