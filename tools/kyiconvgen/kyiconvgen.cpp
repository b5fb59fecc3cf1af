// Writes the engine's character-map data file from the C library's iconv
// tables (the gconv modules of libc6), then reads it back through the engine
// and checks every mapping it wrote.
//
// usage: kyiconvgen <output file>
//
// The tables differ in details from those the engine ships with (the double-byte
// code pages 932, 949 and 950, and the byte 0x5C of some of them); the file is a
// convenience for deployment.

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "KyIconv.h"
#include "KyToolFiles.h"

namespace
{
// Pairs a drawing code-page index with the iconv charset name whose table fills it; buildRecord
// opens a converter from that name to UTF-16LE.
struct CodePageSource {
    uint32_t index;        // drawing code-page index
    const char* charset;   // iconv name
};

// Indexes that share another's map (22, 24, 25, 26, 31) and those without a
// table of their own (0, 43, 45) are left out.
const CodePageSource kSources[] = {
    {1, "ASCII"},      {2, "ISO-8859-1"},  {3, "ISO-8859-2"}, {4, "ISO-8859-3"}, {5, "ISO-8859-4"},
    {6, "ISO-8859-5"}, {7, "ISO-8859-6"},  {8, "ISO-8859-7"}, {9, "ISO-8859-8"}, {10, "ISO-8859-9"},
    {11, "IBM437"},    {12, "IBM850"},     {13, "IBM852"},    {14, "IBM855"},    {15, "IBM857"},
    {16, "IBM860"},    {17, "IBM861"},     {18, "IBM863"},    {19, "IBM864"},    {20, "IBM865"},
    {21, "IBM869"},    {23, "MACINTOSH"},  {27, "IBM866"},    {28, "CP1250"},    {29, "CP1251"},
    {30, "CP1252"},    {32, "CP1253"},     {33, "CP1254"},    {34, "CP1255"},    {35, "CP1256"},
    {36, "CP1257"},    {37, "CP874"},      {38, "CP932"},     {39, "CP936"},     {40, "CP949"},
    {41, "CP950"},     {42, "JOHAB"},      {44, "CP1258"},
};

// Incomplete comes from iconv's EINVAL, meaning the bytes begin a longer sequence, and buildRecord
// treats such a single byte as a lead byte.
enum class Outcome { Character, Incomplete, Invalid };

// Converts `bytes` alone; Character when all of them give exactly one UTF-16 unit
// outside the surrogates.
Outcome convert(iconv_t cd, const std::string& bytes, uint16_t& unicode)
{
    // Resetting the conversion state first keeps a stateful converter's earlier calls from
    // changing this result.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[4];
    // `in` holds four bytes, and callers pass one or two.
    bytes.copy(in, bytes.size());
    char out[16];
    char* inPtr = in;
    size_t inLeft = bytes.size();
    char* outPtr = out;
    size_t outLeft = sizeof(out);
    // EINVAL means the input ended inside a multibyte sequence, so a lone lead byte gives
    // Incomplete; any other error, such as EILSEQ, gives Invalid.
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1))
        return errno == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
    // Some converters hold a base letter back for a combining mark that may follow.
    if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == size_t(-1))
        return Outcome::Invalid;
    // Exactly two output bytes is one UTF-16 unit, so a sequence that decodes to two characters or
    // to a surrogate pair is refused.
    if (inLeft != 0 || sizeof(out) - outLeft != 2)
        return Outcome::Invalid;
    // UTF-16LE puts the low byte first: output bytes AC 20 give 0x20AC.
    unicode = uint16_t(uint8_t(out[0]) | uint8_t(out[1]) << 8);
    if (unicode >= 0xD800 && unicode <= 0xDFFF)
        return Outcome::Invalid;
    return Outcome::Character;
}

// One code page as fileBytes writes it: single-byte values, lead-byte ranges and double-byte
// code/Unicode pairs.
struct Record {
    uint32_t index = 0;
    // Slot i holds byte 0x80 + i; it stays 0 where iconv gives no single character.
    std::vector<uint16_t> table = std::vector<uint16_t>(128, 0);
    std::vector<std::pair<uint8_t, uint8_t>> leadRanges;
    std::vector<std::pair<uint16_t, uint16_t>> pairs;   // code, Unicode, in code order
};

bool buildRecord(const CodePageSource& source, Record& record)
{
    iconv_t cd = iconv_open("UTF-16LE", source.charset);
    if (cd == iconv_t(-1)) {
        std::fprintf(stderr, "kyiconvgen: %s is not available\n", source.charset);
        return false;
    }
    record.index = source.index;
    std::vector<uint8_t> leads;
    // Only the upper half is tried and stored; bytes below 0x80 are not examined.
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        uint16_t unicode = 0;
        const Outcome outcome = convert(cd, std::string(1, char(byte)), unicode);
        if (outcome == Outcome::Character)
            record.table[size_t(byte - 0x80)] = unicode;
        else if (outcome == Outcome::Incomplete)
            leads.push_back(uint8_t(byte));
    }
    // Leads are gathered in ascending order, so adjacent bytes merge: leads 0x81, 0x82, 0x83, 0x88
    // give ranges (0x81,0x83) and (0x88,0x88).
    for (uint8_t lead : leads) {
        if (record.leadRanges.empty() || record.leadRanges.back().second + 1 != lead)
            record.leadRanges.emplace_back(lead, lead);
        else
            record.leadRanges.back().second = lead;
        // Trail 0 is skipped; since leads and trails both ascend, pairs come out in code order.
        for (int trail = 0x01; trail <= 0xFF; ++trail) {
            uint16_t unicode = 0;
            // The code is lead << 8 | trail, so lead 0x81 with trail 0x40 gives 0x8140.
            if (convert(cd, std::string{char(lead), char(trail)}, unicode) == Outcome::Character)
                record.pairs.emplace_back(uint16_t(lead << 8 | trail), unicode);
        }
    }
    iconv_close(cd);
    return true;
}

