#pragma once

#include <array>
#include <string>
#include <unordered_map>

#include <dl_attributes.h>
#include <dl_entities.h>

#include "KcCmColor.h"
#include "KcDbEntity.h"
#include "KcDbObjectId.h"
#include "KcGePoint3d.h"

class DL_Dxf;
class DL_WriterA;
class KcDbArc;
class KcDbBlockReference;
class KcDbBlockTableRecord;
class KcDbCircle;
class KcDbEllipse;
class KcDbHatch;
class KcDbLine;
class KcDbPoint;
class KcDbPolyline;
class KcDbText;
class KyReadContext;
class KyWriteContext;

// ---- DXF colour numbers and lineweights (entities and layers) ----

// 0 by block, 1 to 255 that colour index, 256 and every other number by
// layer. (A layer's negative number -n marks a layer that is off, of colour n:
// the layer conversion reads it so.)
KcCmColor colorFromDxfIndex(int colorNumber);
// By layer 256, by block 0, any other colour its palette index (a true colour
// its nearest index).
int dxfIndexFromColor(const KcCmColor& color);
// Group 370: -3 to 211 as it stands, anything else 0.
KcDb::LineWeight lineWeightFromDxf(int width);
// The value unchanged.
int lineWeightToDxf(KcDb::LineWeight weight);

// ---- text alignment point ----
// The alignment point of a text at `position` with the modes `horizontal` and
// `vertical`, given `alignment` as read or held: that point when its x and y
// are finite numbers (a z that is not takes the position's); otherwise the
// point the text's own modes give it. Left-aligned text on the baseline gets
// (0, 0) with the position's z, as its alignment sets it; any other mode gets
// the position, so that the text stays where the file put it. dxflib hands
// NaN for the absent groups 11 and 21 of a left-aligned TEXT.
KcGePoint3d textAlignmentPoint(const KcGePoint3d& alignment, const KcGePoint3d& position, int horizontal,
                               int vertical);

// ---- ellipse ends ----
// The engine keeps the ends of an elliptical arc as geometric angles about the
// centre; DXF groups 41 and 42 hold the parameter t of P(t) = C + cos(t) a +
// sin(t) b. Each conversion answers a value in the same turn as its argument
// (the difference stays below a quarter turn), so 0 to 2pi stays a whole
// ellipse. `ratio` is the minor to major radius ratio, above 0.

// atan2(ratio sin t, cos t), in the turn of t.
double ellipseAngleFromParameter(double parameter, double ratio);
// atan2(sin a / ratio, cos a), in the turn of a.
double ellipseParameterFromAngle(double angle, double ratio);

// Converts single entities between dxflib's records and the engine's entity
// classes: lines, points, arcs, circles, ellipses, lightweight polylines with
// their vertices, single-line texts and block references. Made on a read
// context it creates entities in the read's current block; made on a write
// context it writes entities through the context's DL_Dxf. Other kinds are
// dropped both ways (a hatch is recognised on writing and writes nothing).
// Owns nothing; its context outlives it.
// thread: the thread that runs the read or write.
class KyOptEntity
{
public:
    explicit KyOptEntity(KyReadContext* readContext);
    explicit KyOptEntity(KyWriteContext* writeContext);
    KyOptEntity(const KyOptEntity&) = delete;
    KyOptEntity& operator=(const KyOptEntity&) = delete;
    virtual ~KyOptEntity();

    // ---- reading: each answers the new entity's id, or the null id when
    // nothing was created (no current block, the block does not open for
    // write, the append fails, or the object is not in read mode) ----
    KcDbObjectId addLine(const DL_LineData& data);
    // The point keeps its z.
    KcDbObjectId addPoint(const DL_PointData& data);
    // Angles in degrees.
    KcDbObjectId addArc(const DL_ArcData& data);
    KcDbObjectId addCircle(const DL_CircleData& data);
    // Ends given as parameters (DXF 41, 42).
    KcDbObjectId addEllipse(const DL_EllipseData& data);
    // Rotation in radians, as dxflib hands it. A style the drawing lacks gives
    // the null style id, which the append replaces by the drawing's current
    // text style (a text without a style would not draw). Without groups 11
    // and 21 the alignment point is textAlignmentPoint's. A fit or aligned
    // text is placed between its two points (KcDbText::adjustAlignment). Its
    // strings are converted into the drawing's code page.
    KcDbObjectId addText(const DL_TextData& data);
    // The new polyline receives the vertices that follow. Unless the drawing
    // records undo, it stays open for them until the next entity or the end
    // of the run of entities.
    KcDbObjectId addPolyline(const DL_PolylineData& data);
    // Appends (x, y, bulge) to the polyline of the last addPolyline; dropped
    // when that created nothing.
    void addVertex(const DL_VertexData& data);
    // Rotation in degrees. An insert of a block that the drawing does not have
    // yet is kept by the read context (keepForwardInsert), which has it made
    // when the whole file is read. An insert that would put a block inside
    // itself, or that inserts the model space, is dropped.
    KcDbObjectId addInsert(const DL_InsertData& data);
    // The common tail of every add: colour and layer (looked up in the drawing
    // by name; a name the drawing lacks leaves the layer to the append's
    // defaults) from `attributes`, append to `block` (open for write), the
    // lineweight (their width), the linetype through the read context
    // (setEntityLineType), and close. On a failed append the entity is
    // deleted and the null id answered; the entity is owned by this call
    // either way.
    KcDbObjectId appendToCurrentBlock(KcDbEntity* entity, const DL_Attributes& attributes,
                                      KcDbBlockTableRecord* block);

