#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

#include "KcArray.h"
#include "KyExport.h"
#include "KyIconvCharMap.h"
#include "KyStringA.h"

class KyFile;

// A run of consecutive 16-bit codes: first, first + 1, ..., first + length - 1.
struct KyIconvRun {
    uint16_t first;
    uint16_t length;
    bool operator==(const KyIconvRun& other) const { return first == other.first && length == other.length; }
};

// The engine's own code-page converter. It reads the index of the character-map
// data file once ("kyiconv.data" in the engine folder), loads the map of a
// drawing code page the first time that code page is used, and converts text
// between drawing code pages, UTF-16 and UTF-8 with the escapes "\U+XXXX" and
// "\M+nXXXX" for characters a code page cannot hold.
//
// Code pages are drawing code-page indexes (CCharCodePage); 45 is UTF-8 and the
// static conversions take 46 for the current index.
//
// thread: any for lookups and conversions; init, Instance and destroyInstance
// are called at start-up and shut-down while no conversion runs.
class KYCAD_API KyIconv
{
public:
    KyIconv();
    KyIconv(const KyIconv& other);
    KyIconv& operator=(const KyIconv& other);
    virtual ~KyIconv();

    // The converter, created on the first call. lifetime: until destroyInstance.
    static KyIconv* Instance();
    static void destroyInstance();

    // Reads the header and the index of the data file at `path`. True when maps
    // are known afterwards; a second call with maps present reads nothing and
    // returns true. False for a missing, foreign or damaged file.
    bool init(const char* path);

    // The map of `index` (or of the index that shares its map), loaded first when
    // `load` is true. Null only when the data file has no map for it.
    KyIconvCharMap* getCharMap(int32_t index, bool load);
    // Loads `map` from the data file unless it is loaded; false when it has no usable table.
    bool loadCharMap(KyIconvCharMap* map);

    // For the three lookups a null `map` means the map of `index`, loaded on demand.
    bool isLeadByte(uint8_t byte, int32_t index, KyIconvCharMap* map = nullptr);
    // 0 and the Unicode value of `code`; -1 when it has none. Codes below 128 map to themselves.
    int codepageToUnicode(uint16_t code, int32_t index, uint16_t& unicode, KyIconvCharMap* map = nullptr);
    // 0 and the code of `unicode` (above 0xFF a double-byte code); -1 when it has
    // none. `flag` has no effect.
    int unicodeToCodepage(uint16_t unicode, int32_t index, uint16_t& code, bool flag = false,
                          KyIconvCharMap* map = nullptr);

    // Writes a data file of the maps held, as they are: load every map first to
    // write a complete file. False, leaving an old file as it was, on failure.
    bool writeFile(const char* path);

    // One little-endian value; bytes the file cannot supply read as 0.
    static uint32_t readUInt32(KyFile& file);
    static uint16_t readUShort(KyFile& file);

    // Appends the runs of `codes` to `runs`. Always returns false; callers use the runs.
    static bool getCompressedData(const KcArray<uint16_t>& codes, KcArray<KyIconvRun>& runs);
    // Appends the codes of `runs` to `codes`; false for no runs.
    static bool getDecompressionData(const KcArray<KyIconvRun>& runs, KcArray<uint16_t>& codes);
    // True when the runs of `codes` expand to exactly `codes`.
    static bool testCompressedDecompressionData(const KcArray<uint16_t>& codes);

    // The index whose map `index` shares (22->38, 24->41, 25->40, 26->42, 31->39), else `index`.
    static int32_t getTheSameCodePage(int32_t index);
    // True exactly for the double-byte indexes 22, 24, 25, 26, 31 and 38 to 42.
    static bool isMBCBCodepage(int32_t index);
    static bool isMIFCodepage(int32_t index);

    // --- Text conversions through the maps (output arrays are resized to the result).

    // Code-page bytes to UTF-16, up to `length` bytes or the first zero byte.
    // With `decodeEscapes` the escapes "\U+XXXX" and "\M+nXXXX" become their characters.
    // Unmapped double-byte codes of a double-byte index become "\M+nXXXX"; other
    // unmapped bytes stand for themselves. No terminating zero is added.
    void multiByteToWideChar(int32_t index, const char* text, int32_t length, KcArray<char16_t>& out,
                             bool decodeEscapes);
    // UTF-16 to code-page bytes, up to `length` units or the first zero unit; a
    // character without a code becomes "\U+XXXX". Index 45 writes UTF-8.
    void wideCharToMultiByte(int32_t index, const char16_t* wide, int32_t length, KcArray<char>& out);
    // UTF-8 to UTF-16 up to the first zero byte or, when `length` is not 0, `length`
    // bytes. Bytes outside a valid form stand for themselves and make the result false.
    // `out` ends with one zero character, which its length counts.
    bool utf8ToUnicode(const char* text, int32_t length, KcArray<char16_t>& out);
    // Appends the UTF-8 form of `wide` (up to a zero unit or, when `count` is not 0,
    // `count` units) to `out`, and a zero byte when `appendZero` is set.
    void unicodeToUtf8(const char16_t* wide, int32_t count, KcArray<char>& out, bool appendZero);

    // --- Static conversions of whole strings; index 46 is the current index.
    // A non-empty result is stored in `out` with true; else false and `out` unchanged.
    static bool multiByteToWideChar(const KyStringA& text, KyStringW& out, int32_t index, bool decodeEscapes);
    static bool wideCharToMultiByte(const KyStringW& wide, KyStringA& out, int32_t index);
    static bool asciiToUnicode(const KyStringA& text, KyStringW& out, int32_t index, bool decodeEscapes);
    static bool unicodeToAscii(const KyStringW& wide, KyStringA& out, int32_t index);
    // UTF-8 to UTF-16 with escapes decoded; a valid UTF-8 text gives a result that
    // ends with one zero character.
    static bool utf8ToUnicode(const KyStringA& text, KyStringW& out);
    static bool unicodeToUtf8(const KyStringW& wide, KyStringA& out);
    // Code page to UTF-8 and back; on failure `out` is emptied and false returned.
    static bool asciiToUtf8(const KyStringA& text, KyStringA& out, int32_t index, bool decodeEscapes);
    static bool utf8ToAscii(const KyStringA& text, KyStringA& out, int32_t index);

private:
    void clearMaps();
    void copyMapsFrom(const KyIconv& other);
    // The converter the static conversions use: the instance, or one without maps
    // while no instance exists.
    static KyIconv& converter();

    static KyIconv* m_pInstance;

    std::unordered_map<uint16_t, KyIconvCharMap*> m_maps;
    std::string m_path;
    mutable std::mutex m_loadMutex;
};
