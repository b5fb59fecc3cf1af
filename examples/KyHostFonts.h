#pragma once

#include <string>
#include <vector>

struct KyHostOptions;

// The fonts of the example host: the engine's font folder, and a default
// TrueType font the engine can load, so that texts read on a machine that
// has no fonts of the drawings at hand.
namespace KyHostFonts
{
// WenQuanYi Micro Hei of the Debian package fonts-wqy-microhei: Latin and CJK
// in one face.
constexpr const char* kInstalledTrueTypeFont = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// Sets up the engine's fonts; must run before the engine starts. Points the
// font folder at --fonts when it is given; when the font folder holds no
// default TrueType font (Ky::getDefaultTrueTypeFontFile), makes
// kInstalledTrueTypeFont the default through its path from that folder (an
// engine font folder that does not exist, and so holds no font, becomes the
// installed font's folder). Returns "" or what is wrong in one line; `notices`
// gets what the host may tell with --verbose: the fonts it replaced, and
// where texts draw with the fallback glyph.
std::string prepare(const KyHostOptions& options, std::vector<std::string>& notices);
} // namespace KyHostFonts
