// The entity conversion of the DXF plug-in: dxflib's records become engine
// entities on reading, engine entities become dxflib records on writing.
//
// KyReadFilter calls KyOptEntity's add* members as dxflib reports each record;
// each creates its entity in the read context's current block through
// appendToCurrentBlock, which owns the entity from then on (a failed append
// deletes it), sets colour and layer, sets the lineweight and has the read
// context set the linetype (or keep its name for the end, when the drawing
// does not have it yet). Those two are set before the append where the
// append keeps them, after it where it would replace them (a file's -3 is not
// to become the drawing's current weight). The read context holds the block
// open for the run of entities that goes into it. An insert of a block not read
// yet waits in KyReadContext (keepForwardInsert); one that would put a block
// inside itself is dropped. KyOptBlockTable calls writeEntity for each entity
// of a block; it writes by exact class only.
// Units: DXF arcs and inserts are in degrees, the engine's in radians; DXF
// ellipse ends are parameters, the engine's geometric angles. The colour and
// lineweight conversions here also serve KyOptLayerTable.cpp.
#include "KyOptEntity.h"

#include <cmath>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include <dl_dxf.h>
#include <dl_writer_ascii.h>

#include "KcDbArc.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbBlockTableRecordIterator.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbEllipse.h"
#include "KcDbEntityImp.h"
#include "KcDbHatch.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KcDbText.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcGePoint2d.h"
#include "KcGeScale3d.h"
#include "KcGeVector3d.h"
#include "KyMathConstants.h"
#include "KyReadContext.h"
#include "KyWriteContext.h"

namespace
{

// `converted` moved by whole turns to lie within half a turn of `original`.
double entityAngleInTurnOf(double converted, double original)
{
    return original + std::remainder(converted - original, KyMath::kTwoPi);
}

// Justifications outside the engine's modes are read as left on the baseline.
KcDb::TextHorzMode entityHorizontalMode(int justification)
{
    return justification >= KcDb::kTextLeft && justification <= KcDb::kTextFit ? KcDb::TextHorzMode(justification)
                                                                              : KcDb::kTextLeft;
}

KcDb::TextVertMode entityVerticalMode(int justification)
{
    return justification >= KcDb::kTextBase && justification <= KcDb::kTextTop ? KcDb::TextVertMode(justification)
                                                                              : KcDb::kTextBase;
}

// Whether a block reference in `blockId`, or in a block it inserts, at any
// depth, inserts `target`.
bool entityBlockReaches(const KcDbObjectId& blockId, const KcDbObjectId& target)
{
    std::set<KcDbObjectId> visited{blockId};
    std::vector<KcDbObjectId> pending{blockId};
    while (!pending.empty()) {
        const KcDbObjectId current = pending.back();
        pending.pop_back();
        KcDbObjectPointer<KcDbBlockTableRecord> block(current, KcDb::kForRead);
        KcDbBlockTableRecordIterator* iterator = nullptr;
        if (block.m_openStatus != Kcad::eOk || block.m_pObject->newIterator(iterator) != Kcad::eOk || !iterator)
            continue;
        for (; !iterator->done(); iterator->step()) {
            KcDbObjectId id;
            if (iterator->getEntityId(id) != Kcad::eOk)
                continue;
            KcDbObjectPointer<KcDbBlockReference> reference(id, KcDb::kForRead);
            if (reference.m_openStatus != Kcad::eOk)
                continue;
            const KcDbObjectId inserted = reference.m_pObject->blockTableRecord();
            if (inserted == target) {
                delete iterator;
                return true;
            }
            if (visited.insert(inserted).second)
                pending.push_back(inserted);
        }
        delete iterator;
    }
    return false;
}

// The id of the record `name` of the drawing's table of type `Table`, from
// `found` when an earlier call found it there; a name found is kept in
// `found`, a missing one (null) is not.
// `name` is as the file gives it; the record is looked for under its name in
// the drawing's code page.
template <class Table>
KcDbObjectId entityFoundRecordId(KyReadContext& context, std::unordered_map<std::string, KcDbObjectId>& found,
                                 const std::string& name)
{
    const auto known = found.find(name);
    if (known != found.end())
        return known->second;
    KcDbObjectId id;
    KcDbSymbolTablePointer<Table> table(context.database(), KcDb::kForRead);
    if (table.m_openStatus != Kcad::eOk ||
        table.m_pObject->getAt(context.drawingText(name).c_str(), id, false) != Kcad::eOk || id.isNull())
        return KcDbObjectId();
    found.emplace(name, id);
    return id;
}

std::string entityRecordName(const KcDbSymbolTableRecord* record)
{
    const char* name = nullptr;
    if (record->getName(name) != Kcad::eOk || !name)
        return std::string();
    return name;
}
} // namespace

