/*
 * Fills the engine's class registry from a fixed table, one row per class in list order. A row
 * whose class supplies rxInit calls it and then fetches the resulting descriptor back by name; the
 * one row without rxInit registers a creator-less descriptor through Ky::innerNewKcRxClass. Either
 * way, the row's further step then sets the upgrade mark and, for one kind of row, dynamic regen
 * type 1 on the descriptor it got. Four classes outside the table are registered by their rxInit
 * afterwards and get no further step. Because each row runs in list order, a parent must already
 * be registered when its child's row runs.
 */
#include "ArxData.h"

#include "KcApDocument.h"
#include "KcDbArc.h"
#include "KcDbAttribute.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbCurve.h"
#include "KcDbLayerTable.h"
#include "KcDbLinetypeTable.h"
#include "KcDbRegAppTable.h"
#include "KcDbTextStyleTable.h"
#include "KcDbViewportTable.h"
#include "KcDbDatabase.h"
#include "KcDbDeepCloneFiler.h"
#include "KcDbDimension.h"
#include "KcDbDictionaryImp.h"
#include "KcDbDwgCopyFiler.h"
#include "KcDbDwgFiler.h"
#include "KcDbDwgFilerImplement.h"
#include "KcDbEllipse.h"
#include "KcDbEntity.h"
#include "KcDbGroup.h"
#include "KcDbIdMapping.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbCustomEntity.h"
#include "KcDbMline.h"
#include "KcDbMlineStyle.h"
#include "KcDbPoint.h"
#include "KcDbProxyEntity.h"
#include "KcDbPolyline.h"
#include "KcDbOle2Frame.h"
#include "KcDbRasterImage.h"
#include "KcDbRasterImageDef.h"
#include "KcDbWipeout.h"
#include "KcDbRay.h"
#include "KcDbSolid.h"
#include "KcDbHatch.h"
#include "KcDbSpline.h"
#include "KcDbSymbolTable.h"
#include "KcDbSymbolTableRecord.h"
#include "KcDbText.h"
#include "KcDbTrace.h"
#include "KcDbUndoFiler.h"
#include "KcDbXline.h"
#include "KcDbXrecord.h"
#include "KcGiCommonDraw.h"
#include "KcGiWorldDrawImp.h"
#include "KcGiWorldGeometryImpWithEcs.h"
#include "KcGiGeometry.h"
#include "KcGiSubEntityTraits.h"
#include "KcGiTextStyle.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KcDbDimStyleTable.h"
#include "KcDbLayout.h"
#include "KcDbFilter.h"
#include "KcDbSpatialFilter.h"
#include "KcDbViewport.h"
#include "KcDbLayoutBackground.h"
#include "KcDbDwgBackground.h"
#include "KcDbPlotSettings.h"
#include "KcDbSysVarUndoObject.h"
#include "KcRxClass.h"
#include "KcRxDictionary.h"
#include "KyFileRelpaceIdFilter.h"
#include "database/ArxClassHierarchy.h"

