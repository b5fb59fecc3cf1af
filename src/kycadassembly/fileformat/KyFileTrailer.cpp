/*
 * Reads and writes the index and trailer at the end of a plain body. Readers find the fixed-size
 * trailer from the end of the stream, check its end text, then use its entry count to seek back to
 * the index. Every read returns the stream to where it was. The writer puts out all entries and
 * then the trailer, keeping the first failing status.
 */
#include "fileformat/KyFileTrailer.h"

#include <cstring>

#include "fileformat/KyStream.h"

namespace
{
const char kEndText[] = "KyWeb10End";
constexpr size_t kEndTextField = 32;
// Byte offsets within the 48-byte trailer: the count follows the 32-byte end text field, and the
// progress total follows the count.
constexpr size_t kCountOffset = 32;
constexpr size_t kProgressOffset = 36;

// Reads the trailer into `trailer` and gives its entry count; the stream is
// left where the read put it.
Kcad::ErrorStatus readTrailer(KyStream& stream, unsigned char (&trailer)[KyFileTrailer::kTrailerSize])
{
    // The memcmp covers the terminating null too, so the field must hold exactly the end text
    // followed by a zero byte. A stream shorter than 48 bytes fails before any seek.
    if (stream.length() < KyFileTrailer::kTrailerSize ||
        !stream.seek(-int32_t(KyFileTrailer::kTrailerSize), 2) ||
        stream.read(trailer, KyFileTrailer::kTrailerSize) != Kcad::eOk ||
        std::memcmp(trailer, kEndText, sizeof kEndText) != 0)
        return Kcad::eMemoryFilerExhausted;
    return Kcad::eOk;
}

// Returns the stream to `position` and passes the status on.
Kcad::ErrorStatus returnTo(KyStream& stream, uint32_t position, Kcad::ErrorStatus status)
{
    // Used on every path out, failure included, so callers find the stream where they left it.
    stream.seek(int32_t(position), 0);
    return status;
}

// Writes the entries, then the trailer with their number.
template <class Entry>
Kcad::ErrorStatus trailerWriteEntries(KyStream& stream, const Entry* entries, size_t count, int32_t progressTotal)
{
    Kcad::ErrorStatus status = Kcad::eOk;
    // Every write is attempted even after one fails; only the first failure's status is kept.
    const auto put = [&](const void* data, uint32_t length) {
        const Kcad::ErrorStatus written = stream.put(data, length);
        if (status == Kcad::eOk)
            status = written;
    };
    for (size_t i = 0; i < count; ++i) {
        // Each entry is 16 zeroed bytes: the length at 0 and the key widened to int64 at 8. A
        // KyFileSaveIndexEntry's uint32 key 7 therefore becomes the same 8-byte key as a
        // KyFileIndexEntry's key 7.
        unsigned char bytes[KyFileTrailer::kIndexEntrySize] = {};
        const int32_t length = entries[i].length;
        const int64_t key = int64_t(entries[i].key);
        std::memcpy(bytes, &length, sizeof length);
        std::memcpy(bytes + 8, &key, sizeof key);
        put(bytes, KyFileTrailer::kIndexEntrySize);
    }
    unsigned char trailer[KyFileTrailer::kTrailerSize] = {};
    static_assert(sizeof kEndText <= kEndTextField, "the end text fits its field");
    std::memcpy(trailer, kEndText, sizeof kEndText);
    // The count is stored as int32.
    const int32_t stored = int32_t(count);
    std::memcpy(trailer + kCountOffset, &stored, sizeof stored);
    std::memcpy(trailer + kProgressOffset, &progressTotal, sizeof progressTotal);
    put(trailer, KyFileTrailer::kTrailerSize);
    return status;
}
} // namespace

