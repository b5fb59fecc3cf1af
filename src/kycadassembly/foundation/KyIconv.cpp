/*
 * Loads a character-map data file and converts single codes between code pages and UTF-16 through
 * per-index KyIconvCharMap objects. init reads only the file's header and trailing index, and
 * creates one unloaded map per index key. loadCharMap reads a map's tables on first use, under
 * m_loadMutex, and publishes them through the map's atomic loaded flag. writeFile builds the same
 * layout from the maps held, compressing each map's sorted double-byte codes into runs. Instance
 * creates a process-wide converter and destroyInstance drops it; converter falls back to an empty
 * converter when none exists.
 */
#include "KyIconv.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "KyFile.h"
#include "foundation/KyIconvDataWriter.h"

namespace
{
// Version written by writeFile; init refuses any file whose version is above kMaxReadVersion.
constexpr uint16_t kWrittenVersion = 1;
constexpr uint16_t kMaxReadVersion = 1;
// Header: a 2-byte version, a 2-byte map count and the 10-byte magic, 14 bytes in all.
constexpr uint32_t kHeaderSize = 14;
// Each index entry is a 32-bit record offset followed by a 32-bit code-page index.
constexpr uint32_t kIndexEntrySize = 8;
// Record header: five 32-bit fields (index, table size, range count, run count, value count).
constexpr uint32_t kRecordHeaderSize = 20;
// Entries in a single-byte table, one for each byte from 0x80 to 0xFF.
constexpr int32_t kTableSize = 128;
// The magic field; the reader compares "kyiconv" and its first zero byte.
constexpr char kMagic[10] = {'k', 'y', 'i', 'c', 'o', 'n', 'v', 0, 0, 0};
constexpr size_t kMagicCompared = 8;
// Largest length a run can store in its 16-bit length field.
constexpr uint32_t kMaxRunLength = 0xFFFF;
} // namespace

// Created by Instance and removed by destroyInstance; neither call takes a lock.
KyIconv* KyIconv::m_pInstance = nullptr;

KyIconv::KyIconv() = default;

// Copies deep-copy each map, so two converters never share a KyIconvCharMap.
KyIconv::KyIconv(const KyIconv& other)
{
    copyMapsFrom(other);
}

KyIconv& KyIconv::operator=(const KyIconv& other)
{
    // Without this check, self-assignment would clear the maps before copying them.
    if (this != &other) {
        clearMaps();
        copyMapsFrom(other);
    }
    return *this;
}

KyIconv::~KyIconv()
{
    clearMaps();
}

// Deletes every owned map and forgets the path, so a later init loads the file again.
void KyIconv::clearMaps()
{
    for (auto& entry : m_maps)
        delete entry.second;
    m_maps.clear();
    m_path.clear();
}

void KyIconv::copyMapsFrom(const KyIconv& other)
{
    // Locks the source's mutex so none of its maps finishes loading while it is copied; the
    // destination is not locked.
    std::lock_guard<std::mutex> lock(other.m_loadMutex);
    for (const auto& entry : other.m_maps)
        m_maps.emplace(entry.first, new KyIconvCharMap(*entry.second));
    m_path = other.m_path;
}

KyIconv* KyIconv::Instance()
{
    if (!m_pInstance)
        m_pInstance = new KyIconv();
    return m_pInstance;
}

void KyIconv::destroyInstance()
{
    delete m_pInstance;
    m_pInstance = nullptr;
}

KyIconv& KyIconv::converter()
{
    // A converter without maps, returned when no instance exists: its getCharMap finds nothing, so
    // the conversions fall back to their unmapped cases.
    static KyIconv withoutMaps;
    return m_pInstance ? *m_pInstance : withoutMaps;
}