namespace
{
// Matches every call made here: the row's DXF name, file id and display name, then dynamicRegen,
// always false, and entityVersion, always 1.
typedef void (*RxInitFunction)(const char* dxfName, short fileId, const char* appName, bool dynamicRegen,
                               short entityVersion);

// What registerEngineClasses does to a row's descriptor once it has one.
enum FurtherStep : uint8_t
{
    // No flag is changed.
    kNothing,
    // setUpgrade only.
    kUpgrade,
    // setDynmainRegenType(1) first, then setUpgrade.
    kUpgradeRegenType1,
};

// One registration of the engine's class table. A row whose class is built
// calls that class's rxInit, which brings the creator; the other rows register
// the same name, parent and numbers through Ky::innerNewKcRxClass until their
// class arrives.
struct ClassRow
{
    // -2 is used for a class without a short id, as for KcDbCustomEntity and the four classes
    // registered after the table.
    short fileId;
    const char* name;
    const char* parent;
    // Null for non-entity classes; several dimension classes share "DIMENSION", so this name alone
    // does not tell them apart.
    const char* dxfName;
    // Display name, or null when the class has none; passed on both branches unchanged.
    const char* appName;
    // Null only for KcApDocumentImp in this table, which is what sends that row to
    // Ky::innerNewKcRxClass.
    RxInitFunction rxInit;
    // Read only on the innerNewKcRxClass branch: the rxInit call does not take it, so for rows
    // with rxInit, such as KcDbViewportTableRecord and KcDbSysVarUndoObject, the false here is not
    // passed by this code.
    bool setModify;
    // Applied only when a descriptor was obtained for the row.
    FurtherStep further;
};

// Parents come before their children; siblings appear in the order listed.
// Display names are UTF-8, the local narrow code page.
const ClassRow kEngineClasses[] = {
    {19, "KcDbDwgFiler", "KcRxObject", nullptr, nullptr, &KcDbDwgFiler::rxInit, true, kNothing},
    {20, "KcDbDwgFilerImplement", "KcDbDwgFiler", nullptr, nullptr, &KcDbDwgFilerImplement::rxInit, true, kNothing},
    {21, "KcDbDwgCopyFiler", "KcDbDwgFilerImplement", nullptr, nullptr, &KcDbDwgCopyFiler::rxInit, true, kNothing},
    {22, "KcDbUndoFiler", "KcDbDwgFilerImplement", nullptr, nullptr, &KcDbUndoFiler::rxInit, true, kNothing},
    {25, "KcDbObject", "KcRxObject", nullptr, nullptr, &KcDbObject::rxInit, true, kNothing},
    {67, "KcDbDatabase", "KcDbObject", nullptr, nullptr, &KcDbDatabase::rxInit, true, kNothing},
    {26, "KcDbSymbolTable", "KcDbObject", nullptr, nullptr, &KcDbSymbolTable::rxInit, true, kNothing},
    {1, "KcDbBlockTable", "KcDbSymbolTable", nullptr, nullptr, &KcDbBlockTable::rxInit, true, kNothing},
    {2, "KcDbLayerTable", "KcDbSymbolTable", nullptr, nullptr, &KcDbLayerTable::rxInit, true, kNothing},
    {3, "KcDbLinetypeTable", "KcDbSymbolTable", nullptr, nullptr, &KcDbLinetypeTable::rxInit, true, kNothing},
    {4, "KcDbTextStyleTable", "KcDbSymbolTable", nullptr, nullptr, &KcDbTextStyleTable::rxInit, true, kNothing},
    {5, "KcDbAbstractViewTable", "KcDbSymbolTable", nullptr, nullptr, &KcDbAbstractViewTable::rxInit, true, kNothing},
    {6, "KcDbViewportTable", "KcDbAbstractViewTable", nullptr, nullptr, &KcDbViewportTable::rxInit, true, kNothing},
    {7, "KcDbRegAppTable", "KcDbSymbolTable", nullptr, nullptr, &KcDbRegAppTable::rxInit, true, kNothing},
    {8, "KcDbDimStyleTable", "KcDbSymbolTable", nullptr, nullptr, &KcDbDimStyleTable::rxInit, true, kNothing},
    {101, "KcDbSymbolTableRecord", "KcDbObject", nullptr, nullptr, &KcDbSymbolTableRecord::rxInit, true, kNothing},
    {9, "KcDbBlockTableRecord", "KcDbSymbolTableRecord", nullptr, nullptr, &KcDbBlockTableRecord::rxInit, true, kNothing},
    {10, "KcDbLayerTableRecord", "KcDbSymbolTableRecord", nullptr, nullptr, &KcDbLayerTableRecord::rxInit, true, kNothing},
    {11, "KcDbLinetypeTableRecord", "KcDbSymbolTableRecord", nullptr, nullptr, &KcDbLinetypeTableRecord::rxInit, true, kNothing},
    {12, "KcDbTextStyleTableRecord", "KcDbSymbolTableRecord", nullptr, nullptr, &KcDbTextStyleTableRecord::rxInit, true, kNothing},
    {13, "KcDbAbstractViewTableRecord", "KcDbSymbolTableRecord", nullptr, nullptr, &KcDbAbstractViewTableRecord::rxInit, true, kNothing},
    {14, "KcDbViewportTableRecord", "KcDbAbstractViewTableRecord", nullptr, nullptr, &KcDbViewportTableRecord::rxInit, false, kNothing},
    {15, "KcDbRegAppTableRecord", "KcDbSymbolTableRecord", nullptr, nullptr, &KcDbRegAppTableRecord::rxInit, true, kNothing},
    {16, "KcDbDimStyleTableRecord", "KcDbSymbolTableRecord", nullptr, nullptr, &KcDbDimStyleTableRecord::rxInit, true, kNothing},
    {17, "KcDbDictionary", "KcDbObject", nullptr, nullptr, &KcDbDictionary::rxInit, true, kNothing},
    {27, "KcDbDictionaryIterator", "KcRxObject", nullptr, nullptr, &KcDbDictionaryIterator::rxInit, true, kNothing},
    {28, "KcDbDictionaryIteratorImp", "KcDbDictionaryIterator", nullptr, nullptr, &KcDbDictionaryIteratorImp::rxInit, true, kNothing},
    {29, "KcDbXrecord", "KcDbObject", nullptr, nullptr, &KcDbXrecord::rxInit, true, kNothing},
    {30, "KcDbRasterImageDef", "KcDbObject", nullptr, nullptr, &KcDbRasterImageDef::rxInit, true, kNothing},
    {31, "KcDbEntity", "KcDbObject", nullptr, nullptr, &KcDbEntity::rxInit, true, kNothing},
    {32, "KcDbCurve", "KcDbEntity", nullptr, nullptr, &KcDbCurve::rxInit, true, kNothing},
    {33, "KcDbLine", "KcDbCurve", "LINE", "直线", &KcDbLine::rxInit, true, kNothing},
    {34, "KcDbCircle", "KcDbCurve", "CIRCLE", "圆", &KcDbCircle::rxInit, true, kNothing},
    {35, "KcDbArc", "KcDbCurve", "ARC", "圆弧", &KcDbArc::rxInit, true, kNothing},
    {36, "KcDbPolyline", "KcDbCurve", "LWPOLYLINE", "多段线", &KcDbPolyline::rxInit, true, kUpgrade},
    {37, "KcDbEllipse", "KcDbCurve", "ELLIPSE", "椭圆", &KcDbEllipse::rxInit, true, kNothing},
    {38, "KcDbSpline", "KcDbCurve", "SPLINE", "样条线", &KcDbSpline::rxInit, true, kNothing},
    {39, "KcDbXline", "KcDbCurve", "XLINE", "X射线", &KcDbXline::rxInit, true, kNothing},
    {40, "KcDbText", "KcDbEntity", "TEXT", "文字", &KcDbText::rxInit, true, kNothing},
    // Not "ATTDEF": a type filter on attribute definitions must not select attributes.
    {41, "KcDbAttribute", "KcDbText", "ATTRIB", "属性文字", &KcDbAttribute::rxInit, true, kNothing},
    {42, "KcDbAttributeDefinition", "KcDbText", "ATTDEF", "属性定义文字", &KcDbAttributeDefinition::rxInit, true, kNothing},
    {43, "KcDbProxyEntity", "KcDbEntity", "ACAD_PROXY_ENTITY", "代理实体", &KcDbProxyEntity::rxInit, true, kUpgrade},
    {45, "KcDbRasterImage", "KcDbEntity", "IMAGE", "光栅图像", &KcDbRasterImage::rxInit, true, kUpgradeRegenType1},
    {46, "KcDbBlockReference", "KcDbEntity", "INSERT", "图块", &KcDbBlockReference::rxInit, true, kNothing},
    {47, "KcDbHatch", "KcDbEntity", "HATCH", "填充", &KcDbHatch::rxInit, true, kUpgrade},
    {48, "KcDbSolid", "KcDbEntity", "SOLID", "SOLID", &KcDbSolid::rxInit, true, kNothing},
    {49, "KcDbTrace", "KcDbEntity", "TRACE", "TRACE", &KcDbTrace::rxInit, true, kNothing},
    {50, "KcDbMText", "KcDbEntity", "MTEXT", "多行文字", &KcDbMText::rxInit, true, kNothing},
    {51, "KcDbDimension", "KcDbEntity", "DIMENSION", nullptr, &KcDbDimension::rxInit, true, kNothing},
    {52, "KcDbRotatedDimension", "KcDbDimension", "ROTATEDDIMENSION", "转角标注", &KcDbRotatedDimension::rxInit, true, kNothing},
    {53, "KcDbAlignedDimension", "KcDbDimension", "ALIGNEDDIMENSION", "对齐标注", &KcDbAlignedDimension::rxInit, true, kNothing},
    {54, "KcDb3PointAngularDimension", "KcDbDimension", "DIMENSION", nullptr, &KcDb3PointAngularDimension::rxInit, true, kNothing},
    {55, "KcDb2LineAngularDimension", "KcDbDimension", "DIMENSION", nullptr, &KcDb2LineAngularDimension::rxInit, true, kNothing},
    {56, "KcDbDiametricDimension", "KcDbDimension", "DIMENSION", "直径标注", &KcDbDiametricDimension::rxInit, true, kNothing},
    {57, "KcDbOrdinateDimension", "KcDbDimension", "DIMENSION", "坐标标注", &KcDbOrdinateDimension::rxInit, true, kNothing},
    {58, "KcDbRadialDimension", "KcDbDimension", "DIMENSION", "半径标注", &KcDbRadialDimension::rxInit, true, kNothing},
    {59, "KcDbRadialDimensionLarge", "KcDbDimension", "DIMENSION", nullptr, &KcDbRadialDimensionLarge::rxInit, true, kNothing},
    {60, "KcDbArcDimension", "KcDbDimension", "DIMENSION", "圆弧标注", &KcDbArcDimension::rxInit, true, kNothing},
    {61, "KcDbPoint", "KcDbEntity", "POINT", "点", &KcDbPoint::rxInit, true, kNothing},
    {62, "KcDbViewport", "KcDbEntity", "VIEWPORT", "视口", &KcDbViewport::rxInit, true, kNothing},
    {63, "KcDbLayoutBackground", "KcDbEntity", "LAYOUTBACKGROUND", nullptr, &KcDbLayoutBackground::rxInit, true, kNothing},
    {66, "KcDbMline", "KcDbEntity", "MLINE", nullptr, &KcDbMline::rxInit, true, kNothing},
    {69, "KcRxDictionary", "KcRxObject", nullptr, nullptr, &KcRxDictionary::rxInit, true, kNothing},
    {75, "KcApDocument", "KcRxObject", nullptr, nullptr, &KcApDocument::rxInit, true, kNothing},
    {76, "KcApDocumentImp", "KcApDocument", nullptr, nullptr, nullptr, true, kNothing},
    {77, "KcGiGeometry", "KcRxObject", nullptr, nullptr, &KcGiGeometry::rxInit, true, kNothing},
    {78, "KcGiWorldGeometry", "KcGiGeometry", nullptr, nullptr, &KcGiWorldGeometry::rxInit, true, kNothing},
    {79, "KcGiWorldGeometryImp", "KcGiWorldGeometry", nullptr, nullptr, &KcGiWorldGeometryImp::rxInit, true, kNothing},
    {80, "KcGiWorldGeometryImpWithEcs", "KcGiWorldGeometryImp", nullptr, nullptr, &KcGiWorldGeometryImpWithEcs::rxInit, true, kNothing},
    {81, "KcGiCommonDraw", "KcRxObject", nullptr, nullptr, &KcGiCommonDraw::rxInit, true, kNothing},
    {82, "KcGiWorldDraw", "KcGiCommonDraw", nullptr, nullptr, &KcGiWorldDraw::rxInit, true, kNothing},
    {83, "KcGiWorldDrawImp", "KcGiWorldDraw", nullptr, nullptr, &KcGiWorldDrawImp::rxInit, true, kNothing},
    {84, "KcGiSubEntityTraits", "KcRxObject", nullptr, nullptr, &KcGiSubEntityTraits::rxInit, true, kNothing},
    {85, "KcGiTextStyle", "KcRxObject", nullptr, nullptr, &KcGiTextStyle::rxInit, true, kNothing},
    {86, "KcDbPlotSettings", "KcDbObject", nullptr, nullptr, &KcDbPlotSettings::rxInit, true, kNothing},
    {87, "KcDbLayout", "KcDbPlotSettings", nullptr, nullptr, &KcDbLayout::rxInit, true, kNothing},
    {88, "KcDbGroup", "KcDbObject", nullptr, nullptr, &KcDbGroup::rxInit, true, kNothing},
    {89, "KcDbMlineStyle", "KcDbObject", nullptr, nullptr, &KcDbMlineStyle::rxInit, true, kNothing},
    {91, "KcDbOle2Frame", "KcDbEntity", "OLE", nullptr, &KcDbOle2Frame::rxInit, true, kNothing},
    {97, "KcDbSysVarUndoObject", "KcDbObject", nullptr, nullptr, &KcDbSysVarUndoObject::rxInit, false, kNothing},
    {98, "KcDbWipeout", "KcDbRasterImage", "WIPEOUT", nullptr, &KcDbWipeout::rxInit, true, kNothing},
    {99, "KcDbFilter", "KcDbObject", nullptr, nullptr, &KcDbFilter::rxInit, true, kNothing},
    {100, "KcDbSpatialFilter", "KcDbFilter", nullptr, nullptr, &KcDbSpatialFilter::rxInit, true, kUpgrade},
    {102, "KcDbDwgBackground", "KcDbEntity", "DWG_BACKGROUND", nullptr, &KcDbDwgBackground::rxInit, true, kNothing},
    // Registered as extension code registers its classes: no system class, no short id.
    {-2, "KcDbCustomEntity", "KcDbEntity", "CUSTOMENTITY", nullptr, &KcDbCustomEntity::rxInit, true, kNothing},
    {104, "KcDbRay", "KcDbCurve", "RAY", "射线", &KcDbRay::rxInit, true, kNothing},
};
} // namespace

