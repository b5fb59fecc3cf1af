/*
 * Converts strings to and from hex. The static versions call KyStringUtils directly. The do_
 * variants go through the callback held by an existing KyDrawData and fall back to KyStringUtils
 * when there is no such data or callback.
 */
#include "IKyDraw.h"

#include "KyStringUtils.h"
#include "host/KyDrawData.h"

namespace
{
// Null while no KyDrawData instance exists or it holds no callback.
IKyDraw* registered()
{
    KyDrawData* data = KyDrawData::existingInstance();
    return data ? data->callback : nullptr;
}
} // namespace

IKyDraw::~IKyDraw() = default;

std::string IKyDraw::strToHex(const char* text)
{
    return KyStringUtils::strToHex(text);
}

std::string IKyDraw::strToHex(const std::string& text)
{
    return KyStringUtils::strToHex(text.c_str());
}

std::string IKyDraw::hexToStr(const std::string& text)
{
    return KyStringUtils::hexToStr(text);
}

std::string IKyDraw::do_strToHex(const char* text)
{
    IKyDraw* callback = registered();
    // Without a registered callback the result is the same as the plain KyStringUtils conversion.
    return callback ? callback->strToHex(text) : KyStringUtils::strToHex(text);
}

std::string IKyDraw::do_strToHex(const std::string& text)
{
    IKyDraw* callback = registered();
    return callback ? callback->strToHex(text) : KyStringUtils::strToHex(text.c_str());
}

std::string IKyDraw::do_hexToStr(const std::string& text)
{
    IKyDraw* callback = registered();
    return callback ? callback->hexToStr(text) : KyStringUtils::hexToStr(text);
}
