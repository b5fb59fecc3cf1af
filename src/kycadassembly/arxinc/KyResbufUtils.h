#pragma once

#include <cstdint>

#include "KyExport.h"
#include "KyStringA.h"
#include "resbuf.h"

// Classifying, copying and printing resbuf nodes. Every copy and release here
// decides by the value class of the node's type code how the value is stored
// and who owns it.
namespace Ky
{
// The value class of a type code: 5001 real, 5003 short, 5005 text, 5006 name,
// 5009 3D point, 5010 long for the group codes of those kinds; the code itself
// for byte chunks (310 to 319, 1004); 5000 for every other code from 0 to 4999;
// the code itself from 5000 up and for negative codes other than -1 and -9001.
KYCAD_API int DXFToType(int code);

// One zero-filled node from the C heap with the low 16 bits of `type` as its
// code; null when the heap is exhausted. lifetime: the caller frees it with
// Ky::kcutRelRb.
KYCAD_API resbuf* kcutNewRb(int type);

// Releases what the node owns (its text, its bytes, its attached object) and
// clears those fields; the node itself stays. Returns 5100, also for null.
KYCAD_API int DeleteRbMem(resbuf* rb);

// Copies the value of `source` into `destination` when both codes have the same
// value class and that class is copied (texts and bytes are duplicated, the
// destination's old ones released); the destination keeps its code and next.
// Classes 5016, 5017 and -3 copy nothing and answer true; false for differing
// classes, a class that is not copied, or a null node.
KYCAD_API bool CopyResBufNode(const resbuf* source, resbuf* destination);

// Releases what `destination` holds, zeroes it (next included), gives it the
// value class of the source's code as its code, then copies as CopyResBufNode.
KYCAD_API bool SetResBufNode(const resbuf* source, resbuf* destination);

// A new single node with the source's code and a deep copy of its value; null
// for a class that is not copied (5000, 5004, 5008, 5011 to 5015, 5018, 5019,
// -8500, ...). lifetime: owned by the caller.
KYCAD_API resbuf* DuplicateResBufNode(const resbuf* source);

// A new list of deep copies of the nodes that DuplicateResBufNode copies, in
// order, the others left out; null for null or when nothing is copied.
// lifetime: owned by the caller (Ky::kcutRelRb).
KYCAD_API resbuf* DuplicateResBuf(const resbuf* list);

// The last node of the list; null for null.
KYCAD_API resbuf* GetLastResBuf(resbuf* list);

// Replaces `out` with the bytes as two upper-case hex digits each ("0AFF");
// empty for a null pointer or a length below 1. Returns out's text.
// lifetime: the text lives until `out` changes.
KYCAD_API const char* BytesToHexStr(const char* bytes, int32_t length, KyStringA& out);

// The node's code in decimal and its value as text by value class.
KYCAD_API void DxfToStr(const resbuf* rb, KyStringA& codeText, KyStringA& valueText);

// Writes "\n(code . value)" for every node to the debugger output.
KYCAD_API void PrintResbufChain(const resbuf* list);
} // namespace Ky
