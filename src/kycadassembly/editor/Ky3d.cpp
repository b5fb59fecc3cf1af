#include "Ky3d.h"

namespace Ky3d
{
bool _ky_is3D = false;
int _ky_iStaticAddOpt = 1;

KyTempSet3dVariablerStatus::KyTempSet3dVariablerStatus(const KcDbObjectId&) : m_saved(_ky_is3D)
{
    _ky_is3D = false;
    _ky_iStaticAddOpt = 1;
}

KyTempSet3dVariablerStatus::~KyTempSet3dVariablerStatus()
{
    _ky_is3D = m_saved;
    _ky_iStaticAddOpt = m_saved ? 2 : 1;
}
} // namespace Ky3d
