#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGiWorldDraw.h"
#include "KyExport.h"

class KcGiSubEntityTraits;
class KcGiWorldGeometryImp;

// The least concrete world-draw context the curve entities need: it hands out
// the geometry and the traits it was made with, its regen type, its flags and
// the current position ((0, 0, 0) at first). Neither object is owned.
// thread: the drawing pass's.
class KYCAD_API KcGiWorldDrawImp : public KcGiWorldDraw
{
    KCRX_DECLARE_MEMBERS(KcGiWorldDrawImp);

public:
    // lifetime of `geometry` and `traits`: at least this object's.
    KcGiWorldDrawImp(KcGiWorldGeometryImp& geometry, KcGiSubEntityTraits& traits, KcGiRegenType regenType,
                     uint16_t flag);
    ~KcGiWorldDrawImp() override;

    virtual KcGiSubEntityTraits& subEntityTraits() const;
    virtual KcGiRegenType regenType() const;
    KcGiWorldGeometry& geometry() const override;
    uint16_t flag() const override;
    // Sets x and y of the current position; z stays.
    virtual void setCurrentPostion(double x, double y);
    const KcGePoint3d& getCurrentPostion() const override;

private:
    KcGiWorldGeometryImp* m_geometry;
    KcGiSubEntityTraits* m_traits;
    KcGiRegenType m_regenType;
    uint16_t m_flag;
    KcGePoint3d m_currentPosition;
};
