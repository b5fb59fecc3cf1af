#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "KyExport.h"
#include "KyStringA.h"

// Small texts the engine makes or looks up: identifiers, string hashes, a
// shared static text and parameter-map values.
namespace KyT
{
// A time-based text ("%d%d%d%ld%f" of the local day, hour and minute, the
// performance counter in milliseconds and a pseudo-random share) that tells
// apart objects made in one run, such as unnamed blocks. It identifies only:
// it is guessable, so never use it as a temporary-file name, a token or a secret.
KYCAD_API KyStringA CreateGUID();

// The 32-bit Rabin fingerprint (P = 1) of the string's bytes.
KYCAD_API int32_t getStringHash(const std::string& text);

// A copy of `text` in one buffer shared by every caller and thread; the result
// stays valid only until the next call. Null or "" give a static "".
// thread: not thread-safe; callers copy the result at once.
KYCAD_API const char* getGlobalStaticString(const char* text);

using ParamMap = std::map<std::string, std::string>;

// False when `params` is null or has no `key`; otherwise `value` becomes 1 (true)
// when the entry is exactly "true" and 0 (false) for any other text.
KYCAD_API bool getBoolParam(const ParamMap* params, const char* key, int& value);
KYCAD_API bool getBoolParam(const ParamMap* params, const char* key, bool& value);

// False when `params` is null or has no `key`; otherwise copies the entry.
KYCAD_API bool getStringParam(const ParamMap* params, const char* key, KyStringA& value);
} // namespace KyT
