#pragma once

#include <cstdint>

#include "KyExport.h"

// What the graphics pipeline needs to know of a viewport's display settings.
// For now only the kinds of default lighting, which view records keep.
class KYCAD_API KcGiViewportTraits
{
public:
    enum DefaultLightingType : int32_t
    {
        kOneDistantLight = 0,
        kTwoDistantLights = 1,
        kBackLighting = 2,
    };
};
