#pragma once

#include <cstdint>

// The colour-index palette: 256 words 0x00BBGGRR (red in the low byte).
namespace KyColorPalette
{
const int kSize = 256;
// The fixed copy, used by KwColor; it never changes.
const uint32_t* fixedPalette();
// The engine's copy, used by the Ky::kced functions; Ky::kcedSetWhiteColor changes entry 7.
uint32_t* enginePalette();
// The index from 1 to 255 whose entry is closest to the RGB (sum of channel
// differences); the lower index wins a tie.
int nearestIndex(const uint32_t* palette, int red, int green, int blue);
} // namespace KyColorPalette
