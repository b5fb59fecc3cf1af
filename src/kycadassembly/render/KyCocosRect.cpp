/*
 * Axis-aligned rectangles stored as an origin point and a size. They offer an absolute-epsilon
 * equality test and overlap tests against points, other rectangles and circles, all of which count
 * touching edges as inside.
 */
#include "KyCocosRect.h"

#include <cfloat>
#include <cmath>

namespace ky_cocos2d
{
const Rect Rect::ZERO;

Rect::Rect(float x, float y, float width, float height) : origin(x, y), size(width, height) {}

Rect::Rect(const Vec2& pos, const Size& dimension) : origin(pos), size(dimension) {}

void Rect::setRect(float x, float y, float width, float height)
{
    origin.set(x, y);
    size = Size(width, height);
}

bool Rect::equals(const Rect& rect) const
{
    // The size compares within an absolute FLT_EPSILON, and the origin uses Vec2::equals.
    return origin.equals(rect.origin) && std::fabs(size.width - rect.size.width) < FLT_EPSILON &&
           std::fabs(size.height - rect.size.height) < FLT_EPSILON;
}

bool Rect::containsPoint(const Vec2& point) const
{
    return getMinX() <= point.x && point.x <= getMaxX() && getMinY() <= point.y && point.y <= getMaxY();
}

bool Rect::intersectsRect(const Rect& rect) const
{
    // Overlap fails only when one rectangle lies strictly beyond the other on some side, so shared
    // edges count.
    return !(rect.getMinX() > getMaxX() || getMinX() > rect.getMaxX() || rect.getMinY() > getMaxY() ||
             getMinY() > rect.getMaxY());
}

// Worked example for a rect at (0, 0) of size 2 by 2 and a centre at (4, 4): dx and dy are both 3
// and the corner offsets are both 2, so a radius of 3 gives 9 >= 8, which is true, and a radius of
// 2.5 gives 6.25, which is false.
bool Rect::intersectsCircle(const Vec2& center, float radius) const
{
    const float halfWidth = size.width / 2.0f;
    const float halfHeight = size.height / 2.0f;
    const float dx = std::fabs(center.x - (origin.x + halfWidth));
    const float dy = std::fabs(center.y - (origin.y + halfHeight));
    if (dx > halfWidth + radius || dy > halfHeight + radius)
        return false;
    // The centre lies within the rectangle's band on one axis, and the first test has already
    // ruled out the other axis, so the shapes overlap.
    if (dx <= halfWidth || dy <= halfHeight)
        return true;
    const float cornerX = dx - halfWidth;
    const float cornerY = dy - halfHeight;
    return radius * radius >= cornerX * cornerX + cornerY * cornerY;
}
} // namespace ky_cocos2d
