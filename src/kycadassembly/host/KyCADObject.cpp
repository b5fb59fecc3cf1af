#include "KyCADObject.h"

#include "KyDraw.h"
#include "KyOcxObject.h"
#include "host/KyDrawData.h"

namespace
{
constexpr int kWindowlessWidth = 1700;
constexpr int kWindowlessHeight = 1200;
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

bool KyCADObject::SendStringToExecute(const char* command, resbuf* params)
{
    if (!m_control)
        return false;
    KyDraw::SendStringToExecute(m_control, command, params);
    return true;
}
