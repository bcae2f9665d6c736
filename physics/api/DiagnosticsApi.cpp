// Exported functions of misuse reports: where a checked build says which call was wrong.
#include "api/ZoPhysics.h"
#include "foundation/Diagnostics.h"

using namespace ZO;

namespace {
#if defined(ZO_CHECKED_API)
constexpr int kChecked = 1;
#else
constexpr int kChecked = 0;
#endif
}  // namespace

ZO_API void ZoDiagnostics_SetMisuseCallBack(ZoMisuseCallBack callback, void* userData) { SetMisuseSink(callback, userData); }
ZO_API int ZoDiagnostics_IsChecked(void) { return kChecked; }
