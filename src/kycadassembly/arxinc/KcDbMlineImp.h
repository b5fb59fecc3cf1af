#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

#include "KcDbEntityImp.h"
#include "KcDbObjectId.h"
#include "KcMLSegment.h"
#include "KyExport.h"

class KcDbDwgFiler;
class KcDbMline;

// The fields of a multiline; see KcDbMline. Copies copy the vertices with
// their segments.
class KYCAD_API KcDbMlineImp : public KcDbEntityImp
{
public:
    struct Vertex
    {
        KcGePoint3d point;
        KcMLSegmentArray segments;
    };

    explicit KcDbMlineImp(KcDbMline* mline);
    KcDbMlineImp(const KcDbMlineImp&) = default;
    KcDbMlineImp& operator=(const KcDbMlineImp&) = default;
    ~KcDbMlineImp() override;

    Kcad::ErrorStatus dwgInFields(KcDbDwgFiler* filer);
    Kcad::ErrorStatus dwgOutFields(KcDbDwgFiler* filer) const;

    // Appends copies of the segments after the vertex's own; 3 out of range.
    Kcad::ErrorStatus setParametersAtEx(int index, const KcMLSegmentArray& segments);
    // The vertex's own segments, not a copy; 3 out of range.
    // lifetime of `segments`: until the vertices change.
    Kcad::ErrorStatus getParametersAt(int index, KcMLSegmentArray*& segments);
    // The proxy's id, made first when there is none: a new proxy entity in
    // the multiline's database, owned by it. Null outside a database or when
    // adding fails.
    KcDbObjectId CreateProxyEntity();
    // Drops every vertex.
    void FreeData() { m_vertices.clear(); }

    // True for an index of an existing vertex.
    bool hasVertex(int index) const { return index >= 0 && size_t(index) < m_vertices.size(); }

    std::vector<Vertex> m_vertices;
    mutable std::list<KcDbObjectId> m_innerList;
    float m_scale = 1.0f;
    KcDbObjectId m_style;
    KcDbObjectId m_proxyEntity;
    int8_t m_justification = 2;
    bool m_closed = false;
    bool m_suppressStartCaps = false;
    bool m_suppressEndCaps = false;
};
