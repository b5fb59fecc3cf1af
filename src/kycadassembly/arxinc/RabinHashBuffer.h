#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "KyExport.h"

// The process-wide cache of string fingerprints (Rabin, P = 1) that the engine
// hands to the host. Entries stay until destoryInstance.
// thread: any; the cache is locked (the command thread and the OpenGL thread
// both hash).
class KYCAD_API RabinHashBuffer
{
public:
    RabinHashBuffer() = default;
    virtual ~RabinHashBuffer();
    RabinHashBuffer(const RabinHashBuffer& other);
    RabinHashBuffer& operator=(const RabinHashBuffer& other);

    // The cache, created on the first call. lifetime: until destoryInstance.
    static RabinHashBuffer* getInstance();
    // Deletes the cache; the next getInstance makes an empty one. Call it only when
    // no other thread still uses the cache (engine shut-down).
    static void destoryInstance();

    // The fingerprint of the string's bytes, from the cache when it is there.
    int32_t hash(const std::string& text);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, int32_t> m_hashes;
};
