#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>

#include "KyExport.h"
#include "KyStringA.h"

// The drawing code-page table: turns drawing code-page indexes (0 to 45) and
// code-page names such as "ansi_936" into Windows code-page numbers, and keeps
// the drawing code-page index of the active drawing.
//
// thread: any. Both tables fill once on first use and are only read afterwards;
// the current index is atomic.
class KYCAD_API CCharCodePage
{
public:
    // The index that converters and text functions read as the current index.
    static constexpr int32_t kCurrentIndex = 46;

    CCharCodePage(const CCharCodePage& other);
    CCharCodePage& operator=(const CCharCodePage& other);
    virtual ~CCharCodePage();

    // The drawing code-page index of the active drawing; 39 ("ansi_936") until set.
    static int32_t getCurrentCodePage();
    // Stores `index` as it is; the document layer calls it whenever a drawing
    // becomes active or has been read.
    static void setCurrentCodePage(int32_t index);

    // Windows code page of a drawing code-page index; 0 for an index without one
    // (43, negative values, 46 and above).
    static int32_t AcadCpToAnsiCp(int32_t index);

    // Windows code page of a code-page name, compared without case: "ansi_N" and
    // "dosN" give N (0 when no number follows), other names come from the name
    // table, and an unknown name gives 936.
    static int32_t GetDwgCodepage(KyStringA name);
    // The drawing code-page index of a code-page name that this table knows:
    // the name read as GetDwgCodepage reads it, then the index of that code
    // page (of two indexes of one code page, the higher, "ansi_932" 38 rather
    // than "dos932" 22). -1 for a name the table does not know and for a code
    // page without an index ("ansi_x", "mac-roman").
    static int32_t GetDwgCodepageIndex(KyStringA name);

protected:
    CCharCodePage();

    // Fill the name table and the index table when they are empty.
    void Init();
    void InitAcadCpToAnsiCp();
    // The code page of a name as GetDwgCodepage reads it into `codePage`;
    // false for a name without "ansi_" or "dos" that the name table lacks.
    static bool knownCodePage(KyStringA name, int32_t& codePage);

private:
    static CCharCodePage s_instance;

    std::map<KyStringA, int32_t> m_nameToCodePage;
    std::map<int32_t, int32_t> m_indexToCodePage;
    std::atomic<int32_t> m_currentIndex;
    std::once_flag m_nameTableOnce;
    std::once_flag m_indexTableOnce;
};
