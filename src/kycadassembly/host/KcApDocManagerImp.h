#pragma once

#include "CReactorControl.h"
#include "KcApDocManager.h"
#include "KyExport.h"

class KcApDocManagerReactor;

// The engine's document manager. For now it is only the list of document
// reactors; documents come with the application shell.
class KYCAD_API KcApDocManagerImp : public KcApDocManager, public CReactorControl<KcApDocManagerReactor>
{
public:
    KcApDocManagerImp() = default;
    ~KcApDocManagerImp() override;
};
