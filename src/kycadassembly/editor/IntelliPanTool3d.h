#pragma once

#include "KyExport.h"
#include "KyMessageManager.h"

// The pan, orbit and zoom tool of a document. The least a document needs: it
// registers with the document's message manager and handles no input yet.
class KYCAD_API IntelliPanTool3d : public IIntelliCmd
{
public:
    IntelliPanTool3d() = default;
    ~IntelliPanTool3d() override;
};
