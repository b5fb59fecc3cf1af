#pragma once

// FreeType reads a font face through the engine's file, never past its end.

#include "KyFile.h"

struct FT_StreamRec_;

namespace KyTTF
{
// Makes `stream` read `file`, which must be open for reading and outlive the
// stream: its size is the file's length and the file is rewound.
void setUpFontStream(FT_StreamRec_& stream, KyFile& file);

// FreeType's read function. With a count: reads up to `count` bytes at `offset`,
// no further than the end, and returns how many were actually read (0 at or past
// the end). Without one (a pure seek): 0 when the offset lies within the file,
// non-zero otherwise.
unsigned long readFontStream(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer, unsigned long count);
} // namespace KyTTF