// Little-endian: 0x1234 is appended as 34 12, and put32 writes its low half first.
void put16(std::string& out, uint16_t value)
{
    out += char(value & 0xFF);
    out += char(value >> 8);
}

void put32(std::string& out, uint32_t value)
{
    put16(out, uint16_t(value & 0xFFFF));
    put16(out, uint16_t(value >> 16));
}

// The layout is a header of two 16-bit fields and a 10-byte signature, then one block per record,
// then a trailing index of (offset, code-page index) pairs.
std::string fileBytes(const std::vector<Record>& records)
{
    std::string out;
    put16(out, 1);
    put16(out, uint16_t(records.size()));
    // The explicit length keeps the embedded zero bytes, where a C-string constructor would stop
    // at the first one.
    out += std::string("kyiconv\0\0\0", 10);
    std::vector<std::pair<uint32_t, uint32_t>> index;
    for (const Record& record : records) {
        // The offset is taken before the block's header is written, so it points at the block's
        // first field.
        index.emplace_back(uint32_t(out.size()), record.index);
        KcArray<uint16_t> codes;
        for (const auto& pair : record.pairs)
            codes.append(pair.first);
        KcArray<KyIconvRun> runs;
        // The codes themselves are written only as these runs, followed by the pairs' Unicode
        // values in the same order.
        KyIconv::getCompressedData(codes, runs);
        bool hasTable = false;
        for (uint16_t value : record.table)
            hasTable = hasTable || value != 0;
        put32(out, record.index);
        // A count of 0 means all 128 entries are zero, and then no table follows.
        put32(out, hasTable ? 128 : 0);
        put32(out, uint32_t(record.leadRanges.size()));
        put32(out, uint32_t(runs.length()));
        put32(out, uint32_t(record.pairs.size()));
        if (hasTable)
            for (uint16_t value : record.table)
                put16(out, value);
        for (const auto& range : record.leadRanges) {
            out += char(range.first);
            out += char(range.second);
        }
        for (const KyIconvRun& run : runs) {
            put16(out, run.first);
            put16(out, run.length);
        }
        for (const auto& pair : record.pairs)
            put16(out, pair.second);
    }
    // The index has one entry per record, matching the record count written in the header.
    for (const auto& entry : index) {
        put32(out, entry.first);
        put32(out, entry.second);
    }
    return out;
}

// Reads the written file through the engine and compares every code it holds.
bool verify(const char* path, const std::vector<Record>& records)
{
    // The engine loads the file just written, so the check covers the bytes as stored.
    KyIconv converter;
    if (!converter.init(path)) {
        std::fprintf(stderr, "kyiconvgen: the engine cannot read %s\n", path);
        return false;
    }
    for (const Record& record : records) {
        const int32_t index = int32_t(record.index);
        uint16_t unicode = 0;
        // Every upper byte is checked, including unmapped ones, which must read back as 0; a
        // nonzero return counts as failure.
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            if (converter.codepageToUnicode(uint16_t(byte), index, unicode) != 0 ||
                unicode != record.table[size_t(byte - 0x80)]) {
                std::fprintf(stderr, "kyiconvgen: index %d byte 0x%02X reads back wrong\n", index, byte);
                return false;
            }
        }
        for (const auto& pair : record.pairs) {
            if (converter.codepageToUnicode(pair.first, index, unicode) != 0 || unicode != pair.second) {
                std::fprintf(stderr, "kyiconvgen: index %d code 0x%04X reads back wrong\n", index, pair.first);
                return false;
            }
        }
    }
    return true;
}
} // namespace

// Exits 2 on wrong usage, and 1 when no charset opens, the write fails or a mapping reads back
// wrong.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kyiconvgen <output file>\n");
        return 2;
    }
    std::vector<Record> records;
    // A charset iconv lacks is reported and skipped, so the file and its record count hold only
    // those that opened.
    for (const CodePageSource& source : kSources) {
        Record record;
        if (buildRecord(source, record))
            records.push_back(std::move(record));
    }
    if (records.empty())
        return 1;
    const std::string bytes = fileBytes(records);
    if (!writeFileReplacing(argv[1], bytes)) {
        std::fprintf(stderr, "kyiconvgen: cannot write %s\n", argv[1]);
        return 1;
    }
    // Verification runs only after the write succeeded, and it stops at the first mismatch.
    if (!verify(argv[1], records))
        return 1;
    std::printf("kyiconvgen: %zu code pages, %zu bytes written to %s\n", records.size(), bytes.size(), argv[1]);
    return 0;
}
