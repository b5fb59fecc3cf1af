#pragma once

#include "geometry/KgeLinear.h"

// The 2D line segment behind the public segment class: the part of the line
// between the parameters startParam and endParam (0 and 1 unless changed).
class KgeLineSeg : public KgeLinear
{
public:
    // From (0, 0) to (1, 0).
    KgeLineSeg();
    // From `p1` to `p2`: origin p1, direction p2 - p1.
    KgeLineSeg(const KcGePoint2d& p1, const KcGePoint2d& p2);

    KgeCurve* copy() const override { return new KgeLineSeg(*this); }

    void getInterval(KcGeInterval& interval) const override;
    KgeCurve* resetInterval() override;
    // Takes both bounds without looking at the bounded flags.
    bool setInterval(const KcGeInterval& interval) override;
    // Also compares both parameters exactly.
    bool isEqualTo(const KgeCurve& other, const KcGeTol& tol) const override;
    double length(double fromParam, double toParam) const override;
    double totalLength() const override;

    // Origin p1, direction p2 - p1, parameters 0 and 1.
    KgeLineSeg& set(const KcGePoint2d& p1, const KcGePoint2d& p2);

    // The point at startParam (the origin itself when startParam is 0); true.
    bool startPoint(KcGePoint2d& pnt) const;
    // The point at endParam (origin + direction itself when endParam is 1); true.
    bool endPoint(KcGePoint2d& pnt) const;
    KcGePoint2d startPoint() const;
    KcGePoint2d endPoint() const;

    double startParam() const { return m_startParam; }
    double endParam() const { return m_endParam; }

private:
    double m_startParam = 0.0;
    double m_endParam = 1.0;
};
