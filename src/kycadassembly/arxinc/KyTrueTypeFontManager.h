#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>

#include "KyExport.h"
#include "KyStringA.h"
#include "KyTrueTypeFont.h"

namespace KyTTF
{
// The engine's one owner of TrueType and OpenType fonts. Fonts are found in the
// font folder (Ky::GetShxFileDir) under their lower-cased file stem or through a
// registered alias, loaded on first request and kept until the manager dies;
// a font that cannot be loaded is replaced by the default font for good.
// Not locked: callers use it from one thread at a time.
class KYCAD_API KyTrueTypeFontManager
{
public:
    KyTrueTypeFontManager();
    // Deletes every font once, the default font last.
    ~KyTrueTypeFontManager();
    KyTrueTypeFontManager(const KyTrueTypeFontManager&) = delete;
    KyTrueTypeFontManager& operator=(const KyTrueTypeFontManager&) = delete;

    // Creates the default font and loads Ky::getDefaultTrueTypeFontFile from the
    // font folder; false, after "error:load <name> font failed" on the debugger
    // output, when it cannot be loaded (the default font object stays the fallback).
    bool init();

    // The font for a name (any folder, extension and case: the key is the
    // lower-cased stem), loaded on first request. A failed load is reported once
    // and answered with the default font from then on; a failure before init
    // gives null and is not remembered.
    // lifetime: until the manager is destroyed.
    KyTrueTypeFont* getTrueTypeFont(KyStringA name);
    // lifetime: until the manager is destroyed.
    KyTrueTypeFont* getDefTrueTypeFont() { return m_defaultFont; }

    // "<font folder>/<file>" for a registered alias of the name (any case), else
    // "<font folder>/<name>" as passed; no extension is added.
    KyStringA GetFontFilePath(const char* name) const;
    // Maps the lower-cased alias to the file name; the first registration stays.
    void AddFontAliasName(const char* alias, const char* fileName);
    // Registers a font the host provides: its lower-cased name as an alias of the
    // file, and the key for that name; existing entries stay.
    void AddNetworkLoadingFont(const char* fontName, const char* key, const char* fileName);
    // Whether the name's lower-cased stem counts as loaded (the default font's
    // stem as init set it).
    bool isAlreadyNetworkLoaded(const char* name) const;
    // Loads nothing; calls `callback`, when set, once with false.
    void NetworkLoadShxFile(const char* name, std::function<void(bool)>& callback);
    // Counts one awaited font load as finished.
    void NetworkPreparationLoadShxFile(const char* name);

private:
    // Enters an already loaded font under the name's lower-cased stem: a free key
    // or one held by the default font takes it; otherwise the entry stays and the
    // new font is deleted.
    void AddTTFFile(KyStringA& name, KyTrueTypeFont* font);

    std::map<std::string, KyTrueTypeFont*> m_fonts;
    KyTrueTypeFont* m_defaultFont = nullptr;
    std::map<std::string, std::string> m_aliases;
    std::map<std::string, std::string> m_networkNames;
    std::set<std::string> m_loadedNames;
};

// The kernel's self-test: loads the face "SimSun" of the platform's test-font
// file (nothing when no such file is set) into a temporary font and drops it,
// whatever the result.
KYCAD_API void testLoadSystemTrueTypeFont();
} // namespace KyTTF
