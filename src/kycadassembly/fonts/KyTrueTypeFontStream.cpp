/*
 * Adapts a KyFile to FreeType's stream callbacks: setUpFontStream fills the record, and
 * readFontStream serves every read and seek, each first moving the file to the requested offset.
 */
#include "KyTrueTypeFontStream.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYSTEM_H

#include <algorithm>
#include <climits>

namespace KyTTF
{
namespace
{
// The stream does not own the file, so closing it leaves the file open.
void closeFontStream(FT_Stream) {}

// Offsets beyond the int32 range are refused, and a seek counts only when it lands exactly on
// offset.
bool seekTo(KyFile& file, unsigned long offset)
{
    return offset <= static_cast<unsigned long>(INT32_MAX) &&
           file.Seek(static_cast<int32_t>(offset), 0) == static_cast<uint32_t>(offset);
}
} // namespace

void setUpFontStream(FT_StreamRec_& stream, KyFile& file)
{
    stream = FT_StreamRec_();
    stream.size = file.GetLength();
    stream.pos = 0;
    stream.descriptor.pointer = &file;
    stream.read = readFontStream;
    stream.close = closeFontStream;
    file.Seek(0, 0);
}

unsigned long readFontStream(FT_StreamRec_* stream, unsigned long offset, unsigned char* buffer, unsigned long count)
{
    KyFile* file = stream ? static_cast<KyFile*>(stream->descriptor.pointer) : nullptr;
    if (count == 0)
        return file && offset <= stream->size && seekTo(*file, offset) ? 0 : 1;
    if (!file || !buffer || offset >= stream->size || !seekTo(*file, offset))
        return 0;
    const unsigned long wanted = std::min(count, stream->size - offset);
    return file->Read(buffer, static_cast<uint32_t>(std::min<unsigned long>(wanted, UINT32_MAX)));
}
} // namespace KyTTF
