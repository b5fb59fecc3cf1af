/*
 * Maps a line weight to its position in a fixed ascending list of weights, through a table built
 * at compile time; weights above 211 clamp to 211, which gives 23, and a weight not in the list,
 * such as 6, gives 0, the same as weight 0.
 */
#include "KyDisplayParam.h"

#include <array>

namespace
{
constexpr uint32_t kMaxLineWeight = 211;

constexpr std::array<uint8_t, kMaxLineWeight + 1> makeLineWeightClasses()
{
    constexpr uint32_t standard[] = {0,  5,  9,  13, 15, 18,  20,  25,  30,  35,  40,  50,
                                     53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
    std::array<uint8_t, kMaxLineWeight + 1> classes{};
    for (uint8_t i = 0; i < sizeof(standard) / sizeof(standard[0]); ++i)
        classes[standard[i]] = i;
    return classes;
}

constexpr std::array<uint8_t, kMaxLineWeight + 1> kLineWeightClasses = makeLineWeightClasses();
} // namespace

namespace Ky
{
uint8_t LineWeightClass(uint32_t lineWeight)
{
    return kLineWeightClasses[lineWeight < kMaxLineWeight ? lineWeight : kMaxLineWeight];
}
} // namespace Ky

CDisplayParam::~CDisplayParam() = default;
