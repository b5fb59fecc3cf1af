#pragma once

#include "KcDbEntityImp.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class GraphUnitOpt;
class KcDbPoint;
class KcGiWorldDrawImp;

// The fields of a point beside the common entity properties, and its display.
class KYCAD_API KcDbPointImp : public KcDbEntityImp
{
public:
    explicit KcDbPointImp(KcDbPoint* point);
    ~KcDbPointImp() override;

    // Draws the marker through the world draw's geometry, in the mode and
    // size of the world draw's traits (PDMODE, PDSIZE); a point on the layer
    // named exactly "Defpoints" is a dot whatever they say. A size of 0 is 10
    // view units and a negative size -PDSIZE view units, converted with the
    // view data of `builder`; without view data (`builder` may be null) they
    // are 1 and -PDSIZE drawing units. Always true.
    bool worldDraw(KcGiWorldDrawImp& worldDraw, const GraphUnitOpt* builder) const;

    KcGePoint3d m_position;
    float m_ecsRotation = 0.0f;
};
