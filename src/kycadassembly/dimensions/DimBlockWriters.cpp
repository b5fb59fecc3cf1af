// The writers of the entities of a dimension's block.
#include <cstdint>

#include "CKySysVar.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KcDbSolid.h"
#include "KcDbTextStyleTable.h"
#include "KcGePoint2d.h"
#include "KcGeScale3d.h"
#include "KcGeVector3d.h"
#include "MakeDimensions.h"
#include "resbuf.h"

namespace
{
// The by-block linetype under the name its table holds (names are matched
// exactly).
const char* const kDimWriterByBlockLinetype = "ByBlock";

// Colors arrive as int16_t and are cast to the unsigned index type. Line weights are cast to
// KcDb::LineWeight, so the -2 from the arrowhead code passes through as that enum value.
void dimWriterSetLook(KcDbEntity* entity, int16_t color, int16_t lineWeight)
{
    entity->setColorIndex(uint16_t(color), true);
    entity->setLineWeight(KcDb::LineWeight(lineWeight), true);
}

// Appends `entity` to `record` and puts it on `layer`; the entity stays open.
void dimWriterAppend(KcDbEntity* entity, const KyStringA& layer, KcDbBlockTableRecord* record)
{
    // The layer is set only after the record has taken the entity.
    record->appendAcDbEntity(entity);
    entity->setLayer(layer.c_str(), true);
}

// Closes an appended entity; one the record did not take is deleted.
void dimWriterClose(KcDbEntity* entity)
{
    // A null objectId means appendAcDbEntity did not take the entity, so it is deleted. Otherwise
    // it belongs to the database and is only closed.
    if (entity->objectId().isNull())
        delete entity;
    else
        entity->close();
}
} // namespace

// Returns kDimWriteDone on every path; a line the record did not take is deleted by
// dimWriterClose.
int MakeDimensions::AddLine(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& start,
                            const KcGePoint3d& end, KcDbBlockTableRecord* record)
{
    auto* line = new KcDbLine();
    line->setStartPoint(start);
    line->setEndPoint(end);
    dimWriterSetLook(line, color, lineWeight);
    dimWriterAppend(line, layer, record);
    dimWriterClose(line);
    return kDimWriteDone;
}

int DimAddCircle(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& center, double radius,
                 KcDbBlockTableRecord* record)
{
    auto* circle = new KcDbCircle();
    dimWriterSetLook(circle, color, lineWeight);
    circle->setCenter(center);
    circle->setRadius(radius);
    dimWriterAppend(circle, layer, record);
    // The by-block linetype is set after appending, as for polylines; lines, solids, points and
    // references get no linetype set here.
    circle->setLinetype(kDimWriterByBlockLinetype, true);
    dimWriterClose(circle);
    return kDimWriteDone;
}

int MakeDimensions::AddPolyline(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& first,
                                int flags, double startWidth, double endWidth, KcDbBlockTableRecord* record,
                                KcDbPolyline*& polyline)
{
    // The polyline is returned still open for writing and not closed. This lets the caller add
    // vertices with DimAddPolylineVertex and then close it, as the dot arrowhead does. Only bit 1
    // of flags is read, and it sets the closed flag.
    polyline = new KcDbPolyline();
    dimWriterSetLook(polyline, color, lineWeight);
    polyline->setClosed((flags & 1) != 0);
    polyline->addVertexAt(KcGePoint2d(first.x, first.y), 0.0, startWidth, endWidth);
    dimWriterAppend(polyline, layer, record);
    polyline->setLinetype(kDimWriterByBlockLinetype, true);
    return kDimWriteDone;
}

int DimAddPolylineVertex(const KcGePoint3d& point, double bulge, double startWidth, KcDbPolyline* polyline)
{
    polyline->addVertexAt(KcGePoint2d(point.x, point.y), bulge, startWidth, -1.0);
    return kDimWriteDone;
}

int MakeDimensions::AddSolid(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& p1,
                             const KcGePoint3d& p2, const KcGePoint3d& p3, const KcGePoint3d& p4,
                             KcDbBlockTableRecord* record)
{
    auto* solid = new KcDbSolid(p1, p2, p3, p4);
    dimWriterSetLook(solid, color, lineWeight);
    dimWriterAppend(solid, layer, record);
    dimWriterClose(solid);
    return kDimWriteDone;
}