namespace KyFileTrailer
{
Kcad::ErrorStatus readProgressTotal(KyStream& stream, int32_t& progressTotal)
{
    const uint32_t position = stream.tell();
    unsigned char trailer[kTrailerSize];
    const Kcad::ErrorStatus status = readTrailer(stream, trailer);
    if (status == Kcad::eOk)
        std::memcpy(&progressTotal, trailer + kProgressOffset, sizeof progressTotal);
    return returnTo(stream, position, status);
}

template <class Entries>
Kcad::ErrorStatus readIndexInto(KyStream& stream, Entries& entries)
{
    const uint32_t position = stream.tell();
    unsigned char trailer[kTrailerSize];
    const Kcad::ErrorStatus status = readTrailer(stream, trailer);
    if (status != Kcad::eOk)
        return returnTo(stream, position, status);
    int32_t count;
    std::memcpy(&count, trailer + kCountOffset, sizeof count);
    // Computed in 64 bits with a negative count treated as 0: count 1000 gives 48 + 16000 = 16048
    // bytes, which must not exceed the stream's length.
    const uint64_t endSize = uint64_t(kTrailerSize) + uint64_t(kIndexEntrySize) * uint64_t(count < 0 ? 0 : count);
    if (count < 0 || endSize > stream.length() || !stream.seek(-int32_t(endSize), 2))
        return returnTo(stream, position, Kcad::eMemoryFilerExhausted);
    // The reservation comes after the length check, so a damaged count cannot ask for more entries
    // than the stream can hold.
    entries.reserve(entries.size() + size_t(count));
    // Read in runs that fit the read stream's buffer, which a larger read
    // would grow for good.
    constexpr int32_t kRun = 512;
    unsigned char bytes[kRun * kIndexEntrySize];
    // Runs of at most 512 entries go into an 8192-byte buffer: a count of 1000 reads 512 entries,
    // then 488.
    for (int32_t done = 0; done < count;) {
        const int32_t run = count - done < kRun ? count - done : kRun;
        if (stream.read(bytes, uint32_t(run) * kIndexEntrySize) != Kcad::eOk)
            return returnTo(stream, position, Kcad::eMemoryFilerExhausted);
        for (int32_t i = 0; i < run; ++i) {
            KyFileIndexEntry entry;
            std::memcpy(&entry.length, bytes + size_t(i) * kIndexEntrySize, sizeof entry.length);
            std::memcpy(&entry.key, bytes + size_t(i) * kIndexEntrySize + 8, sizeof entry.key);
            // Entries already added stay in `entries` if a later run fails.
            entries.push_back(entry);
        }
        done += run;
    }
    return returnTo(stream, position, Kcad::eOk);
}

Kcad::ErrorStatus readIndex(KyStream& stream, std::vector<KyFileIndexEntry>& entries)
{
    return readIndexInto(stream, entries);
}

Kcad::ErrorStatus readIndex(KyStream& stream, KyFileLargeArray<KyFileIndexEntry>& entries)
{
    return readIndexInto(stream, entries);
}

Kcad::ErrorStatus readIndex(KyStream& stream, std::map<int64_t, int32_t>& lengths)
{
    std::vector<KyFileIndexEntry> entries;
    const Kcad::ErrorStatus status = readIndex(stream, entries);
    // On failure the entries read so far are still put into the map.
    for (const KyFileIndexEntry& entry : entries)
        lengths[entry.key] = entry.length;
    return status;
}

Kcad::ErrorStatus write(KyStream& stream, const std::vector<KyFileIndexEntry>& entries, int32_t progressTotal)
{
    // Forwards to the pointer form with the vector's data and size.
    return write(stream, entries.data(), entries.size(), progressTotal);
}

Kcad::ErrorStatus write(KyStream& stream, const KyFileIndexEntry* entries, size_t count, int32_t progressTotal)
{
    return trailerWriteEntries(stream, entries, count, progressTotal);
}

Kcad::ErrorStatus write(KyStream& stream, const KyFileSaveIndexEntry* entries, size_t count, int32_t progressTotal)
{
    return trailerWriteEntries(stream, entries, count, progressTotal);
}

} // namespace KyFileTrailer
