#pragma once

#include <cstdint>

#include "KcGePoint3d.h"

// What a host may pass when it opens a drawing (KyDraw::ReadFile); a null
// pointer asks for none of it.
struct sutOpenFileParam
{
    // Show the window of the two corners after reading, in place of the
    // drawing's saved view; ignored when the corners are 1e-4 apart or less.
    bool zoomWindow = false;
    KcGePoint3d corner1;
    KcGePoint3d corner2;
    // Let the DWG plug-in read a converted copy kept under the drawing's
    // folder and its MD5 digest.
    bool useMd5Cache = false;
    // Written by the read: how many OLE images the DWG plug-in found.
    int32_t oleImageCount = 0;
};
