#pragma once

#include <cstddef>
#include <cstdint>

#include "KcGePoint3d.h"
#include "KyExport.h"
#include "resbuf.h"

class KcEdGetPointWorldDraw;
class KyEvent;
class KyTouchSet;

// The command-line style API of extension code. Each answers 5100 when it
// completed, 5000 when there is no value, -5001 on error, -5002 when the
// user cancelled and -5005 when the user chose a keyword (read it with
// kcedGetInput). thread: the command thread, where prompts wait for input.
namespace Ky
{
// Selection sets: kcedSSGet empties the name `set`, then selects by `mode`
// with the default pick size; the others pass their arguments on.
KYCAD_API int kcedSSGet(const char* mode, const void* point1, const void* point2, const resbuf* filter, ads_name set);
KYCAD_API int kcedSSAdd(const ads_name entity, const ads_name set, ads_name result);
KYCAD_API int kcedSSDel(const ads_name entity, const ads_name set);
KYCAD_API int kcedSSFree(const ads_name set);
KYCAD_API int kcedSSLength(const ads_name set, int32_t* length);
KYCAD_API int kcedSSName(const ads_name set, int32_t index, ads_name entity);

// Asks for a point (see Ky::kcedGetPointImp).
KYCAD_API int kcedGetPoint(const double* basePoint, const char* prompt, double* result,
                           KcEdGetPointWorldDraw* draw = nullptr, KyTouchSet* touch = nullptr,
                           KyEvent* event = nullptr, KcGePoint3d* initialStart = nullptr);
// Asks for one entity: 5100 with the picked point in `point` (three doubles)
// and the entity's selection name in `entity`; -5001, both untouched, when
// no entity passing `filter` (null: any) lies under the point, when there is
// no active document or its view has no display. `skipLocked` passes over
// entities on locked layers, `offsetInput` offsets touch input.
KYCAD_API int kcedEntSel(const char* prompt, ads_name entity, double* point, const resbuf* filter = nullptr,
                         bool skipLocked = false, bool offsetInput = false);

// Copies the keyword typed at the last prompt into `buffer` and clears it:
// at most `size` - 1 bytes and a terminating zero. 5100; -5001 without an
// active document, for a null buffer or a size of 0 (the keyword stays).
KYCAD_API int kcedGetInput(char* buffer, size_t size);
// The same with a buffer of kGetInputBufferSize bytes.
KYCAD_API int kcedGetInput(char* buffer);
constexpr size_t kGetInputBufferSize = 512;
// Sets up the keyword input of the next prompt on the active document. 5100;
// -5001 without an active document.
KYCAD_API int kcedInitGet(int flags, const char* keywords, int cursorType, int touchType);
// The argument list of the command being run; null when none runs.
// lifetime: the command's.
KYCAD_API resbuf* kcedGetArgs();

// `result` (three doubles) becomes `point` moved `distance` along the X axis
// turned by `angle` about Z: (x + d cos a, y + d sin a, z). The two may be
// the same array.
KYCAD_API void kcutPolar(const double* point, double angle, double distance, double* result);
} // namespace Ky
