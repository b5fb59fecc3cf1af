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
    eCannotOpenForWrite = 45,
    eWrongObjectType = 46,
    eWasErased = 80,
    eWasOpenForWrite = 83,
    eNotInDatabase = 124,
    eIteratorDone = 129,
    eNoDatabaseForAttributes = 137,
    eOffsetNotPossible = 157,
    eTextStyleUnusable = 163, // a text style id is null or does not open as a text style record
    eNotApplicable = 291,
    eMemoryFilerExhausted = 360,
    eFileShort = 365, // a file is missing or shorter than what is asked of it
    eAlreadyInCloneMapping = 3001,
    eLayoutAlreadyCurrent = 3003, // the layout asked for is the current one
    // kyweb files. 360 above also means damaged or short data in them.
    eKyWebReservedFlag = 3200,       // an LZMA file whose head has the reserved flag
    eKyWebNoIdForDictionary = 3200,  // an extension dictionary follows an object without id
    eKyWebCoderFailed = 3201,        // a coder failed; 3201 + n for its raw code n of 1 to 49
    eKyWebNoTempFile = 3250,         // no temporary file could be made or written
    eKyWebRegAppTable = 3251,        // a symbol table cannot be opened: 3251 to 3257 in body order
    eKyWebTextStyleTable = 3252,
    eKyWebLinetypeTable = 3253,
    eKyWebLayerTable = 3254,
    eKyWebBlockTable = 3255,
    eKyWebDimStyleTable = 3256,
    eKyWebViewportTable = 3257,
    eKyWebNamedObjects = 3258,       // the named-objects dictionary cannot be opened or is none
    eKyWebCannotCreateFile = 3259,   // the saved file cannot be created or fully written
    eKyWebNoIterator = 3260,         // no iterator over a table or dictionary
    eKyWebNoEntityIterator = 3261,   // no iterator over a block's entities
    eKyWebCannotOpenFile = 3262,     // the file cannot be opened
    eKyWebBadVersion = 3264,         // an inner head's version is not 1 to 6
    eKyWebBadSubVersion = 3265,      // an inner head's sub-version is not 1 or 2
    eKyWebNoMaxHandle = 3266,        // an inner head's maximum handle is 0
    eKyWebPlaceholderProxy = 3269,   // a placeholder of an unknown class cannot be written
    eKyWebPieceNotSystem = 3270,     // a piece of a custom record is of an extension class
    eKyWebCountTooLarge = 3271,      // a list holds more items than its stored count can say
    eKyWebNoExtensionDict = 3272,    // an extension dictionary cannot be opened for writing
    eKyWebTableClass = 3273,         // a table or dictionary section of another class
    eKyWebRecordClass = 3274,        // a table record of another class than its table's
    eKyWebEntryClass = 3276,         // a dictionary entry of another class than the one there
    eKyWebUnknownBlockKey = 3278,    // a block's key names no block record read
    eKyWebSysVarTag = 3279,          // the system variables do not start with their tag
    eKyWebCannotCreate = 3280,       // the record's class made no object
    eKyWebClassNameDiffers = 3281,   // the record's class name is not the target's
    eKyWebClassNumberDiffers = 3282, // the record's class number is not the target's
    eKyWebCustomLength = 3283,       // custom data not as long as its record says
    eKyWebUpgradeLength = 3284,      // a newer record holds less data than the engine reads
    eKyWebExtensionDictOpen = 3285,  // a new extension dictionary cannot be opened for writing
    eKyWebUnknownCompression = 3286, // a compression kind the engine does not know
    eKyWebBodyTooLarge = 3287,       // the body would pass the 2 GiB its 32-bit positions reach
    eKyWebHeadUnreadable = 3291,     // the 96 head bytes cannot be read
    eKyWebWrongMagic = 3292,         // the file does not start with "KyWeb10"
    eNoExtents = 20050,
    eTableIteratorOpen = 20051,
};
} // namespace Kcad
