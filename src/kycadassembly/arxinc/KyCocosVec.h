#pragma once

#include <functional>

#include "KyExport.h"

// The renderer's single-precision vectors: plain values of two, three and four
// floats, zero when default-constructed. "Equal" operators compare exactly;
// `equals` and `fuzzyEquals` allow a tolerance. A length below 2e-37 counts as
// zero when normalising. thread: any (values only).
namespace ky_cocos2d
{
class KYCAD_API Vec2
{
public:
    float x;
    float y;

    Vec2() : x(0.0f), y(0.0f) {}
    Vec2(float xx, float yy) : x(xx), y(yy) {}
    // From array[0], array[1].
    explicit Vec2(const float* array);
    // p2 - p1.
    Vec2(const Vec2& p1, const Vec2& p2);

    void set(float xx, float yy);
    void set(const float* array);
    void set(const Vec2& v);
    void set(const Vec2& p1, const Vec2& p2);
    void setPoint(float xx, float yy) { set(xx, yy); }
    void setZero() { set(0.0f, 0.0f); }

    // Every component exactly 0, exactly 1.
    bool isZero() const { return x == 0.0f && y == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f; }

    void add(const Vec2& v);
    static void add(const Vec2& v1, const Vec2& v2, Vec2* dst);
    void subtract(const Vec2& v);
    static void subtract(const Vec2& v1, const Vec2& v2, Vec2* dst);
    void scale(float scalar);
    // Component by component.
    void scale(const Vec2& scale);
    void negate();

    float length() const;
    float lengthSquared() const;
    float distance(const Vec2& v) const;
    float distanceSquared(const Vec2& v) const;
    float dot(const Vec2& v) const;
    static float dot(const Vec2& v1, const Vec2& v2);
    // Unchanged when its squared length is exactly 1 or its length is below
    // 2e-37.
    void normalize();
    Vec2 getNormalized() const;

    // this (1 - alpha) + target alpha.
    Vec2 lerp(const Vec2& target, float alpha) const;
    // Moves towards target by elapsed / (elapsed + response); unchanged unless
    // elapsedTime > 0.
    void smooth(const Vec2& target, float elapsedTime, float responseTime);
    // Each component raised to min, then lowered to max (no reordering).
    void clamp(const Vec2& min, const Vec2& max);
    static void clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst);

    // |x - v.x| < FLT_EPSILON and |y - v.y| < FLT_EPSILON.
    bool equals(const Vec2& v) const;
    // v within [this - variance, this + variance] in each component, bounds
    // included.
    bool fuzzyEquals(const Vec2& v, float variance) const;

    // atan2(y, x).
    float getAngle() const;
    // The signed angle from this to other, after normalising both; 0 when its
    // magnitude is below FLT_EPSILON.
    float getAngle(const Vec2& other) const;
    // atan2(|a x b| + 1e-37, a . b): the unsigned angle, never atan2(0, 0).
    static float angle(const Vec2& v1, const Vec2& v2);

    // x other.y - y other.x.
    float cross(const Vec2& other) const;
    // (-y, x) and (y, -x).
    Vec2 getPerp() const { return Vec2(-y, x); }
    Vec2 getRPerp() const { return Vec2(y, -x); }
    Vec2 getMidpoint(const Vec2& other) const;
    // Each component into the bounds, after ordering each pair of bounds.
    Vec2 getClampPoint(const Vec2& min, const Vec2& max) const;
    // (f(x), f(y)), f(y) called first.
    Vec2 compOp(const std::function<float(float)>& function) const;
    // The complex product this * other; unrotate multiplies by other's
    // conjugate.
    Vec2 rotate(const Vec2& other) const;
    Vec2 unrotate(const Vec2& other) const;
    // The projection of this onto other.
    Vec2 project(const Vec2& other) const;
    // Turns this by angle radians about point, in place.
    void rotate(const Vec2& point, float angle);
    // This turned by angle radians about pivot; this stays.
    Vec2 rotateByAngle(const Vec2& pivot, float angle) const;
    // (cos a, sin a).
    static Vec2 forAngle(float a);

