#pragma once

#include "KcDbDatabase.h"
#include "KyBulidSpaceDataOpt.h"
#include "KyDocArx.h"

// Draws the current space of the document's drawing anew into its current
// display handle, each entity keeping its units, as a regeneration does;
// false when the space does not open or there is no display.
inline bool regenerateCurrentSpace(KyDocArx& doc)
{
    void* display = doc.DisplayHandle();
    const KcDbObjectId space = doc.DataBase().currentSpaceId();
    return display && KyBulidSpaceDataOpt::Do(display, space, space, true, nullptr, false, -1.0, nullptr, 1, nullptr,
                                              nullptr, true, false);
}