KcCmColor colorFromDxfIndex(int colorNumber)
{
    const auto indexed = [](uint16_t index) {
        KcCmColor color;
        color.setColorIndex(index);
        return color;
    };
    // Most entities of a file are by layer or by block. These two are made
    // once: a colour just set byte by byte and handed back whole is read
    // before its bytes have reached memory, a stall on every entity.
    static const KcCmColor byBlock = indexed(0);
    static const KcCmColor byLayer = indexed(256);
    if (colorNumber == 0)
        return byBlock;
    if (colorNumber >= 1 && colorNumber <= 255)
        return indexed(uint16_t(colorNumber));
    return byLayer;
}

int dxfIndexFromColor(const KcCmColor& color)
{
    if (color.colorMethod() == KcCmColor::kByLayer)
        return 256;
    if (color.colorMethod() == KcCmColor::kByBlock)
        return 0;
    return color.colorIndex();
}

KcDb::LineWeight lineWeightFromDxf(int width)
{
    if (width < KcDb::kLnWtByLwDefault || width > KcDb::kLnWt211)
        return KcDb::kLnWt000;
    return KcDb::LineWeight(width);
}

int lineWeightToDxf(KcDb::LineWeight weight)
{
    return int(weight);
}

KcGePoint3d textAlignmentPoint(const KcGePoint3d& alignment, const KcGePoint3d& position, int horizontal,
                               int vertical)
{
    if (std::isfinite(alignment.x) && std::isfinite(alignment.y))
        return KcGePoint3d(alignment.x, alignment.y, std::isfinite(alignment.z) ? alignment.z : position.z);
    if (horizontal == KcDb::kTextLeft && vertical == KcDb::kTextBase)
        return KcGePoint3d(0.0, 0.0, position.z);
    return position;
}

double ellipseAngleFromParameter(double parameter, double ratio)
{
    return entityAngleInTurnOf(std::atan2(ratio * std::sin(parameter), std::cos(parameter)), parameter);
}

double ellipseParameterFromAngle(double angle, double ratio)
{
    // atan2(sin a / ratio, cos a) without the division: the ratio is positive.
    return entityAngleInTurnOf(std::atan2(std::sin(angle), ratio * std::cos(angle)), angle);
}

KyOptEntity::KyOptEntity(KyReadContext* readContext)
    : m_pDxf(readContext ? readContext->dxf() : nullptr), m_pReadContext(readContext)
{
}

KyOptEntity::KyOptEntity(KyWriteContext* writeContext)
    : m_pWriteContext(writeContext), m_pDxf(writeContext ? writeContext->dxf() : nullptr)
{
}

KyOptEntity::~KyOptEntity() = default;

// ---- reading ----

bool KyOptEntity::canAddToCurrentBlock() const
{
    return m_pReadContext && !m_pReadContext->currentBlockId().isNull();
}

int KyOptEntity::entityWidth(const DL_Attributes& attributes) const
{
    DL_Dxf* dxf = m_pReadContext->dxf();
    if (dxf && !m_pReadContext->creatingForwardInserts() && !dxf->hasValue(370))
        return KcDb::kLnWtByLayer;
    return attributes.getWidth();
}

