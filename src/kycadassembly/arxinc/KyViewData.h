#pragma once

#include <cstdint>

#include "KyExport.h"

// A view's transform, zoom and conversions between view and drawing coordinates.
class KYCAD_API KyViewData
{
public:
    // Both 0x40000000: the long-coordinate range of the view's integer space.
    static const uint32_t c_uiLlong;
    static const uint32_t c_uiLxy2;
};
