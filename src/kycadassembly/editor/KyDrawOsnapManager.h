#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "KcDbEntity.h"
#include "KcDbObjectId.h"
#include "KcGePoint2d.h"
#include "KcGePoint3d.h"
#include "KyExport.h"

class COcxDoc;

// The object snap of a document. The least a document's snap query needs: it
// knows its document and answers a snap query through the installed snap
// search; without one installed nothing is found. The gathering of snap
// candidates from the drawing comes with the object snap.
// thread: the host's (OpenGL) thread.
class KYCAD_API KyDrawOsnapManager
{
public:
    explicit KyDrawOsnapManager(COcxDoc* doc) : m_doc(doc) {}
    virtual ~KyDrawOsnapManager();
    KyDrawOsnapManager(const KyDrawOsnapManager&) = delete;
    KyDrawOsnapManager& operator=(const KyDrawOsnapManager&) = delete;

    COcxDoc* document() const { return m_doc; }

    // What a snap search found: the snapped object, its snap point (also in
    // 2D), the mode found (0: none) and, per object that offered a point,
    // that point, ordered by object id.
    struct stuOsnapAnswer
    {
        KcDbObjectId id;
        KcGePoint2d point2d;
        KcDb::OsnapMode mode = KcDb::OsnapMode(0);
        KcGePoint3d point;
        std::map<KcDbObjectId, KcGePoint3d> candidates;
    };
    // A snap search of `doc` around `point` for `modes` within `aperture`
    // drawing units, with the last point when there is one; it consults
    // `cancelled` while it searches and fills `answer`.
    typedef std::function<void(COcxDoc* doc, const KcGePoint3d& point, int32_t modes, const KcGePoint3d* lastPoint,
                               double aperture, const std::function<bool()>& cancelled, stuOsnapAnswer& answer)>
        OsnapSearch;
    // Makes `search` the snap search of every document (empty: none) and
    // returns the one it replaces.
    static OsnapSearch SetOsnapSearch(OsnapSearch search);

    // Searches around `point` and fills the outputs (a null id, mode 0 and an
    // empty map when nothing is found); true when a snap was found (the mode
    // is not 0).
    bool getGetOsnapData(const KcGePoint3d& point, int32_t modes, const KcGePoint3d* lastPoint, double aperture,
                         const std::function<bool()>& cancelled, KcDbObjectId& id, KcGePoint2d& point2d,
                         KcDb::OsnapMode& mode, KcGePoint3d& snapPoint,
                         std::map<KcDbObjectId, KcGePoint3d>& candidates);

private:
    COcxDoc* m_doc;
};