KcDbObjectId KyOptEntity::appendNew(KcDbEntity* entity, bool holdOpen)
{
    // A new entity ends the records that add to the one before it.
    m_pReadContext->closeHeldEntity();
    KcDbBlockTableRecord* block = m_pReadContext->openCurrentBlock();
    if (!block) {
        delete entity;
        return KcDbObjectId();
    }
    const DL_Attributes& attributes = m_pReadContext->currentAttributes();
    const int width = entityWidth(attributes);
    if (!holdOpen)
        return appendAndClose(entity, attributes, width, block);
    const KcDbObjectId id = appendLeavingOpen(entity, attributes, width, block);
    if (!id.isNull())
        m_pReadContext->holdEntity(entity, id);
    return id;
}

KcDbObjectId KyOptEntity::layerIdByName(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (const char c : name)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    RecentLayer& recent = m_recentLayers[hash % m_recentLayers.size()];
    if (!recent.id.isNull() && recent.name == name)
        return recent.id;
    const KcDbObjectId id = entityFoundRecordId<KcDbLayerTable>(*m_pReadContext, m_layerIds, name);
    if (!id.isNull()) {
        recent.name = name;
        recent.id = id;
    }
    return id;
}

KcDbObjectId KyOptEntity::blockIdByName(const std::string& name)
{
    return entityFoundRecordId<KcDbBlockTable>(*m_pReadContext, m_blockIds, name);
}

KcDbObjectId KyOptEntity::textStyleIdByName(const std::string& name)
{
    const auto known = m_textStyleIds.find(name);
    if (known != m_textStyleIds.end())
        return known->second;
    KcDbObjectId id;
    {
        KcDbSymbolTableRecordPointer<KcDbTextStyleTableRecord> style(
            m_pReadContext->drawingText(name).c_str(), m_pReadContext->database(), KcDb::kForRead);
        if (style.m_openStatus == Kcad::eOk)
            id = style.m_pObject->objectId();
    }
    m_textStyleIds.emplace(name, id);
    return id;
}

KcDbObjectId KyOptEntity::appendToCurrentBlock(KcDbEntity* entity, const DL_Attributes& attributes,
                                               KcDbBlockTableRecord* block)
{
    return appendAndClose(entity, attributes, attributes.getWidth(), block);
}

KcDbObjectId KyOptEntity::appendAndClose(KcDbEntity* entity, const DL_Attributes& attributes, int width,
                                         KcDbBlockTableRecord* block)
{
    const KcDbObjectId id = appendLeavingOpen(entity, attributes, width, block);
    if (!id.isNull())
        entity->close();
    return id;
}

KcDbObjectId KyOptEntity::appendLeavingOpen(KcDbEntity* entity, const DL_Attributes& attributes, int width,
                                            KcDbBlockTableRecord* block)
{
    std::unique_ptr<KcDbEntity> owned(entity);
    if (!entity || !block || !m_pReadContext)
        return KcDbObjectId();
    // The entity was just made and is in no drawing: nothing watches it or
    // can take its properties back, so what is set before the append is set
    // on it directly, without the public setters' write check and notice.
    KcDbEntityImp* const fresh = entity->getKcDbEntityImp();
    fresh->setColor(colorFromDxfIndex(attributes.getColor()), true);
    // The entity is in no drawing yet, so its layer is found by name here.
    const KcDbObjectId layerId = layerIdByName(attributes.getLayer());
    if (!layerId.isNull())
        fresh->setLayer(layerId, true);
    // The append gives an entity without a linetype, or of the default
    // lineweight (-3), the drawing's current one. What the file gives is set
    // before the append where the append then keeps it, so that it is not
    // set twice; after it otherwise, so that the file's -3 stays. Unless the
    // drawing records undo (its units are left as the read has always left
    // them) or an add-object callback, which sees the entity, is installed.
    const KcDb::LineWeight weight = lineWeightFromDxf(width);
    const std::string lineType = attributes.getLinetype();
    const KcDbDatabase* database = m_pReadContext->database();
    const KcDbDatabaseImp* store = database ? database->getImpDatabase() : nullptr;
    const bool beforeAppend = store && !store->AddObjectProc() && !m_pReadContext->recordsUndo();
    const bool weightSet = beforeAppend && weight != KcDb::kLnWtByLwDefault;
    if (weightSet)
        fresh->setLineWeight(weight, true);
    const bool lineTypeSet = beforeAppend && m_pReadContext->setEntityLineTypeBeforeAppend(entity, lineType);
    KcDbObjectId id;
    if (block->appendAcDbEntity(id, entity) != Kcad::eOk || id.isNull())
        return KcDbObjectId();
    if (!weightSet)
        entity->setLineWeight(weight, true);
    if (!lineTypeSet)
        m_pReadContext->setEntityLineType(entity, id, lineType);
    owned.release();
    return id;
}