    // Second names of the operations above.
    float getLength() const { return length(); }
    float getLengthSq() const { return lengthSquared(); }
    float getDistance(const Vec2& other) const { return distance(other); }
    float getDistanceSq(const Vec2& other) const { return distanceSquared(other); }
    static Vec2 v2f(float xx, float yy) { return Vec2(xx, yy); }
    static Vec2 __v2f(const Vec2& v) { return v; }
    static Vec2 v2fadd(const Vec2& v0, const Vec2& v1) { return v0 + v1; }
    static Vec2 v2fsub(const Vec2& v0, const Vec2& v1) { return v0 - v1; }
    static Vec2 v2fmult(const Vec2& v, float s) { return v * s; }
    static Vec2 v2fneg(const Vec2& v) { return -v; }
    static Vec2 v2fperp(const Vec2& v) { return v.getPerp(); }
    static Vec2 v2fnormalize(const Vec2& v) { return v.getNormalized(); }
    static float v2fdot(const Vec2& v1, const Vec2& v2) { return dot(v1, v2); }

    // The infinite lines A-B and C-D. Each answers false (or (0, 0)) when A
    // equals B or C equals D exactly. isLineIntersect: false for parallel
    // lines; else true, with A + S (B - A) = C + T (D - C) written where the
    // pointers are not null (no range test).
    static bool isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S = nullptr,
                                float* T = nullptr);
    // Collinear lines.
    static bool isLineOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
    // Parallel lines that are not collinear.
    static bool isLineParallel(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);
    // The meeting point of the lines; (0, 0) when they do not meet in one.
    static Vec2 getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D);

    Vec2 operator+(const Vec2& v) const { return Vec2(x + v.x, y + v.y); }
    Vec2& operator+=(const Vec2& v);
    Vec2 operator-(const Vec2& v) const { return Vec2(x - v.x, y - v.y); }
    Vec2& operator-=(const Vec2& v);
    Vec2 operator-() const { return Vec2(-x, -y); }
    Vec2 operator*(float s) const { return Vec2(x * s, y * s); }
    Vec2& operator*=(float s);
    Vec2 operator/(float s) const { return Vec2(x / s, y / s); }
    // Lexicographic: x decides unless equal, then y.
    bool operator<(const Vec2& v) const;
    bool operator>(const Vec2& v) const;
    bool operator==(const Vec2& v) const { return x == v.x && y == v.y; }
    bool operator!=(const Vec2& v) const { return !(*this == v); }

    static const Vec2 ZERO;
    static const Vec2 ONE;
    static const Vec2 UNIT_X;
    static const Vec2 UNIT_Y;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
    static const Vec2 ANCHOR_TOP_LEFT;
    static const Vec2 ANCHOR_BOTTOM_RIGHT;
    static const Vec2 ANCHOR_TOP_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_RIGHT;
    static const Vec2 ANCHOR_MIDDLE_LEFT;
    static const Vec2 ANCHOR_MIDDLE_TOP;
    static const Vec2 ANCHOR_MIDDLE_BOTTOM;
};

class KYCAD_API Vec3
{
public:
    float x;
    float y;
    float z;

    Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
    Vec3(float xx, float yy, float zz) : x(xx), y(yy), z(zz) {}
    explicit Vec3(const float* array);
    // p2 - p1.
    Vec3(const Vec3& p1, const Vec3& p2);

    // The colour 0xRRGGBB as (r, g, b) / 255.
    static Vec3 fromColor(unsigned int color);

