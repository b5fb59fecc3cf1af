#include "KyHostSample.h"

#include <filesystem>
#include <memory>

#include "KcCmColor.h"
#include "KcDbArc.h"
#include "KcDbAttribute.h"
#include "KcDbAttributeDefinition.h"
#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCircle.h"
#include "KcDbDatabase.h"
#include "KcDbEllipse.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLine.h"
#include "KcDbLinetypeTable.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbObjectIterator.h"
#include "KcDbObjectPointer.h"
#include "KcDbPolyline.h"
#include "KcDbText.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcGePoint2d.h"
#include "KcGeScale3d.h"
#include "KernelData.h"
#include "KyDraw.h"
#include "KyShxFilesManage.h"
#include "KyTrueTypeFontManager.h"

namespace KyHostSample
{
namespace
{
constexpr double kPi = 3.14159265358979323846;

// The colour numbers of the standard palette the sample uses.
enum Colour : uint16_t
{
    kRed = 1,
    kYellow = 2,
    kGreen = 3,
    kCyan = 4,
    kBlue = 5,
    kMagenta = 6,
    kWhite = 7,
    kGrey = 8,
    kOrange = 30,
    kByLayer = 256,
};

// Builds the sample step by step; the first failure stops it and is kept
// with the name of its step.
class Builder
{
public:
    explicit Builder(KcDbDatabase* database) : m_database(database) {}

    bool ok() const { return m_status == Kcad::eOk; }
    Kcad::ErrorStatus status() const { return m_status; }
    const std::string& failedStep() const { return m_failedStep; }

    // Keeps the first failure; true while nothing failed.
    bool check(Kcad::ErrorStatus status, const char* step)
    {
        if (ok() && status != Kcad::eOk) {
            m_status = status;
            m_failedStep = step;
        }
        return ok();
    }

    // Appends `entity` (taken) to the block record `owner` with `colour`; its id.
    KcDbObjectId append(const KcDbObjectId& owner, KcDbEntity* entity, uint16_t colour, const char* step)
    {
        std::unique_ptr<KcDbEntity> taken(entity);
        if (!ok())
            return KcDbObjectId::kNull;
        KcDbObjectPointer<KcDbBlockTableRecord> record(owner, KcDb::kForWrite);
        if (!check(record.m_openStatus, step))
            return KcDbObjectId::kNull;
        taken->setColorIndex(colour);
        KcDbObjectId id;
        if (!check(record.m_pObject->appendAcDbEntity(id, taken.get()), step))
            return KcDbObjectId::kNull;
        taken.release()->close();
        return id;
    }

    // Adds `record` (taken) to the symbol table of its kind; its id.
    template <class Table, class Record>
    KcDbObjectId addRecord(Record* record, const char* step)
    {
        std::unique_ptr<Record> taken(record);
        if (!ok())
            return KcDbObjectId::kNull;
        KcDbSymbolTablePointer<Table> table(m_database, KcDb::kForWrite);
        if (!check(table.m_openStatus, step))
            return KcDbObjectId::kNull;
        KcDbObjectId id;
        if (!check(table.m_pObject->add(id, taken.get()), step))
            return KcDbObjectId::kNull;
        taken.release()->close();
        return id;
    }

