// Reads mutated copies of a saved kyweb drawing (bytes changed, files cut
// short, counts and lengths rewritten), plain and snappy-compressed, into
// fresh databases. Run in the sanitizer build: any memory fault, undefined
// behaviour or hang fails it, and every read must end in a status.
//
// Usage: fuzz_kyweb <first mutation> <mutations>. Mutation i is the same in
// every run: its generator is seeded with i.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "KcDbBlockReference.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbCustomEntity.h"
#include "KcDbCustomEntityDwgFiler.h"
#include "KcDbDatabase.h"
#include "KcDbDictionary.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimension.h"
#include "KcDbHatch.h"
#include "KcDbLayerTable.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLayout.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbMline.h"
#include "KcDbMlineImp.h"
#include "KcDbMlineStyle.h"
#include "KcDbObjectPointer.h"
#include "KcDbOle2Frame.h"
#include "KcDbProxyEntity.h"
#include "KcDbProxyEntityImp.h"
#include "KcDbRasterImage.h"
#include "KcDbRasterImageDef.h"
#include "KcDbSpatialFilter.h"
#include "KcDbSpline.h"
#include "KcDbWipeout.h"
#include "KcDbTextStyleTable.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcDbViewport.h"
#include "KcDbXrecord.h"
#include "KyDrawEventManager.h"
#include "KyFileOpt.h"
#include "KyInIData.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "KySystemEventManager.h"
#include "KrxDbgUtils.h"
#include "KyFuzzMutations.h"
#include "KyHatchTestSupport.h"
#include "KyTestSupport.h"
#include "editor/KyArxInit.h"
#include "fileformat/KyFileZip.h"