    void set(float xx, float yy, float zz);
    void set(const float* array);
    void set(const Vec3& v);
    void set(const Vec3& p1, const Vec3& p2);
    void setZero() { set(0.0f, 0.0f, 0.0f); }

    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f; }

    void add(const Vec3& v);
    void add(float xx, float yy, float zz);
    static void add(const Vec3& v1, const Vec3& v2, Vec3* dst);
    void subtract(const Vec3& v);
    static void subtract(const Vec3& v1, const Vec3& v2, Vec3* dst);
    void scale(float scalar);
    void negate();

    float length() const;
    float lengthSquared() const;
    float distance(const Vec3& v) const;
    float distanceSquared(const Vec3& v) const;
    float dot(const Vec3& v) const;
    static float dot(const Vec3& v1, const Vec3& v2);
    // this = this x v.
    void cross(const Vec3& v);
    // dst = v1 x v2; dst may be v1 or v2.
    static void cross(const Vec3& v1, const Vec3& v2, Vec3* dst);
    void normalize();
    Vec3 getNormalized() const;
    // atan2(|a x b| + 1e-37, a . b).
    static float angle(const Vec3& v1, const Vec3& v2);

    Vec3 lerp(const Vec3& target, float alpha) const;
    void smooth(const Vec3& target, float elapsedTime, float responseTime);
    void clamp(const Vec3& min, const Vec3& max);
    static void clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst);

    Vec3 operator+(const Vec3& v) const { return Vec3(x + v.x, y + v.y, z + v.z); }
    Vec3& operator+=(const Vec3& v);
    Vec3 operator-(const Vec3& v) const { return Vec3(x - v.x, y - v.y, z - v.z); }
    Vec3& operator-=(const Vec3& v);
    Vec3 operator-() const { return Vec3(-x, -y, -z); }
    Vec3 operator*(float s) const { return Vec3(x * s, y * s, z * s); }
    Vec3& operator*=(float s);
    Vec3 operator/(float s) const { return Vec3(x / s, y / s, z / s); }
    // Component by component: true only when every component of this is
    // strictly less (greater) than v's. Not an ordering.
    bool operator<(const Vec3& v) const;
    bool operator>(const Vec3& v) const;
    bool operator==(const Vec3& v) const { return x == v.x && y == v.y && z == v.z; }
    bool operator!=(const Vec3& v) const { return !(*this == v); }

    static const Vec3 ZERO;
    static const Vec3 ONE;
    static const Vec3 UNIT_X;
    static const Vec3 UNIT_Y;
    static const Vec3 UNIT_Z;
};

class KYCAD_API Vec4
{
public:
    float x;
    float y;
    float z;
    float w;

    Vec4() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    Vec4(float xx, float yy, float zz, float ww) : x(xx), y(yy), z(zz), w(ww) {}
    explicit Vec4(const float* array);
    // p2 - p1.
    Vec4(const Vec4& p1, const Vec4& p2);

    // The colour 0xRRGGBBAA as (r, g, b, a) / 255.
    static Vec4 fromColor(unsigned int color);

    void set(float xx, float yy, float zz, float ww);
    void set(const float* array);
    void set(const Vec4& v);
    void set(const Vec4& p1, const Vec4& p2);
    void setZero() { set(0.0f, 0.0f, 0.0f, 0.0f); }

    bool isZero() const { return x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f; }
    bool isOne() const { return x == 1.0f && y == 1.0f && z == 1.0f && w == 1.0f; }

    void add(const Vec4& v);
    static void add(const Vec4& v1, const Vec4& v2, Vec4* dst);
    void subtract(const Vec4& v);
    static void subtract(const Vec4& v1, const Vec4& v2, Vec4* dst);
    void scale(float scalar);
    void negate();

    float length() const;
    float lengthSquared() const;
    float distance(const Vec4& v) const;
    float distanceSquared(const Vec4& v) const;
    float dot(const Vec4& v) const;
    static float dot(const Vec4& v1, const Vec4& v2);
    void normalize();
    Vec4 getNormalized() const;
    // The angle between two vectors of four components, never atan2(0, 0).
    static float angle(const Vec4& v1, const Vec4& v2);

    void clamp(const Vec4& min, const Vec4& max);
    static void clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst);

    Vec4 operator+(const Vec4& v) const { return Vec4(x + v.x, y + v.y, z + v.z, w + v.w); }
    Vec4& operator+=(const Vec4& v);
    Vec4 operator-(const Vec4& v) const { return Vec4(x - v.x, y - v.y, z - v.z, w - v.w); }
    Vec4& operator-=(const Vec4& v);
    Vec4 operator-() const { return Vec4(-x, -y, -z, -w); }
    Vec4 operator*(float s) const { return Vec4(x * s, y * s, z * s, w * s); }
    Vec4& operator*=(float s);
    Vec4 operator/(float s) const { return Vec4(x / s, y / s, z / s, w / s); }
    // Lexicographic over x, y, z, w.
    bool operator<(const Vec4& v) const;
    bool operator==(const Vec4& v) const { return x == v.x && y == v.y && z == v.z && w == v.w; }
    bool operator!=(const Vec4& v) const { return !(*this == v); }

    static const Vec4 ZERO;
    static const Vec4 ONE;
    static const Vec4 UNIT_X;
    static const Vec4 UNIT_Y;
    static const Vec4 UNIT_Z;
    static const Vec4 UNIT_W;
};
} // namespace ky_cocos2d
