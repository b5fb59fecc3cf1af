#pragma once

#include <cstdint>

#include "KyExport.h"

// Counts what one regeneration (or one jig draw, or one dynamic draw of an
// entity) builds, against the kernel's fixed limits: 60,000 texts and shapes
// of complex linetypes, 100,000 dashed wide-polyline pieces, 100,000
// wide-polyline pieces and 100,000 TrueType texts; the line builder stops at
// 3,500,000 lines. While a scope is open the counters start from 0 and
// counting is on; when it ends, the counters and the counting switch it found
// are put back, so an inner scope leaves an outer one counting with its own
// counts. Without any scope nothing is counted and every limit holds.
// Not copied. thread: the drawing thread; the counters are process-wide.
class KYCAD_API KyTmpGraphUnitCount
{
public:
    KyTmpGraphUnitCount();
    virtual ~KyTmpGraphUnitCount();
    KyTmpGraphUnitCount(const KyTmpGraphUnitCount&) = delete;
    KyTmpGraphUnitCount& operator=(const KyTmpGraphUnitCount&) = delete;

    // + 1 (+ count) while counting; counts saturate at the 32-bit maximum.
    static void AddLineShxNum();
    static void AddPolylineWidthDashedLineNum(int32_t count);
    static void AddPolylineWidthLineNum(int32_t count);
    static void AddTrueTypeTextNum();
    // + 1 to the test counter, counting or not.
    static void AddTestNum();

    // True when counting is off, else while the counter is below its limit.
    static bool IsInShxNum();
    static bool IsInPolylineWidthDashedLineNum();
    static bool IsInPolylineWidthLineNum();
    static bool IsInTrueTypeTextNum();

    // Writes "TestNum:<test counter>" to the debugger output.
    static void PrintTestNum();

private:
    bool m_savedActive;
    int32_t m_savedShx;
    int32_t m_savedWideDashed;
    int32_t m_savedWide;
    int32_t m_savedTrueType;
    int32_t m_savedLines;
    int32_t m_savedTest;
};
