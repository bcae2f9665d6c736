// The engine's one debug check: active in Debug and sanitizer builds, compiled out in Release.
#pragma once

#if defined(ZO_DEBUG_CHECKS)
#include <cstdio>
#include <cstdlib>
#define ZO_ASSERT(condition)                                                                  \
  do {                                                                                        \
    if (!(condition)) {                                                                       \
      std::fprintf(stderr, "%s:%d: invariant broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                           \
    }                                                                                         \
  } while (0)
#else
#define ZO_ASSERT(condition) ((void)0)
#endif
