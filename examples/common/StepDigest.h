/* StepDigest: a host-side fingerprint of a world's motion, one line per update, so that two
 * builds (g++ and clang, before and after a change) can be shown to move every body to the
 * same bits. The host registers the bodies it made and, after each update, prints
 *   step 17 3f2a9c0e12b4d871
 * an FNV-1a hash over the bytes of every registered body's frame (rotation rows and position),
 * in registration order. Only the public header is used. */
#ifndef ZO_EXAMPLES_STEP_DIGEST_H
#define ZO_EXAMPLES_STEP_DIGEST_H

#include <ZoPhysics.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

typedef struct StepDigest {
  ZoDynamicObject** bodies;
  int count;
  int capacity;
  int enabled; /* 0: Add and Print do nothing */
} StepDigest;

/* Turned on when one of the program's arguments is "--hashes". */
static inline void StepDigestInit(StepDigest* digest, ZoDynamicObject** storage, int capacity, int argc,
                                  char** argv) {
  int i;
  digest->bodies = storage;
  digest->count = 0;
  digest->capacity = capacity;
  digest->enabled = 0;
  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--hashes") == 0) digest->enabled = 1;
  }
}

static inline void StepDigestAdd(StepDigest* digest, ZoDynamicObject* body) {
  if (digest->enabled && digest->count < digest->capacity) digest->bodies[digest->count++] = body;
}

static inline uint64_t StepDigestBytes(uint64_t hash, const void* data, size_t size) {
  const unsigned char* bytes = (const unsigned char*)data;
  size_t i;
  for (i = 0; i < size; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

static inline void StepDigestPrint(const StepDigest* digest, int step) {
  uint64_t hash = 14695981039346656037ull;
  int i, row;
  if (!digest->enabled) return;
  for (i = 0; i < digest->count; ++i) {
    const ZoFrame* frame = ZoDynamicObject_GetFrame(digest->bodies[i]);
    for (row = 0; row < 3; ++row) hash = StepDigestBytes(hash, &frame->rotation.row[row], 3 * sizeof(float));
    hash = StepDigestBytes(hash, &frame->position, 3 * sizeof(float));
  }
  printf("step %d %016llx\n", step, (unsigned long long)hash);
}

#endif /* ZO_EXAMPLES_STEP_DIGEST_H */
