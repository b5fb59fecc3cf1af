// The renderer's single-precision vectors (Vec2, Vec3 and Vec4 of
// ky_cocos2d, declared in arxinc/KyCocosVec.h): arithmetic, lengths and
// normalising, angles, clamping, the named constants and the 2-D segment
// tests (isLineIntersect, isLineOverlap, isLineParallel, getIntersectPoint),
// which share one set of line terms. Matrices are in KyCocosMat4.cpp,
// rectangles in KyCocosRect.cpp, colours in KyCocosColor.cpp, and the
// tolerances all three vector types use in KyCocosMath.h.
// Invariants: values only, no state, any thread. Normalising leaves a vector
// of squared length exactly 1, or of length below KyCocosMath::kTolerance,
// as it is; clamping raises to the low bound before lowering to the high
// one. The segment tests compare exactly against 0 and answer false (ZERO
// for getIntersectPoint) when either segment is a single point.
#include "KyCocosVec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "render/KyCocosMath.h"

namespace ky_cocos2d
{
namespace
{
// The terms of the line tests of the segments A-B and C-D: A + S (B - A) meets
// C + T (D - C) with S = sNum / denom, T = tNum / denom.
struct LineTerms
{
    // The 2-D cross product of B - A and D - C; it is 0 when the two lines are parallel or the
    // same line.
    float denom;
    // Also 0 when C lies on line A-B, which separates the same line from parallel lines when denom
    // is 0.
    float sNum;
    float tNum;
};

// Worked example: with A (0,0), B (2,0), C (1,-1) and D (1,1), denom is 4, sNum is 2 and tNum is
// 2, so S and T are both 0.5 and the segments meet at (1,0).
LineTerms lineTerms(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    const float bax = B.x - A.x;
    const float bay = B.y - A.y;
    const float dcx = D.x - C.x;
    const float dcy = D.y - C.y;
    const float acx = A.x - C.x;
    const float acy = A.y - C.y;
    return {bax * dcy - bay * dcx, acy * dcx - acx * dcy, acy * bax - acx * bay};
}

// Either segment is a single point.
bool degenerate(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    // Checked first by all four segment tests, so a zero-length segment never reaches the division
    // by denom.
    return A == B || C == D;
}
} // namespace

// ---- Vec2 ----

const Vec2 Vec2::ZERO(0.0f, 0.0f);
const Vec2 Vec2::ONE(1.0f, 1.0f);
const Vec2 Vec2::UNIT_X(1.0f, 0.0f);
const Vec2 Vec2::UNIT_Y(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE(0.5f, 0.5f);
const Vec2 Vec2::ANCHOR_BOTTOM_LEFT(0.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_LEFT(0.0f, 1.0f);
const Vec2 Vec2::ANCHOR_BOTTOM_RIGHT(1.0f, 0.0f);
const Vec2 Vec2::ANCHOR_TOP_RIGHT(1.0f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_RIGHT(1.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_LEFT(0.0f, 0.5f);
const Vec2 Vec2::ANCHOR_MIDDLE_TOP(0.5f, 1.0f);
const Vec2 Vec2::ANCHOR_MIDDLE_BOTTOM(0.5f, 0.0f);

// Reads array[0] and array[1], so the array must hold at least two floats.
Vec2::Vec2(const float* array) : x(array[0]), y(array[1]) {}

// The vector from p1 to p2, not their sum.
Vec2::Vec2(const Vec2& p1, const Vec2& p2) : x(p2.x - p1.x), y(p2.y - p1.y) {}

void Vec2::set(float xx, float yy)
{
    x = xx;
    y = yy;
}

void Vec2::set(const float* array)
{
    set(array[0], array[1]);
}

void Vec2::set(const Vec2& v)
{
    set(v.x, v.y);
}

void Vec2::set(const Vec2& p1, const Vec2& p2)
{
    set(p2.x - p1.x, p2.y - p1.y);
}

void Vec2::add(const Vec2& v)
{
    x += v.x;
    y += v.y;
}

void Vec2::add(const Vec2& v1, const Vec2& v2, Vec2* dst)
{
    dst->set(v1.x + v2.x, v1.y + v2.y);
}

void Vec2::subtract(const Vec2& v)
{
    x -= v.x;
    y -= v.y;
}

void Vec2::subtract(const Vec2& v1, const Vec2& v2, Vec2* dst)
{
    dst->set(v1.x - v2.x, v1.y - v2.y);
}

void Vec2::scale(float scalar)
{
    x *= scalar;
    y *= scalar;
}

void Vec2::scale(const Vec2& scale)
{
    x *= scale.x;
    y *= scale.y;
}

void Vec2::negate()
{
    x = -x;
    y = -y;
}

float Vec2::length() const
{
    return std::sqrt(lengthSquared());
}

float Vec2::lengthSquared() const
{
    return x * x + y * y;
}

float Vec2::distance(const Vec2& v) const
{
    return std::sqrt(distanceSquared(v));
}

float Vec2::distanceSquared(const Vec2& v) const
{
    const float dx = v.x - x;
    const float dy = v.y - y;
    return dx * dx + dy * dy;
}

float Vec2::dot(const Vec2& v) const
{
    return x * v.x + y * v.y;
}

float Vec2::dot(const Vec2& v1, const Vec2& v2)
{
    return v1.dot(v2);
}

// A factor of 0 means leave the vector alone. For (3, 4) the squared length is 25 and the factor
// is 0.2, which gives (0.6, 0.8).
void Vec2::normalize()
{
    const float factor = KyCocosMath::normalizingFactor(lengthSquared());
    if (factor != 0.0f)
        scale(factor);
}

Vec2 Vec2::getNormalized() const
{
    Vec2 v(*this);
    v.normalize();
    return v;
}

// Alpha is not clamped: 0 returns this, 1 returns target, and values outside 0..1 extrapolate.
Vec2 Vec2::lerp(const Vec2& target, float alpha) const
{
    return *this * (1.0f - alpha) + target * alpha;
}

// Moves the fraction elapsed / (elapsed + response) of the way to the target: elapsed 1 with
// response 3 covers a quarter, and a response of 0 snaps straight to the target.
void Vec2::smooth(const Vec2& target, float elapsedTime, float responseTime)
{
    if (elapsedTime > 0.0f)
        *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

// For each component, a low bound above the high bound gives the high bound: 3 with low 5 and high
// 1 is raised to 5 and then lowered to 1.
void Vec2::clamp(const Vec2& min, const Vec2& max)
{
    x = KyCocosMath::clampComponent(x, min.x, max.x);
    y = KyCocosMath::clampComponent(y, min.y, max.y);
}

// Copies first and then clamps in place, so v and dst may be the same object.
void Vec2::clamp(const Vec2& v, const Vec2& min, const Vec2& max, Vec2* dst)
{
    *dst = v;
    dst->clamp(min, max);
}

bool Vec2::equals(const Vec2& v) const
{
    // The tolerance is absolute, not scaled, so at a coordinate of 1000, where floats are about
    // 6e-5 apart, only equal values pass.
    return std::fabs(x - v.x) < FLT_EPSILON && std::fabs(y - v.y) < FLT_EPSILON;
}

bool Vec2::fuzzyEquals(const Vec2& v, float variance) const
{
    // The bounds are inclusive, so a difference of exactly the variance still counts as equal.
    return x - variance <= v.x && v.x <= x + variance && y - variance <= v.y && v.y <= y + variance;
}

float Vec2::getAngle() const
{
    return std::atan2(y, x);
}

// A signed angle in radians, positive when other lies counter-clockwise of this, computed on the
// normalised vectors; results within FLT_EPSILON of 0 are returned as exactly 0.
float Vec2::getAngle(const Vec2& other) const
{
    const Vec2 a = getNormalized();
    const Vec2 b = other.getNormalized();
    const float angle = std::atan2(a.x * b.y - a.y * b.x, a.dot(b));
    if (std::fabs(angle) < FLT_EPSILON)
        return 0.0f;
    return angle;
}

// An unsigned angle from 0 to π. Because of the bias, a zero vector gives atan2(1e-37, 0), which
// is π/2.
float Vec2::angle(const Vec2& v1, const Vec2& v2)
{
    const float across = v1.x * v2.y - v2.x * v1.y;
    return std::atan2(std::fabs(across) + KyCocosMath::kAngleBias, dot(v1, v2));
}

float Vec2::cross(const Vec2& other) const
{
    return x * other.y - y * other.x;
}

Vec2 Vec2::getMidpoint(const Vec2& other) const
{
    return (*this + other) * 0.5f;
}

// Sorts each axis's bounds first, so a swapped pair works: x of 7 with min.x 5 and max.x 1 is
// clamped to 5.
Vec2 Vec2::getClampPoint(const Vec2& min, const Vec2& max) const
{
    const float lowX = std::min(min.x, max.x);
    const float highX = std::max(min.x, max.x);
    const float lowY = std::min(min.y, max.y);
    const float highY = std::max(min.y, max.y);
    return Vec2(KyCocosMath::clampComponent(x, lowX, highX), KyCocosMath::clampComponent(y, lowY, highY));
}

// y is passed to the function before x, which matters only if the function keeps state between
// calls.
Vec2 Vec2::compOp(const std::function<float(float)>& function) const
{
    const float yy = function(y);
    const float xx = function(x);
    return Vec2(xx, yy);
}

// Complex multiplication: rotating (1, 0) by (0, 1) gives (0, 1), a quarter turn
// counter-clockwise; the length of other also scales the result.
Vec2 Vec2::rotate(const Vec2& other) const
{
    return Vec2(x * other.x - y * other.y, x * other.y + y * other.x);
}

// Multiplies by the conjugate of other, so it undoes rotate when other has unit length.
Vec2 Vec2::unrotate(const Vec2& other) const
{
    return Vec2(x * other.x + y * other.y, y * other.x - x * other.y);
}

// Projects this onto the line of other; the scale factor is the dot product over the squared
// length of other.
Vec2 Vec2::project(const Vec2& other) const
{
    return other * (dot(other) / other.dot(other));
}

// The angle is in radians and the turn runs counter-clockwise about point: (1, 0) about the origin
// by π/2 ends at about (0, 1).
void Vec2::rotate(const Vec2& point, float angle)
{
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    // A shortcut for rotation about the origin that skips the translate and untranslate steps.
    if (point.isZero()) {
        set(x * c - y * s, x * s + y * c);
        return;
    }
    const float dx = x - point.x;
    const float dy = y - point.y;
    set(dx * c - dy * s + point.x, dy * c + dx * s + point.y);
}

Vec2 Vec2::rotateByAngle(const Vec2& pivot, float angle) const
{
    Vec2 turned(*this);
    turned.rotate(pivot, angle);
    return turned;
}

Vec2 Vec2::forAngle(float a)
{
    return Vec2(std::cos(a), std::sin(a));
}

// True whenever the infinite lines cross; S and T in 0..1 mean the crossing lies on both segments,
// which callers must check. Null S or T pointers are skipped, and both are written only when the
// result is true.
bool Vec2::isLineIntersect(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D, float* S, float* T)
{
    if (degenerate(A, B, C, D))
        return false;
    const LineTerms terms = lineTerms(A, B, C, D);
    // The exact zero test means lines that are only nearly parallel still report a crossing, with
    // very large S and T.
    if (terms.denom == 0.0f)
        return false;
    if (S)
        *S = terms.sNum / terms.denom;
    if (T)
        *T = terms.tNum / terms.denom;
    return true;
}

bool Vec2::isLineOverlap(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    if (degenerate(A, B, C, D))
        return false;
    const LineTerms terms = lineTerms(A, B, C, D);
    // The same line: parallel, with C on line A-B, which sets both numerators to 0.
    return terms.denom == 0.0f && (terms.sNum == 0.0f || terms.tNum == 0.0f);
}

bool Vec2::isLineParallel(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    if (degenerate(A, B, C, D))
        return false;
    const LineTerms terms = lineTerms(A, B, C, D);
    // Parallel but apart: denom is 0 and C lies off line A-B.
    return terms.denom == 0.0f && terms.sNum != 0.0f && terms.tNum != 0.0f;
}

Vec2 Vec2::getIntersectPoint(const Vec2& A, const Vec2& B, const Vec2& C, const Vec2& D)
{
    if (degenerate(A, B, C, D))
        return ZERO;
    const LineTerms terms = lineTerms(A, B, C, D);
    if (terms.denom == 0.0f)
        return ZERO;
    // With the terms from the lineTerms example this returns (1, 0). The point lies on the
    // infinite lines, even when it falls outside the segments.
    return A + (B - A) * (terms.sNum / terms.denom);
}

Vec2& Vec2::operator+=(const Vec2& v)
{
    add(v);
    return *this;
}

Vec2& Vec2::operator-=(const Vec2& v)
{
    subtract(v);
    return *this;
}

Vec2& Vec2::operator*=(float s)
{
    scale(s);
    return *this;
}

bool Vec2::operator<(const Vec2& v) const
{
    // Ordered by x first, then by y.
    if (x != v.x)
        return x < v.x;
    return y < v.y;
}

bool Vec2::operator>(const Vec2& v) const
{
    if (x != v.x)
        return x > v.x;
    return y > v.y;
}

// ---- Vec3 ----

const Vec3 Vec3::ZERO(0.0f, 0.0f, 0.0f);
const Vec3 Vec3::ONE(1.0f, 1.0f, 1.0f);
const Vec3 Vec3::UNIT_X(1.0f, 0.0f, 0.0f);
const Vec3 Vec3::UNIT_Y(0.0f, 1.0f, 0.0f);
const Vec3 Vec3::UNIT_Z(0.0f, 0.0f, 1.0f);

Vec3::Vec3(const float* array) : x(array[0]), y(array[1]), z(array[2]) {}

Vec3::Vec3(const Vec3& p1, const Vec3& p2) : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z) {}

// Bits 16 to 23 go to x, 8 to 15 to y and 0 to 7 to z, and higher bits are ignored: 0xFF8000 gives
// (1, 128/255, 0).
Vec3 Vec3::fromColor(unsigned int color)
{
    return Vec3(float((color >> 16) & 0xff) / 255.0f, float((color >> 8) & 0xff) / 255.0f,
                float(color & 0xff) / 255.0f);
}

void Vec3::set(float xx, float yy, float zz)
{
    x = xx;
    y = yy;
    z = zz;
}

void Vec3::set(const float* array)
{
    set(array[0], array[1], array[2]);
}

void Vec3::set(const Vec3& v)
{
    set(v.x, v.y, v.z);
}

void Vec3::set(const Vec3& p1, const Vec3& p2)
{
    set(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z);
}

void Vec3::add(const Vec3& v)
{
    add(v.x, v.y, v.z);
}

void Vec3::add(float xx, float yy, float zz)
{
    x += xx;
    y += yy;
    z += zz;
}

void Vec3::add(const Vec3& v1, const Vec3& v2, Vec3* dst)
{
    dst->set(v1.x + v2.x, v1.y + v2.y, v1.z + v2.z);
}

void Vec3::subtract(const Vec3& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
}

void Vec3::subtract(const Vec3& v1, const Vec3& v2, Vec3* dst)
{
    dst->set(v1.x - v2.x, v1.y - v2.y, v1.z - v2.z);
}

void Vec3::scale(float scalar)
{
    x *= scalar;
    y *= scalar;
    z *= scalar;
}

void Vec3::negate()
{
    x = -x;
    y = -y;
    z = -z;
}

float Vec3::length() const
{
    return std::sqrt(lengthSquared());
}

float Vec3::lengthSquared() const
{
    return x * x + y * y + z * z;
}

float Vec3::distance(const Vec3& v) const
{
    return std::sqrt(distanceSquared(v));
}

float Vec3::distanceSquared(const Vec3& v) const
{
    const float dx = v.x - x;
    const float dy = v.y - y;
    const float dz = v.z - z;
    return dx * dx + dy * dy + dz * dz;
}

float Vec3::dot(const Vec3& v) const
{
    return x * v.x + y * v.y + z * v.z;
}

float Vec3::dot(const Vec3& v1, const Vec3& v2)
{
    return v1.dot(v2);
}

void Vec3::cross(const Vec3& v)
{
    cross(*this, v, this);
}

// Right-handed: UNIT_X crossed with UNIT_Y gives UNIT_Z.
void Vec3::cross(const Vec3& v1, const Vec3& v2, Vec3* dst)
{
    // Read every operand before writing: dst may be either of them.
    const float xx = v1.y * v2.z - v1.z * v2.y;
    const float yy = v1.z * v2.x - v1.x * v2.z;
    const float zz = v1.x * v2.y - v1.y * v2.x;
    dst->set(xx, yy, zz);
}

void Vec3::normalize()
{
    const float factor = KyCocosMath::normalizingFactor(lengthSquared());
    if (factor != 0.0f)
        scale(factor);
}

Vec3 Vec3::getNormalized() const
{
    Vec3 v(*this);
    v.normalize();
    return v;
}

// An unsigned angle from 0 to π, taken from the length of the cross product against the dot
// product; a zero vector gives π/2 through the bias.
float Vec3::angle(const Vec3& v1, const Vec3& v2)
{
    Vec3 across;
    cross(v1, v2, &across);
    return std::atan2(across.length() + KyCocosMath::kAngleBias, dot(v1, v2));
}

Vec3 Vec3::lerp(const Vec3& target, float alpha) const
{
    return *this * (1.0f - alpha) + target * alpha;
}

void Vec3::smooth(const Vec3& target, float elapsedTime, float responseTime)
{
    if (elapsedTime > 0.0f)
        *this += (target - *this) * (elapsedTime / (elapsedTime + responseTime));
}

void Vec3::clamp(const Vec3& min, const Vec3& max)
{
    x = KyCocosMath::clampComponent(x, min.x, max.x);
    y = KyCocosMath::clampComponent(y, min.y, max.y);
    z = KyCocosMath::clampComponent(z, min.z, max.z);
}

void Vec3::clamp(const Vec3& v, const Vec3& min, const Vec3& max, Vec3* dst)
{
    *dst = v;
    dst->clamp(min, max);
}

Vec3& Vec3::operator+=(const Vec3& v)
{
    add(v);
    return *this;
}

Vec3& Vec3::operator-=(const Vec3& v)
{
    subtract(v);
    return *this;
}

Vec3& Vec3::operator*=(float s)
{
    scale(s);
    return *this;
}

bool Vec3::operator<(const Vec3& v) const
{
    // True only when every component is smaller, so (0, 5, 0) and (1, 1, 1) are each not less than
    // the other.
    return x < v.x && y < v.y && z < v.z;
}

bool Vec3::operator>(const Vec3& v) const
{
    return x > v.x && y > v.y && z > v.z;
}

// ---- Vec4 ----

const Vec4 Vec4::ZERO(0.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::ONE(1.0f, 1.0f, 1.0f, 1.0f);
const Vec4 Vec4::UNIT_X(1.0f, 0.0f, 0.0f, 0.0f);
const Vec4 Vec4::UNIT_Y(0.0f, 1.0f, 0.0f, 0.0f);
const Vec4 Vec4::UNIT_Z(0.0f, 0.0f, 1.0f, 0.0f);
const Vec4 Vec4::UNIT_W(0.0f, 0.0f, 0.0f, 1.0f);

Vec4::Vec4(const float* array) : x(array[0]), y(array[1]), z(array[2]), w(array[3]) {}

Vec4::Vec4(const Vec4& p1, const Vec4& p2) : x(p2.x - p1.x), y(p2.y - p1.y), z(p2.z - p1.z), w(p2.w - p1.w) {}

// The top byte goes to x and the low byte to w: 0xFF000080 gives (1, 0, 0, 128/255).
Vec4 Vec4::fromColor(unsigned int color)
{
    return Vec4(float((color >> 24) & 0xff) / 255.0f, float((color >> 16) & 0xff) / 255.0f,
                float((color >> 8) & 0xff) / 255.0f, float(color & 0xff) / 255.0f);
}

void Vec4::set(float xx, float yy, float zz, float ww)
{
    x = xx;
    y = yy;
    z = zz;
    w = ww;
}

void Vec4::set(const float* array)
{
    set(array[0], array[1], array[2], array[3]);
}

void Vec4::set(const Vec4& v)
{
    set(v.x, v.y, v.z, v.w);
}

void Vec4::set(const Vec4& p1, const Vec4& p2)
{
    set(p2.x - p1.x, p2.y - p1.y, p2.z - p1.z, p2.w - p1.w);
}

void Vec4::add(const Vec4& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    w += v.w;
}

void Vec4::add(const Vec4& v1, const Vec4& v2, Vec4* dst)
{
    dst->set(v1.x + v2.x, v1.y + v2.y, v1.z + v2.z, v1.w + v2.w);
}

void Vec4::subtract(const Vec4& v)
{
    x -= v.x;
    y -= v.y;
    z -= v.z;
    w -= v.w;
}

void Vec4::subtract(const Vec4& v1, const Vec4& v2, Vec4* dst)
{
    dst->set(v1.x - v2.x, v1.y - v2.y, v1.z - v2.z, v1.w - v2.w);
}

void Vec4::scale(float scalar)
{
    x *= scalar;
    y *= scalar;
    z *= scalar;
    w *= scalar;
}

void Vec4::negate()
{
    set(-x, -y, -z, -w);
}

float Vec4::length() const
{
    return std::sqrt(lengthSquared());
}

float Vec4::lengthSquared() const
{
    return x * x + y * y + z * z + w * w;
}

float Vec4::distance(const Vec4& v) const
{
    return std::sqrt(distanceSquared(v));
}

float Vec4::distanceSquared(const Vec4& v) const
{
    // Computes the squared length of the difference, so the order of the operands makes no
    // difference.
    return (v - *this).lengthSquared();
}

float Vec4::dot(const Vec4& v) const
{
    return x * v.x + y * v.y + z * v.z + w * v.w;
}

float Vec4::dot(const Vec4& v1, const Vec4& v2)
{
    return v1.dot(v2);
}

void Vec4::normalize()
{
    const float factor = KyCocosMath::normalizingFactor(lengthSquared());
    if (factor != 0.0f)
        scale(factor);
}

Vec4 Vec4::getNormalized() const
{
    Vec4 v(*this);
    v.normalize();
    return v;
}

// Combines the components of both vectors into three terms; their root-sum-square is the sine part
// of atan2 against the 4-D dot product. The bias makes a zero vector give π/2.
float Vec4::angle(const Vec4& v1, const Vec4& v2)
{
    const Vec4& a = v1;
    const Vec4& b = v2;
    const float l = b.y * a.w - a.y * b.w - a.z * b.x + b.z * a.x;
    const float m = b.x * a.w - a.x * b.w - b.z * a.y + b.y * a.z;
    const float o = b.z * a.w - a.z * b.w - b.y * a.x + a.y * b.x;
    return std::atan2(std::sqrt(l * l + m * m + o * o) + KyCocosMath::kAngleBias, dot(a, b));
}

void Vec4::clamp(const Vec4& min, const Vec4& max)
{
    // The low bound is raised to first and the high bound lowered to second, as in Vec2::clamp.
    x = KyCocosMath::clampComponent(x, min.x, max.x);
    y = KyCocosMath::clampComponent(y, min.y, max.y);
    z = KyCocosMath::clampComponent(z, min.z, max.z);
    w = KyCocosMath::clampComponent(w, min.w, max.w);
}

void Vec4::clamp(const Vec4& v, const Vec4& min, const Vec4& max, Vec4* dst)
{
    *dst = v;
    dst->clamp(min, max);
}

Vec4& Vec4::operator+=(const Vec4& v)
{
    add(v);
    return *this;
}

Vec4& Vec4::operator-=(const Vec4& v)
{
    subtract(v);
    return *this;
}

Vec4& Vec4::operator*=(float s)
{
    scale(s);
    return *this;
}

bool Vec4::operator<(const Vec4& v) const
{
    // Ordered by x, then y, then z, then w.
    if (x != v.x)
        return x < v.x;
    if (y != v.y)
        return y < v.y;
    if (z != v.z)
        return z < v.z;
    return w < v.w;
}
} // namespace ky_cocos2d
