#include "KyHostFonts.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "KernelData.h"
#include "KyHostOptions.h"
#include "KyHostSample.h"
#include "KyShxFilesManage.h"

namespace KyHostFonts
{
namespace
{
namespace fs = std::filesystem;

bool sameIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Whether the engine finds the font `name` in `folder`: the file, or one of
// that name in another letter case.
bool holdsFont(const fs::path& folder, const std::string& name)
{
    std::error_code code;
    if (fs::is_regular_file(folder / name, code))
        return true;
    for (fs::directory_iterator entry(folder, code), end; !code && entry != end; entry.increment(code))
        if (sameIgnoringCase(entry->path().filename().string(), name) && entry->is_regular_file(code))
            return true;
    return false;
}

// Points the engine's font folder (the engine folder plus a relative name)
// at `folder`.
void useFontFolder(const fs::path& engine, const fs::path& folder)
{
    Ky::setFontFilePath(folder.lexically_relative(engine).string().c_str());
}

// Makes the installed TrueType font the engine's default when the font folder
// `fonts` holds no default of its own; the installed font's folder becomes
// the font folder when `fonts` does not exist. Whether the engine has a
// default TrueType font to load.
bool useInstalledTrueTypeFont(const fs::path& engine, fs::path fonts, std::vector<std::string>& notices)
{
    const std::string wanted = Ky::getDefaultTrueTypeFontFile().c_str();
    if (holdsFont(fonts, wanted))
        return true;
    std::error_code code;
    const fs::path installed = fs::canonical(kInstalledTrueTypeFont, code);
    if (code) {
        notices.push_back(fonts.string() + " has no " + wanted + " and " + kInstalledTrueTypeFont +
                          " is not installed: TrueType texts are not drawn");
        return false;
    }
    notices.push_back(fonts.string() + " has no " + wanted + ": TrueType texts draw in " + installed.string());
    if (!fs::is_directory(fonts, code)) {
        fonts = installed.parent_path();
        useFontFolder(engine, fonts);
    }
    Ky::setDefaultTrueTypeFontFile(installed.lexically_relative(fonts).string().c_str());
    return true;
}
} // namespace

std::string prepare(const KyHostOptions& options, std::vector<std::string>& notices)
{
    std::error_code code;
    const fs::path engine = fs::canonical(Ky::GetDllPath(), code);
    if (code)
        return std::string("the engine folder ") + Ky::GetDllPath() + " does not exist";
    // The font folder the engine would use, built as Ky::GetShxFileDir builds
    // it; that function keeps its first answer, so it is not asked before the
    // folder is settled.
    fs::path fonts = engine / KernelData::get().fontFolderName.c_str();
    if (!options.fonts.empty()) {
        fonts = fs::canonical(options.fonts, code);
        if (code || !fs::is_directory(fonts))
            return "--fonts " + options.fonts + ": no such folder";
        useFontFolder(engine, fonts);
    }
    const bool trueType = useInstalledTrueTypeFont(engine, fonts, notices);
    // The engine takes its default SHX font from its own font folder when the
    // named one has none; without either, SHX texts whose font is missing
    // draw with the fallback glyph.
    const std::string defaultShx = KyShxFilesManage::GetDefTxtShx();
    const std::string missingShx = holdsFont(fonts, defaultShx) ||
                                           holdsFont(engine / KernelData::kEngineFontFolderName, defaultShx)
                                       ? "in the default SHX font " + defaultShx
                                       : "with the fallback glyph";
    if (options.fonts.empty())
        notices.push_back("no --fonts DIR given: SHX texts whose font is not in " + fonts.string() + " draw " +
                          missingShx);
    if (options.file.empty() && !holdsFont(fonts, KyHostSample::kFontFile))
        notices.push_back(fonts.string() + " has no " + KyHostSample::kFontFile + ": the sample's texts draw " +
                          (trueType ? "in the default TrueType font" : missingShx));
    return {};
}
} // namespace KyHostFonts
