#pragma once

#include <cstdint>

#include "KyExport.h"

// A count that moves on with every change that can move what a text draws
// while the text itself stays as it was: a text style record written or read
// again, a font loaded, replaced or dropped by the font managers, a default
// font set. Boxes measured from what texts draw (a text's kept extents, a
// block's kept extents) remember the count they were measured at and are
// measured again once it has moved on, so that no change of a font or a
// style has to find the texts it touches.
// thread: any; the count is atomic.
namespace KyFontsGeneration
{
KYCAD_API uint32_t current();
KYCAD_API void advance();
} // namespace KyFontsGeneration