    // ---- writing ----
    // Writes the entity `id` when its exact class is one of the supported
    // ones; any other class writes nothing. False in read mode or when the
    // entity does not open for read; true otherwise.
    bool writeEntity(const KcDbObjectId& id, DL_WriterA& writer);
    // Layer name ("0" without one), DXF colour number, lineweight and linetype
    // name ("BYLAYER" without one).
    DL_Attributes writeAttributes(const KcDbEntity* entity) const;
    void writeLine(DL_WriterA& writer, const KcDbLine* line, const DL_Attributes& attributes);
    // With the point's own z.
    void writePoint(DL_WriterA& writer, const KcDbPoint* point, const DL_Attributes& attributes);
    void writeArc(DL_WriterA& writer, const KcDbArc* arc, const DL_Attributes& attributes);
    void writeEllipse(DL_WriterA& writer, const KcDbEllipse* ellipse, const DL_Attributes& attributes);
    void writePolyline(DL_WriterA& writer, const KcDbPolyline* polyline, const DL_Attributes& attributes);
    // Style "Standard" unless the text's style record opens. An alignment
    // point that is not finite is written as textAlignmentPoint gives it, and
    // counted on the write context.
    void writeText(DL_WriterA& writer, const KcDbText* text, const DL_Attributes& attributes);
    // Groups 41 to 43 carry the three scale factors; nothing is written when
    // the block record does not open.
    void writeInsert(DL_WriterA& writer, const KcDbBlockReference* reference, const DL_Attributes& attributes);
    void writeCircle(DL_WriterA& writer, const KcDbCircle* circle, const DL_Attributes& attributes);
    // Hatches are not carried: nothing is written.
    void writeHatch(DL_WriterA& writer, const KcDbHatch* hatch, const DL_Attributes& attributes);

private:
    // There is a read context with a current block.
    bool canAddToCurrentBlock() const;
    // The width of the entity read with `attributes` (the filter's): that of
    // group 370, or by layer (-1) when the entity has none, as dxflib would
    // fill it from the thickness, group 39. References made after the parse
    // keep the width they were kept with.
    int entityWidth(const DL_Attributes& attributes) const;
    // appendToCurrentBlock into the current block, held open by the read
    // context, with the filter's attributes and entityWidth; the entity is
    // deleted when the block does not open. First closes the entity the read
    // context holds open. `holdOpen`: the new entity is left open and held by
    // the read context (KyReadContext::holdEntity) for the records that add
    // to it.
    KcDbObjectId appendNew(KcDbEntity* entity, bool holdOpen = false);
    // appendToCurrentBlock with the lineweight of `width` rather than the
    // attributes' own.
    KcDbObjectId appendAndClose(KcDbEntity* entity, const DL_Attributes& attributes, int width,
                                KcDbBlockTableRecord* block);
    // appendAndClose without its close: on success the entity is left open
    // for write.
    KcDbObjectId appendLeavingOpen(KcDbEntity* entity, const DL_Attributes& attributes, int width,
                                   KcDbBlockTableRecord* block);
    KcDbObjectId layerIdByName(const std::string& name);
    // The id of the block `name`, null while the drawing lacks it: a block
    // found holds for the whole read (a read renames and removes no block),
    // a missing one is asked for again, as it may be defined later.
    KcDbObjectId blockIdByName(const std::string& name);
    // The id of the text style `name`, null when the drawing lacks it.
    KcDbObjectId textStyleIdByName(const std::string& name);

    KyWriteContext* m_pWriteContext = nullptr;
    DL_Dxf* m_pDxf = nullptr;
    KyReadContext* m_pReadContext = nullptr;
    KcDbObjectId m_polylineId;
    // The polyline of m_polylineId as addPolyline made it, when the read
    // context holds it open; null otherwise. Valid while heldEntity answers it.
    KcDbPolyline* m_heldPolyline = nullptr;
    // Layer ids found so far in this read, by name.
    std::unordered_map<std::string, KcDbObjectId> m_layerIds;
    // The layers found last, in slots picked by a short hash of the name,
    // asked before m_layerIds: most drawings have few layers, and the map's
    // hash of the name and division by its bucket count cost every entity
    // more than the rest of setting its layer.
    struct RecentLayer
    {
        std::string name;
        KcDbObjectId id;
    };
    std::array<RecentLayer, 16> m_recentLayers;
    // Block ids found so far in this read, by name.
    std::unordered_map<std::string, KcDbObjectId> m_blockIds;
    // Text styles by name, null for a name the drawing lacks: a read adds no
    // text style, so an answer holds for the whole read.
    std::unordered_map<std::string, KcDbObjectId> m_textStyleIds;
};
