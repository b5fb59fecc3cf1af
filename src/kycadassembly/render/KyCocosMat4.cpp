/*
 * A 4x4 single-precision matrix stored as 16 floats in column-major order: the element at row r,
 * column c is m[c * 4 + r], and multiply, inverse and the transform helpers all index it that way.
 * Products are built in a temporary and then copied. Transforms share one helper that computes the
 * first three rows of M times (x, y, z, w). Inversion copies the matrix into the double-precision
 * KcGeMatrix3d, filling its rows from the columns here, and converts the result back to float.
 */
#include "KyCocosMat4.h"

#include <cstring>

#include "KcGeMatrix3d.h"

namespace ky_cocos2d
{
namespace
{
// The first three rows of M (x, y, z, w).
Vec3 firstThreeRows(const float* m, float x, float y, float z, float w)
{
    // m[0], m[4], m[8] and m[12] form row 0 across the four columns, so the w term adds column 3,
    // the translation part, once when w is 1.
    return Vec3(m[0] * x + m[4] * y + m[8] * z + m[12] * w, m[1] * x + m[5] * y + m[9] * z + m[13] * w,
                m[2] * x + m[6] * y + m[10] * z + m[14] * w);
}
} // namespace

const Mat4 Mat4::IDENTITY;

// The identity matrix; IDENTITY is built from this constructor.
Mat4::Mat4() : m{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f} {}

// The arguments go into m in the order given, m11 into m[0] and m12 into m[1], so under the
// column-major indexing m12 is row 1, column 0.
Mat4::Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
           float m32, float m33, float m34, float m41, float m42, float m43, float m44)
    : m{m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44}
{
}

void Mat4::set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
               float m32, float m33, float m34, float m41, float m42, float m43, float m44)
{
    *this = Mat4(m11, m12, m13, m14, m21, m22, m23, m24, m31, m32, m33, m34, m41, m42, m43, m44);
}

void Mat4::set(const float* mat)
{
    // Copies 16 floats in storage order, so mat must hold at least 16.
    std::memcpy(m, mat, sizeof(m));
}

void Mat4::set(const double* mat)
{
    for (int i = 0; i < 16; ++i)
        m[i] = float(mat[i]);
}

void Mat4::multiply(const Mat4& mat)
{
    // Makes this = this * mat, so when points are transformed mat acts first and the old matrix
    // acts after it.
    multiply(*this, mat, this);
}

void Mat4::multiply(const Mat4& m1, const Mat4& m2, Mat4* dst)
{
    // Into a temporary first: dst may be either factor.
    float product[16];
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m1.m[k * 4 + row] * m2.m[column * 4 + k];
            product[column * 4 + row] = sum;
        }
    std::memcpy(dst->m, product, sizeof(product));
}

void Mat4::multiply(const Mat4& mat, float scalar, Mat4* dst)
{
    for (int i = 0; i < 16; ++i)
        dst->m[i] = mat.m[i] * scalar;
}

Mat4 Mat4::operator*(const Mat4& mat) const
{
    Mat4 product;
    multiply(*this, mat, &product);
    return product;
}

bool Mat4::inverse()
{
    // The geometry library's single-precision inverse is this one: minors of
    // the upper and lower halves, refused at |det| <= 2e-37.
    KcGeMatrix3d rows;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            rows.entry[r][c] = m[c * 4 + r];
    KcGeMatrix3d inverted;
    // When the inverse is refused, m stays as it was and the call returns false.
    if (!rows.inverse_new(inverted))
        return false;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[c * 4 + r] = float(inverted.entry[r][c]);
    return true;
}

void Mat4::transformVector(float x, float y, float z, float w, Vec3* dst) const
{
    *dst = firstThreeRows(m, x, y, z, w);
}

void Mat4::transformPoint(Vec3* point) const
{
    *point = firstThreeRows(m, point->x, point->y, point->z, 1.0f);
}

// Treats (x, y, z) as a point with w of 1, then scales the whole result, translation included, by
// s: a translation of (5, 0, 0) applied to the origin with s of 2 gives (10, 0, 0).
void Mat4::transformVector_new(float x, float y, float z, float s, Vec3* dst) const
{
    *dst = firstThreeRows(m, x, y, z, 1.0f) * s;
}

void Mat4::transformPoint_new(Vec3* point) const
{
    transformPoint(point);
}

void Mat4::transformVector_new(Vec3* v) const
{
    // A perspective divide: w comes from the fourth row and the first three rows are multiplied by
    // 1 / w, so a w of 0 gives infinite or NaN components.
    const float w = m[3] * v->x + m[7] * v->y + m[11] * v->z + m[15];
    *v = firstThreeRows(m, v->x, v->y, v->z, 1.0f) * (1.0f / w);
}

void Mat4::createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                       float zFarPlane, Mat4* dst)
{
    // Cleared first because only seven entries are written below.
    std::memset(dst->m, 0, sizeof(dst->m));
    // With left 0 and right 800, m[0] is 0.0025 and m[12] is -1, so x of 0 maps to -1 and x of 800
    // maps to 1.
    dst->m[0] = 2.0f / (right - left);
    dst->m[5] = 2.0f / (top - bottom);
    // With zNearPlane 0 and zFarPlane 1, m[10] is -2 and m[14] is -1, so eye-space z of 0 maps to
    // -1 and z of -1 maps to 1.
    dst->m[10] = 2.0f / (zNearPlane - zFarPlane);
    dst->m[12] = (left + right) / (left - right);
    dst->m[13] = (top + bottom) / (bottom - top);
    dst->m[14] = (zNearPlane + zFarPlane) / (zNearPlane - zFarPlane);
    dst->m[15] = 1.0f;
}
} // namespace ky_cocos2d
