/*
 * Miscellaneous text helpers: a time-and-random identifier string, a Rabin string hash, one shared
 * static string slot, and lookups that read boolean or string values from a parameter map by key.
 * Each lookup returns false and leaves its output untouched when the map, the key or the entry is
 * missing.
 */
#include "KyTextHelpers.h"

#include "RabinHashFunction32.h"
#include "platform/KyPlatformClock.h"
#include "platform/KyRandom.h"

namespace
{
// The entry for `key`, or null.
const std::string* findParam(const KyT::ParamMap* params, const char* key)
{
    if (!params || !key)
        return nullptr;
    const auto found = params->find(key);
    return found == params->end() ? nullptr : &found->second;
}
} // namespace

namespace KyT
{
KyStringA CreateGUID()
{
    // Concatenates the local day, hour and minute, the performance counter in milliseconds and a
    // random share, with no separators between fields.
    const KyPlatform::LocalTime now = KyPlatform::CurrentLocalTime();
    const int64_t counter = KyPlatform::PerformanceCounter();
    const int64_t frequency = KyPlatform::PerformanceFrequency;
    const int r = kyRand();
    const int64_t seconds = counter / frequency;
    // Splits the counter into whole seconds and remainder so the count never has to be multiplied
    // by 1000 in full: counter 2500 at frequency 1000 gives 2000 + 500 = 2500 ms.
    const long milliseconds = long(seconds * 1000 + (counter % frequency) * 1000 / frequency);
    // Example: r = 16383 gives about 49.998.
    const float share = float(r) / 32767.0f * 100.0f;
    KyStringA text;
    text.Format("%d%d%d%ld%f", now.day, now.hour, now.minute, milliseconds, double(share));
    return text;
}

// Polynomial 1 and seed 0, the same as RabinHashBuffer::hash, which keeps one function object and
// caches results; here the lookup tables are rebuilt on every call.
int32_t getStringHash(const std::string& text)
{
    const RabinHashFunction32 function(1);
    return int32_t(function.hash(text.data(), 0, int32_t(text.size()), 0));
}

// Every call overwrites one shared string, so a pointer from an earlier call is only good until
// the next call; null or empty text returns a literal "" instead.
const char* getGlobalStaticString(const char* text)
{
    if (!text || !*text)
        return "";
    static std::string shared;
    shared = text;
    return shared.c_str();
}

// Only the exact text "true" gives 1; "TRUE" or "1" give 0.
bool getBoolParam(const ParamMap* params, const char* key, int& value)
{
    const std::string* entry = findParam(params, key);
    if (!entry)
        return false;
    value = *entry == "true" ? 1 : 0;
    return true;
}

bool getBoolParam(const ParamMap* params, const char* key, bool& value)
{
    const std::string* entry = findParam(params, key);
    if (!entry)
        return false;
    value = *entry == "true";
    return true;
}

bool getStringParam(const ParamMap* params, const char* key, KyStringA& value)
{
    const std::string* entry = findParam(params, key);
    if (!entry)
        return false;
    value = *entry;
    return true;
}
} // namespace KyT
