#pragma once

#include "KcGiGeometry.h"
#include "KyExport.h"

// The geometry an entity receives from its world draw (KcGiWorldDraw::geometry):
// the primitives of KcGiGeometry, every one still abstract. The engine's own
// geometry (KcGiWorldGeometryImp) and test recorders implement it.
// thread: the drawing pass's.
class KYCAD_API KcGiWorldGeometry : public KcGiGeometry
{
    KCRX_DECLARE_MEMBERS(KcGiWorldGeometry);

public:
    KcGiWorldGeometry() = default;
    KcGiWorldGeometry(const KcGiWorldGeometry&) = default;
    ~KcGiWorldGeometry() override;
};
