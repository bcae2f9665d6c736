// Diagnostics: a text at or above the threshold becomes a line (the text and a line feed)
// that goes to the sink. No sink is installed by the library, so it is silent until a host
// tool or a test installs one.
//
// Misuse reports are apart from those lines: in a checked build an export that finds one of its
// arguments unusable reports its own name and the fault, to the host's misuse sink or, without
// one, as one line on stderr, since a host that has not asked to hear of its mistakes would
// otherwise never learn why a call did nothing.
#pragma once

#include <cstddef>

namespace ZO {

// Receives each line that passes the threshold, line feed included.
using DiagnosticSink = void (*)(int level, const char* line);

constexpr int kDefaultDiagnosticThreshold = 1;
// Longest line handed to the sink, line feed included; longer texts are cut to fit.
constexpr size_t kMaxDiagnosticLine = 256;

// Receives the name of the misused export and what is wrong, with the value given with the sink.
using MisuseSink = void (*)(const char* function, const char* fault, void* userData);

void Diagnostic(int level, const char* text);
void SetDiagnosticSink(DiagnosticSink sink);
void SetDiagnosticThreshold(int threshold);
int GetDiagnosticThreshold();

// Hands the report to the misuse sink, or writes "ZoPhysics: function: fault" on stderr.
void ReportMisuse(const char* function, const char* fault);
// Null goes back to the line on stderr.
void SetMisuseSink(MisuseSink sink, void* userData);

}  // namespace ZO
