#pragma once

// Writes SHX font files byte by byte from tables of shapes: shape fonts
// (shapes 1.0 and 1.1), unicode fonts, big fonts and the six-shape layout of
// the standard linetype-shape file. The tests write their fonts with it, and
// tools/kyshxgen the engine's default font.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One shape: its code, its name and its command bytes (the writer adds the
// zero after the name, nothing after the bytes).
struct ShxShape
{
    uint16_t code = 0;
    std::string name;
    std::string bytes;

    std::string record() const { return name + std::string(1, '\0') + bytes; }
};

// The information record of a font: name, zero, above, below, modes.
struct ShxFontInfo
{
    std::string name = "font";
    uint8_t above = 8;
    uint8_t below = 2;
    uint8_t modes = 0;

    std::string record() const
    {
        std::string out = name + std::string(1, '\0');
        out += char(above);
        out += char(below);
        out += char(modes);
        out += '\0';
        return out;
    }
};

namespace ShxFontWriter
{
inline void put16(std::string& out, uint32_t value)
{
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

inline void put32(std::string& out, uint32_t value)
{
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// Command bytes from a list of byte values.
inline std::string bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int value : values)
        out += char(uint8_t(value));
    return out;
}

// A shape font "AutoCAD-86 shapes 1.<versionDigit>". With `info` the first
// entry is the information record (code 0); `countField` replaces the entry
// count written in the header.
inline std::string shapeFont(char versionDigit, const std::vector<ShxShape>& shapes,
                             const std::optional<ShxFontInfo>& info = ShxFontInfo(),
                             std::optional<int16_t> countField = std::nullopt)
{
    std::vector<std::pair<uint16_t, std::string>> records;
    if (info)
        records.emplace_back(0, info->record());
    for (const ShxShape& shape : shapes)
        records.emplace_back(shape.code, shape.record());
    std::string out = std::string("AutoCAD-86 shapes 1.") + versionDigit + "\r\n\x1A";
    put16(out, records.empty() ? 0 : records.front().first);
    put16(out, records.empty() ? 0 : records.back().first);
    put16(out, countField ? uint16_t(*countField) : uint16_t(records.size()));
    for (const auto& record : records) {
        put16(out, record.first);
        put16(out, uint32_t(record.second.size()));
    }
    for (const auto& record : records)
        out += record.second;
    return out;
}

// A unicode font "AutoCAD-86 unifont 1.0"; `countField` replaces the 32-bit
// entry count (the shapes plus the information record).
inline std::string unicodeFont(const ShxFontInfo& info, const std::vector<ShxShape>& shapes,
                               std::optional<uint32_t> countField = std::nullopt)
{
    std::string out = "AutoCAD-86 unifont 1.0\r\n\x1A";
    put32(out, countField ? *countField : uint32_t(shapes.size() + 1));
    const std::string infoRecord = info.record();
    put16(out, uint32_t(infoRecord.size()));
    out += infoRecord;
    for (const ShxShape& shape : shapes) {
        const std::string record = shape.record();
        put16(out, shape.code);
        put16(out, uint32_t(record.size()));
        out += record;
    }
    return out;
}

// A big font "AutoCAD-86 bigfont 1.0" with lead-byte ranges (low, high);
// `firstCode` replaces the code of entry 0 (the information record).
inline std::string bigFont(const ShxFontInfo& info, const std::vector<std::pair<uint16_t, uint16_t>>& ranges,
                           const std::vector<ShxShape>& shapes, uint16_t firstCode = 0)
{
    std::string out = "AutoCAD-86 bigfont 1.0\r\n\x1A";
    const uint32_t entries = uint32_t(shapes.size() + 1);
    put16(out, entries);
    put16(out, entries);
    put16(out, uint32_t(ranges.size()));
    for (const auto& range : ranges) {
        put16(out, range.first);
        put16(out, range.second);
    }
    uint32_t offset = uint32_t(out.size() + 8 * entries);
    const std::string infoRecord = info.record();
    put16(out, firstCode);
    put16(out, uint32_t(infoRecord.size()));
    put32(out, offset);
    offset += uint32_t(infoRecord.size());
    for (const ShxShape& shape : shapes) {
        const uint32_t length = uint32_t(shape.record().size());
        put16(out, shape.code);
        put16(out, length);
        put32(out, offset);
        offset += length;
    }
    out += infoRecord;
    for (const ShxShape& shape : shapes)
        out += shape.record();
    return out;
}

// The six shapes of the standard linetype-shape file, codes 130 to 135.
inline std::vector<ShxShape> ltypeShapes()
{
    return {
        {130, "TRACK1", bytes({0x14, 0x02, 0x1C, 0x01, 0x1C, 0x00})},
        {131, "ZIG", bytes({0x12, 0x1E, 0x00})},
        {132, "BOX", bytes({0x14, 0x20, 0x2C, 0x28, 0x14, 0x00})},
        {133, "CIRC1", bytes({0x0A, 0x01, 0xC0, 0x00})},
        {134, "BAT", bytes({0x25, 0x0A, 0x02, 0xC4, 0x2B, 0x00})},
        {135, "AMZIGZAG", bytes({0x12, 0x1E, 0x12, 0x1E, 0x12, 0x1E, 0x12, 0x1E, 0x12, 0x1E, 0x12, 0x1E, 0x00})},
    };
}

// A shapes-1.1 file of the six shapes without information record, laid out as
// the engine's built-in index of "ltypeshp.shx" expects.
inline std::string ltypeShapeFont()
{
    return shapeFont('1', ltypeShapes(), std::nullopt);
}
} // namespace ShxFontWriter