namespace
{
// A value that counts and lengths are likely to trip over.
uint32_t awkwardValue(Generator& random)
{
    const uint32_t values[] = {0, 1, 2, 3, 0x7F, 0xFF, 0x7FFF, 0x8000, 0xFFFF, 0x10000, 0x7FFFFFFF, 0x80000000u,
                               0xFFFFFFFFu, 255, 256, 65535, 48, 16};
    return random.next() % 2 ? values[random.below(sizeof(values) / sizeof(values[0]))] : random.next32();
}

// A field of the seed that holds a count or a length, and its width.
struct Field
{
    size_t at;
    int width;
};

void putValue(std::string& bytes, const Field& field, uint32_t value)
{
    for (int i = 0; i < field.width && field.at + i < bytes.size(); ++i)
        bytes[field.at + i] = char(value >> (8 * i) & 0xFF);
}

uint32_t getValue(const std::string& bytes, size_t at, int width)
{
    uint32_t value = 0;
    for (int i = 0; i < width && at + i < bytes.size(); ++i)
        value |= uint32_t(uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

// The counts and lengths of a plain body found by their landmarks: the head's
// extra size and list count, the trailer's entry count, each index length,
// the name length after each table record tag, the entity count of each
// block, and the node count of each resbuf chain.
std::vector<Field> countFields(const std::string& body)
{
    std::vector<Field> fields{{72, 4}, {96, 2}, {body.size() - 16, 4}};
    const uint32_t entries = getValue(body, body.size() - 16, 4);
    const size_t index = body.size() - 48 - size_t(entries) * 16;
    for (uint32_t i = 0; i < entries; ++i)
        fields.push_back({index + 16 * i, 4});
    auto each = [&body, index](const std::string& landmark, size_t offset, int width, std::vector<Field>& out) {
        for (size_t at = body.find(landmark); at != std::string::npos && at < index;
             at = body.find(landmark, at + 1))
            out.push_back({at + offset, width});
    };
    each(std::string("TablRec\0", 8), 12, 2, fields);
    each(std::string("SymTabl\0", 8), 8, 2, fields);
    each(std::string("Diction\0", 8), 8, 2, fields);
    each(std::string("BlkRecs\0\0", 9), 17, 4, fields);
    each(std::string("\xE9", 1), 1, 4, fields);
    return fields;
}

std::string mutate(const std::string& seed, const std::vector<Field>& fields, Generator& random)
{
    std::string bytes = seed;
    for (uint32_t rounds = 1 + random.below(3); rounds > 0; --rounds) {
        if (bytes.empty())
            break;
        switch (random.below(4)) {
        case 0:
            flipBits(bytes, random);
            break;
        case 1:
            cutShort(bytes, random);
            break;
        case 2: {
            const Field field{random.below(uint32_t(bytes.size())), random.next() % 2 ? 2 : 4};
            putValue(bytes, field, awkwardValue(random));
            break;
        }
        default:
            putValue(bytes, fields[random.below(uint32_t(fields.size()))], awkwardValue(random));
            break;
        }
    }
    return bytes;
}

KcDbObjectId addLine(KcDbDatabase& database, double x, const KcDbObjectId& layer)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
    auto* line = new KcDbLine(KcGePoint3d(x, 0, 0), KcGePoint3d(x, 1, 2));
    line->setLayer(layer);
    KcDbObjectId id;
    space.m_pObject->appendAcDbEntity(id, line);
    resbuf* xdata = Ky::kcutBuildList(1001, "KYFUZZ", 1000, "extended", 1070, 7, 0);
    line->setXData(xdata);
    Ky::kcutRelRb(xdata);
    line->close();
    return id;
}

// An MText with laid-out runs, underlined and overlined, so that mutations
// reach the reader of the runs.
void addMText(KcDbDatabase& database, const KcDbObjectId& style)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
    auto* mtext = new KcDbMText();
    mtext->setContents("{\\Lunder}{\\Oover}");
    mtext->setTextStyle(style);
    KcDbObjectId id;
    space.m_pObject->appendAcDbEntity(id, mtext);
    char under[] = "under";
    char over[] = "over";
    char font[] = "romans.shx";
    for (int k = 0; k < 3; ++k) {
        KcGePoint3d band[4] = {KcGePoint3d(k, -0.2, 0), KcGePoint3d(k + 1, -0.2, 0), KcGePoint3d(k, 1.2, 0),
                               KcGePoint3d(k + 1, 1.2, 0)};
        KcDbMTextFragment fragment;
        fragment.decorationPoints = band;
        fragment.location = KcGePoint3d(k, 0, 0);
        fragment.text = k % 2 ? over : under;
        fragment.textLength = k % 2 ? 4 : 5;
        fragment.fontFile = font;
        fragment.fontFileLength = 10;
        fragment.height = 1.0f;
        fragment.widthFactor = 1.0f;
        fragment.flags = k % 2 ? KcDbMTextFragment::kOverline : KcDbMTextFragment::kUnderline;
        mtext->getKcDbMTextImp()->AddTextFragment(fragment);
    }
    mtext->close();
}

// Content the engine keeps for others: a custom entity with every filed value
// kind, a multiline with its style, segments and proxy, a clipped image with
// an embedded definition, a wipeout, an OLE frame with its document, and
// proxies carrying custom data and plain graphics.
void addForeignContent(KcDbDatabase& database, const KcDbObjectId& reference)
{
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
    KcDbObjectId id;
    auto* custom = new KcDbCustomEntity();
    custom->setTypeName("FuzzType");
    {
        KcDbCustomEntityDwgFiler values(custom->getMap());
        values.SetDouble("d", 1.5);
        values.SetLong("l", 7);
        values.SetPoint("p", KcGePoint3d(1, 2, 3));
        values.SetString("s", "text");
        resbuf* chain = Ky::kcutBuildList(-8000, reference.asOldId(), 0);
        values.SetValue("r", chain);
    }
    space.m_pObject->appendAcDbEntity(id, custom);
    custom->close();

    auto* style = new KcDbMlineStyle();
    style->setName("FuzzStyle");
    int index = 0;
    style->addElement(index, 0.5, KcCmColor(), KcDbObjectId::kNull);
    style->addElement(index, -0.5, KcCmColor(), KcDbObjectId::kNull);
    KcDbObjectId styleId;
    database.addKcDbObject(styleId, style);
    style->close();
    auto* mline = new KcDbMline();
    mline->setStyle(styleId);
    mline->appendSeg(KcGePoint3d(0, 0, 0));
    mline->appendSeg(KcGePoint3d(5, 0, 0));
    KcMLSegment segment;
    segment.lineParams = {0.0, 1.0};
    segment.fillParams = {0.5};
    mline->setParametersAt(0, {segment, segment});
    space.m_pObject->appendAcDbEntity(id, mline);
    const KcDbObjectId mlineProxy = mline->getKcDbMlineImp()->CreateProxyEntity();
    mline->close();
    {
        KcDbObjectPointer<KcDbProxyEntity> proxy(mlineProxy, KcDb::kForWrite);
        if (proxy.m_openStatus == Kcad::eOk) {
            auto* piece = new KcDbLine(KcGePoint3d(0, 0.5, 0), KcGePoint3d(5, 0.5, 0));
            if (proxy.m_pObject->getProxyEntityImp()->AddEnt(piece) == Kcad::eOk)
                piece->close();
            else
                delete piece;
        }
    }

    const KcDbObjectId definition = KrxDbgUtils::addImageDefine(KyStringA("fuzz.png"), "fuzz", &database);
    {
        KcDbObjectPointer<KcDbRasterImageDef> opened(definition, KcDb::kForWrite);
        if (opened.m_openStatus == Kcad::eOk)
            opened.m_pObject->setBase64String(KyStringA("data:image/png;base64,iVBORw0KGgo="));
    }
    auto* image = new KcDbRasterImage();
    image->setOrientation(KcGePoint3d(0, 0, 0), KcGeVector3d(4, 0, 0), KcGeVector3d(0, 3, 0));
    image->setImageDefId(definition);
    KcArray<KcGePoint2d> clip;
    clip.append(KcGePoint2d(0, 0));
    clip.append(KcGePoint2d(2, 0));
    clip.append(KcGePoint2d(2, 2));
    image->setClipBoundary(1, clip);
    KcArray<KcGePoint3d> polygon;
    polygon.append(KcGePoint3d(0, 0, 0));
    polygon.append(KcGePoint3d(2, 0, 0));
    polygon.append(KcGePoint3d(2, 2, 0));
    image->setVertices(polygon);
    space.m_pObject->appendAcDbEntity(id, image);
    image->close();
    auto* wipeout = new KcDbWipeout();
    wipeout->setVertices(polygon);
    space.m_pObject->appendAcDbEntity(id, wipeout);
    wipeout->close();
    auto* frame = new KcDbOle2Frame();
    const uint8_t document[6] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1};
    frame->setCompoundDocument(document, 6);
    space.m_pObject->appendAcDbEntity(id, frame);
    frame->close();

