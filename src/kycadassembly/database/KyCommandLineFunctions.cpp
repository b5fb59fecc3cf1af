/*
 * Ky:: command-line entry points for selection sets, point and entity picking, keyword input and
 * command arguments. The selection-set and point calls pass straight to their Imp counterparts.
 * Entity picking, input reading and input setup go through the active engine document, and
 * arguments come from the registered command stack. Every call answers with a KyRb status or a
 * pointer, never an exception.
 */
#include "KyCommandLineFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CEntSelJig.h"
#include "KcDbObjectPointer.h"
#include "KcEdCommandStack.h"
#include "KrxDbgUtils.h"
#include "KyDocumentFunctions.h"
#include "KyDocArx.h"
#include "KyPointPrompt.h"
#include "KySelectionSetImp.h"

namespace
{
// The pick distance that asks for the default aperture.
constexpr double kDefaultPickDistance = -1.0;
} // namespace

namespace Ky
{
int kcedSSGet(const char* mode, const void* point1, const void* point2, const resbuf* filter, ads_name set)
{
    // Cleared before the selection so the caller sees a null set name unless the selection writes
    // one.
    set[0] = 0;
    set[1] = 0;
    // kDefaultPickDistance (-1) asks for the default aperture; the remaining extra arguments are
    // passed as null or false.
    return kcedSSGetImp(mode, point1, point2, filter, set, nullptr, nullptr, nullptr, kDefaultPickDistance, false,
                        false);
}

int kcedSSAdd(const ads_name entity, const ads_name set, ads_name result)
{
    return kcedSSAddImp(entity, set, result);
}

int kcedSSDel(const ads_name entity, const ads_name set)
{
    return kcedSSDelImp(entity, set);
}

int kcedSSFree(const ads_name set)
{
    return kcedSSFreeImp(set);
}

int kcedSSLength(const ads_name set, int32_t* length)
{
    return kcedSSLengthImp(set, length);
}

int kcedSSName(const ads_name set, int32_t index, ads_name entity)
{
    return kcedSSNameImp(set, index, entity);
}

int kcedGetPoint(const double* basePoint, const char* prompt, double* result, KcEdGetPointWorldDraw* draw,
                 KyTouchSet* touch, KyEvent* event, KcGePoint3d* initialStart)
{
    return kcedGetPointImp(basePoint, prompt, result, draw, touch, event, initialStart);
}

int kcedEntSel(const char* prompt, ads_name entity, double* point, const resbuf* filter, bool skipLocked,
               bool offsetInput)
{
    KyDocArx* doc = ActiveArxDoc();
    // Without an active engine document that has a display handle, the pick jig cannot run, so the
    // answer is kError.
    if (!doc || !doc->DisplayHandle())
        return KyRb::kError;
    CEntSelJig jig;
    jig.setOffsetInputPostion(offsetInput);
    KcGePoint3d picked;
    // The jig status picks the answer: kDragNormal means a point was picked, 1 to 9 are reported
    // as kKeyword, kDragCancel gives kCancel, kDragNull gives kNone, and any other value gives
    // kError.
    const int status = jig.run(picked, prompt);
    if (status == CEntSelJig::kDragNormal) {
        // A picked point with no entity found there gives kError and leaves both outputs
        // untouched.
        const KcDbObjectId found = KrxDbgUtils::findEntAtPoint(picked, filter, kDefaultPickDistance, skipLocked);
        if (found.isNull())
            return KyRb::kError;
        // Both outputs are optional; a null pointer skips that copy.
        if (point) {
            point[0] = picked.x;
            point[1] = picked.y;
            point[2] = picked.z;
        }
        if (entity) {
            ads_name name;
            kcdbGetAdsName(name, found);
            entity[0] = name[0];
            entity[1] = name[1];
        }
        return KyRb::kNorm;
    }
    if (status >= 1 && status <= 9)
        return KyRb::kKeyword;
    if (status == CEntSelJig::kDragCancel)
        return KyRb::kCancel;
    if (status == CEntSelJig::kDragNull)
        return KyRb::kNone;
    return KyRb::kError;
}

int kcedGetInput(char* buffer, size_t size)
{
    KyDocArx* doc = ActiveArxDoc();
    if (!doc || !buffer || size == 0)
        return KyRb::kError;
    const KyStringA keyword = doc->KcedGetInput();
    // Cut to size-1 characters so the terminator always fits: with size 4 and keyword "ABCDEF" the
    // buffer gets "ABC".
    const size_t length = std::min(keyword.size(), size - 1);
    std::memcpy(buffer, keyword.data(), length);
    buffer[length] = '\0';
    return KyRb::kNorm;
}

int kcedGetInput(char* buffer)
{
    // This form takes for granted that the buffer holds at least kGetInputBufferSize bytes.
    return kcedGetInput(buffer, kGetInputBufferSize);
}

int kcedInitGet(int flags, const char* keywords, int cursorType, int touchType)
{
    KyDocArx* doc = ActiveArxDoc();
    // kError when no engine document is active; otherwise the document's own status.
    return doc ? doc->KcedInitGet(flags, keywords, cursorType, touchType) : KyRb::kError;
}

resbuf* kcedGetArgs()
{
    const KcEdCommandStack* commands = kcedRegCmds();
    // Null when no command stack is registered; otherwise the current command's arguments.
    return commands ? commands->currentArguments() : nullptr;
}

void kcutPolar(const double* point, double angle, double distance, double* result)
{
    // Only x and y move: point (1,2,5), angle 0, distance 3 gives (4,2,5). The values are computed
    // into locals before any write, so result may be the same array as point.
    const double x = point[0] + distance * std::cos(angle);
    const double y = point[1] + distance * std::sin(angle);
    const double z = point[2];
    result[0] = x;
    result[1] = y;
    result[2] = z;
}
} // namespace Ky
