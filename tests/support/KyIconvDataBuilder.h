#pragma once

// Builds character-map data files byte by byte for the converter's tests, in
// sound and in damaged forms.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct IconvRecord {
    uint32_t index = 0;
    std::vector<uint16_t> table;   // empty: the record has no single-byte table
    std::vector<std::pair<uint8_t, uint8_t>> leadRanges;
    std::vector<std::pair<uint16_t, uint16_t>> runs;   // first code, length
    std::vector<uint16_t> unicodes;
    // Header fields written instead of the true ones, to damage the record.
    std::optional<uint32_t> tableSizeField, rangeCountField, runCountField, unicodeCountField;
    // Bytes dropped from the end of the record body.
    size_t truncateBy = 0;

    // A single-byte table with the given bytes (0x80 to 0xFF) set.
    IconvRecord& withTable(std::initializer_list<std::pair<uint8_t, uint16_t>> entries)
    {
        table.assign(128, 0);
        for (const auto& entry : entries)
            table[entry.first - 0x80] = entry.second;
        return *this;
    }
};

class IconvDataBuilder
{
public:
    uint16_t version = 1;
    std::optional<uint16_t> countField;   // default: the number of index entries
    std::string magic = std::string("kyiconv\0\0\0", 10);
    std::vector<IconvRecord> records;
    // Extra index entries (offset, index) written after those of the records.
    std::vector<std::pair<uint32_t, uint32_t>> extraIndex;

    std::string bytes() const
    {
        std::string out;
        std::vector<std::pair<uint32_t, uint32_t>> index;
        const size_t entries = records.size() + extraIndex.size();
        put16(out, version);
        put16(out, countField ? *countField : uint16_t(entries));
        out += magic;
        for (const IconvRecord& record : records) {
            index.emplace_back(uint32_t(out.size()), record.index);
            std::string body;
            put32(body, record.index);
            put32(body, record.tableSizeField ? *record.tableSizeField : (record.table.empty() ? 0 : 128));
            put32(body, record.rangeCountField ? *record.rangeCountField : uint32_t(record.leadRanges.size()));
            put32(body, record.runCountField ? *record.runCountField : uint32_t(record.runs.size()));
            put32(body, record.unicodeCountField ? *record.unicodeCountField : uint32_t(record.unicodes.size()));
            for (uint16_t value : record.table)
                put16(body, value);
            for (const auto& range : record.leadRanges) {
                body += char(range.first);
                body += char(range.second);
            }
            for (const auto& run : record.runs) {
                put16(body, run.first);
                put16(body, run.second);
            }
            for (uint16_t value : record.unicodes)
                put16(body, value);
            body.resize(body.size() - std::min(record.truncateBy, body.size()));
            out += body;
        }
        index.insert(index.end(), extraIndex.begin(), extraIndex.end());
        for (const auto& entry : index) {
            put32(out, entry.first);
            put32(out, entry.second);
        }
        return out;
    }

    static void put16(std::string& out, uint16_t value)
    {
        out += char(value & 0xFF);
        out += char(value >> 8);
    }
    static void put32(std::string& out, uint32_t value)
    {
        put16(out, uint16_t(value & 0xFFFF));
        put16(out, uint16_t(value >> 16));
    }
};

// The small file most tests use:
//  - index 30: single-byte, 0x80 -> U+20AC, 0xE9 -> U+00E9;
//  - index 39: single-byte 0x80 -> U+20AC, lead bytes 0x81-0xFE, codes
//    0x8140-0x8142 -> U+4E02, U+4E04, U+4E05 and 0xB0A1 -> U+554A;
//  - index 38: lead bytes 0x81-0x9F, code 0x8140 -> U+3000, no single-byte table.
inline IconvDataBuilder standardIconvData()
{
    IconvDataBuilder data;
    IconvRecord latin;
    latin.index = 30;
    latin.withTable({{0x80, 0x20AC}, {0xE9, 0x00E9}});
    IconvRecord gbk;
    gbk.index = 39;
    gbk.withTable({{0x80, 0x20AC}});
    gbk.leadRanges = {{0x81, 0xFE}};
    gbk.runs = {{0x8140, 3}, {0xB0A1, 1}};
    gbk.unicodes = {0x4E02, 0x4E04, 0x4E05, 0x554A};
    IconvRecord sjis;
    sjis.index = 38;
    sjis.leadRanges = {{0x81, 0x9F}};
    sjis.runs = {{0x8140, 1}};
    sjis.unicodes = {0x3000};
    data.records = {latin, gbk, sjis};
    return data;
}