    for (const bool customData : {true, false}) {
        auto* proxy = new KcDbProxyEntity();
        space.m_pObject->appendAcDbEntity(id, proxy);
        auto* piece = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(1, 1, 0));
        if (proxy->getProxyEntityImp()->AddEnt(piece) == Kcad::eOk)
            piece->close();
        else
            delete piece;
        if (customData) {
            std::list<KcDbObjectId> pieces;
            proxy->getProxyEntityImp()->GetEnttityIds(pieces);
            proxy->getProxyEntityImp()->SetKyCustomEntityData({KcDbHandle(uint64_t(0x2A))}, pieces, {1, 2, 3});
            proxy->getProxyEntityImp()->SetProxyClass("FuzzClass", -2);
        } else {
            proxy->getProxyEntityImp()->setOdOriginalClassName("AcDbFuzz");
        }
        proxy->close();
    }
}

// Adds `record` under `name` to the database's table `Table` and closes it;
// its id.
template <class Table, class Record>
KcDbObjectId addNamedRecord(KcDbDatabase& database, const char* name, Record* record)
{
    KcDbSymbolTablePointer<Table> table(&database, KcDb::kForWrite);
    record->setName(name);
    KcDbObjectId id;
    table.m_pObject->add(id, record);
    record->close();
    return id;
}

// A dimension style, a dimension block of one line, and a rotated and a
// radial dimension of that style showing the block, each with overrides of
// every kind of value item.
void addDimensions(KcDbDatabase& database)
{
    const KcDbObjectId style =
        addNamedRecord<KcDbDimStyleTable>(database, "FuzzDims", new KcDbDimStyleTableRecord());
    KcDbObjectId block;
    {
        KcDbSymbolTablePointer<KcDbBlockTable> table(&database, KcDb::kForWrite);
        auto* record = new KcDbBlockTableRecord();
        record->setName("*D1");
        table.m_pObject->add(block, record);
        KcDbObjectId id;
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0));
        record->appendAcDbEntity(id, line);
        line->close();
        record->close();
    }
    auto* rotated = new KcDbRotatedDimension(0.5, KcGePoint3d(0, 0, 0), KcGePoint3d(10, 0, 0),
                                             KcGePoint3d(5, 5, 0), "<> mm", style);
    auto* radial = new KcDbRadialDimension(KcGePoint3d(20, 0, 0), KcGePoint3d(25, 0, 0), 2.0, "R<>", style);
    KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
    for (KcDbDimension* dimension : {static_cast<KcDbDimension*>(rotated), static_cast<KcDbDimension*>(radial)}) {
        dimension->setDimBlockId(block);
        KcDbObjectId id;
        space.m_pObject->appendAcDbEntity(id, dimension);
        dimension->setDimasz(2.5);
        dimension->setDimtad(3);
        dimension->setDimtxsty(database.textstyle());
        dimension->setDimpost("<>m");
        dimension->close();
    }
}

