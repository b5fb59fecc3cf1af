/*
 * Background object-snap query. onRun asks the document's snap manager for the snap nearest
 * m_point and passes a callback that reads m_stop, so a stop request can end the search. On a hit
 * it writes the input point, snap point, mode, id index, call id and candidate tips as JSON, then
 * swaps double quotes for single quotes into m_result. When stopped, not found or unwritable,
 * m_result is left as it was.
 */
#include "KyThreadOsnapTask.h"

#include <algorithm>
#include <map>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "COcxDoc.h"
#include "KrxDbgUtils.h"
#include "KyOcxObject.h"
#include "KyDrawOsnapManager.h"

KyThreadOsnapTask::KyThreadOsnapTask(KyOcxObject* control, const KcGePoint3d& point, bool useLastPoint,
                                     const KcGePoint3d& lastPoint, long modes, double aperture, long callId)
    : m_point(point), m_lastPoint(lastPoint), m_modes(modes), m_aperture(aperture), m_callId(callId),
      m_useLastPoint(useLastPoint), m_control(control)
{
}

void KyThreadOsnapTask::onRun()
{
    KyDrawOsnapManager* manager = m_control ? m_control->GetDoc()->getOsnapManager() : nullptr;
    if (!manager)
        return;
    KcDbObjectId id;
    KcGePoint2d point2d;
    KcDb::OsnapMode mode = KcDb::OsnapMode(0);
    KcGePoint3d snapPoint;
    std::map<KcDbObjectId, KcGePoint3d> candidates;
    const bool found =
        manager->getGetOsnapData(m_point, int32_t(m_modes), m_useLastPoint ? &m_lastPoint : nullptr, m_aperture,
                                 [this] { return m_stop; }, id, point2d, mode, snapPoint, candidates);
    // m_stop is checked again because the search may have ended after a stop request arrived.
    if (m_stop || !found || id.isNull())
        return;

    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("ptx");
    writer.Double(m_point.x);
    writer.Key("pty");
    writer.Double(m_point.y);
    writer.Key("ptsx");
    writer.Double(snapPoint.x);
    writer.Key("ptsy");
    writer.Double(snapPoint.y);
    writer.Key("ptsz");
    writer.Double(snapPoint.z);
    writer.Key("osmode");
    writer.Int(int32_t(mode));
    writer.Key("id");
    writer.Uint(KrxDbgUtils::objIdToIdIndex32(id));
    writer.Key("callId");
    writer.Int(int32_t(m_callId));
    writer.Key("tips");
    writer.StartArray();
    // Candidates come in the map's key order.
    for (const auto& candidate : candidates) {
        writer.StartObject();
        writer.Key("id");
        writer.Uint(KrxDbgUtils::objIdToIdIndex32(candidate.first));
        writer.Key("x");
        writer.Double(candidate.second.x);
        writer.Key("y");
        writer.Double(candidate.second.y);
        writer.EndObject();
    }
    writer.EndArray();
    writer.EndObject();
    // A point that is not a finite number cannot be written.
    if (!writer.IsComplete())
        return;
    m_result.assign(buffer.GetString(), buffer.GetSize());
    // {"ptx":1.5} becomes {'ptx':1.5}; keys are fixed and values numeric, so no quote inside a
    // value is affected.
    std::replace(m_result.begin(), m_result.end(), '"', '\'');
}
