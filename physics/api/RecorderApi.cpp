// Exported functions of the recorder: a world written to a file for the replay viewer.
#include "api/ApiSupport.h"
#include "api/ExportChecks.h"
#include "api/PhysicsHandle.h"
#include "world/Recorder.h"

using namespace ZO;

namespace {
// Forwards each exported call to the engine's Recorder by casting the handle, which is the
// Recorder's own address with no wrapper around it. Start yields the handle, RecordStep and
// GetNumSteps use it, and Stop frees it, so it must not be used afterwards.
Recorder* ToRecorder(ZoRecorder* recorder) { return reinterpret_cast<Recorder*>(recorder); }
ZoRecorder* ToHost(Recorder* recorder) { return reinterpret_cast<ZoRecorder*>(recorder); }
}  // namespace

// A failed start stays null through the cast, so it looks the same as a refused call.
ZO_API ZoRecorder* ZoRecorder_Start(ZoPhysics* physics, const char* fileName, unsigned int options) { ZO_CHECK_OR(nullptr, ZO_WORLD(physics), ZO_PRESENT(fileName)); return ToHost(Recorder::Start(*ToPhysics(physics), fileName, options)); }
ZO_API int ZoRecorder_RecordStep(ZoRecorder* recorder, float dt) { ZO_CHECK_OR(0, ZO_RECORDER(recorder), ZO_FINITE(dt)); return ZoResult(ToRecorder(recorder)->RecordStep(dt)); }
ZO_API int ZoRecorder_GetNumSteps(ZoRecorder* recorder) { ZO_CHECK_OR(0, ZO_RECORDER(recorder)); return ToRecorder(recorder)->GetNumSteps(); }
ZO_API int ZoRecorder_Stop(ZoRecorder* recorder) { ZO_CHECK_OR(0, ZO_RECORDER(recorder)); return ZoResult(Recorder::Stop(ToRecorder(recorder))); }