bool MakeDimensions::AddFrame(int16_t color, int16_t lineWeight, const KcGePoint3d& c0, const KcGePoint3d& c1,
                              const KcGePoint3d& c2, const KcGePoint3d& c3, KcDbBlockTableRecord* record)
{
    // The edges pair the corners as c0-c1, c0-c2, c1-c3 and c2-c3, so c0 and c3 are opposite
    // corners and no diagonal is drawn.
    const KcGePoint3d edges[4][2] = {{c0, c1}, {c0, c2}, {c1, c3}, {c2, c3}};
    for (const auto& edge : edges) {
        if (AddLine(m_strLayer, color, lineWeight, edge[0], edge[1], record) != kDimWriteDone)
            return false;
    }
    return true;
}

int DimAddPoint(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& position,
                KcDbBlockTableRecord* record)
{
    auto* point = new KcDbPoint(position);
    dimWriterAppend(point, layer, record);
    dimWriterSetLook(point, color, lineWeight);
    dimWriterClose(point);
    return kDimWriteDone;
}

int DimAddBlockReference(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& position,
                         double scale, double rotation, KyStringA blockName, KcDbBlockTableRecord* record)
{
    // The block is found through the record's database, so a record not yet in a database gets
    // kDimWriteNotDone and no reference.
    KcDbDatabase* database = record->database();
    if (!database)
        return kDimWriteNotDone;
    KcDbObjectId blockId;
    {
        KcDbSymbolTablePointer<KcDbBlockTable> table(database, KcDb::kForRead);
        // The block table is closed at the end of this scope, before the reference is created and
        // appended.
        if (table.m_openStatus != Kcad::eOk ||
            table.m_pObject->getAt(blockName.c_str(), blockId, true) != Kcad::eOk || blockId.isNull())
            return kDimWriteNotDone;
    }
    auto* reference = new KcDbBlockReference();
    reference->setBlockTableRecord(blockId);
    reference->setPosition(position);
    reference->setScaleFactors(KcGeScale3d(scale, scale, scale));
    reference->setRotation(rotation);
    record->appendAcDbEntity(reference);
    reference->setColorIndex(uint16_t(color), true);
    reference->setLayer(layer.c_str(), true);
    reference->setLineWeight(KcDb::LineWeight(lineWeight), true);
    dimWriterClose(reference);
    return kDimWriteDone;
}

int DimAddMText(KyStringA layer, int16_t color, int16_t lineWeight, const KcGePoint3d& location, double height,
                KyStringA contents, double rotation, double width, KyStringA styleName,
                const KcDbObjectId& styleId, KcDbMText::AttachmentPoint attachment, KcDbBlockTableRecord* record)
{
    KcDbDatabase* database = record->database();
    if (!database)
        return kDimWriteNotDone;
    auto* text = new KcDbMText();
    text->setLocation(location);
    text->setTextHeight(height);
    text->setContents(contents.c_str());
    text->setRotation(rotation);
    text->setWidth(width);
    text->setAttachment(attachment);
    text->setLineWeight(KcDb::LineWeight(lineWeight), true);
    record->appendAcDbEntity(text);
    text->setLayer(layer.c_str(), true);
    text->setColorIndex(uint16_t(color), true);
    // A non-null styleId wins. Otherwise the style is looked up by name, and a name not found
    // leaves the text with the style it was created with.
    if (!styleId.isNull()) {
        text->setTextStyle(styleId);
    } else {
        KcDbObjectId named;
        KcDbSymbolTablePointer<KcDbTextStyleTable> table(database, KcDb::kForRead);
        if (table.m_openStatus == Kcad::eOk && table.m_pObject->getAt(styleName.c_str(), named, true) == Kcad::eOk &&
            !named.isNull())
            text->setTextStyle(named);
    }
    dimWriterClose(text);
    return kDimWriteDone;
}

int16_t DimCurrentLineWeight()
{
    resbuf value{};
    // Returns 0 when CELWEIGHT cannot be read. The value may come back as a long or a short, and
    // either one is narrowed to int16_t.
    if (Ky::kcedGetVar("CELWEIGHT", &value) != KyRb::kNorm)
        return 0;
    return value.type == KyRb::kLong ? int16_t(value.value.longValue) : value.value.shortValue;
}
