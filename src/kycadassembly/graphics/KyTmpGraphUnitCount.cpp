/*
 * Counts graph units of several kinds in shared kernel data while an object of this class lives.
 * Construction saves every counter and the active flag, zeroes the counters and turns counting on;
 * destruction puts all of them back. The Add methods add only while counting is active, except the
 * test counter, which counts regardless. The IsIn methods tell whether a counter is still below
 * its kernel limit, and pass whenever counting is off.
 */
#include "KyTmpGraphUnitCount.h"

#include <cstdio>
#include <limits>

#include "KernelData.h"
#include "KyDebugText.h"

namespace
{
void addCount(int32_t& counter, int32_t count)
{
    // Sums in 64 bits and clamps to the int32 bounds, so a large or negative count cannot wrap;
    // e.g. the maximum minus 1 plus 5 stays at the maximum.
    const int64_t sum = int64_t(counter) + count;
    if (sum > std::numeric_limits<int32_t>::max())
        counter = std::numeric_limits<int32_t>::max();
    else if (sum < std::numeric_limits<int32_t>::min())
        counter = std::numeric_limits<int32_t>::min();
    else
        counter = int32_t(sum);
}

bool isBelow(int32_t counter, int32_t limit)
{
    // With counting off every check passes, whatever the counter holds.
    return !KernelData::get().unitCountActive || counter < limit;
}
} // namespace

KyTmpGraphUnitCount::KyTmpGraphUnitCount()
{
    KernelData& kernel = KernelData::get();
    m_savedActive = kernel.unitCountActive;
    m_savedShx = kernel.shxLineCount;
    m_savedWideDashed = kernel.wideDashedLineCount;
    m_savedWide = kernel.wideLineCount;
    m_savedTrueType = kernel.trueTypeTextCount;
    m_savedLines = kernel.lineUnitCount;
    m_savedTest = kernel.testCount;
    kernel.shxLineCount = 0;
    kernel.wideDashedLineCount = 0;
    kernel.wideLineCount = 0;
    kernel.trueTypeTextCount = 0;
    kernel.lineUnitCount = 0;
    kernel.testCount = 0;
    kernel.unitCountActive = true;
}

KyTmpGraphUnitCount::~KyTmpGraphUnitCount()
{
    KernelData& kernel = KernelData::get();
    kernel.shxLineCount = m_savedShx;
    kernel.wideDashedLineCount = m_savedWideDashed;
    kernel.wideLineCount = m_savedWide;
    kernel.trueTypeTextCount = m_savedTrueType;
    kernel.lineUnitCount = m_savedLines;
    kernel.testCount = m_savedTest;
    kernel.unitCountActive = m_savedActive;
}

void KyTmpGraphUnitCount::AddLineShxNum()
{
    KernelData& kernel = KernelData::get();
    if (kernel.unitCountActive)
        addCount(kernel.shxLineCount, 1);
}

void KyTmpGraphUnitCount::AddPolylineWidthDashedLineNum(int32_t count)
{
    KernelData& kernel = KernelData::get();
    if (kernel.unitCountActive)
        addCount(kernel.wideDashedLineCount, count);
}

void KyTmpGraphUnitCount::AddPolylineWidthLineNum(int32_t count)
{
    KernelData& kernel = KernelData::get();
    if (kernel.unitCountActive)
        addCount(kernel.wideLineCount, count);
}

void KyTmpGraphUnitCount::AddTrueTypeTextNum()
{
    KernelData& kernel = KernelData::get();
    if (kernel.unitCountActive)
        addCount(kernel.trueTypeTextCount, 1);
}

void KyTmpGraphUnitCount::AddTestNum()
{
    addCount(KernelData::get().testCount, 1);
}

bool KyTmpGraphUnitCount::IsInShxNum()
{
    const KernelData& kernel = KernelData::get();
    return isBelow(kernel.shxLineCount, kernel.shxLineLimit);
}

bool KyTmpGraphUnitCount::IsInPolylineWidthDashedLineNum()
{
    const KernelData& kernel = KernelData::get();
    return isBelow(kernel.wideDashedLineCount, kernel.wideDashedLineLimit);
}

bool KyTmpGraphUnitCount::IsInPolylineWidthLineNum()
{
    const KernelData& kernel = KernelData::get();
    return isBelow(kernel.wideLineCount, kernel.wideLineLimit);
}

bool KyTmpGraphUnitCount::IsInTrueTypeTextNum()
{
    const KernelData& kernel = KernelData::get();
    return isBelow(kernel.trueTypeTextCount, kernel.trueTypeTextLimit);
}

void KyTmpGraphUnitCount::PrintTestNum()
{
    char text[32];
    // The buffer holds the label and any int value with room to spare.
    std::snprintf(text, sizeof(text), "TestNum:%d", int(KernelData::get().testCount));
    KyT::Bug(text);
}
