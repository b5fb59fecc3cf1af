#pragma once

#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

// The engine's 2D bounding box, with separate validity for its X and Y
// ranges. A box set from two points keeps them in the order given: callers
// use set to place both ranges at once, sorted or not.
class KYCAD_API KyExtents
{
public:
    // All zero, both ranges invalid.
    KyExtents() = default;
    KyExtents(const KcGePoint2d& minPoint, const KcGePoint2d& maxPoint) { set(minPoint, maxPoint); }

    // Minimum = first point, maximum = second point, both ranges valid.
    void set(const KcGePoint2d& minPoint, const KcGePoint2d& maxPoint);
    void addPoint(const KcGePoint2d& point);
    // Adds X and Y; Z is dropped.
    void addPoint(const KcGePoint3d& point);
    // An invalid range becomes [x, x]; a valid one widens to take x in:
    // the maximum rises to x when x is above it, else the minimum falls to x
    // when x is below it.
    void addX(double x);
    void addY(double y);
    // Adds both corners of `other`, and nothing unless both its ranges are valid.
    void addExt(const KyExtents& other);

    bool isValid() const { return m_xValid && m_yValid; }
    // Marks both ranges invalid; the coordinates stay.
    void setInValid();

    KcGePoint2d minPoint() const;
    KcGePoint2d maxPoint() const;

private:
    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_maxX = 0.0;
    double m_maxY = 0.0;
    bool m_xValid = false;
    bool m_yValid = false;
};
