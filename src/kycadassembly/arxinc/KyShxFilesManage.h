#pragma once

#include <cstdint>
#include <map>

#include "KyExport.h"
#include "KyStringA.h"

// The SHX font manager: finds and opens SHX font files in the engine's font
// folder and keeps the default text font and default big font.
//
// The least manager the text entity and the text style need: it checks that
// font files open but reads no glyphs or metrics from them. A font counts as
// loaded when its file opened; its id is a number that stays the same until
// Clear. Text widths know only the space rule of fonts without a space glyph.
class KYCAD_API KyShxFilesManage
{
public:
    // The id that names no font.
    static constexpr int64_t kInvalidShxId = 0;
    // The metrics of a font whose header was not read: height above and depth
    // below the base line, and the space-width factor.
    static constexpr double kDefaultAbove = 1.0;
    static constexpr double kDefaultBelow = 1.0;
    static constexpr double kDefaultSpaceWidth = 0.5;

    KyShxFilesManage();
    virtual ~KyShxFilesManage();

    // Clears the manager and opens the default fonts from Ky::GetShxFileDir.
    // A font that cannot be opened is reported to the debugger output; the
    // built-in fallback stands in for it. Always true.
    bool Init();

    // Makes `name` the default text (big) font; with `load` the file is opened
    // first and false is returned, changing nothing, when that fails.
    bool SetDefaultText(const KyStringA& name, bool load);
    bool SetDefaultBigText(const KyStringA& name, bool load);

    static const char* GetDefTxtShx();
    static const char* GetDefBigTxtShx();

    // Whether the named font file was opened (false for a fallback stand-in).
    bool IsLoaded(const KyStringA& name) const;

    // The id of the loaded font of that name, looked up without loading
    // anything; ".shx" is added to a name without an extension, and case and
    // folder do not count. An empty name, or one whose file did not open or
    // was never tried, gives the default big font (`isBig`) or the default
    // font when `useDefault` is set, else kInvalidShxId; a default that is not
    // loaded gives kInvalidShxId too. No font is ever
    // replaced by another here, so `replaced` (may be null) receives false
    // when a font is found.
    int64_t GetIdForShxFileName(const KyStringA& name, bool* replaced, bool isBig, bool useDefault) const;
    // The height above and depth below the base line and the space-width
    // factor of the font: for every id the default metrics, since no font
    // header is read.
    void GetShxFileParam(int64_t id, double& above, double& below, double& spaceWidth) const;
    void Clear();

    // The width of one line of `text` in the fonts `fontId` and `bigFontId`
    // (0: the default font and big font) at `height` and `widthFactor`: the
    // sum of advance x height / glyph height x width factor over its bytes.
    // No glyph is read yet, so every character but the space adds 0; a space
    // counts as advance 5 over glyph height 10, as in a font without one.
    // With `trim` the last character adds its drawn extent, which a space
    // does not have. A null or empty text is 0 wide.
    double ComputeShxTextWidth(const char* text, int64_t fontId, int64_t bigFontId, double height,
                               double widthFactor, bool trim) const;

    // A copy of `text` with six escapes replaced for the SHX lookup: "\U+00D7"
    // by ">", "\U+008C" and "\U+008D" by nothing, and "\U+2160", "\U+201C"
    // and "\U+201D" by the code page 936 characters 0xA2 0xF1, 0xA1 0xB0 and
    // 0xA1 0xB1. Every other escape, a lower-case form of these included,
    // stays as it is. The int is not used.
    static KyStringA ProcUnicode(const KyStringA& text, int = 0);

private:
    bool openFontFile(const KyStringA& name);
    // The id of the font under the cache key, kInvalidShxId when it did not open.
    int64_t loadedId(const KyStringA& key) const;

    // lower-case file name -> whether the file could be opened
    std::map<KyStringA, bool> m_files;
};
