#pragma once

#include "KcDbEntityImp.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"
#include "KyMathConstants.h"

class KcDbEllipse;

// The fields of an ellipse beside the common entity properties. The angles
// are geometric: the directions, seen from the centre and measured from the
// major axis in the sense the arc runs, of its start and end points. The
// major axis gives the direction only; its length is filed but not used.
class KYCAD_API KcDbEllipseImp : public KcDbEntityImp
{
public:
    explicit KcDbEllipseImp(KcDbEllipse* ellipse);
    ~KcDbEllipseImp() override;

    KcGePoint3d m_center;
    KcGeVector3d m_majorAxis = KcGeVector3d::kXAxis;
    double m_minorRadius = 1.0;
    double m_majorRadius = 1.0;
    double m_startAngle = 0.0;
    double m_endAngle = KyMath::kTwoPi;
};
