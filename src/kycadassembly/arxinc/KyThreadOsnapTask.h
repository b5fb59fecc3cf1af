#pragma once

#include <cstdint>
#include <string>

#include "KcGePoint3d.h"
#include "KyExport.h"
#include "KyThreadTask.h"

class KyOcxObject;

// One object-snap query of a control: the snap manager of the control's
// document is asked around the point, and what it found becomes the result
// text, compact JSON with every double quote written as a single quote:
//   {'ptx':..,'pty':..,'ptsx':..,'ptsy':..,'ptsz':..,'osmode':..,'id':..,
//    'callId':..,'tips':[{'id':..,'x':..,'y':..},..]}
// with the query point, the snap point, the mode found, the snapped object's
// 32-bit id index (KrxDbgUtils::objIdToIdIndex32), the caller's call id and
// one tip per object that offered a point, in object-id order. A query that
// finds nothing, or is stopped, leaves the text as it was (empty for a new
// task). The control starts one per query (KyOcxObject::Osnap_NotifyOsnap).
// thread: the host's (OpenGL) thread.
class KYCAD_API KyThreadOsnapTask : public KyThreadTask
{
public:
    // `lastPoint` reaches the snap search only with `useLastPoint`.
    KyThreadOsnapTask(KyOcxObject* control, const KcGePoint3d& point, bool useLastPoint, const KcGePoint3d& lastPoint,
                      long modes, double aperture, long callId);

    Type getType() const override { return kOsnap; }
    void onBeginRun() override {}
    void onEndRun() override {}

    // Asks a running search to stop; the result then stays as it was.
    void setExit() { m_stop = true; }
    bool isExit() const { return m_stop; }
    const std::string& result() const { return m_result; }

protected:
    void onRun() override;

private:
    KcGePoint3d m_point;
    KcGePoint3d m_lastPoint;
    long m_modes;
    double m_aperture;
    long m_callId;
    bool m_useLastPoint;
    KyOcxObject* m_control;
    bool m_stop = false;
    std::string m_result;
};
