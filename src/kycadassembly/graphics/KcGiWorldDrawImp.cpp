/*
 * Bundles what one drawing pass needs: the world geometry, the sub-entity traits, the document,
 * the regen type and a flag. All three pointers are held without ownership, and the defaulted
 * destructor frees none of them. The constructor links the geometry back to this draw, so the
 * geometry reads its traits from here. SetGeometry swaps the geometry without that back-link; the
 * world geometry's point() relies on this to draw through itself for one call and then restore the
 * previous geometry.
 */
#include "KcGiWorldDrawImp.h"

#include "KcGiSubEntityTraitsImp.h"
#include "KcGiWorldGeometryImp.h"
#include "KcRxClass.h"

KCRX_DEFINE_MEMBERS(KcGiWorldDrawImp, "KcGiWorldDraw", nullptr, true)

KcGiWorldDrawImp::KcGiWorldDrawImp(KcGiWorldGeometryImp* geometry, KcGiSubEntityTraitsImp* traits,
                                   KcApDocument* document, KcGiRegenType regenType, uint16_t flag)
    : m_geometry(geometry), m_traits(traits), m_document(document), m_regenType(regenType), m_flag(flag)
{
    // m_traits is initialised before this line runs, so the geometry picks up these traits.
    if (m_geometry)
        m_geometry->SetWordDraw(this);
}

KcGiWorldDrawImp::~KcGiWorldDrawImp() = default;

// Dereferences without a check, so a draw built with null traits must not be asked for them;
// geometry() likewise.
KcGiSubEntityTraits& KcGiWorldDrawImp::subEntityTraits() const
{
    return *m_traits;
}

KcGiSubEntityTraitsImp* KcGiWorldDrawImp::subEntityTraitsImp() const
{
    return m_traits;
}

KcGiRegenType KcGiWorldDrawImp::regenType() const
{
    return m_regenType;
}

KcGiWorldGeometry& KcGiWorldDrawImp::geometry() const
{
    return *m_geometry;
}

KcGiWorldGeometryImp* KcGiWorldDrawImp::GetGeometry() const
{
    return m_geometry;
}

// Does not call SetWordDraw, so the new geometry's own world-draw and traits links stay as they
// were.
void KcGiWorldDrawImp::SetGeometry(KcGiWorldGeometryImp* geometry)
{
    m_geometry = geometry;
}

uint16_t KcGiWorldDrawImp::flag() const
{
    return m_flag;
}

// Only x and y change; z keeps its earlier value.
void KcGiWorldDrawImp::setCurrentPostion(double x, double y)
{
    m_currentPosition.x = x;
    m_currentPosition.y = y;
}

const KcGePoint3d& KcGiWorldDrawImp::getCurrentPostion() const
{
    return m_currentPosition;
}

KcApDocument* KcGiWorldDrawImp::getKcApDocument() const
{
    return m_document;
}
