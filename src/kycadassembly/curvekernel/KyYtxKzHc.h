#pragma once

#include "curvekernel/KyHC.h"
#include "curvekernel/KySxHs.h"

class KyBianH;
class KyFw;
class KyQx;

// C'(s) . u with derivative C''(s) . u: zero where the curve is extreme
// along u. Its range reaches three periods past either end so that Newton
// steps across the seam of a closed curve stay in play.
class KyYtxKzYs : public KySxHs
{
public:
    // The curve must outlive the function.
    KyYtxKzYs(const KyQx& curve, const KcGeVector3d& direction);
    ~KyYtxKzYs() override;

    int evaluateWithDerivative(double s, double& value, double& derivative) const override;
    int evaluate(double s, double& value) const override;

private:
    const KyQx& m_curve;
    KcGeVector3d m_direction;
};

// Point sink that grows a box by every tessellation point and, where the X or
// the Y coordinate of the points turns back, adds the curve's true extreme
// found by Newton's method from there.
class KyYtxKzHc : public KyHC
{
public:
    // `xProbe` and `yProbe` are the directions whose derivative vanishes at an
    // extreme of the mapped X and Y; the points arrive mapped by `transform`
    // (or unmapped when it is null). Curve, transform and box must outlive
    // the sink.
    KyYtxKzHc(const KyQx& curve, const KcGeVector3d& xProbe, const KcGeVector3d& yProbe, const KyBianH* transform,
              KyFw& box);
    ~KyYtxKzHc() override;

    int addPoint(const KcGePoint3d& point, double t) override;
    // False: every point counts.
    bool skipsFirstPoint(double t0, double t1) override;

    // Newton search for an extreme along `direction` near t; a root that
    // lies in the curve's range adds the curve point there to the box.
    void refineExtreme(const KcGeVector3d& direction, double t);

private:
    const KyQx& m_curve;
    KcGeVector3d m_xProbe;
    KcGeVector3d m_yProbe;
    const KyBianH* m_transform;
    KyFw& m_box;
    double m_previousX;
    double m_previousDx;
    double m_previousY;
    double m_previousDy;
};
