#include "KyTrueTypeFontManager.h"

#include "KernelData.h"
#include "KyFileUtils.h"
#include "KyFontsGeneration.h"
#include "KyPrepareOpenFileCompletion.h"
#include "platform/KyDebugOutput.h"
#include "platform/KyPlatformFiles.h"

namespace KyTTF
{
namespace
{
// A null C string becomes an empty string, so callers can lower-case and look it up without a null
// check.
KyStringA textOf(const char* text) { return KyStringA(text ? text : ""); }

// The file stem: no folder, nothing from the last '.' on.
KyStringA stemOf(const KyStringA& name) { return KyT::AnalyzeFileName(name, false); }

// The form of every map key: "C:/f/Arial.TTF" and "arial" both give "arial", so they share one
// entry.
KyStringA lowerStemOf(const KyStringA& name)
{
    KyStringA stem = stemOf(name);
    stem.MakeLower();
    return stem;
}

// The path is the folder from Ky::GetShxFileDir, a '/', then the name as given.
KyStringA inFontFolder(const std::string& fileName)
{
    KyStringA path;
    path.Format("%s/%s", Ky::GetShxFileDir(), fileName.c_str());
    return path;
}

// Opens the font at `path`, or at a file of that name in another letter case in its folder.
int initializeFont(KyTrueTypeFont& font, const KyStringA& path)
{
    return font.initialize(KyStringA(KyPlatform::ResolvePathIgnoringCase(path)), KyTrueTypeContent());
}
} // namespace

KyTrueTypeFontManager::KyTrueTypeFontManager() = default;

// The default font can sit under several keys, so entries pointing at it are skipped and it is
// deleted once, after the loop.
KyTrueTypeFontManager::~KyTrueTypeFontManager()
{
    for (auto& entry : m_fonts)
        if (entry.second != m_defaultFont)
            delete entry.second;
    delete m_defaultFont;
}

bool KyTrueTypeFontManager::init()
{
    KyFontsGeneration::advance();
    if (m_defaultFont)
    {
        // Every entry that still points to the old default is erased before that font is deleted,
        // so no key keeps a dangling pointer; other loaded fonts stay cached.
        for (auto entry = m_fonts.begin(); entry != m_fonts.end();)
            entry = entry->second == m_defaultFont ? m_fonts.erase(entry) : std::next(entry);
        delete m_defaultFont;
    }
    m_defaultFont = new KyTrueTypeFont();
    const KyStringA& fileName = Ky::getDefaultTrueTypeFontFile();
    const KyStringA key = stemOf(fileName);
    // The default's key is registered before loading, so even a failed load leaves it in the map
    // and in m_loadedNames.
    m_fonts.emplace(key, m_defaultFont);
    m_loadedNames.insert(key);
    // initialize returns 0 on success; any other value is reported and init returns false.
    if (initializeFont(*m_defaultFont, inFontFolder(fileName)) == 0)
        return true;
    KyStringA message;
    message.Format("error:load %s font failed", fileName.c_str());
    KyPlatform::OutputDebugText(message.c_str());
    return false;
}

KyTrueTypeFont* KyTrueTypeFontManager::getTrueTypeFont(KyStringA name)
{
    const KyStringA key = lowerStemOf(name);
    const auto found = m_fonts.find(key);
    if (found != m_fonts.end())
        return found->second;
    KyTrueTypeFont* font = new KyTrueTypeFont();
    // On failure the key is cached with the default, so later calls for the same name return the
    // default at once without trying the file again.
    if (initializeFont(*font, GetFontFilePath(key.c_str())) != 0)
    {
        KyStringA message;
        message.Format("error:load \"%s\" font failed,use default font replace", key.c_str());
        KyPlatform::OutputDebugText(message.c_str());
        delete font;
        font = m_defaultFont;
    }
    // Before init there is no font to stand in, and the name is tried again later.
    if (font)
        m_fonts.emplace(key, font);
    return font;
}

// Alias lookup ignores case, but without an alias the name is used in its own case; initializeFont
// then matches the file name in any case.
KyStringA KyTrueTypeFontManager::GetFontFilePath(const char* name) const
{
    KyStringA lower = textOf(name);
    lower.MakeLower();
    const auto alias = m_aliases.find(lower);
    return inFontFolder(alias != m_aliases.end() ? alias->second : textOf(name));
}

void KyTrueTypeFontManager::AddFontAliasName(const char* alias, const char* fileName)
{
    KyStringA lower = textOf(alias);
    lower.MakeLower();
    m_aliases.emplace(lower, textOf(fileName));
}

// Registers fontName as an alias of fileName and records, under key, the lower-cased font name it
// belongs to.
void KyTrueTypeFontManager::AddNetworkLoadingFont(const char* fontName, const char* key, const char* fileName)
{
    KyStringA lower = textOf(fontName);
    lower.MakeLower();
    m_aliases.emplace(lower, textOf(fileName));
    m_networkNames.emplace(textOf(key), lower);
}

// Compares the lower-cased stem of name with the names that init stored.
bool KyTrueTypeFontManager::isAlreadyNetworkLoaded(const char* name) const
{
    return m_loadedNames.count(lowerStemOf(textOf(name))) != 0;
}

// Nothing is fetched: the callback, if set, is told of failure at once.
void KyTrueTypeFontManager::NetworkLoadShxFile(const char*, std::function<void(bool)>& callback)
{
    if (callback)
        callback(false);
}

// Only lowers the pending font-load count of the open-file completion object.
void KyTrueTypeFontManager::NetworkPreparationLoadShxFile(const char*)
{
    KyPrepareOpenFileCompletion::getInstance()->ReleaseOneNeedFontLoadResultConut();
}

void KyTrueTypeFontManager::AddTTFFile(KyStringA& name, KyTrueTypeFont* font)
{
    const KyStringA key = lowerStemOf(name);
    const auto found = m_fonts.find(key);
    if (found == m_fonts.end())
    {
        m_fonts.emplace(key, font);
        return;
    }
    if (found->second == m_defaultFont)
    {
        found->second = font;
        KyFontsGeneration::advance();
        return;
    }
    if (font && font != m_defaultFont && font != found->second)
        delete font;
}

// Loads the platform's test font with face name SimSun into a local font destroyed on return, so
// only the loading itself is exercised.
void testLoadSystemTrueTypeFont()
{
    const std::string& path = KyPlatform::SystemTestFontPath();
    if (path.empty())
        return;
    KyTrueTypeContent content;
    content.faceName = "SimSun";
    KyTrueTypeFont font;
    font.initialize(KyStringA(path), content);
}
} // namespace KyTTF
