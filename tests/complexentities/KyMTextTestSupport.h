#pragma once

#include <string>
#include <vector>

#include "KcCmColor.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcGePoint3d.h"

// One laid-out run as a test hands it to an MText.
struct MTextRun
{
    std::string text = "ab";
    KcGePoint3d at;
    double height = 1.0;
    double widthFactor = 1.0;
    uint8_t flags = 0;
    std::string fontFile;
    std::string bigFontFile;
    std::string typeface;
    KcCmColor color;
    // Underline from 0 to 1, overline from 2 to 3; kept only when the flags
    // ask for a line.
    std::vector<KcGePoint3d> decoration;
    float oblique = 0.0f;
};

// Hands the run to the MText as the layout does (the MText copies it).
inline void addMTextRun(KcDbMText& mtext, const MTextRun& run)
{
    KcDbMTextFragment fragment;
    std::string text = run.text;
    std::string font = run.fontFile;
    std::string bigFont = run.bigFontFile;
    std::string face = run.typeface;
    auto point = [](std::string& s, char*& at, int32_t& length) {
        at = s.empty() ? nullptr : &s[0];
        length = int32_t(s.size());
    };
    point(text, fragment.text, fragment.textLength);
    point(font, fragment.fontFile, fragment.fontFileLength);
    point(bigFont, fragment.bigFontFile, fragment.bigFontFileLength);
    point(face, fragment.typeface, fragment.typefaceLength);
    KcGePoint3d band[4];
    if (run.decoration.size() == 4 &&
        (run.flags & (KcDbMTextFragment::kUnderline | KcDbMTextFragment::kOverline))) {
        for (int k = 0; k < 4; ++k)
            band[k] = run.decoration[size_t(k)];
        fragment.decorationPoints = band;
    }
    fragment.location = run.at;
    fragment.height = float(run.height);
    fragment.widthFactor = float(run.widthFactor);
    fragment.obliqueAngle = run.oblique;
    fragment.color = run.color;
    fragment.flags = run.flags;
    mtext.getKcDbMTextImp()->AddTextFragment(fragment);
}

inline std::string mtextRunText(const KcDbMTextFragment& fragment)
{
    return fragment.text ? std::string(fragment.text, size_t(fragment.textLength)) : std::string();
}

inline bool isStale(const KcDbMText& mtext)
{
    return mtext.getKcDbMTextImp()->isUpTextFragment();
}
