#pragma once

#include "KcDbTextStyleTableRecord.h"
#include "KyStringA.h"

// The font files and TrueType face a text style record names, copied out of
// the open record so they outlive it.
struct KyTextStyleFonts
{
    KyStringA fileName;
    KyStringA bigFontFileName;
    KyStringA typeface;
    bool bold = false;
    bool italic = false;
    int charset = 0;
    int pitchAndFamily = 0;
};

inline KyTextStyleFonts readTextStyleFonts(const KcDbTextStyleTableRecord& record)
{
    KyTextStyleFonts fonts;
    const char* name = nullptr;
    record.fileName(name);
    fonts.fileName = KyStringA(name);
    name = nullptr;
    record.bigFontFileName(name);
    fonts.bigFontFileName = KyStringA(name);
    name = nullptr;
    record.font(name, fonts.bold, fonts.italic, fonts.charset, fonts.pitchAndFamily);
    fonts.typeface = KyStringA(name);
    return fonts;
}