// A paper layout with plot settings of its own and one viewport onto the
// model, and a clipped reference of a small block in the model space.
void addPaperLayoutAndClippedReference(KcDbDatabase& database)
{
    KcDbObjectId paper;
    KcDbObjectId block;
    {
        KcDbSymbolTablePointer<KcDbBlockTable> table(&database, KcDb::kForWrite);
        auto* space = new KcDbBlockTableRecord();
        space->setName("*Paper_Space");
        table.m_pObject->add(paper, space);
        auto* viewport = new KcDbViewport();
        viewport->setCenterPoint(KcGePoint3d(100, 80, 0));
        viewport->setWidth(150);
        viewport->setHeight(100);
        viewport->setViewHeight(20);
        viewport->setViewCenter(KcGePoint2d(3, 1));
        viewport->setTwistAngle(0.25);
        viewport->setPlotStyleSheet("fuzz.ctb");
        viewport->setOn();
        KcDbObjectId viewportId;
        space->appendAcDbEntity(viewportId, viewport);
        viewport->close();
        space->close();
        auto* record = new KcDbBlockTableRecord();
        record->setName("FuzzBlock");
        table.m_pObject->add(block, record);
        auto* line = new KcDbLine(KcGePoint3d(0, 0, 0), KcGePoint3d(4, 2, 0));
        KcDbObjectId lineId;
        record->appendAcDbEntity(lineId, line);
        line->close();
        record->close();
    }
    auto* layout = new KcDbLayout();
    layout->setLayoutName("Sheet");
    layout->setPlotPaperSize(420, 297);
    layout->setPlotPaperMargins(5, 6, 7, 8);
    layout->setPlotRotation(KcDbPlotSettings::k90degrees);
    layout->setPlotCfgName("fuzz.pc3");
    layout->setCustomPrintScale(1, 50);
    layout->setUseStandardScale(false);
    layout->setLIMMAX(KcGePoint2d(420, 297));
    layout->setTabOrder(1);
    if (layout->addToLayoutDict(&database, paper) == Kcad::eOk)
        layout->close();
    else
        delete layout;

    KcDbObjectPointer<KcDbBlockTableRecord> model(database.modelSpace(), KcDb::kForWrite);
    auto* reference = new KcDbBlockReference(KcGePoint3d(10, 10, 0), block);
    KcDbObjectId referenceId;
    model.m_pObject->appendAcDbEntity(referenceId, reference);
    const KcDbObjectId filterId = reference->createSpatialFilter();
    reference->close();
    KcDbObjectPointer<KcDbSpatialFilter> filter(filterId, KcDb::kForWrite);
    if (filter.m_openStatus == Kcad::eOk) {
        KcArray<KcGePoint2d> boundary;
        for (const KcGePoint2d& point : {KcGePoint2d(0, 0), KcGePoint2d(3, 0), KcGePoint2d(3, 2), KcGePoint2d(0, 2)})
            boundary.append(point);
        filter.m_pObject->setBoundary(boundary);
        filter.m_pObject->setFilterInverted(true);
        filter.m_pObject->setFrontClipEnabled(true);
        filter.m_pObject->setFrontClipDist(4.0);
    }
}

