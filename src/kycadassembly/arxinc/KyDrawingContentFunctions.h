#pragma once

#include "KcDbMText.h"
#include "KcGePoint3d.h"
#include "KcGeVector3d.h"
#include "KyExport.h"
#include "KyStringA.h"

class KcDbBlockTableRecord;
class KcDbDatabase;

// Creating MText, the model-space name and purgeable layers.
namespace Ky
{
// A new MText with these values, set in this order: contents, location,
// width, height, rotation, direction, attachment, flow direction, line
// spacing factor and style. With a block record it is appended to it, so it
// is in the record's database and open for write; otherwise, or when the
// append fails, it belongs to no database and to the caller.
KYCAD_API KcDbMText* AddMText(KcDbBlockTableRecord* record, const char* contents, const KcGePoint3d& location,
                              double width, double height, double rotation, const KcGeVector3d& direction,
                              KcDbMText::AttachmentPoint attachment, KcDbMText::FlowDirection flowDirection,
                              double lineSpacingFactor, KcDb::LineSpacingStyle lineSpacingStyle);
// Writes the model-space block name as "*Model_Space" whatever its case;
// other names stay.
KYCAD_API void ProcBlockRecordName(KyStringA& name);
// Whether the layer may be purged from the database (null: the current
// drawing): true for a name that is no layer and for a layer no entity in the
// drawing uses (erased entities do not count); false for "0", "Defpoints" in
// any case, the current layer, a used layer, and when there is no drawing.
// Reads the objects without opening them: no other thread may change the
// drawing meanwhile.
KYCAD_API bool isUselessLayer(const KyStringA& layerName, KcDbDatabase* database = nullptr);
} // namespace Ky
