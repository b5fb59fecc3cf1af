#include "editor/KyDrawOsnapManager.h"

#include <utility>

namespace
{
KyDrawOsnapManager::OsnapSearch& installedSearch()
{
    static KyDrawOsnapManager::OsnapSearch search;
    return search;
}
} // namespace

KyDrawOsnapManager::~KyDrawOsnapManager() = default;

KyDrawOsnapManager::OsnapSearch KyDrawOsnapManager::SetOsnapSearch(OsnapSearch search)
{
    std::swap(installedSearch(), search);
    return search;
}

bool KyDrawOsnapManager::getGetOsnapData(const KcGePoint3d& point, int32_t modes, const KcGePoint3d* lastPoint,
                                         double aperture, const std::function<bool()>& cancelled, KcDbObjectId& id,
                                         KcGePoint2d& point2d, KcDb::OsnapMode& mode, KcGePoint3d& snapPoint,
                                         std::map<KcDbObjectId, KcGePoint3d>& candidates)
{
    stuOsnapAnswer answer;
    if (const OsnapSearch& search = installedSearch())
        search(m_doc, point, modes, lastPoint, aperture, cancelled, answer);
    id = answer.id;
    point2d = answer.point2d;
    mode = answer.mode;
    snapPoint = answer.point;
    candidates = std::move(answer.candidates);
    return mode != 0;
}
