// Diagnostics: lines at or above the threshold go to the sink, which is empty (silent) until
// someone installs one.
#pragma once

namespace ZO {

using DiagnosticSink = void (*)(int level, const char* text);

constexpr int kDefaultDiagnosticThreshold = 1;

void Diagnostic(int level, const char* text);
void SetDiagnosticSink(DiagnosticSink sink);
void SetDiagnosticThreshold(int threshold);
int GetDiagnosticThreshold();

}  // namespace ZO
