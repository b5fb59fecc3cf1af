#pragma once

#include "KcDbCurve.h"
#include "KyExport.h"

// A spline curve. The least the block reference's intersection needs: the
// class, whose pieces it tests; the curve itself, its creator and its
// drawing come with the complex entities. thread: its database's.
class KYCAD_API KcDbSpline : public KcDbCurve
{
    KCRX_DECLARE_MEMBERS(KcDbSpline);

public:
    ~KcDbSpline() override;

protected:
    KcDbSpline();
};