    KcDbDatabase* database() const { return m_database; }

private:
    KcDbDatabase* m_database;
    Kcad::ErrorStatus m_status = Kcad::eOk;
    std::string m_failedStep;
};

KcDbLine* line(double x1, double y1, double x2, double y2)
{
    return new KcDbLine(KcGePoint3d(x1, y1, 0), KcGePoint3d(x2, y2, 0));
}

// Whether the sample's SHX font is in the font folder. A drawing read from a
// file has the fonts of its styles loaded by the reader; one built in code
// loads them itself.
bool loadShxFont()
{
    KyShxFilesManage& fonts = Ky::ShxFilesManager();
    fonts.LoadShxFile(kFontFile, false, true, nullptr, nullptr);
    bool replaced = true;
    fonts.GetIdForShxFileName(kFontFile, &replaced, false, false);
    return !replaced;
}

// The engine's default TrueType font when it loaded; null otherwise.
KyTTF::KyTrueTypeFont* defaultTrueTypeFont()
{
    KyTTF::KyTrueTypeFontManager* fonts = KernelData::get().trueTypeFontManager;
    KyTTF::KyTrueTypeFont* font = fonts ? fonts->getDefTrueTypeFont() : nullptr;
    return font && !font->isInvalid() ? font : nullptr;
}

// The texts' style: the SHX font when it is there, else the engine's default
// TrueType font when that loaded (named by its file's stem, the name the
// engine keeps it under), else the SHX font all the same, which the engine
// then replaces with its default SHX font.
KcDbObjectId addTextStyle(Builder& builder)
{
    auto* style = new KcDbTextStyleTableRecord();
    style->setName(kTextStyle);
    if (!loadShxFont() && defaultTrueTypeFont()) {
        const std::filesystem::path file(Ky::getDefaultTrueTypeFontFile().c_str());
        style->setFileName(file.filename().string().c_str());
        builder.check(style->setFont(file.stem().string().c_str(), false, false, 0, 0), "text style");
    } else {
        style->setFileName(kFontFile);
    }
    return builder.addRecord<KcDbTextStyleTable>(style, "text style");
}

// A layer drawn yellow with a linetype of 8-unit dashes and 4-unit gaps.
KcDbObjectId addDashedLayer(Builder& builder)
{
    KcDbLinetypeTableRecord* dashes = KyDraw::LoadLinetype(kDashedLinetype, "8,-4", 1.0);
    if (!dashes) {
        builder.check(Kcad::eInvalidInput, "dashed linetype");
        return KcDbObjectId::kNull;
    }
    const KcDbObjectId linetype = builder.addRecord<KcDbLinetypeTable>(dashes, "dashed linetype");
    auto* layer = new KcDbLayerTableRecord();
    layer->setName(kDashedLayer);
    KcCmColor yellow;
    yellow.setColorIndex(kYellow);
    layer->setColor(yellow);
    layer->setLinetypeObjectId(linetype);
    return builder.addRecord<KcDbLayerTable>(layer, "dashed layer");
}

// A block of a small square with a circle and a cross, based at its centre,
// with one visible attribute "ID" below the square.
KcDbObjectId addMarkerBlock(Builder& builder, const KcDbObjectId& textStyle)
{
    auto* record = new KcDbBlockTableRecord();
    record->setName(kBlock);
    record->setOrigin(KcGePoint3d::kOrigin);
    const KcDbObjectId block = builder.addRecord<KcDbBlockTable>(record, "marker block");
    auto* square = new KcDbPolyline();
    for (const KcGePoint2d& corner : {KcGePoint2d(-12, -12), KcGePoint2d(12, -12), KcGePoint2d(12, 12),
                                      KcGePoint2d(-12, 12)})
        square->addVertexAt(corner);
    square->setClosed(true);
    builder.append(block, square, kWhite, "marker square");
    builder.append(block, new KcDbCircle(KcGePoint3d::kOrigin, KcGeVector3d::kZAxis, 8), kMagenta, "marker circle");
    builder.append(block, line(-12, 0, 12, 0), kWhite, "marker cross");
    builder.append(block, line(0, -12, 0, 12), kWhite, "marker cross");
    auto* field = new KcDbAttributeDefinition();
    field->setPosition(KcGePoint3d(-12, -22, 0));
    field->setAlignmentPoint(KcGePoint3d(-12, -22, 0));
    field->setHeight(6);
    field->setTextString("?");
    field->setTag("ID");
    field->setPrompt("Marker");
    field->setInvisible(false);
    field->setTextStyle(textStyle);
    builder.append(block, field, kOrange, "marker attribute");
    return block;
}

// Inserts the marker with its attribute made from the block's definition and
// given the value `id`.
void insertMarker(Builder& builder, const KcDbObjectId& block, const KcGePoint3d& position, double scale,
                  double rotation, const char* id)
{
    auto* reference = new KcDbBlockReference(position, block);
    reference->setScaleFactors(KcGeScale3d(scale, scale, scale));
    reference->setRotation(rotation);
    const KcDbObjectId inserted =
        builder.append(builder.database()->modelSpace(), reference, kWhite, "marker reference");
    if (!builder.ok())
        return;
    KcDbObjectPointer<KcDbBlockReference> opened(inserted, KcDb::kForWrite);
    if (!builder.check(opened.m_openStatus, "marker reference") ||
        !builder.check(opened.m_pObject->createAttribute(), "marker attribute value"))
        return;
    std::unique_ptr<KcDbObjectIterator> attributes(opened.m_pObject->attributeIterator());
    for (attributes->start(); !attributes->done(); attributes->step()) {
        KcDbObjectPointer<KcDbAttribute> attribute(attributes->objectId(), KcDb::kForWrite);
        if (!builder.check(attribute.m_openStatus, "marker attribute value"))
            return;
        attribute.m_pObject->setTextString(id);
    }
}

void addGeometry(Builder& builder)
{
    const KcDbObjectId space = builder.database()->modelSpace();
    // The frame, and the red line below the texts.
    builder.append(space, line(0, 0, kWidth, 0), kGrey, "frame");
    builder.append(space, line(kWidth, 0, kWidth, kHeight), kGrey, "frame");
    builder.append(space, line(kWidth, kHeight, 0, kHeight), kGrey, "frame");
    builder.append(space, line(0, kHeight, 0, 0), kGrey, "frame");
    builder.append(space, line(kRedStartX, kRedY, kRedEndX, kRedY), kRed, "red line");

    // Circles, arcs and an ellipse in the top row.
    builder.append(space, new KcDbCircle(KcGePoint3d(60, 195, 0), KcGeVector3d::kZAxis, 35), kWhite, "circle");
    builder.append(space, new KcDbCircle(KcGePoint3d(60, 195, 0), KcGeVector3d::kZAxis, 18), kCyan, "circle");
    builder.append(space, new KcDbArc(KcGePoint3d(150, 180, 0), 35, 0, kPi), kMagenta, "arc");
    builder.append(space, new KcDbArc(KcGePoint3d(150, 180, 0), 20, kPi, 2 * kPi), kYellow, "arc");
    builder.append(space,
                   new KcDbEllipse(KcGePoint3d(245, 195, 0), KcGeVector3d::kZAxis, KcGeVector3d(45, 15, 0), 0.5, 0,
                                   2 * kPi),
                   kBlue, "ellipse");

    // A closed polyline with a half-circle bulge and widths that taper.
    auto* outline = new KcDbPolyline();
    outline->addVertexAt(KcGePoint2d(295, 165), 0.0, 0.0, 5.0);
    outline->addVertexAt(KcGePoint2d(365, 165), 1.0, 5.0, 5.0);
    outline->addVertexAt(KcGePoint2d(365, 215), -0.4, 5.0, 1.0);
    outline->addVertexAt(KcGePoint2d(295, 215), 0.0, 1.0, 0.0);
    outline->setClosed(true);
    builder.append(space, outline, kCyan, "polyline");
}

void addDashedLines(Builder& builder, const KcDbObjectId& layer)
{
    const KcDbObjectId space = builder.database()->modelSpace();
    for (double y : {70.0, 140.0}) {
        KcDbLine* dashed = line(10, y, kWidth - 10, y);
        dashed->setLayer(layer);
        builder.append(space, dashed, kByLayer, "dashed line");
    }
}

void addTexts(Builder& builder, const KcDbObjectId& textStyle)
{
    const KcDbObjectId space = builder.database()->modelSpace();
    builder.append(space, new KcDbText(KcGePoint3d(kLatinX, kTextY, 0), kLatinText, textStyle, kTextHeight, 0),
                   kGreen, "Latin text");
    builder.append(space, new KcDbText(KcGePoint3d(kCjkX, kTextY, 0), kCjkText, textStyle, kTextHeight, 0), kGreen,
                   "CJK text");
}
} // namespace

Kcad::ErrorStatus build(KcDbDatabase* database, std::string& failedStep)
{
    if (!database) {
        failedStep = "drawing";
        return Kcad::eInvalidInput;
    }
    Builder builder(database);
    const KcDbObjectId textStyle = addTextStyle(builder);
    const KcDbObjectId dashedLayer = addDashedLayer(builder);
    const KcDbObjectId marker = addMarkerBlock(builder, textStyle);
    addGeometry(builder);
    addDashedLines(builder, dashedLayer);
    addTexts(builder, textStyle);
    insertMarker(builder, marker, KcGePoint3d(70, 105, 0), 1.0, 0.0, "A-1");
    insertMarker(builder, marker, KcGePoint3d(200, 105, 0), 1.4, kPi / 6, "B-2");
    insertMarker(builder, marker, KcGePoint3d(330, 105, 0), 0.7, -kPi / 4, "C-3");
    failedStep = builder.failedStep();
    return builder.status();
}
} // namespace KyHostSample