// Order matters: each row relies on its parent's row having run earlier.
void ArxData::registerEngineClasses()
{
    for (const ClassRow& row : kEngineClasses) {
        KcRxClass* cls = nullptr;
        if (row.rxInit) {
            // The row's parent is not passed; rxInit supplies the parent on its own, so this row's
            // parent field only serves the other branch.
            row.rxInit(row.dxfName, row.fileId, row.appName, false, 1);
            // The descriptor is looked up by the row's name after rxInit, since rxInit returns
            // nothing; a name that rxInit did not register gives null here.
            cls = Ky::ClassDictionaryAt(KyStringA(row.name));
        } else {
            // No creator is passed, so the descriptor stays creator-less until its class registers
            // itself with one.
            cls = Ky::innerNewKcRxClass(KyStringA(row.name), KyStringA(row.parent), nullptr, row.dxfName,
                                        row.setModify, row.fileId, row.appName, false, 1);
        }
        // A row that yields no descriptor is skipped without its further step, and the remaining
        // rows still run.
        if (!cls)
            continue;
        // Only kUpgradeRegenType1 rows, here KcDbRasterImage, get the regen type, and they get it
        // before the upgrade mark.
        if (row.further == kUpgradeRegenType1)
            cls->setDynmainRegenType(1);
        // Both upgrade kinds end here, so a kUpgradeRegenType1 row gets both changes.
        if (row.further == kUpgrade || row.further == kUpgradeRegenType1)
            cls->setUpgrade();
    }
    // The two list filers outside the table come right after it, so that
    // isKindOf answers for every filer, and then the id mapping and its
    // iterator. None has a short class id.
    KcDbDeepCloneFiler::rxInit(nullptr, -2, nullptr, false, 1);
    // Unlike table rows, these four are not looked up afterwards and get neither the upgrade mark
    // nor a regen type.
    KyFileRelpaceIdFilter::rxInit(nullptr, -2, nullptr, false, 1);
    KcDbIdMapping::rxInit(nullptr, -2, nullptr, false, 1);
    KcDbIdMappingIter::rxInit(nullptr, -2, nullptr, false, 1);
}
