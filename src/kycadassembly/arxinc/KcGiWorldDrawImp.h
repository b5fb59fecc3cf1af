#pragma once

#include <cstdint>

#include "KcGePoint3d.h"
#include "KcGiWorldDraw.h"
#include "KyExport.h"

class KcApDocument;
class KcGiSubEntityTraitsImp;
class KcGiWorldGeometryImp;

// The engine's world-draw context: the KcGiWorldDraw an entity's worldDraw
// receives during a drawing pass. It hands out the pass's geometry and traits
// (neither owned), carries why the pass draws, the flag its creator gives the
// entities, the drawing's document and a current position entities may leave
// for each other ((0, 0, 0) at first). The geometry may be replaced for a
// while: a block reference or an entity drawing in its own plane puts a
// geometry with its coordinate system in place and puts the previous one back.
// Copies share the geometry and the traits. thread: the drawing pass's.
class KYCAD_API KcGiWorldDrawImp : public KcGiWorldDraw
{
    KCRX_DECLARE_MEMBERS(KcGiWorldDrawImp);

public:
    // Tells `geometry` that this world draw hands it out, with these traits.
    // lifetime of `geometry`, `traits` and `document` (may be null): at least
    // this object's.
    KcGiWorldDrawImp(KcGiWorldGeometryImp* geometry, KcGiSubEntityTraitsImp* traits, KcApDocument* document,
                     KcGiRegenType regenType, uint16_t flag);
    KcGiWorldDrawImp(const KcGiWorldDrawImp&) = default;
    KcGiWorldDrawImp& operator=(const KcGiWorldDrawImp&) = default;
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
    // The document of the drawing, or null.
    virtual KcApDocument* getKcApDocument() const;

private:
    KcGiWorldGeometryImp* m_geometry;
    KcGiSubEntityTraitsImp* m_traits;
    KcApDocument* m_document;
    KcGiRegenType m_regenType;
    uint16_t m_flag;
    KcGePoint3d m_currentPosition;
};
