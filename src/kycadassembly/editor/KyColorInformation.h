#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyStringA.h"

namespace Ky
{
// The name and RGB (0x00BBGGRR) of a colour with no layer to resolve it:
// by layer "ByLayer" and white, by block "ByBlock" and white, not set the
// "select colour" text and white; otherwise the colour's own RGB, named after
// its exact palette index ("Red" ... "White", or the index in decimal) or,
// without one, "r,g,b". Always true.
KYCAD_API bool GetColorInformation(const KcCmColor& color, KyStringA& name, uint32_t& rgb);
// The same, except that a by-layer colour reports the RGB of the layer's own
// colour when the layer record of `layerId` can be opened. Always true.
KYCAD_API bool GetColorInformation(const KcCmColor& color, KyStringA& name, uint32_t& rgb,
                                   const KcDbObjectId& layerId);
} // namespace Ky
