#pragma once

// Fonts of the Debian font packages that the tests rely on, put into a test
// font folder under their own name or a chosen one, or found through an alias;
// and the tiny special fonts the build writes for the font tests.

#include <filesystem>
#include <string>

#include "KyTrueTypeFontManager.h"

enum class TestFont
{
    DejaVuSans,  // fonts-dejavu-core, TrueType outlines
    FreeSans,    // fonts-freefont-otf, CFF outlines
    WqyMicroHei, // fonts-wqy-microhei, a collection of two faces
};

// Where the package installs the font file.
inline std::string systemFontPath(TestFont font)
{
    switch (font) {
    case TestFont::DejaVuSans:
        return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    case TestFont::FreeSans:
        return "/usr/share/fonts/opentype/freefont/FreeSans.otf";
    case TestFont::WqyMicroHei:
        return "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    }
    return std::string();
}

// The file name the package gives the font.
inline std::string systemFontName(TestFont font)
{
    return std::filesystem::path(systemFontPath(font)).filename().string();
}

// Copies the font into `folder` (created when missing) as `name`, or under its
// own name when `name` is empty; returns the copy's path, or "" when the
// package's file is missing or cannot be copied.
inline std::string installTestFont(const std::string& folder, TestFont font, const std::string& name = std::string())
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path source = systemFontPath(font);
    if (!fs::is_regular_file(source, ec))
        return std::string();
    fs::create_directories(folder, ec);
    const fs::path target = fs::path(folder) / (name.empty() ? source.filename().string() : name);
    fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
    return ec ? std::string() : target.string();
}

// Copies the font into `folder` under its own name and registers `alias` for
// that file in the manager; returns the copy's path, or "" when the package's
// file is missing.
inline std::string installAliasedTestFont(KyTTF::KyTrueTypeFontManager& manager, const std::string& folder,
                                          TestFont font, const char* alias)
{
    const std::string path = installTestFont(folder, font);
    if (!path.empty())
        manager.AddFontAliasName(alias, systemFontName(font).c_str());
    return path;
}

#ifdef KY_TEST_BINARY_DIR
// A font written by tests/fonts/make_test_fonts.py at build time: symbol.ttf,
// three.ttf, noos2.ttf or vertical.ttf.
inline std::string generatedTestFontPath(const std::string& name)
{
    return std::string(KY_TEST_BINARY_DIR) + "/test_fonts/" + name;
}
#endif
