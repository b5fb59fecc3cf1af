/*
 * Checks the ky_cocos2d value types (vectors, Mat4, colours, Rect, blend functions and the font
 * record) through a table of named statements. Each row pairs the text of a statement with a
 * lambda that returns whether it holds, and the single test runs every row and reports the text of
 * any that fail. sameBits and near serve the rows that need bit-exact or tolerant comparison.
 * Mat4's sixteen-argument constructor is read column by column, its last four arguments being the
 * translation column.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>

#include "KyCocosColor.h"
#include "KyCocosMat4.h"
#include "KyCocosRect.h"
#include "KyCocosRecords.h"
#include "KyCocosVec.h"

namespace
{
using namespace ky_cocos2d;

// Byte comparison, so a matrix counts as unchanged only if every bit is kept, NaN and signed zero
// included.
bool sameBits(const Mat4& a, const Mat4& b)
{
    return std::memcmp(a.m, b.m, sizeof(a.m)) == 0;
}

// Absolute tolerance applied to each component separately.
bool near(const Vec3& a, const Vec3& b, float tolerance)
{
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

constexpr float kHalfPi = 1.57079632679f;

// A vector whose squared length is exactly 1 in single precision but not in
// double: normalising in double would change its bits.
const Vec2 kSingleUnit(0.189290002f, 0.981921196f);

// Each row is a statement about the value types that must hold.
const struct
{
    // Printed with the failure, so each row must say what it claims.
    const char* statement;
    std::function<bool()> holds;
} kStatements[] = {
    {"Vec3 (1, 5, 1) < (2, 6, 2)", [] { return Vec3(1, 5, 1) < Vec3(2, 6, 2); }},
    {"Vec3 (1, 7, 1) < (2, 6, 2) is false: every component must be less",
     [] { return !(Vec3(1, 7, 1) < Vec3(2, 6, 2)) && !(Vec3(3, 7, 3) > Vec3(2, 6, 3)); }},
    {"Vec2 (1, 7) < (2, 6): x decides", [] { return Vec2(1, 7) < Vec2(2, 6) && Vec2(1, 5) < Vec2(1, 6); }},
    {"Vec4 orders lexicographically", [] { return Vec4(1, 2, 3, 4) < Vec4(1, 2, 4, 0); }},
    {"normalising (0, 0) leaves it",
     [] {
         Vec2 v(0, 0);
         v.normalize();
         // 1e-38 squared underflows to 0 in single precision, so this vector is treated like zero
         // length and left unchanged.
         Vec3 tiny(1e-38f, 0, 0);
         tiny.normalize();
         return v == Vec2(0, 0) && tiny == Vec3(1e-38f, 0, 0);
     }},
    {"a vector of squared length exactly 1 comes back bit for bit",
     [] {
         Vec2 v = kSingleUnit;
         v.normalize();
         return kSingleUnit.lengthSquared() == 1.0f && std::memcmp(&v, &kSingleUnit, sizeof(v)) == 0;
     }},
    {"normalising (3, 4) gives (0.6, 0.8)", [] { return Vec2(3, 4).getNormalized().equals(Vec2(0.6f, 0.8f)); }},
    {"a Mat4 of sixteen arguments takes a12, a13, a14 as its translation",
     [] {
         // Columns are (2,0,0,0), (0,3,0,0), (0,0,4,0) and (5,6,7,1): (1, 1, 1) scales to (2, 3,
         // 4), then moves by (5, 6, 7) to (7, 9, 11).
         const Mat4 m(2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 5, 6, 7, 1);
         Vec3 p(1, 1, 1);
         m.transformPoint(&p);
         return p == Vec3(7, 9, 11);
     }},
    {"inverting a singular matrix returns false and keeps it",
     [] {
         // The second column is twice the first, so the matrix has no inverse.
         Mat4 m(1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 0, 0, 0, 0, 1, 0);
         const Mat4 before = m;
         return !m.inverse() && sameBits(m, before);
     }},
    {"a matrix times its inverse is the identity",
     [] {
         const Mat4 m(2, 1, 0, 0.5f, 0, 3, 1, 0, 1, 0, 4, 0.25f, 5, 6, 7, 1);
         Mat4 inverse = m;
         if (!inverse.inverse())
             return false;
         const Mat4 product = m * inverse;
         for (int i = 0; i < 16; ++i)
             if (std::fabs(product.m[i] - Mat4::IDENTITY.m[i]) > 1e-6f)
                 return false;
         return true;
     }},
    {"products apply the right factor first",
     [] {
         // Scale is applied first: (1, 1, 1) becomes (2, 2, 2), then moves 10 in x to (12, 2, 2);
         // the in-place multiply must give the same bits.
         const Mat4 translate(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 0, 0, 1);
         const Mat4 scale(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1);
         Mat4 product;
         Mat4::multiply(translate, scale, &product);
         Vec3 p(1, 1, 1);
         product.transformPoint(&p);
         Mat4 inPlace = translate;
         inPlace.multiply(scale);
         return p == Vec3(12, 2, 2) && sameBits(inPlace, product);
     }},
    {"transformVector_new of a point through an orthographic matrix equals transformPoint",
     [] {
         Mat4 ortho;
         // Trace: x 100 in 0..800 gives 2·100/800 - 1 = -0.75, y 200 in 0..600 gives -1/3, and z 5
         // over a depth of 20480 gives -5/10240; w stays 1, so the projective form agrees with
         // transformPoint.
         Mat4::createOrthographicOffCenter(0, 800, 0, 600, -10240, 10240, &ortho);
         Vec3 byPoint(100, 200, 5);
         Vec3 projective = byPoint;
         ortho.transformPoint(&byPoint);
         ortho.transformVector_new(&projective);
         Vec3 scaled;
         ortho.transformVector_new(100, 200, 5, 2, &scaled);
         return byPoint == projective && scaled == byPoint * 2.0f && near(byPoint, Vec3(-0.75f, -1.0f / 3, -5.0f / 10240), 1e-6f);
     }},
    {"the projective transform divides by w",
     [] {
         // The third column's last entry makes w = z + 1 = 2 for (2, 4, 1), giving (1, 2, 0.5)
         // after the divide.
         const Mat4 m(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1);
         Vec3 v(2, 4, 1);
         m.transformVector_new(&v);
         return v == Vec3(1, 2, 0.5f);
     }},
    {"Color4B == Color4F truncates: 254 equals 0.999, the reverse does not",
     [] {
         // 0.999 x 255 = 254.745, which truncates to 254, so the bytes compare equal; compared the
         // other way round, the two are unequal.
         const Color4B bytes(254, 254, 254, 254);
         const Color4F floats(0.999f, 0.999f, 0.999f, 0.999f);
         return bytes == floats && !(floats == bytes) && floats != bytes;
     }},
    {"Color3B equals Color4B only at alpha 255, Color4F only at alpha 1",
     [] {
         return Color3B(1, 2, 3) == Color4B(1, 2, 3, 255) && Color4B(1, 2, 3, 254) != Color3B(1, 2, 3) &&
                Color3B::RED == Color4F(1, 0, 0, 1) && Color4F(1, 0, 0, 0.5f) != Color3B::RED &&
                Color4F(0.999f, 0, 0, 1) == Color3B(254, 0, 0);
     }},
    {"colours convert by truncation and by division",
     [] {
         // 0.5 x 255 = 127.5 truncates to 127 and 2.0 is capped at 255; 51 / 255 = 0.2; -1 and NaN
         // both become 0.
         return Color3B(Color4F(0.999f, 0.5f, 2.0f, 1)) == Color3B(254, 127, 255) &&
                Color4F(Color4B(255, 0, 51, 255)) == Color4F(1, 0, 0.2f, 1) &&
                Color4B(Color3B::ORANGE) == Color4B::ORANGE && Color4B(Color4F(-1, NAN, 1, 1)) == Color4B(0, 0, 255, 255);
     }},
    {"fromColor reads 0xRRGGBB and 0xRRGGBBAA",
     [] {
         // 0xFF0033 splits into FF, 00 and 33; 0x33 is 51, and 51 / 255 gives 0.2; the
         // four-component form reads alpha from the lowest byte.
         return Vec3::fromColor(0xFF0033u) == Vec3(1, 0, 0.2f) && Vec4::fromColor(0x00FF0033u) == Vec4(0, 1, 0, 0.2f);
     }},
    {"Rect (0, 0, 10, 10) contains (10, 10) and touches Rect (10, 10, 5, 5)",
     [] {
         const Rect r(0, 0, 10, 10);
         // Edges count as inside, so a rect starting exactly at the corner (10, 10) touches, while
         // one starting 0.001 further out does not.
         return r.containsPoint(Vec2(10, 10)) && r.intersectsRect(Rect(10, 10, 5, 5)) &&
                !r.containsPoint(Vec2(10.001f, 5)) && !r.intersectsRect(Rect(10.001f, 0, 5, 5));
     }},
    {"a circle near a corner of a rect meets it only within its radius",
     [] {
         const Rect r(0, 0, 10, 10);
         // Corner (10, 10) is exactly 5 from (13, 14), so radius 5 meets and 4.99 misses; (5, 14)
         // lies 4 above the top edge.
         return r.intersectsCircle(Vec2(13, 14), 5.0f) && !r.intersectsCircle(Vec2(13, 14), 4.99f) &&
                r.intersectsCircle(Vec2(5, 14), 4.0f);
     }},
    {"getIntersectPoint of parallel or degenerate segments is (0, 0)",
     [] {
         // Lines of equal slope and a zero-length segment both give ZERO; the crossing diagonals
         // meet at (1, 1).
         return Vec2::getIntersectPoint(Vec2(0, 0), Vec2(1, 1), Vec2(0, 1), Vec2(1, 2)) == Vec2::ZERO &&
                Vec2::getIntersectPoint(Vec2(3, 3), Vec2(3, 3), Vec2(0, 1), Vec2(1, 2)) == Vec2::ZERO &&
                Vec2::getIntersectPoint(Vec2(0, 0), Vec2(2, 2), Vec2(0, 2), Vec2(2, 0)) == Vec2(1, 1);
     }},
    {"isLineIntersect of segments that meet only when extended is true, S outside [0, 1]",
     [] {
         float s = 0;
         float t = 0;
         // The x axis and the line x = 3 meet at (3, 0): s = 3 lies past the first segment's end,
         // and t = 0.5 is halfway along the second.
         return Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(3, -1), Vec2(3, 1), &s, &t) && s == 3.0f &&
                t == 0.5f && Vec2::isLineIntersect(Vec2(0, 0), Vec2(1, 0), Vec2(3, -1), Vec2(3, 1));
     }},
    {"collinear lines overlap; parallel ones are parallel",
     [] {
         // Collinear segments count as overlapping but not as parallel; distinct lines of equal
         // slope are parallel without overlapping.
         return Vec2::isLineOverlap(Vec2(0, 0), Vec2(1, 1), Vec2(2, 2), Vec2(3, 3)) &&
                !Vec2::isLineParallel(Vec2(0, 0), Vec2(1, 1), Vec2(2, 2), Vec2(3, 3)) &&
                Vec2::isLineParallel(Vec2(0, 0), Vec2(1, 1), Vec2(0, 1), Vec2(1, 2)) &&
                !Vec2::isLineOverlap(Vec2(0, 0), Vec2(1, 1), Vec2(0, 1), Vec2(1, 2));
     }},
    {"Vec3::cross of (1, 0, 0) and (0, 1, 0) is (0, 0, 1), also into its own operand",
     [] {
         Vec3 member(1, 0, 0);
         member.cross(Vec3(0, 1, 0));
         Vec3 a(1, 0, 0);
         // Output written into an input operand must still give the full product.
         Vec3::cross(a, Vec3(0, 1, 0), &a);
         Vec3 b(0, 1, 0);
         Vec3::cross(Vec3(1, 0, 0), b, &b);
         return member == Vec3::UNIT_Z && a == Vec3::UNIT_Z && b == Vec3::UNIT_Z;
     }},
    {"angles never see atan2 (0, 0) and small signed angles are 0",
     [] {
         return Vec2::angle(Vec2(0, 0), Vec2(1, 0)) > 0.0f && Vec3::angle(Vec3(1, 0, 0), Vec3(0, 2, 0)) == kHalfPi &&
                Vec2(1, 0).getAngle(Vec2(1, 1e-8f)) == 0.0f && Vec2(1, 0).getAngle(Vec2(0, -3)) == -kHalfPi;
     }},
    {"equals is strict within FLT_EPSILON, fuzzyEquals inclusive",
     [] {
         // A difference of FLT_EPSILON / 2 counts as equal, one of exactly FLT_EPSILON does not;
         // fuzzyEquals accepts a difference of exactly 0.5 but not 0.6.
         return Vec2(1, 1).equals(Vec2(1 + FLT_EPSILON / 2, 1)) && !Vec2(0, 0).equals(Vec2(FLT_EPSILON, 0)) &&
                Vec2(1, 1).fuzzyEquals(Vec2(1.5f, 0.5f), 0.5f) && !Vec2(1, 1).fuzzyEquals(Vec2(1.5f, 0.4f), 0.5f);
     }},
    {"clamp raises, then lowers, without reordering; getClampPoint orders the bounds",
     [] {
         Vec2 v(5, -5);
         // With bounds given as (10, 0) and (0, 10), x rises to 10 and then falls to 0, and y
         // rises from -5 to 0, giving (0, 0); getClampPoint keeps x = 5 inside 0..10.
         v.clamp(Vec2(10, 0), Vec2(0, 10));
         return v == Vec2(0, 0) && Vec2(5, -5).getClampPoint(Vec2(10, 0), Vec2(0, 10)) == Vec2(5, 0);
     }},
    {"rotation about a point and about the origin",
     [] {
         Vec2 v(2, 1);
         v.rotate(Vec2(1, 1), kHalfPi);
         Vec2 w(1, 0);
         w.rotate(Vec2(0, 0), 2 * kHalfPi);
         const Vec2 kept(2, 1);
         return v.fuzzyEquals(Vec2(1, 2), 1e-6f) && w.fuzzyEquals(Vec2(-1, 0), 1e-6f) &&
                kept.rotateByAngle(Vec2(1, 1), kHalfPi).fuzzyEquals(Vec2(1, 2), 1e-6f) && kept == Vec2(2, 1) &&
                Vec2(1, 2).rotate(Vec2(0, 1)) == Vec2(-2, 1) && Vec2(-2, 1).unrotate(Vec2(0, 1)) == Vec2(1, 2);
     }},
    {"compOp calls for y first",
     [] {
         int calls = 0;
         float seenFirst = 0;
         // The callback's first call sees 4, the y component.
         const Vec2 r = Vec2(3, 4).compOp([&](float f) {
             if (calls++ == 0)
                 seenFirst = f;
             return f * 2;
         });
         return r == Vec2(6, 8) && seenFirst == 4.0f;
     }},
    {"smooth moves only forwards in time",
     [] {
         Vec2 v(0, 0);
         // A time step of 0 leaves the vector in place, while step 1 with response 1 moves it
         // halfway, to (5, 5).
         v.smooth(Vec2(10, 10), 0.0f, 1.0f);
         Vec2 w(0, 0);
         w.smooth(Vec2(10, 10), 1.0f, 1.0f);
         return v == Vec2(0, 0) && w == Vec2(5, 5);
     }},
    {"blend functions order by source, then destination",
     [] {
         return BlendFunc::ALPHA_PREMULTIPLIED < BlendFunc::ALPHA_NON_PREMULTIPLIED &&
                BlendFunc::DISABLE < BlendFunc::ALPHA_PREMULTIPLIED &&
                BlendFunc::ADDITIVE != BlendFunc::ALPHA_NON_PREMULTIPLIED;
     }},
    {"font records start with their defaults",
     [] {
         const FontDefinition font;
         return font._alignment == 1 && font._fontFillColor == Color3B::WHITE && font._fontAlpha == 255 &&
                font._enableWrap && font._stroke._strokeColor == Color3B::BLACK && font._stroke._strokeAlpha == 255;
     }},
};

TEST(KyCocosMath, ValueTypesBehaveAsStated)
{
    // Failures do not stop the loop, so every false statement is reported in one run.
    for (const auto& s : kStatements)
        EXPECT_TRUE(s.holds()) << s.statement;
}
} // namespace
