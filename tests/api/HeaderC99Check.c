/* The public header compiled as strict C99, the way a C host sees it. The layouts are checked
 * here from the C side (C99 has no static assertions: a negative array size fails the build)
 * and reported to the C++ test, which compares them with the engine's own. */
#include "ZoPhysics.h"

#include <stddef.h>

#define ZO_C_CHECK(name, condition) typedef char name[(condition) ? 1 : -1]

ZO_C_CHECK(vec3_is_four_floats, sizeof(ZoVec3) == 16);
ZO_C_CHECK(mat33_is_three_rows, sizeof(ZoMat33) == 48);
ZO_C_CHECK(frame_is_rotation_then_position, sizeof(ZoFrame) == 64 && offsetof(ZoFrame, position) == 48);
ZO_C_CHECK(aabb_is_centre_then_half_extent, sizeof(ZoAABB) == 32 && offsetof(ZoAABB, halfExtent) == 16);
ZO_C_CHECK(int_is_32_bits, sizeof(int) == 4);
ZO_C_CHECK(collision_is_160_bytes, sizeof(ZoCollision) == 160);

/* C99 has no alignment operator: a record placed after one char starts at its alignment. */
struct ZoCollisionAfterAChar { char c; ZoCollision record; };

size_t ZoHostLayoutFromC(int which);

/* 0: ZoVec3, 1: ZoMat33, 2: ZoFrame, 3: ZoFrame.position, 4: ZoAABB, 5: ZoAABB.halfExtent,
 * 6: ZoVec3.w, 7: ZoCollision, 8: alignment of ZoCollision */
size_t ZoHostLayoutFromC(int which) {
  switch (which) {
    case 0: return sizeof(ZoVec3);
    case 1: return sizeof(ZoMat33);
    case 2: return sizeof(ZoFrame);
    case 3: return offsetof(ZoFrame, position);
    case 4: return sizeof(ZoAABB);
    case 5: return offsetof(ZoAABB, halfExtent);
    case 6: return offsetof(ZoVec3, w);
    case 7: return sizeof(ZoCollision);
    case 8: return offsetof(struct ZoCollisionAfterAChar, record);
    default: return 0;
  }
}
