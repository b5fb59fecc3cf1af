#pragma once

#include <cstdint>
#include <map>

#include "KyExport.h"
#include "KyStringA.h"

// The SHX font manager: finds and opens SHX font files in the engine's font
// folder and keeps the default text font and default big font.
//
// The least manager the text entity needs: it checks that font files open but
// reads no glyphs or metrics from them. A font counts as loaded when its file
// opened; its id is a number that stays the same until Clear.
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

private:
    bool openFontFile(const KyStringA& name);
    // The id of the font under the cache key, kInvalidShxId when it did not open.
    int64_t loadedId(const KyStringA& key) const;

    // lower-case file name -> whether the file could be opened
    std::map<KyStringA, bool> m_files;
};
