#pragma once

#include <atomic>
#include <cstdint>
#include <unordered_map>

#include "KcArray.h"
#include "KyExport.h"

class KyFile;

// One inclusive range of lead bytes of a double-byte code page.
struct KyLeadByteRange {
    uint8_t first;
    uint8_t last;
};

// The character map of one drawing code page, read lazily from one record of
// the converter's data file: a table of the bytes 0x80 to 0xFF, the lead-byte
// ranges, and the double-byte codes with their Unicode values.
//
// thread: loaded by one thread (the converter serialises loading); a loaded map
// is only read afterwards.
class KYCAD_API KyIconvCharMap
{
public:
    // The record offset 0xFFFFFFFF marks a map that cannot be loaded.
    static constexpr uint32_t kNoRecord = 0xFFFFFFFFu;

    // `table`, when given, stands for the single-byte table until the map loads.
    KyIconvCharMap(uint32_t offset, int32_t codePage, const uint16_t* table = nullptr);
    KyIconvCharMap(const KyIconvCharMap& other);
    KyIconvCharMap& operator=(const KyIconvCharMap& other);
    ~KyIconvCharMap();

    // Reads the map's record from `file`. The map counts as loaded from then on,
    // even when the record cannot be read, so a failed load is never repeated.
    // Returns false when the record is missing or damaged; the map then has no tables.
    bool load(KyFile& file);

    // Loaded and holding a single-byte table.
    bool isValid() const;
    bool isLoaded() const;

    uint32_t offset() const { return m_offset; }
    int32_t codePage() const { return m_codePage; }

private:
    friend class KyIconv;

    // Points the table at this map's own storage, copied from `table` (128 values).
    void adoptTable(const uint16_t* table);
    void clearTables();

    uint32_t m_offset;
    const uint16_t* m_pTable;
    KcArray<uint16_t> m_table;
    std::unordered_map<uint16_t, uint8_t> m_unicodeToPosition;
    KcArray<KyLeadByteRange> m_leadBytes;
    std::unordered_map<uint16_t, uint16_t> m_codeToUnicode;
    std::unordered_map<uint16_t, uint16_t> m_unicodeToCode;
    int32_t m_codePage;
    std::atomic<bool> m_loaded;
};
