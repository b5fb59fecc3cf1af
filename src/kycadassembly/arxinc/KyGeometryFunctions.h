#pragma once

#include <cstdint>

#include "KcArray.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class KcGeMatrix3d;

namespace ky_cocos2d
{
class Mat4;
}

namespace ODDRAWING
{
struct stuODDrawingEntityGLExchangeData;
struct stuODDrawingEntityGLExchangeSimplifyData2d;
} // namespace ODDRAWING

// Conversions, arc helpers and boxes the graphics pipeline shares.
namespace KyT
{
// Each element of `matrix` as a float, in the renderer's column order
// (row r, column c at index 4c + r).
KYCAD_API void KcGeMatrix3dToCoscoMat4(const KcGeMatrix3d& matrix, ky_cocos2d::Mat4& out);
// Each element of `matrix` as a double.
KYCAD_API void CoscoMat4ToKcGeMatrix3d(const ky_cocos2d::Mat4& matrix, KcGeMatrix3d& out);

// The bulge of the arc through the three points' x and y: the tangent of a
// quarter of its included angle, negative when it runs clockwise. False with
// bulge 0 when two points are equal under KcGeContext::gTol.
KYCAD_API bool GetArcBulge(KcGePoint3d start, KcGePoint3d middle, KcGePoint3d end, double& bulge);

// The middle point of the arc from `start` to `end` with `bulge`; two equal
// points (under KcGeContext::gTol) give the first point. The 3D form sets z
// to 0 unless the points are equal. Always true.
KYCAD_API bool GetAtArcCenPt(KcGePoint2d start, KcGePoint2d end, double bulge, KcGePoint2d& middle);
KYCAD_API bool GetAtArcCenPt(KcGePoint3d start, KcGePoint3d end, double bulge, KcGePoint3d& middle);

// The x and y bounds of four points.
KYCAD_API void GetOrthoBound(const KcGePoint2d& p1, const KcGePoint2d& p2, const KcGePoint2d& p3,
                             const KcGePoint2d& p4, KcGePoint2d& minPoint, KcGePoint2d& maxPoint);

// Widens the box (x and y) by the points of one cached render record: its
// triangle points when it has triangles, its line points when it has any; at
// most the first 10 of each list with `sample`. A box not yet `started`
// starts at the first point visited. True when the record has any point.
KYCAD_API bool GetODDrawingEntityGLExchangeDataBound(const ODDRAWING::stuODDrawingEntityGLExchangeData& record,
                                                     double& minX, double& minY, double& maxX, double& maxY,
                                                     bool& started, bool sample);
KYCAD_API bool GetODDrawingEntityGLExchangeDataBound(
    const ODDRAWING::stuODDrawingEntityGLExchangeSimplifyData2d& record, double& minX, double& minY, double& maxX,
    double& maxY, bool& started, bool sample);

// Drops a sampling spike at one end of a sampled curve: with k = 0 the first
// point and parameter go when the bend at point 1 exceeds three times the
// bend at point 2 and the first chord is more than 20 times the second; with
// k != 0 the last ones go by the mirrored rule on points k..k+3. False,
// changing nothing, with fewer than k + 4 points or a zero-length chord.
KYCAD_API bool ProcNurbCurveDispersePoint(int start, KcArray<KcGePoint2d>& points, KcArray<double>& params);
} // namespace KyT
