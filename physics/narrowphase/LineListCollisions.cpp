#include "narrowphase/LineListCollisions.h"

#include "shapes/CollisionObjectConvex.h"
#include "shapes/CollisionObjectLineList.h"

namespace ZO {

int CollideLineListConvex(const Frame& frame0, const Frame& frame1, PairContext& context) {
  static_cast<void>(frame1);  // segments only ever meet the solid at the start pose
  const CollisionObjectLineList& lines = *static_cast<const CollisionObjectLineList*>(context.objectA);
  const ConvexHull* hull = static_cast<const CollisionObjectConvex*>(context.objectB)->hull;
  if (hull == nullptr) return 0;
  const int32_t faceCount = hull->GetFaceCount();
  int result = 0;
  for (int32_t j = 0; j < lines.GetNumLines(); ++j) {
    const Vec3 start = TransformPoint(lines.lines[j].start, frame0);
    const Vec3 end = TransformPoint(lines.lines[j].end, frame0);
    for (int32_t f = 0; f < faceCount; ++f) {
      float fraction;
      Vec3 entry;
      if (!hull->SegmentEntersFace(f, start, end, fraction, entry)) continue;
      // the line's normal points into the solid, from the line list towards the convex
      result = ReportLineContact(context, fraction, entry, -hull->GetFace(f).normal, static_cast<uint32_t>(j));
      if (AsksToStop(result)) return result;
    }
  }
  return result;
}

}  // namespace ZO
