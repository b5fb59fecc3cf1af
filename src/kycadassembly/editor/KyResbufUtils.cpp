/*
 * Helpers for resbuf chains: mapping a group code to its value class, allocating, freeing, copying
 * and duplicating nodes and chains, and formatting nodes as text. DXFToType drives the rest, since
 * the class it gives decides which value member is copied, freed or printed. Text and binary
 * chunks are owned by their node, so copies make their own and frees release them.
 */
#include "KyResbufUtils.h"

#include <cstdlib>
#include <cstring>

#include "KcRxObject.h"
#include "KyResbufList.h"
#include "platform/KyDebugOutput.h"

namespace
{
bool inRange(int code, int low, int high)
{
    return code >= low && code <= high;
}

bool isTextClass(int cls)
{
    return cls == KyRb::kString || cls == KyRb::kDxf0 || cls == KyRb::kFilterOperator;
}

bool isNameClass(int cls)
{
    return cls == KyRb::kEntityName || cls == KyRb::kPickSet || cls == KyRb::kName || cls == KyRb::kNameReference;
}

bool isValuelessClass(int cls)
{
    return cls == KyRb::kListBegin || cls == KyRb::kListEnd || cls == KyRb::kXdataStart;
}

// The classes whose values the copy functions take.
bool isCopiedClass(int cls)
{
    return isTextClass(cls) || KyRb::isChunk(cls) || cls == KyRb::kPoint || cls == KyRb::k3dPoint ||
           cls == KyRb::kReal || cls == KyRb::kShort || cls == KyRb::kLong || isNameClass(cls) ||
           KyRb::isObjectReference(cls) || isValuelessClass(cls);
}

// Copies the value of a node of class `cls` into `destination`, releasing the
// text or bytes the destination owned. False when the bytes cannot be allocated.
bool copyValue(int cls, const resbuf* source, resbuf* destination)
{
    // The destination's old bytes go first; an empty or null source leaves it empty, and a failed
    // allocation also leaves it empty and returns false.
    if (KyRb::isChunk(cls)) {
        std::free(destination->value.chunk.buf);
        destination->value.chunk.buf = nullptr;
        destination->value.chunk.clen = 0;
        const mds_binary& from = source->value.chunk;
        if (from.clen == 0 || !from.buf)
            return true;
        char* bytes = static_cast<char*>(std::malloc(from.clen));
        if (!bytes)
            return false;
        std::memcpy(bytes, from.buf, from.clen);
        destination->value.chunk.buf = bytes;
        destination->value.chunk.clen = from.clen;
        return true;
    }
    if (isTextClass(cls)) {
        // The old text is released before the copy; false when no copy results.
        Ky::kcutDelString(destination->value.string);
        Ky::kcutNewString(source->value.string, destination->value.string);
        return destination->value.string != nullptr;
    }
    if (cls == KyRb::kLong) {
        // The whole value: a filed colour keeps its alpha byte beside the word.
        destination->value = source->value;
    } else if (cls == KyRb::kReal || KyRb::isObjectReference(cls)) {
        destination->value.id = source->value.id;
    } else if (cls == KyRb::kPoint || cls == KyRb::k3dPoint) {
        // Both point classes copy the whole array, so a 2D point carries its third value along
        // too.
        std::memcpy(destination->value.point, source->value.point, sizeof(source->value.point));
    } else if (cls == KyRb::kShort) {
        destination->value.shortValue = source->value.shortValue;
    } else if (isNameClass(cls)) {
        // Names copy both words of the value.
        destination->value.name[0] = source->value.name[0];
        destination->value.name[1] = source->value.name[1];
    }
    return true;
}

const char* referenceLabel(int code)
{
    // Codes outside the listed ranges, such as 320 to 329, fall back to the entity-name label;
    // each label prints the first value word in hex.
    if (inRange(code, 330, 339))
        return "<Soft Pointer: %8x>";
    if (inRange(code, 340, 349) || inRange(code, 390, 399))
        return "<Hard Pointer: %8x>";
    if (inRange(code, 350, 359))
        return "<Soft Ownership: %8x>";
    if (inRange(code, 360, 369))
        return "<Hard Ownership: %8x>";
    return "<Entity Name: %8x>";
}
} // namespace

