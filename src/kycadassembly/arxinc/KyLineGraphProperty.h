#pragma once

#include <cstdint>

#include "KyExport.h"

namespace Ky
{
// The line graphic property that graphic units point at: the colour and
// lineweight in effect, the layer's show word and the visibility of what is
// drawn. The colour and lineweight in effect are read through `puiColor` and
// `puiLineWeight`, which point either at this record's own words or at the
// words of a layer's display block, so that a later change of the layer shows
// without drawing again.
//
// Invariant for every pointer into a layer or linetype record (here, in the
// display parameters and in graphic units): such a record is freed (undo of
// its addition, re-initialising or reading a drawing) only after every store
// whose units point into it has been reset or those units removed.
struct KYCAD_API stuLineGraphProperty
{
    // 1: the show word used when there is no layer record.
    static const uint32_t s_dwLayerIsShowFromEmptyLayerRec;

    // Colour 0, lineweight 0, no layer, not from the layer; the pointers at
    // this record's own words and at the empty-layer show word; visible.
    stuLineGraphProperty();
    // Copies every field; a pointer at the source's own colour or lineweight
    // is pointed at the copy's own word instead.
    stuLineGraphProperty(const stuLineGraphProperty& other);
    stuLineGraphProperty& operator=(const stuLineGraphProperty& other);

    // The colour word: red in bits 16-23, green 8-15, blue 0-7, the colour's
    // extra byte (255 for an ordinary colour) in bits 24-31.
    uint32_t uiColor;
    uint32_t uiLineWeight;
    int64_t llLayerId;
    // Non-zero: the colour (lineweight) is taken from the layer or block.
    int32_t iColorFromLayer;
    int32_t iLineWeightFromLayer;
    const uint32_t* puiColor;
    const uint32_t* puiLineWeight;
    // Non-zero while the layer is shown.
    const uint32_t* pdwLayerIsShow;
    // 0: nothing is drawn.
    uint32_t uiIsVisible;
};
} // namespace Ky