KcDbObjectId KyOptEntity::addLine(const DL_LineData& data)
{
    if (!canAddToCurrentBlock())
        return KcDbObjectId();
    return appendNew(new KcDbLine(KcGePoint3d(data.x1, data.y1, data.z1), KcGePoint3d(data.x2, data.y2, data.z2)));
}

KcDbObjectId KyOptEntity::addPoint(const DL_PointData& data)
{
    if (!canAddToCurrentBlock())
        return KcDbObjectId();
    return appendNew(new KcDbPoint(KcGePoint3d(data.x, data.y, data.z)));
}

KcDbObjectId KyOptEntity::addArc(const DL_ArcData& data)
{
    if (!canAddToCurrentBlock())
        return KcDbObjectId();
    return appendNew(new KcDbArc(KcGePoint3d(data.cx, data.cy, data.cz), data.radius,
                                 data.angle1 * KyMath::kDegreesToRadians, data.angle2 * KyMath::kDegreesToRadians));
}

KcDbObjectId KyOptEntity::addCircle(const DL_CircleData& data)
{
    if (!canAddToCurrentBlock())
        return KcDbObjectId();
    return appendNew(new KcDbCircle(KcGePoint3d(data.cx, data.cy, data.cz), KcGeVector3d::kZAxis, data.radius));
}

KcDbObjectId KyOptEntity::addEllipse(const DL_EllipseData& data)
{
    if (!canAddToCurrentBlock())
        return KcDbObjectId();
    return appendNew(new KcDbEllipse(KcGePoint3d(data.cx, data.cy, data.cz), KcGeVector3d::kZAxis,
                                     KcGeVector3d(data.mx, data.my, data.mz), data.ratio,
                                     ellipseAngleFromParameter(data.angle1, data.ratio),
                                     ellipseAngleFromParameter(data.angle2, data.ratio)));
}

KcDbObjectId KyOptEntity::addText(const DL_TextData& data)
{
    if (!canAddToCurrentBlock())
        return KcDbObjectId();
    const KcDbObjectId styleId = textStyleIdByName(data.style);
    auto* text = new KcDbText(KcGePoint3d(data.ipx, data.ipy, data.ipz),
                              m_pReadContext->drawingText(data.text).c_str(), styleId, data.height, data.angle);
    const KcDb::TextHorzMode horizontal = entityHorizontalMode(data.hJustification);
    const KcDb::TextVertMode vertical = entityVerticalMode(data.vJustification);
    text->setHorizontalMode(horizontal);
    text->setVerticalMode(vertical);
    text->setAlignmentPoint(textAlignmentPoint(KcGePoint3d(data.apx, data.apy, data.apz),
                                               KcGePoint3d(data.ipx, data.ipy, data.ipz), horizontal, vertical));
    text->setWidthFactor(data.xScaleFactor);
    // A fit or aligned text is defined by its two points alone: many writers
    // store no computed height, width factor or rotation. It is placed
    // between them as an edit would place it; a file that stores the computed
    // values gets the same line back. Every other text keeps what the file
    // stores.
    if (vertical == KcDb::kTextBase && (horizontal == KcDb::kTextFit || horizontal == KcDb::kTextAlign))
        text->adjustAlignment(m_pReadContext->database());
    return appendNew(text);
}