// A drawing with something in every section: a layer, a text style, lines
// with extended data, an MText with its runs, dimensions with overrides, a
// hatch with loops of both forms, all four edge types, pattern lines and
// gradient colours, a fitted and an unfitted rational spline, an xrecord
// that refers to a line, a paper layout with a viewport, a clipped block
// reference and the foreign content above.
std::string seedBody(const std::string& path)
{
    KcDbDatabase database;
    const KcDbObjectId layer = addNamedRecord<KcDbLayerTable>(database, "Fuzz", new KcDbLayerTableRecord());
    auto* style = new KcDbTextStyleTableRecord();
    style->setFileName("romans");
    const KcDbObjectId styleId = addNamedRecord<KcDbTextStyleTable>(database, "FuzzStyle", style);
    KcDbObjectId first;
    for (int i = 0; i < 6; ++i) {
        const KcDbObjectId id = addLine(database, i, layer);
        if (i == 0)
            first = id;
    }
    addMText(database, styleId);
    addPaperLayoutAndClippedReference(database);
    addDimensions(database);
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
        KcDbHatch* hatch = newHatchWithEveryKindOfData();
        KcDbObjectId id;
        space.m_pObject->appendAcDbEntity(id, hatch);
        hatch->close();
    }
    {
        KcDbObjectPointer<KcDbBlockTableRecord> space(database.modelSpace(), KcDb::kForWrite);
        KcArray<KcGePoint3d> points;
        for (const KcGePoint3d& p : {KcGePoint3d(0, 0, 0), KcGePoint3d(4, 6, 0), KcGePoint3d(9, 1, 0),
                                     KcGePoint3d(14, 7, 0)})
            points.append(p);
        auto* fitted = new KcDbSpline();
        fitted->setFitData(points, 3, 1e-7, KcGeVector3d(1, 0, 0), KcGeVector3d(0, 1, 0), false, true);
        KcArray<double> knots;
        for (double k : {0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 1.0, 1.0})
            knots.append(k);
        KcArray<double> weights;
        for (double w : {1.0, 0.5, 2.0, 1.0})
            weights.append(w);
        auto* unfitted = new KcDbSpline();
        unfitted->setNurbsData(3, true, false, false, points, knots, weights, 1e-10, 1e-10);
        for (KcDbSpline* spline : {fitted, unfitted}) {
            KcDbObjectId id;
            space.m_pObject->appendAcDbEntity(id, spline);
            spline->close();
        }
    }
    {
        KcDbDictionary* named = nullptr;
        database.getNamedObjectsDictionary(named, KcDb::kForWrite);
        resbuf* chain = Ky::kcutBuildList(1, "refers", 0);
        chain->next = Ky::kcutNewRb(330);
        Ky::kcdbGetAdsName(chain->next->value.name, first);
        auto* xrecord = new KcDbXrecord();
        xrecord->SetInnerData(chain);
        KcDbObjectId id;
        named->setAt("FUZZ", xrecord, id);
        xrecord->close();
        named->close();
    }
    addForeignContent(database, first);
    if (KyFileOpt::saveAs(&database, path.c_str(), nullptr, 0, false, 0, nullptr) != Kcad::eOk)
        return std::string();
    return fileContents(path);
}

// Where the coded body starts in a file the fuzz run compresses (no lists
// but the empty parameter entry): head, list, extents, preview.
constexpr size_t kCodedBodyOffset = 96 + 2 + 4 + 8 + 1 + 80 + 3;
// One byte past what a kyweb position reaches.
constexpr uint64_t kBeyondPositions = uint64_t(0x7FFFFFFF) + 1;

struct HostileFile
{
    std::string name;
    std::string bytes;
    // The status its read must end in; 0: any status, as for every mutation.
    Kcad::ErrorStatus status;
};

// The body compressed as the fuzz run compresses it; empty when that fails.
std::string compressed(ScratchFolder& scratch, const std::string& body, bool snappy)
{
    KyInIData::Instance()->fileNewZip = snappy;
    scratch.write("hostile.body", body);
    const std::string path = scratch.file("hostile.kyweb");
    const Kcad::ErrorStatus packed =
        KyFileZip().encode(scratch.file("hostile.body").c_str(), path.c_str(), nullptr, 1, 6, 2,
                           KyFileOpt::GetVersionString(), nullptr, nullptr, 0, 0, {}, {}, {}, "", {});
    return packed == Kcad::eOk ? fileContents(path) : std::string();
}

