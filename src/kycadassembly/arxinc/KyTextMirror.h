#pragma once

#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbMText;
class KcDbText;

namespace Ky
{
// Reflects `text` about the line through `first` and `second` so that it
// stays readable: its position, alignment point and rotation (in [0, 2pi))
// are set (the text turned by pi when its running direction would reverse);
// its mirror flags stay. The text must be open for write. A line whose two points
// coincide within 1e-11 changes nothing. 0, or the status of measuring the
// text when that fails (nothing changed then).
KYCAD_API Kcad::ErrorStatus mirrorTextAboutLine(const KcGePoint3d& first, const KcGePoint3d& second,
                                                KcDbText* text);

// Reflects the MText's location about the line through `first` and `second`
// and keeps it readable: it keeps running left to right (rotation in
// [0, 2pi), from the reflected direction, turned back across a line nearer
// to vertical) and its attachment swaps columns across such a line, rows
// across a line nearer to horizontal. The MText must be open for write. A
// line whose two points coincide within 1e-11 changes nothing. 0; 3 for a
// null MText.
KYCAD_API Kcad::ErrorStatus mirrorMTextAboutLine(const KcGePoint3d& first, const KcGePoint3d& second,
                                                 KcDbMText* mtext);
} // namespace Ky