namespace Ky
{
// Two special codes come first, then anything below 0 or from 5000 passes through unchanged;
// inside, ranges map to classes, so 62 gives kShort, 1040 kReal and 330 kEntityName, and a code in
// none of them gives kNone unless it is a chunk code, which is returned itself.
int DXFToType(int code)
{
    if (code == KyRb::kName)
        return KyRb::kEntityName;
    if (code == KyRb::kXdataApp)
        return KyRb::kString;
    if (code < 0 || code >= 5000)
        return code;
    if (inRange(code, 0, 9))
        return KyRb::kString;
    if (inRange(code, 10, 17))
        return KyRb::k3dPoint;
    if (inRange(code, 38, 59))
        return KyRb::kReal;
    if (inRange(code, 60, 79))
        return KyRb::kShort;
    if (inRange(code, 90, 99))
        return KyRb::kLong;
    if (inRange(code, 100, 102) || code == 105 || inRange(code, 110, 112))
        return KyRb::kString;
    if (inRange(code, 140, 149))
        return KyRb::kReal;
    if (inRange(code, 170, 179))
        return KyRb::kShort;
    if (inRange(code, 210, 219))
        return KyRb::k3dPoint;
    if (inRange(code, 270, 299))
        return KyRb::kShort;
    if (inRange(code, 300, 309))
        return KyRb::kString;
    if (KyRb::isChunk(code))
        return code;
    if (inRange(code, 320, 369))
        return KyRb::kEntityName;
    if (inRange(code, 370, 389))
        return KyRb::kShort;
    if (inRange(code, 390, 399))
        return KyRb::kEntityName;
    if (inRange(code, 400, 409))
        return KyRb::kShort;
    if (inRange(code, 410, 419))
        return KyRb::kString;
    if (inRange(code, 999, 1003) || inRange(code, 1005, 1009))
        return KyRb::kString;
    if (inRange(code, 1010, 1013))
        return KyRb::k3dPoint;
    if (inRange(code, 1038, 1059))
        return KyRb::kReal;
    if (inRange(code, 1060, 1070))
        return KyRb::kShort;
    if (code == 1071)
        return KyRb::kLong;
    return KyRb::kNone;
}

resbuf* kcutNewRb(int type)
{
    // The zeroed node owns nothing and has a null next, so it can be freed or filled at once.
    resbuf* rb = static_cast<resbuf*>(std::calloc(1, sizeof(resbuf)));
    if (rb)
        rb->type = int16_t(type);
    return rb;
}

int DeleteRbMem(resbuf* rb)
{
    // Frees what the node owns, chosen by its class, and clears those pointers, but never the node
    // itself; a null node counts as success.
    if (!rb)
        return KyRb::kNorm;
    const int cls = DXFToType(rb->type);
    if (isTextClass(cls)) {
        kcutDelString(rb->value.string);
    } else if (KyRb::isChunk(cls)) {
        std::free(rb->value.chunk.buf);
        rb->value.chunk.buf = nullptr;
        rb->value.chunk.clen = 0;
    } else if (cls == KyRb::kTempObject) {
        delete rb->value.object;
        rb->value.object = nullptr;
    }
    return KyRb::kNorm;
}

bool CopyResBufNode(const resbuf* source, resbuf* destination)
{
    if (!source || !destination)
        return false;
    const int cls = DXFToType(source->type);
    if (cls != DXFToType(destination->type) || !isCopiedClass(cls))
        return false;
    // A node copied onto itself would free its own text or bytes before reading them, so it is
    // left as it is.
    if (source == destination)
        return true;
    return copyValue(cls, source, destination);
}

bool SetResBufNode(const resbuf* source, resbuf* destination)
{
    if (!source || !destination)
        return false;
    // The self case skips the clearing below, which would wipe the source.
    if (source == destination)
        return CopyResBufNode(source, destination);
    DeleteRbMem(destination);
    std::memset(static_cast<void*>(destination), 0, sizeof(resbuf));
    // The destination gets the class code, not the source's own, so a 1040 source yields a
    // destination typed kReal.
    destination->type = int16_t(DXFToType(source->type));
    return CopyResBufNode(source, destination);
}

resbuf* DuplicateResBufNode(const resbuf* source)
{
    if (!source)
        return nullptr;
    const int cls = DXFToType(source->type);
    if (!isCopiedClass(cls))
        return nullptr;
    // The copy keeps the source's own code, unlike SetResBufNode, and its zeroed value gives
    // copyValue nothing to release.
    resbuf* copy = kcutNewRb(source->type);
    if (!copy)
        return nullptr;
    if (!copyValue(cls, source, copy)) {
        kcutRelRb(copy);
        return nullptr;
    }
    return copy;
}

resbuf* DuplicateResBuf(const resbuf* list)
{
    resbuf* head = nullptr;
    resbuf* tail = nullptr;
    // Nodes that cannot be duplicated are left out, so the copy may be shorter; null when none is
    // copied or the list is empty.
    for (const resbuf* rb = list; rb; rb = rb->next) {
        resbuf* copy = DuplicateResBufNode(rb);
        if (!copy)
            continue;
        if (tail)
            tail->next = copy;
        else
            head = copy;
        tail = copy;
    }
    return head;
}

resbuf* GetLastResBuf(resbuf* list)
{
    if (!list)
        return nullptr;
    while (list->next)
        list = list->next;
    return list;
}

// Two uppercase digits per byte, high half first: bytes 0x1F and 0xA0 give 1FA0; the result points
// into out.
const char* BytesToHexStr(const char* bytes, int32_t length, KyStringA& out)
{
    static const char kHex[] = "0123456789ABCDEF";
    out.clear();
    if (!bytes || length < 1)
        return out.c_str();
    out.reserve(size_t(length) * 2);
    for (int32_t i = 0; i < length; ++i) {
        const uint8_t byte = uint8_t(bytes[i]);
        out += kHex[byte >> 4];
        out += kHex[byte & 15];
    }
    return out.c_str();
}

void DxfToStr(const resbuf* rb, KyStringA& codeText, KyStringA& valueText)
{
    codeText.clear();
    valueText.clear();
    if (!rb)
        return;
    // For example, a node of code 1040 holding 2.5 gives code text 1040 and value text 2.5.
    codeText.Format("%d", int(rb->type));
    const int cls = DXFToType(rb->type);
    const resval& v = rb->value;
    // The reference and selection-set labels print this 32-bit first word of the name value.
    const uint32_t firstWord = uint32_t(v.name[0]);
    // Chunks are tested before the switch because isChunk covers a range of codes rather than one
    // class value.
    if (KyRb::isChunk(cls)) {
        KyStringA hex;
        valueText.Format("Binary Chunk: \"%s\"", BytesToHexStr(v.chunk.buf, int32_t(v.chunk.clen), hex));
        return;
    }
    switch (cls) {
    case KyRb::kReal:
        valueText.Format("%g", v.real);
        break;
    case KyRb::kPoint:
        valueText.Format("(%g, %g)", v.point[0], v.point[1]);
        break;
    case KyRb::kShort:
        valueText.Format("%d", int(v.shortValue));
        break;
    case KyRb::kString:
        // A null string prints as (NULL) instead of being formatted.
        if (v.string)
            valueText.Format("\"%s\"", v.string);
        else
            valueText = "(NULL)";
        break;
    case KyRb::kEntityName:
        // The label depends on the raw code, not the class, so code 340 prints as a hard pointer.
        valueText.Format(referenceLabel(rb->type), firstWord);
        break;
    case KyRb::kPickSet:
        valueText.Format("<Selection Set: %8x>", firstWord);
        break;
    case KyRb::k3dPoint:
        valueText.Format("(%g, %g, %g)", v.point[0], v.point[1], v.point[2]);
        break;
    case KyRb::kLong:
        valueText.Format("%d", int(v.longValue));
        break;
    case KyRb::kListBegin:
        valueText = "List Begin";
        break;
    case KyRb::kListEnd:
        valueText = "List End";
        break;
    case KyRb::kNil:
        valueText = "NIL";
        break;
    case KyRb::kTrue:
        valueText = "T";
        break;
    case -6:
        valueText = "Extension Dictionary";
        break;
    case -5:
        valueText = "Persistent Reactors";
        break;
    case KyRb::kFilterOperator:
        valueText.Format("Conditional Operator: \"%s\"", v.string ? v.string : "");
        break;
    case KyRb::kXdataStart:
        valueText = "Start of Xdata";
        break;
    case KyRb::kNameReference:
        valueText.Format("<Entity Name Reference: %8x>", firstWord);
        break;
    default:
        valueText = "*Unknown*";
        break;
    }
}

void PrintResbufChain(const resbuf* list)
{
    KyStringA codeText;
    KyStringA valueText;
    // Each node prints on a new line as (code . value), such as (1040 . 2.5).
    for (const resbuf* rb = list; rb; rb = rb->next) {
        DxfToStr(rb, codeText, valueText);
        // The local code page is UTF-8, so the value text goes out as it is.
        KyStringA line;
        line.Format("\n(%s . %s)", codeText.c_str(), valueText.c_str());
        KyPlatform::OutputDebugText(line.c_str());
    }
}
} // namespace Ky
