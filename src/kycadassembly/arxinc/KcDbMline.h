#pragma once

#include <cstdint>

#include "KcDbEntity.h"
#include "KcMLSegment.h"
#include "KyExport.h"

class KcDbMlineImp;

// A multiline: parallel lines along its vertices as a multiline style
// (KcDbMlineStyle) describes them. A data holder: its vertices, segment
// parameters, style, scale, justification and flags are kept and filed as
// given; what it shows, and its extents, come from an owned proxy entity
// (KcDbProxyEntity) carrying ready-made graphics, which callers outside the
// engine create and fill (KcDbMlineImp::CreateProxyEntity). Without it the
// multiline draws nothing. Indices below 0 or at or above the count give 3.
// thread: its database's.
class KYCAD_API KcDbMline : public KcDbEntity
{
    KCRX_DECLARE_MEMBERS(KcDbMline);

public:
    // Scale 1, justification 2, no vertex, style or proxy.
    KcDbMline();
    ~KcDbMline() override;

    // Style, justification, scale, flags, then the vertices with their
    // segments. More than 65535 vertices cannot be filed: 3, nothing
    // written. Reading a negative count, or one the data cannot hold: 360.
    // Undo images also carry the proxy's id.
    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer) override;
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const override;
    // The copy owns a copy of the proxy.
    Kcad::ErrorStatus deepClone(KcDbObject*& clone, KcDbCloneIdMapping& mapping) const override;
    // Through the proxy; false without one that opens as a proxy entity.
    bool worldDraw(KcGiWorldDraw* worldDraw) override;
    // The proxy's extents; 291 without one that opens.
    Kcad::ErrorStatus getGeomExtents(KcDbExtents& extents, bool useCache) const override;
    // The proxy's id when it has one; the list is the multiline's.
    void* GetInnerListId() const override;
    // The first id becomes the proxy, owned by the multiline; an empty list
    // changes nothing.
    void SetInnerListId(void* list) override;

    // Appends a vertex without segments; 0.
    Kcad::ErrorStatus appendSeg(const KcGePoint3d& point);
    int numVertices() const;
    // The origin for an index out of range.
    KcGePoint3d vertexAt(int index) const;
    Kcad::ErrorStatus getParametersAt(int index, KcMLSegmentArray& segments) const;
    Kcad::ErrorStatus setParametersAt(int index, const KcMLSegmentArray& segments);
    KcDbObjectId style() const;
    // Not validated; 0.
    Kcad::ErrorStatus setStyle(const KcDbObjectId& styleId);
    double scale() const;
    // Kept as a float; 0.
    Kcad::ErrorStatus setScale(double scale);
    int8_t justification() const;
    Kcad::ErrorStatus setJustification(int8_t justification);
    bool closedMline() const;
    Kcad::ErrorStatus setClosedMline(bool closed);
    bool supressStartCaps() const;
    void setSupressStartCaps(bool suppress);
    bool supressEndCaps() const;
    void setSupressEndCaps(bool suppress);

    KcDbMlineImp* getKcDbMlineImp() const;
};
