#pragma once

#include <cstddef>

#include "KcGePoint2d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

// Building and releasing resbuf lists, and the heap texts their nodes own.
namespace Ky
{
// A new list from a run of (type code, value) arguments ended by 0 or 5000.
// Codes are ints; by value class the value is a double (5001, 5004), an int
// (5003, 5010), a const char* (5005, 5020, -4; copied), a pointer to three
// doubles (5002, 5009; copied), a pointer to two 32-bit words (5006, 5007, -1)
// or an int64_t id value (-8004 to -8000: pass KcDbObjectId::asOldId()); codes
// -3, 5016 and 5017 take no value. Every node keeps its code as passed.
// Null when the first code ends the list, for any other code, or for a null
// text or pointer argument; nothing is leaked then.
// lifetime: owned by the caller (Ky::kcutRelRb).
KYCAD_API resbuf* kcutBuildList(int firstCode, ...);

// Releases every node of the list with what it owns. Returns 5100, also for null.
KYCAD_API int kcutRelRb(resbuf* list);

// `out` receives a zero-filled heap copy of the text ("" for null). Returns 0.
KYCAD_API Kcad::ErrorStatus kcutNewString(const char* source, char*& out);
// Frees the text when it is not null and sets it to null.
KYCAD_API void kcutDelString(char*& text);
// `out` receives a zero-filled heap block of `size` bytes. Returns 0.
KYCAD_API Kcad::ErrorStatus kcutNewBuffer(char*& out, size_t size);

// Formats printf-style in the C locale and writes the text to the debugger
// output; a null format writes "". Returns 5100.
KYCAD_API int kcutPrintf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Writes the text to the debugger output. Returns 5100.
KYCAD_API int kcutPrompt(const char* text);

// The bulge of the arc from `start` through `onArc` to `end`: the tangent of a
// quarter of its included angle, negative when it runs clockwise. False with
// bulge 0 when two of the points coincide within the global tolerance.
KYCAD_API bool kcutCalcBulge(KcGePoint2d start, KcGePoint2d onArc, KcGePoint2d end, double& bulge);

// True when the path names an existing file that is not a folder.
KYCAD_API bool isFileExist(const KyStringA& path);
} // namespace Ky
