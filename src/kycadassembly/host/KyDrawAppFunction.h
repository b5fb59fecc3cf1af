#pragma once

#include "KyArxAppFunction.h"
#include "KyExport.h"

class KyAppFuctionDocDataContainer;

// The shell's own set-up of the editor's global objects.
class KYCAD_API KyDrawAppFunctionAbstract
{
public:
    virtual void InitializeGlobalVariables() = 0;
    virtual void ReleaseGlobalVariables() = 0;

    // Installs `instance` (not owned; null uninstalls).
    static void Init(KyDrawAppFunctionAbstract* instance);
    // The installed object; null before Init.
    static KyDrawAppFunctionAbstract* getIntance();

protected:
    KyDrawAppFunctionAbstract() = default;
    ~KyDrawAppFunctionAbstract() = default;
    KyDrawAppFunctionAbstract(const KyDrawAppFunctionAbstract&) = default;
    KyDrawAppFunctionAbstract& operator=(const KyDrawAppFunctionAbstract&) = default;

private:
    static KyDrawAppFunctionAbstract* s_pInstance;
};

// The application hooks of the host shell, installed under all three hook
// interfaces by KyDraw::InitKyDraw and deleted at shut-down.
class KYCAD_API KyDrawAppFunction : public KyArxAppFunction, public KyDrawAppFunctionAbstract
{
public:
    KyDrawAppFunction() = default;
    ~KyDrawAppFunction() override;

    // Makes the per-document data container (a document-manager reactor)
    // and the registrar of the grip-editing command, each once.
    void InitializeGlobalVariables() override;
    // Deletes both.
    void ReleaseGlobalVariables() override;

    // The container; null outside InitializeGlobalVariables and
    // ReleaseGlobalVariables.
    static KyAppFuctionDocDataContainer* docDataContainer();
};

// The host shell's hooks for a process without a command thread, for
// embedders that install them themselves: everything is done at once, and
// there are no editor globals to set up.
class KYCAD_API KyDrawNoAppFunction : public KyArxNoAppFunction, public KyDrawAppFunctionAbstract
{
public:
    KyDrawNoAppFunction() = default;
    ~KyDrawNoAppFunction() override;

    // Nothing to do.
    void InitializeGlobalVariables() override {}
    void ReleaseGlobalVariables() override {}
};
