#pragma once

#include <vector>

#include "KcArray.h"
#include "KcDbObjectId.h"
#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KrxDbgSelSetFilter.h"

struct resbuf;
struct KrxDbgSelBox;

// A selection of entities of the active document's current space. The least
// the drawing comparison needs: the selections test each entity's extents
// (in the x-y plane) against the window or polygon, walking the space in
// order, or the boxes of a live KrxDbgSelSetSpaceIndex of that space; the
// selection engine replaces both. thread: the active document's.
class KYCAD_API KrxDbgSelSet
{
public:
    KrxDbgSelSet() = default;

    // Entities whose extents touch the box of the two corners (the corners
    // are sorted) and that pass `filter` (null: every entity). The status of
    // the selection: 0; 3 without an active document or space; -5001, with
    // nothing selected, for a filter whose groups are malformed.
    int crossingSelect(const KcGePoint3d& corner1, const KcGePoint3d& corner2, const resbuf* filter = nullptr);
    // Entities whose extents lie inside or cross the closed polygon through
    // `points` (at least three) and that pass `filter`. 3 for fewer points.
    int crossingPolygonSelect(const KcArray<KcGePoint3d>& points, const resbuf* filter = nullptr);
    // Every entity of the current space that passes `filter`.
    int allSelect(const resbuf* filter = nullptr);

    // Replaces the contents of `ids` with the selection, in space order.
    void asArray(KcArray<KcDbObjectId>& ids) const;
    int length() const { return int(m_ids.size()); }

private:
    // `area`: the box around what can pass (null: everything).
    template <class Test>
    int select(const resbuf* filter, const KrxDbgSelBox* area, const Test& test);

    std::vector<KcDbObjectId> m_ids;
};

// The boxes of the entities of the active document's current space, taken
// when it is made and kept in a grid; while it lives, the selections of that
// space answer from it (in space order) instead of opening every entity. For
// callers that only read the drawing meanwhile. One at a time: a second
// index made while one lives is not used. thread: the active document's.
class KYCAD_API KrxDbgSelSetSpaceIndex
{
public:
    KrxDbgSelSetSpaceIndex();
    ~KrxDbgSelSetSpaceIndex();
    KrxDbgSelSetSpaceIndex(const KrxDbgSelSetSpaceIndex&) = delete;
    KrxDbgSelSetSpaceIndex& operator=(const KrxDbgSelSetSpaceIndex&) = delete;

    struct Data;

private:
    Data* m_data;
    bool m_installed = false;
};
