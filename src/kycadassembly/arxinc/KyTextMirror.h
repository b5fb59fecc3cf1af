#pragma once

#include "KcGePoint3d.h"
#include "KcadErrorStatus.h"
#include "KyExport.h"

class KcDbText;

namespace Ky
{
// Reflects `text` about the line through `first` and `second` so that it
// stays readable: its position, alignment point and rotation are set (the
// text turned by pi when its running direction would reverse); its mirror
// flags stay. The text must be open for write. A line whose two points
// coincide within 1e-11 changes nothing. 0, or the status of measuring the
// text when that fails (nothing changed then).
KYCAD_API Kcad::ErrorStatus mirrorTextAboutLine(const KcGePoint3d& first, const KcGePoint3d& second,
                                                KcDbText* text);
} // namespace Ky
