/*
 * Writes and reads the fixed-size tags that open a body's sections on the context's current
 * stream. Each tag is built in a zeroed local array, so its padding is always zero.
 */
#include "fileformat/KyFileSectionTag.h"

#include <cstring>

#include "fileformat/KyFileContext.h"
#include "fileformat/KyStream.h"

namespace KyFileSectionTag
{
namespace
{
KyStream* currentStream()
{
    return KyFileContext::current().stream;
}
} // namespace

Kcad::ErrorStatus writeClassTag(const char* tag, int16_t classNumber)
{
    unsigned char bytes[kClassTagSize] = {};
    // At most 8 text bytes are copied; a tag of 8 or more characters leaves no NUL, and the class
    // number lands at bytes 8 and 9 in the machine's byte order.
    std::strncpy(reinterpret_cast<char*>(bytes), tag, 8);
    std::memcpy(bytes + 8, &classNumber, sizeof classNumber);
    KyStream* stream = currentStream();
    // Without a current stream the write is refused with eInvalidInput.
    return stream ? stream->write(bytes, kClassTagSize) : Kcad::eInvalidInput;
}

Kcad::ErrorStatus readClassTag(int16_t& classNumber)
{
    classNumber = 0;
    unsigned char bytes[kClassTagSize];
    KyStream* stream = currentStream();
    if (!stream || stream->read(bytes, kClassTagSize) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    // Only bytes 8 and 9 are used; the text and the last two bytes are consumed and skipped.
    std::memcpy(&classNumber, bytes + 8, sizeof classNumber);
    return Kcad::eOk;
}

Kcad::ErrorStatus writeSectionTag(const char* tag)
{
    char bytes[kSectionTagSize] = {};
    // At most 8 characters are copied, so the ninth byte stays NUL.
    std::strncpy(bytes, tag, kSectionTagSize - 1);
    KyStream* stream = currentStream();
    return stream ? stream->write(bytes, kSectionTagSize) : Kcad::eInvalidInput;
}

Kcad::ErrorStatus readSectionTag(char (&tag)[kSectionTagSize])
{
    KyStream* stream = currentStream();
    if (!stream || stream->read(tag, kSectionTagSize) != Kcad::eOk)
        return Kcad::eMemoryFilerExhausted;
    return Kcad::eOk;
}
} // namespace KyFileSectionTag
