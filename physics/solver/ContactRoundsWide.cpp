// The round kernels 8 and 16 lanes wide (ContactRounds.h), compiled for AVX2 and AVX-512 and
// run only where the processor has them.
#if defined(__x86_64__)

#include "solver/ContactRounds.h"

#include "bodies/DynamicObject.h"
#include "contacts/Collision.h"
#include "solver/ContactKernelRules.h"
#include "solver/ContactKernels.h"
#include "solver/SolverRecords.h"
#include "solver/VectorLanes.h"

#include <immintrin.h>

namespace ZO {

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace lanes8 {
#define ZO_ROUND_LANES 8
#include "solver/ContactRoundKernels.inc"
#undef ZO_ROUND_LANES
}  // namespace lanes8
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif
namespace lanes16 {
#define ZO_ROUND_LANES 16
#include "solver/ContactRoundKernels.inc"
#undef ZO_ROUND_LANES
}  // namespace lanes16
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

}  // namespace ZO

#endif
