#pragma once

#include <cstdint>

// The texture handle to give after `last`: the next handle in 1..`limit` that
// `held` (a map ordered by handle) has no entry for, going round from `limit`
// to 1. 0 when all `limit` handles are held.
template <class HandleMap>
uint32_t nextFreeTextureHandle(uint32_t last, uint32_t limit, const HandleMap& held)
{
    if (held.size() >= limit)
        return 0;
    uint32_t candidate = last >= limit ? 1 : last + 1;
    // Some handle is free, so at most one pass from `candidate` to `limit` and
    // one from 1 find it.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto it = held.lower_bound(candidate); it != held.end() && it->first == candidate && candidate <= limit;
             ++it)
            ++candidate;
        if (candidate <= limit)
            return candidate;
        candidate = 1;
    }
    return 0;
}