KcDbObjectId KyOptEntity::addPolyline(const DL_PolylineData& data)
{
    m_polylineId.setNull();
    m_heldPolyline = nullptr;
    if (!canAddToCurrentBlock())
        return KcDbObjectId();
    auto* polyline = new KcDbPolyline();
    polyline->setClosed((data.flags & 1) != 0);
    // Held open for its vertices, which follow it in the file.
    m_polylineId = appendNew(polyline, !m_pReadContext->recordsUndo());
    if (!m_polylineId.isNull() && m_pReadContext->heldEntity(m_polylineId))
        m_heldPolyline = polyline;
    return m_polylineId;
}

void KyOptEntity::addVertex(const DL_VertexData& data)
{
    if (m_polylineId.isNull())
        return;
    if (KcDbEntity* held = m_pReadContext->heldEntity(m_polylineId)) {
        if (held == m_heldPolyline)
            m_heldPolyline->addVertexAt(KcGePoint2d(data.x, data.y), data.bulge, -1.0, -1.0);
        return;
    }
    KcDbObjectPointer<KcDbEntity> entity(m_polylineId, KcDb::kForWrite);
    if (entity.m_openStatus != Kcad::eOk)
        return;
    if (KcDbPolyline* polyline = KcDbPolyline::cast(entity.m_pObject))
        polyline->addVertexAt(KcGePoint2d(data.x, data.y), data.bulge, -1.0, -1.0);
}

KcDbObjectId KyOptEntity::addInsert(const DL_InsertData& data)
{
    if (!canAddToCurrentBlock())
        return KcDbObjectId();
    // Found without opening it: the current block is held open for write.
    const KcDbObjectId blockId = blockIdByName(data.name);
    if (blockId.isNull()) {
        DL_Attributes kept = m_pReadContext->currentAttributes();
        kept.setWidth(entityWidth(kept));
        m_pReadContext->keepForwardInsert(data, kept);
        return KcDbObjectId();
    }
    // A block that reaches the block now read would hold itself, and drawing
    // it would never end. The model space is no block to insert. Only a block
    // that some block shows can be reached, so only then is the walk taken: a
    // chain of blocks read deepest first takes none, where a walk for each of
    // its references would take time growing with the square of its length.
    const KcDbObjectId ownerId = m_pReadContext->currentBlockId();
    const bool inBlock = ownerId != m_pReadContext->modelSpaceId();
    if (blockId == m_pReadContext->modelSpaceId() || blockId == ownerId ||
        (inBlock && m_pReadContext->isInsertedInBlock(ownerId) && entityBlockReaches(blockId, ownerId)))
        return KcDbObjectId();
    auto* reference = new KcDbBlockReference(KcGePoint3d(data.ipx, data.ipy, data.ipz), blockId);
    reference->setScaleFactors(KcGeScale3d(data.sx, data.sy, data.sz));
    reference->setRotation(data.angle * KyMath::kDegreesToRadians);
    const KcDbObjectId id = appendNew(reference);
    if (inBlock && !id.isNull())
        m_pReadContext->noteInsertedInBlock(blockId);
    return id;
}

// ---- writing ----

