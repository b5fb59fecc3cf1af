#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGiWorldDraw.h"
#include "KyExport.h"

class KcGiSubEntityTraitsImp;
class KcGiWorldGeometryImp;

// The least concrete world-draw context the curve, point and text entities
// need: it hands out the geometry and the traits it was made with, its regen
// type, its flags and the current position ((0, 0, 0) at first). Neither
// object is owned; the geometry learns that this world draw hands it out, and
// may be replaced for a while (an entity drawing in its own plane puts a
// geometry with its coordinate system in place). thread: the drawing pass's.
class KYCAD_API KcGiWorldDrawImp : public KcGiWorldDraw
{
    KCRX_DECLARE_MEMBERS(KcGiWorldDrawImp);

public:
    // lifetime of `geometry` and `traits`: at least this object's.
    KcGiWorldDrawImp(KcGiWorldGeometryImp& geometry, KcGiSubEntityTraitsImp& traits, KcGiRegenType regenType,
                     uint16_t flag);
    ~KcGiWorldDrawImp() override;

    KcGiSubEntityTraits& subEntityTraits() const override;
    KcGiSubEntityTraitsImp* subEntityTraitsImp() const;
    KcGiRegenType regenType() const override;
    KcGiWorldGeometry& geometry() const override;
    KcGiWorldGeometryImp* GetGeometry() const;
    // Replaces the geometry handed out, and nothing else.
    // lifetime of `geometry`: until it is replaced again.
    void SetGeometry(KcGiWorldGeometryImp* geometry);
    uint16_t flag() const override;
    // Sets x and y of the current position; z stays.
    void setCurrentPostion(double x, double y) override;
    const KcGePoint3d& getCurrentPostion() const override;

private:
    KcGiWorldGeometryImp* m_geometry;
    KcGiSubEntityTraitsImp* m_traits;
    KcGiRegenType m_regenType;
    uint16_t m_flag;
    KcGePoint3d m_currentPosition;
};
