#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "KcadErrorStatus.h"
#include "fileformat/KyFileLargeArray.h"

class KyStream;

// One entry of the index at the end of a plain body: how many bytes of field
// data the record of the object with this key carries.
struct KyFileIndexEntry
{
    int32_t length;
    int64_t key;
};

// An index entry as a save keeps it: the keys a save numbers its objects
// with stay far below 2^32, and half the memory is half the pages to fill.
struct KyFileSaveIndexEntry
{
    int32_t length;
    uint32_t key;
};

// The end of a plain body: the index (16 bytes per entry: int32 length, 4 zero
// bytes, int64 key) and the 48-byte trailer (the end text "KyWeb10End" in a
// 32-byte field, int32 entry count n, int32 progress total, 8 zero bytes). The
// index starts n * 16 + 48 bytes before the end.
namespace KyFileTrailer
{
constexpr uint32_t kTrailerSize = 48;
constexpr uint32_t kIndexEntrySize = 16;

// The trailer's progress total. eMemoryFilerExhausted when the trailer cannot
// be read or its end text is wrong. The stream is back where it was afterwards.
Kcad::ErrorStatus readProgressTotal(KyStream& stream, int32_t& progressTotal);
// Adds every index entry to `lengths` (key to length; of entries with one
// key the last counts). eMemoryFilerExhausted as above, and when the entry
// count is negative or more than the stream holds. The stream is back where it
// was afterwards.
Kcad::ErrorStatus readIndex(KyStream& stream, std::map<int64_t, int32_t>& lengths);
// The same into `entries`, in file order. The entry count is checked against
// the stream's length before anything is allocated for it.
Kcad::ErrorStatus readIndex(KyStream& stream, std::vector<KyFileIndexEntry>& entries);
Kcad::ErrorStatus readIndex(KyStream& stream, KyFileLargeArray<KyFileIndexEntry>& entries);
// Writes the entries, then the trailer with their number. The first failing
// write's status, else eOk.
Kcad::ErrorStatus write(KyStream& stream, const std::vector<KyFileIndexEntry>& entries, int32_t progressTotal);
Kcad::ErrorStatus write(KyStream& stream, const KyFileIndexEntry* entries, size_t count, int32_t progressTotal);
Kcad::ErrorStatus write(KyStream& stream, const KyFileSaveIndexEntry* entries, size_t count, int32_t progressTotal);
} // namespace KyFileTrailer
