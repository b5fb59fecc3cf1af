#pragma once

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGeMatrix3d.h"
#include "KcGePoint2d.h"
#include "KyExport.h"

class KcDbViewport;

// The fields of a paper-space viewport that the instanced block display
// asks for. The least it needs: the view transform (model space to paper
// space), set by whoever places the view, and the question which model-space
// block references the viewport shows; the viewport's own view, clipping
// entity and layer states are not kept yet.
// thread: its database's.
class KYCAD_API KcDbViewportImp
{
public:
    // lifetime of `viewport`: at least the Imp's (the viewport owns it).
    explicit KcDbViewportImp(KcDbViewport* viewport) : m_viewport(viewport) {}
    KcDbViewportImp(const KcDbViewportImp&) = delete;
    KcDbViewportImp& operator=(const KcDbViewportImp&) = delete;

    const KcGeMatrix3d& viewTransform() const { return m_viewTransform; }
    void setViewTransform(const KcGeMatrix3d& transform) { m_viewTransform = transform; }

    // The model-space entities of exact class KcDbBlockReference the viewport
    // shows, in model-space order, leaving out those whose layer it freezes
    // (its "ACAD" 1003 entries, compared by name without case); the view
    // transform; the outline's x and y. `ids` and `outline` are emptied
    // first. False, with both empty, when the viewport has no database.
    bool collectVisibleModelEntities(KcGeMatrix3d& viewTransform, KcArray<KcDbObjectId>& ids,
                                     KcArray<KcGePoint2d>& outline) const;

private:
    KcDbViewport* m_viewport;
    KcGeMatrix3d m_viewTransform;
};
