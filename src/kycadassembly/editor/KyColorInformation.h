#pragma once

#include <cstdint>

#include "KcCmColor.h"
#include "KcDbObjectId.h"
#include "KyExport.h"
#include "KyStringA.h"

namespace Ky
{
// The name and RGB (0x00BBGGRR) of a colour with no layer to resolve it:
// by layer "ByLayer" and white, by block "ByBlock" and white, not set (method
// 9) the language text "选择颜色..." (UTF-8) and white; otherwise the colour's
// own RGB, named after its exact palette index (CadColorIndex2Info, or the
// index in decimal when that has no name) or, without one, "r,g,b". Always
// true.
KYCAD_API bool GetColorInformation(const KcCmColor& color, KyStringA& name, uint32_t& rgb);
// The same, except that a by-layer colour reports the RGB of the layer's own
// colour when `layerId` holds a layer record. The layer is read without
// opening it, so a layer open for write elsewhere answers as well. Always
// true.
KYCAD_API bool GetColorInformation(const KcCmColor& color, KyStringA& name, uint32_t& rgb,
                                   const KcDbObjectId& layerId);
// The engine's name of a colour index: 0 "Byblock", 1 "Red", 2 "Yellow", 3
// "Green", 4 "Cyan", 5 "Blue", 6 "Magenta", 7 "White", 256 "Bylayer"; "" for
// any other index.
KYCAD_API KyStringA CadColorIndex2Info(int colorIndex);
} // namespace Ky