uint32_t KyIconv::readUInt32(KyFile& file)
{
    // Little-endian; the bytes start at zero, so any byte that Read leaves unfilled counts as
    // zero.
    uint8_t bytes[4] = {0, 0, 0, 0};
    file.Read(bytes, 4);
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

uint16_t KyIconv::readUShort(KyFile& file)
{
    uint8_t bytes[2] = {0, 0};
    file.Read(bytes, 2);
    return uint16_t(bytes[0] | bytes[1] << 8);
}

bool KyIconv::init(const char* path)
{
    // A converter that already holds maps keeps them, whatever path is given.
    if (!m_maps.empty())
        return true;
    if (!path)
        return false;
    KyFile file;
    if (!file.Open(path, KyFile::typeBinary))
        return false;
    const uint32_t length = file.GetLength();
    // Offsets are seeked as signed 32-bit values.
    if (length < kHeaderSize || length > uint32_t(INT32_MAX))
        return false;
    // Header fields in file order: version, map count, then the magic.
    const uint16_t version = readUShort(file);
    const uint16_t count = readUShort(file);
    char magic[sizeof(kMagic)] = {};
    file.Read(magic, sizeof(magic));
    // Only the first kMagicCompared bytes of the magic are compared; a file with no maps is
    // refused.
    if (std::memcmp(magic, kMagic, kMagicCompared) != 0 || version > kMaxReadVersion || count < 1)
        return false;
    // The index is the last 8 x count bytes; a count the file cannot hold is damage.
    if (count > (length - kHeaderSize) / kIndexEntrySize)
        return false;
    // Example: a length of 1000 and a count of 3 put the index at byte 976, running to the end of
    // the file.
    const int64_t indexStart = int64_t(length) - int64_t(kIndexEntrySize) * count;
    if (indexStart <= 0)
        return false;
    file.Seek(int32_t(indexStart), 0);
    for (uint16_t i = 0; i < count; ++i) {
        const uint32_t offset = readUInt32(file);
        const uint32_t index = readUInt32(file);
        // Entries that cannot name a map (a record header past the end, an index
        // beyond the 16-bit keys) are dropped; the first entry of an index wins.
        if (uint64_t(offset) + kRecordHeaderSize > length || index > 0xFFFF)
            continue;
        if (m_maps.count(uint16_t(index)) != 0)
            continue;
        // The map records only its offset and index here; its tables are read on the first
        // getCharMap call that asks to load.
        m_maps.emplace(uint16_t(index), new KyIconvCharMap(offset, int32_t(index)));
    }
    // Kept so loadCharMap can reopen the file later; the file must still be there then.
    m_path = path;
    return !m_maps.empty();
}

KyIconvCharMap* KyIconv::getCharMap(int32_t index, bool load)
{
    // Indices in getTheSameCodePage's list share the map of another index; for example, 22 is
    // looked up as 38.
    index = getTheSameCodePage(index);
    if (index < 0 || index > 0xFFFF)
        return nullptr;
    const auto found = m_maps.find(uint16_t(index));
    if (found == m_maps.end())
        return nullptr;
    KyIconvCharMap* map = found->second;
    // Returns the map even when loading failed; callers check isLoaded or the tables themselves.
    if (load && !map->isLoaded())
        loadCharMap(map);
    return map;
}

bool KyIconv::loadCharMap(KyIconvCharMap* map)
{
    if (!map)
        return false;
    // Checked once without the lock for the common loaded case, and again under it because another
    // thread may have finished loading in between.
    if (map->isLoaded())
        return true;
    std::lock_guard<std::mutex> lock(m_loadMutex);
    if (map->isLoaded())
        return true;
    KyFile file;
    if (!file.Open(m_path.c_str(), KyFile::typeBinary)) {
        // Gone since init: never tried again, and without tables.
        map->clearTables();
        map->m_loaded.store(true, std::memory_order_release);
        return false;
    }
    map->load(file);
    // True only when the map got a single-byte table; a record without one gets kZeroTable and
    // still counts.
    return map->isValid();
}

bool KyIconv::isLeadByte(uint8_t byte, int32_t index, KyIconvCharMap* map)
{
    // A null map means the map for index is looked up and loaded here.
    if (!map)
        map = getCharMap(index, true);
    if (!map || !map->isLoaded())
        return false;
    // Ranges include both ends: {0x81, 0x9F} matches 0x81 and 0x9F.
    for (const KyLeadByteRange& range : map->m_leadBytes)
        if (range.first <= byte && byte <= range.last)
            return true;
    return false;
}

// Returns 0 with unicode set, or -1 when the code has no mapping.
int KyIconv::codepageToUnicode(uint16_t code, int32_t index, uint16_t& unicode, KyIconvCharMap* map)
{
    // Codes below 0x80 map to themselves, with no map needed.
    if (code < 0x80) {
        unicode = code;
        return 0;
    }
    if (!map)
        map = getCharMap(index, true);
    if (!map) {
        unicode = 0;
        return -1;
    }
    // A map passed in but not yet loaded gives -1 and leaves unicode unchanged.
    if (!map->isLoaded())
        return -1;
    // Codes 0x80 to 0xFF index the single-byte table; for example, 0xA1 reads slot 0x21, and a
    // kZeroTable slot yields 0.
    if (code <= 0xFF) {
        if (!map->m_pTable)
            return -1;
        unicode = map->m_pTable[code - 0x80];
        return 0;
    }
    // Larger codes come only from the double-byte pairs, which load leaves empty when a record's
    // runs and values disagree.
    const auto found = map->m_codeToUnicode.find(code);
    if (found == map->m_codeToUnicode.end())
        return -1;
    unicode = found->second;
    return 0;
}

// Returns 0 with code set, or -1 when unmapped; the bool argument is not read.
int KyIconv::unicodeToCodepage(uint16_t unicode, int32_t index, uint16_t& code, bool /*flag*/, KyIconvCharMap* map)
{
    if (unicode < 0x80) {
        code = unicode;
        return 0;
    }
    if (!map)
        map = getCharMap(index, true);
    if (!map) {
        code = 0;
        return -1;
    }
    if (!map->isLoaded())
        return -1;
    // Single-byte table first: a value found at slot 0x21 gives code 0x21 + 0x80 = 0xA1.
    const auto single = map->m_unicodeToPosition.find(unicode);
    if (single != map->m_unicodeToPosition.end()) {
        code = uint16_t(single->second + 0x80);
        return 0;
    }
    const auto pair = map->m_unicodeToCode.find(unicode);
    if (pair == map->m_unicodeToCode.end())
        return -1;
    code = pair->second;
    return 0;
}

// Holds m_loadMutex for the whole write, so no map finishes loading while it is being written.
bool KyIconv::writeFile(const char* path)
{
    std::lock_guard<std::mutex> lock(m_loadMutex);
    // The map count is written in 16 bits.
    if (m_maps.size() > 0xFFFF)
        return false;
    KyIconvDataWriter out;
    out.WriteUShort(kWrittenVersion);
    out.WriteUShort(uint16_t(m_maps.size()));
    out.Write(kMagic, sizeof(kMagic));

    // Filled as records are written, then appended after them as the trailing index that init
    // reads.
    std::vector<std::pair<uint32_t, uint32_t>> index;   // record offset, code-page index
    for (const auto& entry : m_maps) {
        const KyIconvCharMap& map = *entry.second;
        // Offsets are stored in 32 bits, so a record cannot start beyond 0xFFFFFFFF.
        if (out.GetPosition() > 0xFFFFFFFFu)
            return false;
        index.emplace_back(uint32_t(out.GetPosition()), uint32_t(map.m_codePage));

        // A map never loaded is written with empty tables.
        const bool loaded = map.isLoaded();
        const uint16_t* table = loaded ? map.m_pTable : nullptr;
        // An all-zero table is written as absent; load then substitutes kZeroTable.
        const bool hasTable = table && std::any_of(table, table + kTableSize, [](uint16_t v) { return v != 0; });
        std::vector<std::pair<uint16_t, uint16_t>> pairs;
        if (loaded)
            pairs.assign(map.m_codeToUnicode.begin(), map.m_codeToUnicode.end());
        // Sorting by code lets getCompressedData find consecutive codes. The values are written in
        // the same order, which is how load pairs each value with its code.
        std::sort(pairs.begin(), pairs.end());
        KcArray<uint16_t> codes(int32_t(pairs.size()));
        for (const auto& pair : pairs)
            codes.append(pair.first);
        KcArray<KyIconvRun> runs;
        // Example: the codes 0x8140, 0x8141, 0x8142 and 0x8150 become the runs (0x8140, 3) and
        // (0x8150, 1).
        getCompressedData(codes, runs);
        const int32_t rangeCount = loaded ? map.m_leadBytes.length() : 0;

        // The five header fields match kRecordHeaderSize and the order in which load reads them.
        out.WriteUInt32(uint32_t(map.m_codePage));
        out.WriteUInt32(hasTable ? kTableSize : 0);
        out.WriteUInt32(uint32_t(rangeCount));
        out.WriteUInt32(uint32_t(runs.length()));
        out.WriteUInt32(uint32_t(pairs.size()));
        if (hasTable)
            for (int32_t i = 0; i < kTableSize; ++i)
                out.WriteUShort(table[i]);
        for (int32_t i = 0; i < rangeCount; ++i) {
            const uint8_t range[2] = {map.m_leadBytes[i].first, map.m_leadBytes[i].last};
            out.Write(range, 2);
        }
        for (const KyIconvRun& run : runs) {
            out.WriteUShort(run.first);
            out.WriteUShort(run.length);
        }
        for (const auto& pair : pairs)
            out.WriteUShort(pair.second);
    }
    // The index follows the last record, so init finds it by counting back from the file's end.
    for (const auto& entry : index) {
        out.WriteUInt32(entry.first);
        out.WriteUInt32(entry.second);
    }
    // Nothing reaches the disk before this call.
    return out.SaveAs(path);
}

bool KyIconv::getCompressedData(const KcArray<uint16_t>& codes, KcArray<KyIconvRun>& runs)
{
    // Groups codes into runs of consecutive values; sorted input gives the fewest runs.
    int32_t i = 0;
    while (i < codes.length()) {
        KyIconvRun run{codes[i], 1};
        ++i;
        // A run also ends at the largest length its 16-bit field can carry.
        while (i < codes.length() && run.length < kMaxRunLength &&
               uint32_t(codes[i]) == uint32_t(run.first) + run.length) {
            ++run.length;
            ++i;
        }
        runs.append(run);
    }
    return false;
}

bool KyIconv::getDecompressionData(const KcArray<KyIconvRun>& runs, KcArray<uint16_t>& codes)
{
    // Empty runs report false; otherwise the expanded codes are appended to what codes already
    // holds.
    if (runs.isEmpty())
        return false;
    for (const KyIconvRun& run : runs)
        for (uint32_t k = 0; k < run.length; ++k)
            codes.append(uint16_t(run.first + k));
    return true;
}

// Checks that compressing codes and expanding the result gives back the same array.
bool KyIconv::testCompressedDecompressionData(const KcArray<uint16_t>& codes)
{
    KcArray<KyIconvRun> runs;
    getCompressedData(codes, runs);
    KcArray<uint16_t> expanded;
    getDecompressionData(runs, expanded);
    return expanded == codes;
}

// Maps each listed index to the index whose map it shares; every other index passes through
// unchanged.
int32_t KyIconv::getTheSameCodePage(int32_t index)
{
    switch (index) {
    case 22: return 38;
    case 24: return 41;
    case 25: return 40;
    case 26: return 42;
    case 31: return 39;
    default: return index;
    }
}

// True for the listed indices and the indices they fold onto; multiByteToWideChar writes \M+
// escapes only for these.
bool KyIconv::isMBCBCodepage(int32_t index)
{
    switch (index) {
    case 22: case 24: case 25: case 26: case 31:
    case 38: case 39: case 40: case 41: case 42:
        return true;
    default:
        return false;
    }
}

bool KyIconv::isMIFCodepage(int32_t index)
{
    return isMBCBCodepage(index);
}
