#pragma once

#include <cstdint>

#include "KyStringA.h"

namespace Ky
{
// One element of a complex linetype as the drawing code walks it. The traits
// build the list from the entity's linetype record; the walks only read it.
// Lengths and offsets are in drawing units, already multiplied by the linetype
// scale. A text or shape element has length 0: a record element that carries a
// text or shape and a length becomes a plain element of that length (shape
// number -1) followed by the text or shape element.
struct stuComplexLineTypeUnit
{
    // 1 plain element (dash, gap or dot), 2 text, 3 shape.
    int32_t kind = 1;
    // Positive a dash, negative a gap of the absolute length, zero a dot.
    double length = 0.0;
    // The string of a text element; empty otherwise.
    KyStringA text;
    // The shape of a shape element; 0 for texts; -1 for a plain element split
    // off a text or shape element.
    int32_t shapeNumber = 0;
    // The SHX font the text or shape is looked up in, and the big font; 0: none.
    int64_t fontId = 0;
    int64_t bigFontId = 0;
    double scale = 1.0;
    // Non-zero: `rotation` is measured from the segment's direction.
    int32_t isRotationRelative = 1;
    double rotation = 0.0;
    // Along the segment's direction, and perpendicular to it (positive to its left).
    double xOffset = 0.0;
    double yOffset = 0.0;
};
} // namespace Ky
