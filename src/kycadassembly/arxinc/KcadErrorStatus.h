#pragma once

#include <cstdint>

// The status of database, entity and geometry calls: 0 is success. The values
// are fixed; hosts and plug-ins compare against the numbers.
namespace Kcad
{
enum ErrorStatus : int32_t
{
    eOk = 0,
    eInvalidInput = 3,
    eNoDocument = 11,
    eCannotCreateClass = 6,
    eIdNotFound = 13,
    eNothingOpen = 15,
    eNullObjectId = 16,
    eKeyNotFound = 22,
    eInvalidIndex = 24,
    eAlreadyInDb = 26,
    eCannotOpen = 44,
    eWrongObjectType = 46,
    eWasErased = 80,
    eWasOpenForWrite = 83,
    eNotInDatabase = 124,
    eIteratorDone = 129,
    eNoDatabaseForAttributes = 137,
    eOffsetNotPossible = 157,
    eNotApplicable = 291,
    eMemoryFilerExhausted = 360,
    eAlreadyInCloneMapping = 3001,
    // kyweb files. 360 above also means damaged or short data in them.
    eKyWebReservedFlag = 3200,       // an LZMA file whose head has the reserved flag
    eKyWebCoderFailed = 3201,        // a coder failed; 3201 + n for its raw code n of 1 to 49
    eKyWebCannotOpenFile = 3262,     // the file cannot be opened
    eKyWebCountTooLarge = 3271,      // a list holds more items than its stored count can say
    eKyWebUnknownCompression = 3286, // a compression kind the engine does not know
    eKyWebHeadUnreadable = 3291,     // the 96 head bytes cannot be read
    eKyWebWrongMagic = 3292,         // the file does not start with "KyWeb10"
    eNoExtents = 20050,
    eTableIteratorOpen = 20051,
};
} // namespace Kcad
