/*
 * Wraps one engine control for a windowless host. Create makes a 1700 by 1200 control without a
 * window, only if none exists yet. Reading, writing, making current and sending commands all act
 * on that control. The file calls return 0 on success, -1 without a control and -2 on failure. The
 * destructor frees the control only while the engine still lists it as live.
 */
#include "KyCADObject.h"

#include "KyDraw.h"
#include "KyOcxObject.h"
#include "host/KyDrawData.h"
#include "sutWriteFileParam.h"

namespace
{
constexpr int kWindowlessWidth = 1700;
constexpr int kWindowlessHeight = 1200;
constexpr int32_t kFacadeCompression = 1;
constexpr int32_t kFacadeHostValue = 3;

constexpr int kDone = 0;
constexpr int kNoControl = -1;
constexpr int kFailed = -2;
} // namespace

KyCADObject::~KyCADObject()
{
    // A host that shut the engine down first has its control freed with it.
    if (KyDrawData::isLiveControl(m_control))
        KyDraw::FreeKyDraw(m_control);
}

bool KyCADObject::Create()
{
    if (!m_control)
        m_control = KyDraw::CreateKyDraw(kWindowlessWidth, kWindowlessHeight, "", nullptr, true, 0, 0, nullptr);
    return true;
}

KcDbDatabase* KyCADObject::GetDatabase() const
{
    return m_control ? m_control->getDatabase() : nullptr;
}

bool KyCADObject::MakeCurrent()
{
    if (!m_control)
        return false;
    KyDraw::SetCurOcxHandle(m_control);
    return true;
}

int KyCADObject::ReadFile(const char* path)
{
    if (!m_control)
        return kNoControl;
    // Reads the whole drawing into this object's control.
    return KyDraw::ReadFile(path, m_control, KyDraw::kReadWholeDrawing, true, nullptr, false, true) ? kDone : kFailed;
}

int KyCADObject::WriteFile(const char* path)
{
    if (!m_control)
        return kNoControl;
    sutWriteFileParam param;
    // The file is written with this facade's fixed compression mode and host value.
    param.compressionMode = kFacadeCompression;
    param.hostValue = kFacadeHostValue;
    return KyDraw::WriteFile(path, m_control, &param, false, false) ? kDone : kFailed;
}

bool KyCADObject::SendStringToExecute(const char* command, resbuf* params)
{
    if (!m_control)
        return false;
    // Returns true once the command is handed on; it does not report how the command ran.
    KyDraw::SendStringToExecute(m_control, command, params);
    return true;
}
