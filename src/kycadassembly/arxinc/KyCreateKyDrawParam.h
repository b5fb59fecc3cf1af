#pragma once

#include <cstdint>

namespace Ky
{
// The creation parameters of a control window: one flags word, of which only
// bit 0 is read (set: a decorated, framed window). A null pointer means every
// flag clear.
struct stuCreateKyDrawParam
{
    static constexpr uint32_t kDecorated = 0x1;
    uint32_t flags = 0;
};
} // namespace Ky