bool KyOptEntity::writeEntity(const KcDbObjectId& id, DL_WriterA& writer)
{
    if (!m_pWriteContext || !m_pDxf)
        return false;
    KcDbObjectPointer<KcDbEntity> opened(id, KcDb::kForRead);
    if (opened.m_openStatus != Kcad::eOk)
        return false;
    const KcDbEntity* entity = opened.m_pObject;
    const DL_Attributes attributes = writeAttributes(entity);
    // Exact classes only: attribute definitions are texts, but are not written.
    const KcRxClass* type = entity->isA();
    if (type == KcDbLine::desc())
        writeLine(writer, static_cast<const KcDbLine*>(entity), attributes);
    else if (type == KcDbPoint::desc())
        writePoint(writer, static_cast<const KcDbPoint*>(entity), attributes);
    else if (type == KcDbArc::desc())
        writeArc(writer, static_cast<const KcDbArc*>(entity), attributes);
    else if (type == KcDbEllipse::desc())
        writeEllipse(writer, static_cast<const KcDbEllipse*>(entity), attributes);
    else if (type == KcDbPolyline::desc())
        writePolyline(writer, static_cast<const KcDbPolyline*>(entity), attributes);
    else if (type == KcDbText::desc())
        writeText(writer, static_cast<const KcDbText*>(entity), attributes);
    else if (type == KcDbBlockReference::desc())
        writeInsert(writer, static_cast<const KcDbBlockReference*>(entity), attributes);
    else if (type == KcDbCircle::desc())
        writeCircle(writer, static_cast<const KcDbCircle*>(entity), attributes);
    else if (type == KcDbHatch::desc())
        writeHatch(writer, static_cast<const KcDbHatch*>(entity), attributes);
    return true;
}

DL_Attributes KyOptEntity::writeAttributes(const KcDbEntity* entity) const
{
    const char* layer = entity->layer();
    const char* linetype = entity->linetype();
    return DL_Attributes(m_pWriteContext->fileText(layer ? layer : "0"), dxfIndexFromColor(entity->color()),
                         lineWeightToDxf(entity->lineWeight()),
                         m_pWriteContext->fileText(linetype ? linetype : "BYLAYER"), 1.0);
}

void KyOptEntity::writeLine(DL_WriterA& writer, const KcDbLine* line, const DL_Attributes& attributes)
{
    const KcGePoint3d start = line->startPoint();
    const KcGePoint3d end = line->endPoint();
    m_pDxf->writeLine(writer, DL_LineData(start.x, start.y, start.z, end.x, end.y, end.z), attributes);
}

void KyOptEntity::writePoint(DL_WriterA& writer, const KcDbPoint* point, const DL_Attributes& attributes)
{
    const KcGePoint3d position = point->position();
    m_pDxf->writePoint(writer, DL_PointData(position.x, position.y, position.z), attributes);
}

void KyOptEntity::writeArc(DL_WriterA& writer, const KcDbArc* arc, const DL_Attributes& attributes)
{
    const KcGePoint3d center = arc->center();
    m_pDxf->writeArc(writer,
                     DL_ArcData(center.x, center.y, center.z, arc->radius(),
                                arc->startAngle() * KyMath::kRadiansToDegrees,
                                arc->endAngle() * KyMath::kRadiansToDegrees),
                     attributes);
}

void KyOptEntity::writeEllipse(DL_WriterA& writer, const KcDbEllipse* ellipse, const DL_Attributes& attributes)
{
    const KcGePoint3d center = ellipse->center();
    const KcGeVector3d major = ellipse->majorAxis();
    const double ratio = ellipse->radiusRatio();
    double start = ellipse->startAngle();
    double end = ellipse->endAngle();
    // No normal is written: an ellipse of normal -Z runs from 2pi - end to
    // 2pi - start, and is written as that arc of the +Z ellipse.
    if (ellipse->normal().z < 0.0) {
        const double flippedStart = KyMath::kTwoPi - end;
        end = KyMath::kTwoPi - start;
        start = flippedStart;
    }
    m_pDxf->writeEllipse(writer,
                         DL_EllipseData(center.x, center.y, center.z, major.x, major.y, major.z, ratio,
                                        ellipseParameterFromAngle(start, ratio),
                                        ellipseParameterFromAngle(end, ratio)),
                         attributes);
}

