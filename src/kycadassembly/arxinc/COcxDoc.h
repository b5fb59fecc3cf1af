#pragma once

#include "KyDocArx.h"
#include "KyExport.h"

// The document of a drawing control. The least the free document functions
// need: an engine document with nothing of its own yet; the control, its
// select and snap managers, dynamic drawing and pan tool come with the
// application shell. thread: the host's.
class KYCAD_API COcxDoc : public KyDocArx
{
public:
    COcxDoc() = default;
    ~COcxDoc() override;
};
