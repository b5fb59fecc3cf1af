#pragma once

#include "KcRxObject.h"
#include "KyExport.h"

// The least sub-entity traits the curve entities need: the properties an
// entity draws with. It carries none yet. thread: the drawing pass's.
class KYCAD_API KcGiSubEntityTraits : public KcRxObject
{
    KCRX_DECLARE_MEMBERS(KcGiSubEntityTraits);

public:
    KcGiSubEntityTraits() = default;
    ~KcGiSubEntityTraits() override;
};