void KyOptEntity::writePolyline(DL_WriterA& writer, const KcDbPolyline* polyline, const DL_Attributes& attributes)
{
    const uint32_t count = polyline->numVerts();
    m_pDxf->writePolyline(writer, DL_PolylineData(int(count), 0, 0, polyline->isClosed() ? 1 : 0), attributes);
    for (uint32_t i = 0; i < count; ++i) {
        KcGePoint2d point;
        double bulge = 0.0;
        polyline->getPointAt(i, point);
        polyline->getBulgeAt(i, bulge);
        m_pDxf->writeVertex(writer, DL_VertexData(point.x, point.y, 0.0, bulge));
    }
    m_pDxf->writePolylineEnd(writer);
}

void KyOptEntity::writeText(DL_WriterA& writer, const KcDbText* text, const DL_Attributes& attributes)
{
    std::string style = "Standard";
    {
        KcDbSymbolTableRecordPointer<KcDbTextStyleTableRecord> record(text->textStyle(), KcDb::kForRead);
        if (record.m_openStatus == Kcad::eOk) {
            const std::string name = entityRecordName(record.m_pObject);
            if (!name.empty())
                style = name;
        }
    }
    const KcGePoint3d position = text->position();
    const KcGePoint3d held = text->alignmentPoint();
    const KcGePoint3d alignment =
        textAlignmentPoint(held, position, text->horizontalMode(), text->verticalMode());
    m_pWriteContext->countReplacedValues(int(!std::isfinite(held.x)) + int(!std::isfinite(held.y)) +
                                         int(!std::isfinite(held.z)));
    const char* string = text->textStringConst();
    m_pDxf->writeText(writer,
                      DL_TextData(position.x, position.y, position.z, alignment.x, alignment.y, alignment.z,
                                  text->height(), text->widthFactor(), 0, text->horizontalMode(),
                                  text->verticalMode(), m_pWriteContext->fileText(string ? string : ""),
                                  m_pWriteContext->fileText(style), text->rotation()),
                      attributes);
}

void KyOptEntity::writeInsert(DL_WriterA& writer, const KcDbBlockReference* reference,
                              const DL_Attributes& attributes)
{
    std::string name;
    {
        KcDbSymbolTableRecordPointer<KcDbBlockTableRecord> block(reference->blockTableRecord(), KcDb::kForRead);
        if (block.m_openStatus != Kcad::eOk)
            return;
        name = entityRecordName(block.m_pObject);
    }
    if (name.empty())
        return;
    // dxflib's own INSERT writer drops a z scale and any scale when x and y
    // are 1, so the groups are written here.
    const bool subclasses = m_pDxf->getVersion() == DL_VERSION_2000;
    const KcGePoint3d position = reference->position();
    const KcGeScale3d scale = reference->scaleFactors();
    const double angle = reference->rotation() * KyMath::kRadiansToDegrees;
    writer.entity("INSERT");
    if (subclasses)
        writer.dxfString(100, "AcDbEntity");
    writer.entityAttributes(attributes);
    if (subclasses)
        writer.dxfString(100, "AcDbBlockReference");
    writer.dxfString(2, m_pWriteContext->fileText(name));
    writer.dxfReal(10, position.x);
    writer.dxfReal(20, position.y);
    writer.dxfReal(30, position.z);
    if (scale.sx != 1.0 || scale.sy != 1.0 || scale.sz != 1.0) {
        writer.dxfReal(41, scale.sx);
        writer.dxfReal(42, scale.sy);
        writer.dxfReal(43, scale.sz);
    }
    if (angle != 0.0)
        writer.dxfReal(50, angle);
}

void KyOptEntity::writeCircle(DL_WriterA& writer, const KcDbCircle* circle, const DL_Attributes& attributes)
{
    const KcGePoint3d center = circle->center();
    m_pDxf->writeCircle(writer, DL_CircleData(center.x, center.y, center.z, circle->radius()), attributes);
}

void KyOptEntity::writeHatch(DL_WriterA&, const KcDbHatch*, const DL_Attributes&)
{
}
