/*
 * Holds the process-wide 3D switches and the installed 3D provider. A KyTempSet3dVariablerStatus
 * sets the switch from the provider for its own scope, then puts back the value it found.
 */
#include "Ky3d.h"

namespace Ky3d
{
bool _ky_is3D = false;
int _ky_iStaticAddOpt = 1;
bool _ky_isEnable3D = false;

Ky3dBase* Ky3dBase::s_pInstance = nullptr;

void Ky3dBase::init(Ky3dBase* provider)
{
    s_pInstance = provider;
}

Ky3dBase* Ky3dBase::instance()
{
    return s_pInstance;
}

bool Ky3dBase::isInstalled3D()
{
    // False when no provider was given to init.
    return s_pInstance && s_pInstance->is3D();
}

void set3D(bool is3d)
{
    _ky_is3D = is3d;
}

// _ky_iStaticAddOpt follows the switch: 2 while 3D is on, 1 otherwise. The object id argument is
// not used.
KyTempSet3dVariablerStatus::KyTempSet3dVariablerStatus(const KcDbObjectId&) : m_saved(_ky_is3D)
{
    _ky_is3D = Ky3dBase::isInstalled3D();
    _ky_iStaticAddOpt = _ky_is3D ? 2 : 1;
}

KyTempSet3dVariablerStatus::~KyTempSet3dVariablerStatus()
{
    _ky_is3D = m_saved;
    _ky_iStaticAddOpt = m_saved ? 2 : 1;
}
} // namespace Ky3d
