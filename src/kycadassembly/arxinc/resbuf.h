#pragma once

#include <cstdint>

class KcRxObject;

// A counted run of bytes. The bytes come from the C heap (malloc/calloc) so
// that whichever module ends up with the list can free them.
struct mds_binary
{
    uint32_t clen;
    char* buf;
};

// A selection name: an entity or selection set as two 32-bit halves, low half first.
typedef int32_t ads_name[2];

// The value of one resbuf node. Which member is in use follows from the value
// class of the node's type code (Ky::DXFToType); the union is exactly three
// doubles wide.
union resval
{
    double real;            // 5001 real, 5004 angle
    double point[3];        // 5002 point, 5009 3D point
    int16_t shortValue;     // 5003
    int32_t longValue;      // 5010
    char* string;           // 5005, 5020, -4: owned, from Ky::kcutNewString
    int32_t name[2];        // 5006, 5007, -1, -2
    mds_binary chunk;       // 310 to 319 and 1004: the bytes are owned
    int64_t id;             // -8004 to -8000: the value of a KcDbObjectId
    KcRxObject* object;     // -8500: owned, deleted with the node
    // A colour filed by a list filer: the colour's first word as a long, then
    // its alpha, then a marker saying the alpha byte is meaningful.
    struct
    {
        int32_t word;
        uint8_t alpha;
        uint8_t alphaMarker;
    } color;
};
static_assert(sizeof(resval) == 3 * sizeof(double), "a resbuf value is three doubles wide");

// One node of a typed value list. Every node is one block of the C heap
// (Ky::kcutNewRb) and a list owns its nodes and what they own; Ky::kcutRelRb
// releases a whole list.
struct resbuf
{
    resbuf* next;
    int16_t type;   // the code exactly as its producer gave it
    resval value;
};

// Result codes, value classes and the engine's own negative type codes.
namespace KyRb
{
// Results of the extension API's int-returning free functions.
constexpr int kNorm = 5100;
constexpr int kNone = 5000; // no value; also ends an argument list
constexpr int kError = -5001;
constexpr int kCancel = -5002;
constexpr int kKeyword = -5005;

// Value classes (Ky::DXFToType).
constexpr int kReal = 5001;
constexpr int kPoint = 5002;
constexpr int kShort = 5003;
constexpr int kAngle = 5004;
constexpr int kString = 5005;
constexpr int kEntityName = 5006;
constexpr int kPickSet = 5007;
constexpr int kOrient = 5008;
constexpr int k3dPoint = 5009;
constexpr int kLong = 5010;
constexpr int kListBegin = 5016;
constexpr int kListEnd = 5017;
constexpr int kDottedPairEnd = 5018;
constexpr int kNil = 5019;
constexpr int kDxf0 = 5020;
constexpr int kTrue = 5021;

// Negative type codes.
constexpr int kName = -1;
constexpr int kNameReference = -2;
constexpr int kXdataStart = -3;       // precedes the first 1001 node of a value list
constexpr int kFilterOperator = -4;
constexpr int kObjectId = -8000;
constexpr int kHardOwnershipId = -8001;
constexpr int kSoftOwnershipId = -8002;
constexpr int kHardPointerId = -8003;
constexpr int kSoftPointerId = -8004;
constexpr int kTempObject = -8500;
constexpr int kXdataBegin = -9000;    // opens the extended data in a list filer's nodes
constexpr int kXdataApp = -9001;      // an application name there
constexpr int kXdataEnd = -9002;      // closes it

// The first and last byte-chunk group codes, and the extended-data chunk.
constexpr int kFirstChunkCode = 310;
constexpr int kLastChunkCode = 319;
constexpr int kXdataChunkCode = 1004;

// True for the codes of object references (-8004 to -8000).
constexpr bool isObjectReference(int code)
{
    return code >= kSoftPointerId && code <= kObjectId;
}
// True for the byte-chunk codes (310 to 319 and 1004).
constexpr bool isChunk(int code)
{
    return (code >= kFirstChunkCode && code <= kLastChunkCode) || code == kXdataChunkCode;
}
} // namespace KyRb
