// ShapeDescription: a collision object written into a recording as the shape record of
// RecordingFormat.h, from the shape's own data.
#pragma once

namespace ZO {

class CollisionObject;
class RecordingBuffer;

void DescribeShape(const CollisionObject& shape, RecordingBuffer& out);

}  // namespace ZO
