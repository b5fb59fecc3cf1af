/*
 * Holds one process-wide DWG reader in a static, which Init sets and Uinit clears. KyLibredwgOpt
 * copies that pointer when it is built, so a reader registered later does not reach an existing
 * object. Both calls return eInvalidInput when it holds none. AtuoLoad loads the "KyLibredwg"
 * plug-in module into the static handle. UnLoad unloads that handle and hands the module call
 * IKyLibredwg::Uinit.
 */
#include "IKyLibredwg.h"

#include "KcadErrorStatus.h"
#include "KyArxScopeGuards.h"
#include "fileformat/KyPlugInModule.h"
#include "fileformat/KyPlugInReadScope.h"

IKyLibredwg* KyLibredwgOpt::s_pKyLibredwg = nullptr;
void* KyLibredwgOpt::s_hKyLibredwgLib = nullptr;

IKyLibredwg::~IKyLibredwg() = default;

void IKyLibredwg::Init(IKyLibredwg* reader)
{
    KyLibredwgOpt::s_pKyLibredwg = reader;
}

void IKyLibredwg::Uinit()
{
    KyLibredwgOpt::s_pKyLibredwg = nullptr;
}

// Captured once: a later Init or Uinit does not change this object's reader.
KyLibredwgOpt::KyLibredwgOpt() : m_reader(s_pKyLibredwg) {}

KyLibredwgOpt::~KyLibredwgOpt() = default;

int KyLibredwgOpt::readDwgFile(KcDbDatabase* database, const char* fileName)
{
    if (!m_reader)
        return Kcad::eInvalidInput;
    // Only reading holds these two scopes; writing runs without them.
    KyInteriorAssert interior;
    KyPlugInReadScope reading;
    return m_reader->read(database, fileName);
}

int KyLibredwgOpt::writeDwgFile(KcDbDatabase* database, const char* fileName)
{
    return m_reader ? m_reader->write(database, fileName) : int(Kcad::eInvalidInput);
}

bool KyLibredwgOpt::AtuoLoad()
{
    return KyPlugInModule::Load("KyLibredwg", "DWG", s_hKyLibredwgLib);
}

void KyLibredwgOpt::UnLoad()
{
    KyPlugInModule::Unload(s_hKyLibredwgLib, &IKyLibredwg::Uinit);
}

namespace Ky
{
// True from Init until Uinit, whatever this module's load state is.
bool IsValidLibreDwgModule()
{
    return KyLibredwgOpt::s_pKyLibredwg != nullptr;
}
} // namespace Ky
