// Opening SHX font files (KyShxFile, declared in arxinc/KyShxFile.h): the
// kind of a file (shape font, unicode font, big font; the built-in
// "ltypeshp.shx" by its name), its header flags and big-font lead-byte ranges,
// and the index from shape code to file position (the Deal*File functions).
// The per-font corrections (cell height, fixed advance, space width, switch
// glyphs, matrices and scales) come from the font tables of KyShxFilesManage.
// The shape interpreter and the glyph cache are in KyShxFileShape.cpp.
// Invariants: the font owns its KyFile from OpenImp to Close, and a failure
// after the file is handed over closes it. Index entries are positions only,
// checked against the file when a glyph is read. The header tests read into
// the one static m_readbuf, so fonts are opened on one thread at a time.
// Close frees the index and the glyph cache; names, matrices and scales stay.
#include "KyShxFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KernelData.h"
#include "KyFile.h"
#include "KyFileUtils.h"
#include "KyShxFilesManage.h"

// Sized above the longest header read into it, which is the 28 bytes CheckEShape reads before the
// shape count.
unsigned char KyShxFile::m_readbuf[64];

namespace
{
// Flags of KyFile::Open: binary, read only.
constexpr uint32_t kOpenForReading = 0x8040;
// These are 20 bytes that stop before the minor version digit; CheckEShape compares them and then
// reads the digit at index 20 on its own.
constexpr char kShapesHeader[] = "AutoCAD-86 shapes 1.";
constexpr size_t kShapesHeaderLen = sizeof(kShapesHeader) - 1;
// Offsets of the header fields of a shape font, a unicode font and a big font.
constexpr int32_t kShapeCountOffset = 28;
// The shape count is an int16 at offset 28; the entry table follows at offset 30, with 4 bytes
// (code, length) per entry.
constexpr int32_t kShapeEntriesOffset = 30;
// The unifont count is read as two int16 halves by CheckUnifont and as one uint32 by
// DealUnifontFile; the two-byte info length follows it at offset 29.
constexpr int32_t kUnifontCountOffset = 25;
// The info record begins after the count and the info length: 25 + 4 + 2 = 31.
constexpr int32_t kUnifontInfoOffset = 31;
// For a big font, the entry count is a uint16 at 27 and the range count an int16 at 29; the 4-byte
// lead-byte ranges start at 31.
constexpr int32_t kBigfontCountOffset = 27;
constexpr int32_t kBigfontRangesOffset = 31;
constexpr int kBigfontMaxRanges = 20;
// A shape font's names are collected only up to this many entries.
constexpr int kNamedShapesLimit = 300;
// The names loop reads while a name holds at most 252 characters, so a longer name never meets its
// ending zero and stops the names pass.
constexpr int kShapeNameLimit = 252;
// The header text searched by readFontFlags: 23 bytes at once, then up to index 40.
constexpr int kFlagsFirstRead = 23;
constexpr int kFlagsLastIndex = 40;
constexpr unsigned char kHeaderEnd = 0x1A;
constexpr char kLtypeShpName[] = "ltypeshp.shx";
constexpr double kLtypeShpAbove = 50.0;

// The records of the standard linetype-shape file: each offset is that of the
// zero ending the record's name.
struct LtypeShape
{
    const char* name;
    uint16_t code;
    uint16_t length;
    uint32_t offset;
};
// For example, TRACK1 has 6 letters at offsets 54 to 59 and its zero at 60. Its index entry points
// at that zero, so the interpreter's name skip passes just that one byte.
const LtypeShape kLtypeShapes[] = {
    {"TRACK1", 130, 6, 60}, {"ZIG", 131, 3, 70},  {"BOX", 132, 6, 77},
    {"CIRC1", 133, 4, 89},  {"BAT", 134, 6, 97}, {"AMZIGZAG", 135, 14, 112},
};

// The raised, smaller style some fonts switch into with a pair of codes.
struct SwitchPair
{
    uint16_t on;
    uint16_t off;
    double scale;
    double shift;
};
// Only the first pairCount pairs are used; withScales also records m_scales for both codes.
struct GlyphPatch
{
    const char* font;
    SwitchPair pairs[2];
    int pairCount;
    bool withScales;
};
// The first five are alternatives; the last two are checked after them.
const GlyphPatch kChainedPatches[] = {
    {"txt.shx", {{140, 141, 0.4, 30.0}}, 1, true},
    {"ltfont_e.shx", {{130, 131, 0.4, 24.0}, {132, 133, 0.5, 6.0}}, 2, false},
    {"yjkeng.shx", {{142, 143, 0.5, 6.0}}, 1, false},
    {"tssdeng.shx", {{140, 141, 0.4, 30.0}}, 1, true},
    {"romant1_s.shx", {{123, 125, 0.4, 38.400000000000006}, {91, 93, 0.5, 1.2000000000000002}}, 2, false},
};
// Each entry whose font matches is installed, whether or not a chained patch was.
const GlyphPatch kExtraPatches[] = {
    {"gs_txt.shx", {{140, 141, 0.4, 30.0}}, 1, true},
    {"xzt.shx", {{140, 141, 0.4, 30.0}}, 1, true},
};
constexpr double kSwitchGlyphWidth = 1e-5;
constexpr double kSwitchGlyphHeight = 12.0;

// A short read counts as a failure, so every caller treats a truncated file like a bad header.
bool readBytes(KyFile* file, void* buffer, uint32_t count)
{
    return file->Read(buffer, count) == count;
}

// Little-endian; the bytes 0x34 0x12 give 0x1234.
bool readU16(KyFile* file, uint16_t& value)
{
    unsigned char bytes[2];
    if (!readBytes(file, bytes, 2))
        return false;
    value = uint16_t(bytes[0] | (bytes[1] << 8));
    return true;
}

// Reinterprets the bits, so 0xFFFF gives -1; the count tests then reject it as not positive.
bool readI16(KyFile* file, int16_t& value)
{
    uint16_t raw = 0;
    if (!readU16(file, raw))
        return false;
    value = int16_t(raw);
    return true;
}

bool readU32(KyFile* file, uint32_t& value)
{
    unsigned char bytes[4];
    if (!readBytes(file, bytes, 4))
        return false;
    // Little-endian, with the lowest byte first.
    value = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// Moves to `offset` from the start; Seek answers 0 for a failure too.
bool seekTo(KyFile* file, uint32_t offset)
{
    return file->Seek(int32_t(offset), 0) == offset;
}

bool seekForward(KyFile* file, int32_t count)
{
    // The target is worked out from the current position, so a Seek that stops short of it is a
    // failure.
    const uint32_t target = file->GetPosition() + uint32_t(count);
    return file->Seek(count, 1) == target;
}

// Reads past the next zero byte; false at the end of the file.
bool skipName(KyFile* file)
{
    unsigned char byte = 0;
    do {
        if (!readBytes(file, &byte, 1))
            return false;
    } while (byte != 0);
    return true;
}

// The larger and the smaller of the two header bytes; false when the larger is 0.
bool orderedHeights(unsigned char first, unsigned char second, double& above, double& below)
{
    // For example, the bytes 5 and 20 in either order give above 20 and below 5.
    above = std::max(first, second);
    below = std::min(first, second);
    return above != 0.0;
}

KyShxFile::stuShxPline* emptyPlainStroke()
{
    // Memory from calloc leaves count 0, xs, ys and next at zero, so FreeShxPlines frees only the
    // node itself.
    auto* stroke = static_cast<KyShxFile::stuShxPline*>(std::calloc(1, sizeof(KyShxFile::stuShxPline)));
    if (stroke) {
        stroke->radius = 1.0;
        stroke->endAngle = 1.0;
        stroke->isDouble = 1;
    }
    return stroke;
}

// The entries and records of a shape-font layout. Entry 0 is taken for the
// information record; the names pass (for at most 300 entries) indexes the
// first shape of a file that has none. `hasInfoRecord` tells whether entry 0
// is code 0.
bool indexShapeRecords(KyFile* file, std::map<uint16_t, KyShxFile::stuShxIndex>& index,
                       std::map<KyStringA, uint16_t>& symbolNames, bool& hasInfoRecord)
{
    index.clear();
    // Set to true first, so a header that cannot be read reports an information record.
    hasInfoRecord = true;
    int16_t count = 0;
    uint16_t firstCode = 0;
    uint16_t firstLength = 0;
    if (!seekTo(file, kShapeCountOffset) || !readI16(file, count) || !readU16(file, firstCode) ||
        !readU16(file, firstLength))
        return false;
    hasInfoRecord = firstCode == 0;
    // This is where the records start. A count of 3 puts them at 30 + 12 = 42; a negative count is
    // treated as 0.
    const uint32_t records = uint32_t(kShapeEntriesOffset + 4 * std::max<int32_t>(count, 0));

    // The first pass skips record 0. With records at 42 and firstLength 10, entry 1's record
    // starts at 52.
    uint32_t offset = records + firstLength;
    // The entries from 1 to count-1 are read in order from offset 34. A short read keeps whatever
    // was indexed so far.
    for (int i = 1; i < count; ++i) {
        uint16_t code = 0;
        uint16_t length = 0;
        if (!readU16(file, code) || !readU16(file, length))
            break;
        // emplace keeps the first offset when a code repeats.
        index.emplace(code, KyShxFile::stuShxIndex{code, length, offset});
        offset += length;
    }

    // The names pass runs only for 1 to 300 entries; otherwise the first pass's index is the whole
    // result.
    if (count < 1 || count > kNamedShapesLimit)
        return !index.empty();
    std::vector<std::pair<uint16_t, uint16_t>> entries;
    bool complete = seekTo(file, kShapeEntriesOffset);
    for (int i = 0; complete && i < count; ++i) {
        uint16_t code = 0;
        uint16_t length = 0;
        // A length below 2 stops this pass; it keeps only the entries read before it.
        complete = readU16(file, code) && readU16(file, length) && length >= 2;
        if (complete)
            entries.emplace_back(code, length);
    }
    // Unlike the first pass, this one starts at record 0, so a first shape with a code other than
    // 0 is indexed here at the start of the records.
    uint32_t position = records;
    for (size_t i = 0; complete && i < entries.size(); ++i) {
        const uint16_t code = entries[i].first;
        const uint16_t length = entries[i].second;
        const uint32_t start = position;
        position += length;
        // Its length has already been added, so the records that follow keep their positions.
        if (code == 0)
            continue;
        // Codes the first pass already indexed keep their entry.
        index.emplace(code, KyShxFile::stuShxIndex{code, length, start});
        if (!seekTo(file, start))
            break;
        KyStringA name;
        unsigned char byte = 0;
        bool ended = false;
        while (int(name.size()) <= kShapeNameLimit && readBytes(file, &byte, 1)) {
            // A 0xFF byte ends the name without a zero, so the pass stops and adds no name for it.
            if (byte == 0 || byte == 0xFF) {
                ended = byte == 0;
                break;
            }
            name += char(byte);
        }
        if (!ended)
            break;
        // Keys are stored in upper case to match GetQwmFormSymbolName's lookup; when a name
        // repeats, its first code is kept.
        symbolNames.emplace(KyT::stringToUpper(name), code);
    }
    return !index.empty();
}

// True when every record of the fixed table is where the table says: its name
// right before the zero at the listed offset.
bool matchesLtypeShapeTable(KyFile* file)
{
    for (const LtypeShape& shape : kLtypeShapes) {
        const uint32_t nameLength = uint32_t(std::strlen(shape.name));
        // 16 bytes hold the longest name, AMZIGZAG, plus its zero.
        char bytes[16] = {};
        // The offset is checked against the name length first, so the subtraction cannot wrap.
        if (shape.offset < nameLength || !seekTo(file, shape.offset - nameLength) ||
            !readBytes(file, bytes, nameLength + 1))
            return false;
        // For ZIG, the bytes 67 to 70 must be "ZIG" followed by a zero.
        if (std::memcmp(bytes, shape.name, nameLength) != 0 || bytes[nameLength] != 0)
            return false;
    }
    return true;
}

// The manager whose tables OpenImp reads: the engine's, or one kept for the
// time the engine has none.
const KyShxFilesManage& fontTables()
{
    if (const KyShxFilesManage* engine = KernelData::get().shxFilesManager)
        return *engine;
    // Created on the first call that finds no engine manager, and kept from then on.
    static const KyShxFilesManage* const spare = new KyShxFilesManage();
    return *spare;
}
} // namespace

KyShxFile::KyShxFile(int codePage) : KyFontFile(codePage) {}

KyShxFile::~KyShxFile()
{
    // Also frees the cached glyphs, including the switch glyphs the patches installed.
    Close();
}

bool KyShxFile::hasCharacter(char16_t code)
{
    // This only looks in the index; whether the glyph can be read is found out by Get.
    return m_index.count(uint16_t(code)) != 0;
}

bool KyShxFile::isValidLeadByte(unsigned short code) const
{
    // Codes are compared as signed 16-bit values, so code 0x81 falls in a range (0x81, 0xFE),
    // while codes from 0x8000 up become negative.
    const int16_t value = int16_t(code);
    for (const auto& range : m_leadRanges)
        if (range.first <= value && value <= range.second)
            return true;
    return false;
}

bool KyShxFile::isHaveQwm(unsigned short code)
{
    return m_index.count(code) != 0;
}

std::vector<uint16_t> KyShxFile::GetIndexedCodes() const
{
    std::vector<uint16_t> codes;
    // The map is ordered, so the codes come out in ascending order.
    codes.reserve(m_index.size());
    for (const auto& entry : m_index)
        codes.push_back(entry.first);
    return codes;
}

bool KyShxFile::Open(const KyStringA& path)
{
    Close();
    // Close leaves names behind, so a reopen clears them here; matrices and scales are kept.
    m_symbolNames.clear();
    auto* file = new KyFile();
    if (!file->Open(path.c_str(), kOpenForReading)) {
        // The file has not been handed to the font yet, so it is deleted here.
        delete file;
        return false;
    }
    return OpenImp(file, path);
}

bool KyShxFile::OpenImp(KyFile* file, const KyStringA& path)
{
    // The file is stored first so that any later failure goes through Close, which releases it.
    m_file = file;
    KyStringA name = KyT::AnalyzeFileName(path, true);
    // This layout is picked from the name alone, in any case, without reading the header.
    if (name.CompareNoCase(kLtypeShpName) == 0) {
        m_format = kLtypeShape;
        m_language = kSingleByte;
        m_version = kLtypeShp;
        m_above = kLtypeShpAbove;
        m_below = 0.0;
    } else if (!GetFormatLanguage(file, m_format, m_language, m_version, m_above, m_below)) {
        Close();
        return false;
    }

    // readFontFlags rewinds and stops just past the header text; readBigFontHeaderInfo reads on
    // from that exact position.
    m_flags = uint32_t(readFontFlags(file));
    if (m_flags & kFlagBigfont)
        readBigFontHeaderInfo(file);
    // The lowercased name keys the table lookups and the patches, and is kept in m_fileName, which
    // RealGenShape compares against.
    name.MakeLower();

    const KyShxFilesManage& tables = fontTables();
    double value = 0.0;
    // The table's height replaces the header's above height only when the font is listed.
    if (tables.GetShxFileHeight(name, value))
        m_above = value;
    // A value of -1 means there is no fixed advance; Get tests for exactly that value.
    m_fixedAdvance = tables.GetShxFileWidth(name, value) ? value : -1.0;
    installGlyphPatches(name);
    tables.GetShxFileSpaceWidth(name, m_spaceWidth);
    m_fileName = name;

    bool indexed = false;
    // The default branch also covers kBigFont.
    switch (m_format) {
    case kShapeFont:
        indexed = DealShapeFile(file, m_index, m_symbolNames);
        break;
    case kUnicodeFont:
        indexed = DealUnifontFile(file, m_index);
        break;
    case kLtypeShape:
        indexed = DealLtypeShpFile(file, m_index, m_symbolNames);
        break;
    default:
        // A big font's entries carry their own offsets.
        indexed = DealBigfontFile(file, m_index);
        break;
    }
    if (!indexed) {
        Close();
        return false;
    }
    return true;
}

void KyShxFile::Close()
{
    if (m_file) {
        m_file->Close();
        delete m_file;
        m_file = nullptr;
    }
    // The lead ranges, names, matrices and scales are not reset here.
    m_index.clear();
    for (auto& glyph : m_glyphs)
        FrreShxData(glyph.second);
    m_glyphs.clear();
}

bool KyShxFile::GetFormatLanguage(KyFile* file, ShxFileFormat& format, ShxFileLanguage& language,
                                  ShxFileVersion& version, double& above, double& below)
{
    if (CheckEShape(file, format, language, version, above, below))
        return true;
    // Each test moves the file, so the next test starts again from offset 0.
    file->Seek(0, 0);
    if (CheckUnifont(file, format, language, above, below)) {
        version = kUnifont;
        return true;
    }
    file->Seek(0, 0);
    if (CheckBIGFONT(file, format, language, above, below)) {
        version = kBigfont;
        return true;
    }
    return false;
}

bool KyShxFile::CheckEShape(KyFile* file, ShxFileFormat& format, ShxFileLanguage& language,
                            ShxFileVersion& version, double& above, double& below)
{
    // Set before the tests, so it holds kShapes10 even when the file turns out not to be a shape
    // font.
    version = kShapes10;
    if (!readBytes(file, m_readbuf, kShapeCountOffset) ||
        std::memcmp(m_readbuf, kShapesHeader, kShapesHeaderLen) != 0)
        return false;
    // The byte after the 20 compared bytes is the minor digit: '1' gives 1.1, '0' gives 1.0, and
    // anything else is not a shape font.
    if (m_readbuf[kShapesHeaderLen] == '1')
        version = kShapes11;
    else if (m_readbuf[kShapesHeaderLen] != '0')
        return false;
    int16_t count = 0;
    uint16_t unused = 0;
    if (!readI16(file, count) || count <= 0 || !readU16(file, unused))
        return false;
    unsigned char heights[3];
    // This moves from 32 to the records at 30 + 4*count (42 for count 3), then skips the first
    // record's name and reads the heights that follow it.
    if (!seekForward(file, 4 * count - 2) || !skipName(file) || !readBytes(file, heights, 3))
        return false;
    if (!orderedHeights(heights[0], heights[1], above, below))
        return false;
    format = kShapeFont;
    language = kSingleByte;
    return true;
}

bool KyShxFile::CheckUnifont(KyFile* file, ShxFileFormat& format, ShxFileLanguage& language, double& above,
                             double& below)
{
    int16_t countLow = 0;
    int16_t countHigh = 0;
    // The high half must be 0 and the low half positive, which limits the count to 1 to 32767.
    if (!readBytes(file, m_readbuf, kUnifontCountOffset) || !readI16(file, countLow) || !readI16(file, countHigh) ||
        countLow <= 0 || countHigh != 0)
        return false;
    unsigned char heights[3];
    // Skipping the two-byte info length lands on the info record at 31.
    if (!seekForward(file, 2) || !skipName(file) || !readBytes(file, heights, 3))
        return false;
    // Unlike the other two tests, this one does not reorder the heights: above must not be below
    // the second byte, and the third byte must be at most 2.
    if (heights[2] > 2 || heights[0] < heights[1] || heights[0] == 0)
        return false;
    above = heights[0];
    below = heights[1];
    format = kUnicodeFont;
    language = kSingleByte;
    return true;
}

bool KyShxFile::CheckBIGFONT(KyFile* file, ShxFileFormat& format, ShxFileLanguage& language, double& above,
                             double& below)
{
    int16_t ranges = 0;
    // The entry count at 27 is skipped here, and the range count at 29 must be 1 to 20.
    if (!readBytes(file, m_readbuf, kBigfontCountOffset) || !seekForward(file, 2) || !readI16(file, ranges) ||
        ranges < 1 || ranges > kBigfontMaxRanges)
        return false;
    uint16_t firstCode = 0;
    uint32_t offset = 0;
    // With 1 range, entry 0 sits at 35: its code must be 0, its length is skipped, and its offset
    // at 39 must be positive as a signed value.
    if (!seekForward(file, 4 * ranges) || !readU16(file, firstCode) || firstCode != 0 || !seekForward(file, 2) ||
        !readU32(file, offset) || int32_t(offset) <= 0)
        return false;
    unsigned char heights[3];
    if (!seekTo(file, offset) || !skipName(file) || !readBytes(file, heights, 3))
        return false;
    if (!orderedHeights(heights[0], heights[1], above, below))
        return false;
    format = kBigFont;
    language = kDoubleByte;
    return true;
}

int KyShxFile::readFontFlags(KyFile* file)
{
    // Rewinds the file, because the format tests leave it anywhere.
    file->Seek(0, 0);
    const uint32_t first = file->Read(m_readbuf, kFlagsFirstRead);
    std::string header(reinterpret_cast<const char*>(m_readbuf), first);
    // A full 23-byte read that ends with the end byte is the whole header. Otherwise the bytes
    // from index `first` through 40 are read one at a time, stopping just after the end byte.
    if (!(first == uint32_t(kFlagsFirstRead) && m_readbuf[kFlagsFirstRead - 1] == kHeaderEnd)) {
        unsigned char byte = 0;
        for (int i = int(first); i <= kFlagsLastIndex && readBytes(file, &byte, 1); ++i) {
            header += char(byte);
            if (byte == kHeaderEnd)
                break;
        }
    }
    const struct
    {
        const char* text;
        int flags;
    } marks[] = {{"bigfont", kFlagBigfont}, {"unifont 1.0", kFlagUnifont10}, {"shapes 1.1", kFlagShapes11},
                 {"1.0", kFlag10},          {"1.1", kFlag11}};
    for (const auto& mark : marks)
        if (header.find(mark.text) != std::string::npos)
            return mark.flags;
    return 0;
}

void KyShxFile::readBigFontHeaderInfo(KyFile* file)
{
    uint16_t unused = 0;
    int16_t ranges = 0;
    // Two 16-bit words are skipped before the range count.
    if (!readU16(file, unused) || !readU16(file, unused) || !readI16(file, ranges))
        return;
    // A negative count reads no ranges, and a short read keeps the ranges already appended.
    for (int i = 0; i < ranges; ++i) {
        int16_t low = 0;
        int16_t high = 0;
        if (!readI16(file, low) || !readI16(file, high))
            return;
        m_leadRanges.emplace_back(low, high);
    }
}

bool KyShxFile::DealShapeFile(KyFile* file, std::map<uint16_t, stuShxIndex>& index,
                              std::map<KyStringA, uint16_t>& symbolNames)
{
    bool hasInfoRecord = true;
    const bool indexed = indexShapeRecords(file, index, symbolNames, hasInfoRecord);
    // DealShapeFile runs after the table lookup in OpenImp, so a file without an information
    // record gets 1.0 even for a font listed in the height table.
    if (!hasInfoRecord)
        m_above = 1.0;
    return indexed;
}

bool KyShxFile::DealUnifontFile(KyFile* file, std::map<uint16_t, stuShxIndex>& index)
{
    uint32_t count = 0;
    uint16_t infoLength = 0;
    if (!seekTo(file, kUnifontCountOffset) || !readU32(file, count) || !readU16(file, infoLength))
        return false;
    index.clear();
    // The entries follow the info record; an info length of 40 puts the first one at 71.
    uint32_t position = uint32_t(kUnifontInfoOffset) + infoLength;
    // Only the low 16 bits count. Entry 0 is the info record, so the loop starts at 1.
    const uint16_t entries = uint16_t(count & 0xFFFF);
    for (uint32_t i = 1; i < entries; ++i) {
        uint16_t code = 0;
        uint16_t length = 0;
        // A single unreadable entry drops the whole index.
        if (!seekTo(file, position) || !readU16(file, code) || !readU16(file, length)) {
            index.clear();
            return false;
        }
        // The offset skips the 4-byte code and length, so 71 gives 75; the next entry starts at 71
        // + 4 + length.
        index.emplace(code, stuShxIndex{code, length, position + 4});
        position += uint32_t(length) + 4;
    }
    return !index.empty();
}

bool KyShxFile::DealBigfontFile(KyFile* file, std::map<uint16_t, stuShxIndex>& index)
{
    uint16_t count = 0;
    int16_t ranges = 0;
    if (!seekTo(file, kBigfontCountOffset) || !readU16(file, count) || !readI16(file, ranges) || ranges < 0)
        return false;
    index.clear();
    // Seeks past the ranges and over entry 0; the entries after it are 8 bytes each: code, length
    // and a 32-bit offset.
    if (!seekTo(file, uint32_t(kBigfontRangesOffset + 4 * ranges + kStuShxIndexLen)))
        return false;
    for (uint32_t i = 1; i < count; ++i) {
        uint16_t code = 0;
        uint16_t length = 0;
        uint32_t offset = 0;
        if (!readU16(file, code) || !readU16(file, length) || !readU32(file, offset))
            break;
        // Entries with a zero offset, or longer than the shape buffer, are left out; GetCall also
        // rejects a length equal to kShapeBufferLen.
        if (offset != 0 && length <= kShapeBufferLen)
            index.emplace(code, stuShxIndex{code, length, offset});
    }
    return !index.empty();
}

bool KyShxFile::DealLtypeShpFile(KyFile* file, std::map<uint16_t, stuShxIndex>& index,
                                 std::map<KyStringA, uint16_t>& symbolNames)
{
    if (!matchesLtypeShapeTable(file)) {
        // Another layout of the file: its own entries, which carry no heights.
        bool hasInfoRecord = true;
        // hasInfoRecord is ignored here, so m_above stays at 50.
        return indexShapeRecords(file, index, symbolNames, hasInfoRecord);
    }
    index.clear();
    for (const LtypeShape& shape : kLtypeShapes) {
        index.emplace(shape.code, stuShxIndex{shape.code, shape.length, shape.offset});
        // The table's names are upper case, which matches the lookup by upper-cased name.
        symbolNames.emplace(shape.name, shape.code);
    }
    return true;
}

KcGeMatrix2d KyShxFile::GetMat(unsigned short code) const
{
    auto found = m_matrices.find(code);
    // Codes without a patch get the identity.
    return found == m_matrices.end() ? KcGeMatrix2d::kIdentity : found->second;
}

double KyShxFile::GetScale(unsigned short code) const
{
    auto found = m_scales.find(code);
    return found == m_scales.end() ? 1.0 : found->second;
}

bool KyShxFile::GetQwmFormSymbolName(KyStringA name, unsigned short& code) const
{
    // Cleared first, so a failed lookup leaves 0.
    code = 0;
    auto found = m_symbolNames.find(KyT::stringToUpper(name));
    if (found == m_symbolNames.end())
        return false;
    code = found->second;
    return true;
}

void KyShxFile::addSwitchGlyph(uint16_t code)
{
    // The glyph goes straight into the cache, so Get returns it without reading the file; its
    // height is the fixed 12 rather than 2*m_above.
    stuShxData glyph;
    glyph.advance = kSwitchGlyphWidth;
    glyph.height = kSwitchGlyphHeight;
    glyph.realWidth = kSwitchGlyphWidth;
    glyph.plines = emptyPlainStroke();
    auto inserted = m_glyphs.emplace(code, glyph);
    // If the code is already cached, that glyph is kept and the new stroke is freed.
    if (!inserted.second)
        FrreShxData(glyph);
}

void KyShxFile::installGlyphPatches(const KyStringA& name)
{
    const auto install = [this](const GlyphPatch& patch) {
        for (int i = 0; i < patch.pairCount; ++i) {
            const SwitchPair& pair = patch.pairs[i];
            // The scaling applies first and then the shift: with txt.shx's pair, (10, 0) becomes
            // (4, 0) and then (4, 30).
            const KcGeMatrix2d raise = KcGeMatrix2d::translation(KcGeVector2d(0.0, pair.shift)) *
                                       KcGeMatrix2d::scaling(pair.scale);
            addSwitchGlyph(pair.on);
            addSwitchGlyph(pair.off);
            m_matrices[pair.on] = raise;
            // The off code's inverse undoes the raise for the glyphs that follow.
            m_matrices[pair.off] = raise.inverse();
            if (patch.withScales) {
                m_scales[pair.on] = pair.scale;
                // A scale of 0.4 gives 2.5 for the off code.
                m_scales[pair.off] = 1.0 / pair.scale;
            }
        }
    };
    for (const GlyphPatch& patch : kChainedPatches) {
        // Only the first matching chained patch is installed.
        if (name == patch.font) {
            install(patch);
            break;
        }
    }
    for (const GlyphPatch& patch : kExtraPatches)
        if (name == patch.font)
            install(patch);
}

bool KyShxFile::FetchOpen_New(const KyStringA&, KyShxFilesManage*, bool, bool, unsigned,
                              const std::function<void(bool)>& done)
{
    // Nothing is fetched; the callback is told false right away.
    if (done)
        done(false);
    return false;
}

bool KyShxFile::FetchOpen()
{
    return false;
}
