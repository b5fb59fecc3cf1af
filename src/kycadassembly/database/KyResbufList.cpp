/*
 * Builds and frees linked result-buffer lists, and wraps string allocation, debug output, arc
 * bulge calculation and file existence checks. kcutBuildList reads code and value pairs from its
 * variable arguments. It allocates each node with kcutNewRb and lets takeValue read the value
 * argument that the node's class needs. If any step fails, it frees the partial list through
 * kcutRelRb. kcutRelRb calls DeleteRbMem on each node before freeing it. Node strings come from
 * kcutNewString, which allocates with calloc, so free releases them.
 */
#include "KyResbufList.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "KcGePolyline2d.h"
#include "KyFileUtils.h"
#include "KyResbufUtils.h"
#include "platform/KyDebugOutput.h"

namespace
{
// A zero code or kNone ends the argument list, so kcutBuildList returns null when the first code
// already ends it.
bool isListEnd(int code)
{
    return code == 0 || code == KyRb::kNone;
}

// Takes the value argument of a node of class `cls` from `args`. False for a
// class that kcutBuildList does not build or for a null text or pointer.
bool takeValue(int cls, va_list& args, resbuf* rb)
{
    switch (cls) {
    case KyRb::kReal:
    case KyRb::kAngle:
        rb->value.real = va_arg(args, double);
        return true;
    case KyRb::kShort:
    case KyRb::kLong:
        // Written as 32 bits; a short node reads the low 16 of them.
        rb->value.longValue = int32_t(va_arg(args, int));
        return true;
    case KyRb::kString:
    case KyRb::kDxf0:
    case KyRb::kFilterOperator: {
        const char* text = va_arg(args, const char*);
        if (!text)
            return false;
        Ky::kcutNewString(text, rb->value.string);
        return rb->value.string != nullptr;
    }
    case KyRb::kPoint:
    case KyRb::k3dPoint: {
        const double* point = va_arg(args, const double*);
        if (!point)
            return false;
        std::memcpy(rb->value.point, point, sizeof(rb->value.point));
        return true;
    }
    case KyRb::kEntityName:
    case KyRb::kPickSet: {
        const int32_t* name = va_arg(args, const int32_t*);
        if (!name)
            return false;
        rb->value.name[0] = name[0];
        rb->value.name[1] = name[1];
        return true;
    }
    case KyRb::kXdataStart:
    case KyRb::kListBegin:
    case KyRb::kListEnd:
        return true;
    default:
        if (KyRb::isObjectReference(cls)) {
            rb->value.id = va_arg(args, int64_t);
            return true;
        }
        return false;
    }
}
} // namespace

namespace Ky
{
resbuf* kcutBuildList(int firstCode, ...)
{
    if (isListEnd(firstCode))
        return nullptr;
    va_list args;
    va_start(args, firstCode);
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    bool failed = false;
    // Each code is followed by its value argument, except xdata start and list begin/end, which
    // take none. The node is linked before its value is read, so a node whose value fails still
    // sits on the list that gets freed.
    for (int code = firstCode; !isListEnd(code); code = va_arg(args, int)) {
        resbuf* rb = kcutNewRb(code);
        if (!rb) {
            failed = true;
            break;
        }
        if (tail)
            tail->next = rb;
        else
            head = rb;
        tail = rb;
        // DXFToType picks the class, and the class decides which va_arg type is read. Reading the
        // wrong type would shift every later argument.
        if (!takeValue(DXFToType(code), args, rb)) {
            failed = true;
            break;
        }
    }
    va_end(args);
    if (failed) {
        kcutRelRb(head);
        return nullptr;
    }
    return head;
}

int kcutRelRb(resbuf* list)
{
    // Each node's next pointer is read before the node is freed, because the node is gone
    // afterwards. A null list does nothing, and the result is always kNorm.
    while (list) {
        resbuf* next = list->next;
        DeleteRbMem(list);
        std::free(list);
        list = next;
    }
    return KyRb::kNorm;
}

Kcad::ErrorStatus kcutNewString(const char* source, char*& out)
{
    const char* text = source ? source : "";
    const size_t length = std::strlen(text);
    // calloc zeroes the extra byte, so copying only length bytes still leaves a terminated string.
    // A null source gives an empty string, and eOk is returned whether or not the allocation
    // succeeded.
    out = static_cast<char*>(std::calloc(length + 1, 1));
    if (out)
        std::memcpy(out, text, length);
    return Kcad::eOk;
}

void kcutDelString(char*& text)
{
    if (text) {
        std::free(text);
        text = nullptr;
    }
}

Kcad::ErrorStatus kcutNewBuffer(char*& out, size_t size)
{
    out = static_cast<char*>(std::calloc(size, 1));
    return Kcad::eOk;
}

int kcutPrintf(const char* format, ...)
{
    // A null format still sends an empty debug line instead of going through the formatter.
    if (!format) {
        KyPlatform::OutputDebugText("");
        return KyRb::kNorm;
    }
    va_list args;
    va_start(args, format);
    const std::string text = KyFormatV(format, args);
    va_end(args);
    KyPlatform::OutputDebugText(text.c_str());
    return KyRb::kNorm;
}

int kcutPrompt(const char* text)
{
    KyPlatform::OutputDebugText(text ? text : "");
    return KyRb::kNorm;
}

bool kcutCalcBulge(KcGePoint2d start, KcGePoint2d onArc, KcGePoint2d end, double& bulge)
{
    return KyT::GetArcBulge(start, onArc, end, bulge);
}

bool isFileExist(const KyStringA& path)
{
    return KyT::isFileExist(path);
}
} // namespace Ky