// Files whose sizes, lengths and counts point beyond what the file holds or
// beyond the 2 GiB its 32-bit positions reach. A body stated too long must be
// refused with 3287.
std::vector<HostileFile> hostileFiles(ScratchFolder& scratch, const std::string& body)
{
    std::vector<HostileFile> files;
    const std::vector<Field> fields = countFields(body);
    std::string extra = body;
    putValue(extra, fields[0], 0x7FFFFFFF);
    files.push_back({"a head's extra block of 2 GiB", extra, Kcad::eOk});
    std::string trailer = body;
    putValue(trailer, fields[2], 0x08000000);
    files.push_back({"an index that starts 2 GiB before the end", trailer, Kcad::eOk});
    std::string lengths = body;
    for (size_t i = 3; i < fields.size(); ++i)
        if (fields[i].width == 4)
            putValue(lengths, fields[i], 0x7FFFFFFF);
    files.push_back({"every index length and block count at 2 GiB", lengths, Kcad::eOk});

    std::string lzma = compressed(scratch, body, false);
    if (lzma.size() > kCodedBodyOffset + 13 && uint8_t(lzma[kCodedBodyOffset]) == 0x5D) {
        for (int i = 0; i < 8; ++i)
            lzma[kCodedBodyOffset + 5 + i] = char(kBeyondPositions >> (8 * i) & 0xFF);
        files.push_back({"an LZMA body stating 2 GiB and one byte", lzma, Kcad::eKyWebBodyTooLarge});
    }
    std::string snappy = compressed(scratch, body, true);
    size_t prefix = 0;
    while (kCodedBodyOffset + prefix < snappy.size() && (uint8_t(snappy[kCodedBodyOffset + prefix]) & 0x80))
        ++prefix;
    if (kCodedBodyOffset + prefix < snappy.size()) {
        // The varint of 2^31 in place of the body's own length prefix.
        snappy.replace(kCodedBodyOffset, prefix + 1, std::string("\x80\x80\x80\x80\x08", 5));
        files.push_back({"a snappy body claiming 2 GiB and one byte", snappy, Kcad::eKyWebBodyTooLarge});
    }
    return files;
}
} // namespace

int main(int argc, char** argv)
{
    const uint32_t first = argc > 1 ? uint32_t(std::strtoul(argv[1], nullptr, 10)) : 0;
    const uint32_t count = argc > 2 ? uint32_t(std::strtoul(argv[2], nullptr, 10)) : 5000;
    Ky::InitArx();
    ScratchFolder scratch;
    const std::string body = seedBody(scratch.file("seed.kyweb"));
    if (body.empty()) {
        std::fprintf(stderr, "the seed drawing cannot be saved\n");
        return 1;
    }
    const std::vector<Field> fields = countFields(body);
    // The hostile files come first, in every part of the run.
    for (const HostileFile& hostile : hostileFiles(scratch, body)) {
        scratch.write("hostile.kyweb", hostile.bytes);
        KcDbDatabase database;
        const Kcad::ErrorStatus status = KyFileOpt::readFile(scratch.file("hostile.kyweb").c_str(), &database);
        if (hostile.status != Kcad::eOk && status != hostile.status) {
            std::fprintf(stderr, "%s: read with status %d\n", hostile.name.c_str(), int(status));
            return 1;
        }
    }
    KyInIData::Instance()->fileNewZip = true;

    uint32_t read = 0;
    uint32_t refused = 0;
    for (uint32_t i = first; i < first + count; ++i) {
        Generator random(0x4B590000u + i);
        const std::string path = scratch.file("mutant.kyweb");
        scratch.write("mutant.body", mutate(body, fields, random));
        // One copy in four reaches the reader through the snappy decoder.
        if (random.below(4) == 0) {
            const Kcad::ErrorStatus packed =
                KyFileZip().encode(scratch.file("mutant.body").c_str(), path.c_str(), nullptr, 1, 6, 2,
                                   KyFileOpt::GetVersionString(), nullptr, nullptr, 0, 0, {}, {}, {}, "", {});
            if (packed != Kcad::eOk)
                continue;
        } else {
            scratch.write("mutant.kyweb", fileContents(scratch.file("mutant.body")));
        }
        KcDbDatabase database;
        const Kcad::ErrorStatus status = KyFileOpt::readFile(path.c_str(), &database);
        if (status == Kcad::eOk)
            ++read;
        else
            ++refused;
    }
    std::printf("%u mutations from %u: %u read, %u refused with a status\n", count, first, read, refused);
    Ky::UnInitArx();
    KySystemEventManager::destroyInstance();
    KyDrawEventManager::destroyInstance();
    return 0;
}
