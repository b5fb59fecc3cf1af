#include "Ky3d.h"

namespace Ky3d
{
bool _ky_is3D = false;

KyTempSet3dVariablerStatus::KyTempSet3dVariablerStatus(const KcDbObjectId&) : m_saved(_ky_is3D)
{
    _ky_is3D = false;
}

KyTempSet3dVariablerStatus::~KyTempSet3dVariablerStatus()
{
    _ky_is3D = m_saved;
}
} // namespace Ky3d
