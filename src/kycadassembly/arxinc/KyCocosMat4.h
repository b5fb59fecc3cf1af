#pragma once

#include "KyCocosVec.h"
#include "KyExport.h"

namespace ky_cocos2d
{
// A 4x4 single-precision matrix in column-major storage: the element in row r
// and column c is m[c * 4 + r], the translation is m[12], m[13], m[14]. Vectors
// are columns multiplied from the right (M v). The identity when
// default-constructed. A plain value. thread: any.
class KYCAD_API Mat4
{
public:
    float m[16];

    Mat4();
    // The arguments in storage order, m[0] first: the first four are the first
    // column (no transposing).
    Mat4(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
         float m32, float m33, float m34, float m41, float m42, float m43, float m44);

    void set(float m11, float m12, float m13, float m14, float m21, float m22, float m23, float m24, float m31,
             float m32, float m33, float m34, float m41, float m42, float m43, float m44);
    // Sixteen values in storage order; the doubles are rounded to float.
    void set(const float* mat);
    void set(const double* mat);

    // this = this m.
    void multiply(const Mat4& m);
    // dst = m1 m2, so that dst v = m1 (m2 v); dst may be m1 or m2.
    static void multiply(const Mat4& m1, const Mat4& m2, Mat4* dst);
    // Every element of m times scalar; dst may be m.
    static void multiply(const Mat4& m, float scalar, Mat4* dst);
    Mat4 operator*(const Mat4& mat) const;

    // Replaces the matrix by its inverse (adjugate over determinant). False,
    // with the matrix unchanged, when |det| <= 2e-37.
    bool inverse();

    // dst = the first three rows of M (x, y, z, w).
    void transformVector(float x, float y, float z, float w, Vec3* dst) const;
    // point = the first three rows of M (point, 1).
    void transformPoint(Vec3* point) const;
    // dst = (the first three rows of M (x, y, z, 1)) s: the fourth argument
    // scales the result, it is not w.
    void transformVector_new(float x, float y, float z, float s, Vec3* dst) const;
    // The same result as transformPoint.
    void transformPoint_new(Vec3* point) const;
    // The projective transform: M (v, 1) divided by its w.
    void transformVector_new(Vec3* v) const;

    // The orthographic projection of the box onto the clip cube [-1, 1]^3.
    static void createOrthographicOffCenter(float left, float right, float bottom, float top, float zNearPlane,
                                            float zFarPlane, Mat4* dst);

    static const Mat4 IDENTITY;
};
} // namespace ky_cocos2d

// Sixteen floats in the storage order of ky_cocos2d::Mat4, for plain records.
struct KyMat4
{
    float m[16];
};
