/*
 * Holds the tables for one code-page index: a 128-entry single-byte table and its reverse, the
 * lead-byte ranges, and the double-byte code/Unicode pairs in both directions. A map starts with
 * only its record offset. load fills the tables from the record at that offset, then sets the
 * atomic loaded flag with release order, which isLoaded reads with acquire order. load points
 * m_pTable either into the map's own m_table or at a shared all-zero table.
 */
#include "KyIconvCharMap.h"

#include <vector>

#include "KyIconv.h"
#include "KyFile.h"

namespace
{
constexpr int32_t kTableSize = 128;   // the bytes 0x80 to 0xFF
constexpr uint32_t kRecordHeaderSize = 20;
// Largest number of double-byte pairs a record may carry: one for each 16-bit code.
constexpr uint64_t kMaxCodes = 65536;

// Stands for the single-byte table of a record that has none.
const uint16_t kZeroTable[kTableSize] = {};
} // namespace

KyIconvCharMap::KyIconvCharMap(uint32_t offset, int32_t codePage, const uint16_t* table)
    : m_offset(offset), m_pTable(table), m_codePage(codePage), m_loaded(false)
{
}

// The table goes through adoptTable, so the copy points into its own storage rather than the
// source's.
KyIconvCharMap::KyIconvCharMap(const KyIconvCharMap& other)
    : m_offset(other.m_offset),
      m_pTable(nullptr),
      m_unicodeToPosition(other.m_unicodeToPosition),
      m_leadBytes(other.m_leadBytes),
      m_codeToUnicode(other.m_codeToUnicode),
      m_unicodeToCode(other.m_unicodeToCode),
      m_codePage(other.m_codePage),
      m_loaded(other.m_loaded.load())
{
    adoptTable(other.m_pTable);
}

KyIconvCharMap& KyIconvCharMap::operator=(const KyIconvCharMap& other)
{
    if (this == &other)
        return *this;
    m_offset = other.m_offset;
    adoptTable(other.m_pTable);
    m_unicodeToPosition = other.m_unicodeToPosition;
    m_leadBytes = other.m_leadBytes;
    m_codeToUnicode = other.m_codeToUnicode;
    m_unicodeToCode = other.m_unicodeToCode;
    m_codePage = other.m_codePage;
    m_loaded = other.m_loaded.load();
    return *this;
}

KyIconvCharMap::~KyIconvCharMap() = default;

void KyIconvCharMap::adoptTable(const uint16_t* table)
{
    // A null table and the shared zero table are kept as pointers; only a real table is copied.
    if (!table || table == kZeroTable) {
        m_table.removeAll();
        m_pTable = table;
        return;
    }
    // Already pointing at this map's own full table, as in self-assignment, so there is nothing to
    // copy.
    if (table == m_table.asArrayPtr() && m_table.length() == kTableSize)
        return;
    KcArray<uint16_t> copy(kTableSize);
    for (int32_t i = 0; i < kTableSize; ++i)
        copy.append(table[i]);
    m_table = copy;
    // Left null if the copy did not reach 128 entries.
    m_pTable = m_table.length() == kTableSize ? m_table.asArrayPtr() : nullptr;
}

void KyIconvCharMap::clearTables()
{
    m_pTable = nullptr;
    m_table.setPhysicalLength(0);
    m_unicodeToPosition.clear();
    m_leadBytes.setPhysicalLength(0);
    m_codeToUnicode.clear();
    m_unicodeToCode.clear();
}

bool KyIconvCharMap::isValid() const
{
    return isLoaded() && m_pTable != nullptr;
}

bool KyIconvCharMap::isLoaded() const
{
    return m_loaded.load(std::memory_order_acquire);
}

bool KyIconvCharMap::load(KyFile& file)
{
    // A map loads once; a failed load also counts as loaded, so it is never retried.
    if (isLoaded())
        return true;
    clearTables();

    // Readers on other threads see the map as loaded only once its tables are
    // complete; every path below ends in this one store.
    const auto finish = [this](bool result) {
        if (!result)
            clearTables();
        m_loaded.store(true, std::memory_order_release);
        return result;
    };

    if (m_offset == kNoRecord)
        return finish(false);
    const uint64_t length = file.GetLength();
    // Checked before the signed 32-bit seek below; a header that would run past the end fails the
    // load.
    if (uint64_t(m_offset) + kRecordHeaderSize > length || m_offset > uint32_t(INT32_MAX))
        return finish(false);
    file.Seek(int32_t(m_offset), 0);
    KyIconv::readUInt32(file);   // the record's own index; the file's index names the map
    // Any nonzero table size means 128 entries; the value itself is not used further.
    const uint32_t tableSize = KyIconv::readUInt32(file);
    const uint32_t rangeCount = KyIconv::readUInt32(file);
    const uint32_t runCount = KyIconv::readUInt32(file);
    const uint32_t unicodeCount = KyIconv::readUInt32(file);

    // A damaged or foreign file must not make us allocate or read beyond what it holds.
    const uint64_t needed = (tableSize != 0 ? 2u * kTableSize : 0u) + 2u * uint64_t(rangeCount) +
                            4u * uint64_t(runCount) + 2u * uint64_t(unicodeCount);
    // Example: a table, 2 ranges, 3 runs and 10 values need 256 + 4 + 12 + 20 = 292 bytes after
    // the 20-byte header.
    if (needed > length - (uint64_t(m_offset) + kRecordHeaderSize))
        return finish(false);

    if (tableSize != 0) {
        m_table.setPhysicalLength(kTableSize);
        for (int32_t i = 0; i < kTableSize; ++i) {
            const uint16_t value = KyIconv::readUShort(file);
            m_table.append(value);
            // emplace keeps the first slot for a repeated value, so unicodeToCodepage returns the
            // lowest byte.
            m_unicodeToPosition.emplace(value, uint8_t(i));
        }
        if (m_table.length() != kTableSize)
            return finish(false);
        m_pTable = m_table.asArrayPtr();
    } else {
        // A record without a table still gets a table pointer, so isValid holds and single-byte
        // codes map to 0.
        m_pTable = kZeroTable;
    }

    m_leadBytes.setPhysicalLength(int32_t(rangeCount));
    for (uint32_t i = 0; i < rangeCount; ++i) {
        uint8_t pair[2] = {0, 0};
        file.Read(pair, 2);
        m_leadBytes.append(KyLeadByteRange{pair[0], pair[1]});
    }

    std::vector<KyIconvRun> runs(runCount);
    uint64_t expandedCount = 0;
    for (KyIconvRun& run : runs) {
        run.first = KyIconv::readUShort(file);
        run.length = KyIconv::readUShort(file);
        // Summed in 64 bits, so many long runs cannot overflow before the comparison below.
        expandedCount += run.length;
    }
    std::vector<uint16_t> unicodes(unicodeCount);
    for (uint16_t& value : unicodes)
        value = KyIconv::readUShort(file);

    // The double-byte maps need one code for every Unicode value; a record whose
    // runs disagree with its values keeps only its single-byte part.
    if (unicodeCount == 0 || expandedCount != unicodeCount || unicodeCount > kMaxCodes)
        return finish(true);
    size_t next = 0;
    // Values are consumed in run order; a repeated code or value keeps its first pairing.
    for (const KyIconvRun& run : runs) {
        for (uint32_t k = 0; k < run.length; ++k, ++next) {
            // Adding k to run.first wraps within 16 bits.
            const uint16_t code = uint16_t(run.first + k);
            m_codeToUnicode.emplace(code, unicodes[next]);
            m_unicodeToCode.emplace(unicodes[next], code);
        }
    }
    return finish(true);
}
