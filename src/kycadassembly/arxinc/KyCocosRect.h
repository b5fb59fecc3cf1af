#pragma once

#include "KyCocosVec.h"
#include "KyExport.h"

namespace ky_cocos2d
{
// A width and a height, zero by default.
class KYCAD_API Size
{
public:
    float width;
    float height;

    Size() : width(0.0f), height(0.0f) {}
    Size(float w, float h) : width(w), height(h) {}
};

// The axis-aligned rectangle from origin to origin + size; all zero by
// default. Its edges belong to it. A plain value. thread: any.
class KYCAD_API Rect
{
public:
    Vec2 origin;
    Size size;

    Rect() = default;
    Rect(float x, float y, float width, float height);
    Rect(const Vec2& pos, const Size& dimension);

    void setRect(float x, float y, float width, float height);

    // x, x + width / 2, x + width; likewise in y.
    float getMinX() const { return origin.x; }
    float getMidX() const { return origin.x + size.width * 0.5f; }
    float getMaxX() const { return origin.x + size.width; }
    float getMinY() const { return origin.y; }
    float getMidY() const { return origin.y + size.height * 0.5f; }
    float getMaxY() const { return origin.y + size.height; }

    // Origins pass Vec2::equals, sizes differ by less than FLT_EPSILON.
    bool equals(const Rect& rect) const;
    // Edges included.
    bool containsPoint(const Vec2& point) const;
    // Touching edges count as intersecting.
    bool intersectsRect(const Rect& rect) const;
    bool intersectsCircle(const Vec2& center, float radius) const;

    static const Rect ZERO;
};
} // namespace ky_cocos2d
