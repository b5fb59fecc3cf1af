// The run of MakeDimensions, the generator of a dimension's block: Do and
// Generate read the effective variables (the style record, then the "DSTYLE"
// overrides of the dimension's "ACAD" extended data, then its own arrowhead
// blocks), classify the dimension, hand it to the linear, angular or radial
// layout, and write the laid-out text position and points back to a dimension
// not yet in a database. The layouts live in MakeDimensionsLinear.cpp,
// MakeDimensionsAngular.cpp and MakeDimensionsRadial.cpp, their shared arc
// routines in MakeDimensionsArcs.cpp, arrowheads in DimArrowheads.cpp and the
// entity writers in DimBlockWriters.cpp.
//
// The target block is opened for write once and closed when the run ends, its
// origin set to 0,0,0. A dimension holding a point or value that is not
// finite gets no layout (eInvalidInput), nor do ordinate, arc-length and
// jogged-radius ones.
#include "MakeDimensions.h"

#include <cctype>
#include <cmath>
#include <memory>
#include <strings.h>

#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbDimStyleTable.h"
#include "KcDbDimension.h"
#include "KcDbObjectPointer.h"
#include "KrxDbgUtils.h"
#include "KyArxScopeGuards.h"
#include "KyMathConstants.h"
#include "KyResbufList.h"
#include "KyResbufUtils.h"
#include "resbuf.h"

namespace
{
// The value-type tags stored in DimVarEntry::valueType; makeDimReadStyle and makeDimApplyOverrides
// compare them to choose between realValue and intValue, and string rows are handled case by case.
constexpr int16_t kMakeDimReal = 5001;
constexpr int16_t kMakeDimInt = 5003;
constexpr int16_t kMakeDimString = 5005;

// One row of the effective-variable table. `code` is the key for reading the style record and for
// matching a "DSTYLE" override pair, and it is also the key of the generator's varsByCode map.
struct MakeDimVarRow
{
    const char* name;
    int16_t code;
    int16_t type;
};

// The effective-variable table, in its index order (DimVarIndex).
const MakeDimVarRow kMakeDimVarRows[kDimVarCount] = {
    {"DIMADEC", 179, kMakeDimInt},   {"DIMALT", 170, kMakeDimInt},     {"DIMALTD", 171, kMakeDimInt},
    {"DIMALTF", 143, kMakeDimReal},  {"DIMALTTD", 274, kMakeDimInt},   {"DIMALTTZ", 286, kMakeDimInt},
    {"DIMALTU", 273, kMakeDimInt},   {"DIMALTZ", 285, kMakeDimInt},    {"DIMAPOST", 4, kMakeDimString},
    {"DIMASO", 61, kMakeDimInt},     {"DIMASZ", 41, kMakeDimReal},     {"DIMAUNIT", 275, kMakeDimInt},
    {"DIMBLK", 5, kMakeDimString},   {"DIMBLK1", 6, kMakeDimString},   {"DIMBLK2", 7, kMakeDimString},
    {"DIMCEN", 141, kMakeDimReal},   {"DIMCLRD", 176, kMakeDimInt},    {"DIMCLRE", 177, kMakeDimInt},
    {"DIMCLRT", 178, kMakeDimInt},   {"DIMDEC", 271, kMakeDimInt},     {"DIMDLE", 46, kMakeDimReal},
    {"DIMDLI", 43, kMakeDimReal},    {"DIMEXE", 44, kMakeDimReal},     {"DIMEXO", 42, kMakeDimReal},
    {"DIMFIT", 287, kMakeDimInt},    {"DIMGAP", 147, kMakeDimReal},    {"DIMJUST", 280, kMakeDimInt},
    {"DIMLDRBLK", 341, kMakeDimString}, {"DIMLFAC", 144, kMakeDimReal}, {"DIMLIM", 72, kMakeDimInt},
    {"DIMPOST", 3, kMakeDimString},  {"DIMRND", 45, kMakeDimReal},     {"DIMSAH", 173, kMakeDimInt},
    {"DIMSCALE", 40, kMakeDimReal},  {"DIMSD1", 281, kMakeDimInt},     {"DIMSD2", 282, kMakeDimInt},
    {"DIMSE1", 75, kMakeDimInt},     {"DIMSE2", 76, kMakeDimInt},      {"DIMSHO", 89, kMakeDimInt},
    {"DIMSOXD", 175, kMakeDimInt},   {"DIMSTYLE", 2, kMakeDimString},  {"DIMTAD", 77, kMakeDimInt},
    {"DIMTDEC", 272, kMakeDimInt},   {"DIMTFAC", 146, kMakeDimReal},   {"DIMTIH", 73, kMakeDimInt},
    {"DIMTIX", 174, kMakeDimInt},    {"DIMTM", 48, kMakeDimReal},      {"DIMTOFL", 172, kMakeDimInt},
    {"DIMTOH", 74, kMakeDimInt},     {"DIMTOL", 71, kMakeDimInt},      {"DIMTOLJ", 283, kMakeDimInt},
    {"DIMTP", 47, kMakeDimReal},     {"DIMTSZ", 142, kMakeDimReal},    {"DIMTVP", 145, kMakeDimReal},
    {"DIMTXSTY", 340, kMakeDimString}, {"DIMTXT", 140, kMakeDimReal},  {"DIMZIN", 78, kMakeDimInt},
    {"DIMUNIT", 270, kMakeDimInt},   {"DIMUPT", 288, kMakeDimInt},     {"DIMTZIN", 284, kMakeDimInt},
    {"DIMFRAC", 276, kMakeDimInt},   {"DIMLUNIT", 277, kMakeDimInt},   {"DIMATFIT", 289, kMakeDimInt},
    {"DIMTMOVE", 279, kMakeDimInt},  {"DIMAZIN", 79, kMakeDimInt},     {"DIMALTRND", 148, kMakeDimReal},
    {"DIMDSEP", 278, kMakeDimInt},   {"DIMLWD", 371, kMakeDimInt},     {"DIMLWE", 372, kMakeDimInt},
};

// The id codes of the four arrowhead variables in a style record, and the
// override keys that give DIMBLK, DIMBLK1, DIMBLK2 as a block handle.
constexpr int16_t kMakeDimBlkIdCode = 342;
// DIMBLK1 and DIMBLK2 follow DIMBLK's 342, so subtracting 342 and adding 5 maps 342..344 onto the
// rows with codes 5..7.
constexpr int16_t kMakeDimBlk1IdCode = 343;
constexpr int16_t kMakeDimBlk2IdCode = 344;
// DIMLDRBLK and DIMTXSTY use the same numbers as their table rows, 341 and 340, so their override
// keys find those rows directly.
constexpr int16_t kMakeDimLdrblkIdCode = 341;
constexpr int16_t kMakeDimTxstyIdCode = 340;
// An override value with this type is a handle string that is resolved in the handle database.
constexpr int16_t kMakeDimHandleItem = 1005;

// Recomputes the two derived variables from their sources. It must run again after overrides,
// because an override of DIMTMOVE, DIMATFIT, DIMLUNIT or DIMFRAC changes them.
void makeDimDerive(DimVarEntry* vars)
{
    // DIMFIT: DIMTMOVE 1 gives 4 and 2 gives 5; any other DIMTMOVE takes DIMATFIT.
    const int tmove = vars[kDimTmove].intValue;
    vars[kDimFit].intValue = tmove == 1 ? 4 : tmove == 2 ? 5 : vars[kDimAtfit].intValue;
    // DIMUNIT: DIMLUNIT 4 or 5 with DIMFRAC 2 moves up by two (5 becomes 7), DIMLUNIT 6 becomes 8,
    // and every other value is copied. For example, DIMLUNIT 2 gives DIMUNIT 2.
    const int lunit = vars[kDimLunit].intValue;
    int unit = lunit;
    if ((lunit == 4 || lunit == 5) && vars[kDimFrac].intValue == 2)
        unit = lunit + 2;
    else if (lunit == 6)
        unit = 8;
    vars[kDimUnit].intValue = unit;
}

// The name of the symbol table record `id`, "" when it does not open.
KyStringA makeDimRecordName(const KcDbObjectId& id)
{
    return KrxDbgUtils::getSymbolTableRecordName(id, true);
}

// Fills every row from the style record. Each string row has its own case, so the default path
// only reads reals and integers by their DXF code.
void makeDimReadStyle(const KcDbDimStyleTableRecord& style, DimVarEntry* vars)
{
    for (int i = 0; i < kDimVarCount; ++i) {
        DimVarEntry& entry = vars[i];
        switch (i) {
        // These rows keep the defaults from InitDimVars. DIMFIT and DIMUNIT are filled afterwards
        // by makeDimDerive.
        case kDimAso:
        case kDimSho:
        case kDimStyle:
        case kDimFit:
        case kDimUnit:
            continue;
        case kDimPost:
            entry.strValue = style.dimpost();
            continue;
        case kDimApost:
            entry.strValue = style.dimapost();
            continue;
        case kDimBlk:
        case kDimBlk1:
        case kDimBlk2:
        // An arrowhead stored as a block id wins over the style's name string. The name string is
        // read only when the id is null.
        case kDimLdrblk: {
            const int16_t idCode = i == kDimBlk    ? kMakeDimBlkIdCode
                                   : i == kDimBlk1 ? kMakeDimBlk1IdCode
                                   : i == kDimBlk2 ? kMakeDimBlk2IdCode
                                                   : kMakeDimLdrblkIdCode;
            const KcDbObjectId id = style.GetDimVarObjectId(idCode);
            if (id.isNull()) {
                entry.strValue = i == kDimBlk    ? style.getDimblk()
                                 : i == kDimBlk1 ? style.getDimblk1()
                                 : i == kDimBlk2 ? style.getDimblk2()
                                                 : style.getDimldrblk();
            } else {
                entry.strValue = makeDimRecordName(id);
            }
            continue;
        }
        case kDimTxsty:
            // DIMTXSTY keeps both the id and its record name, so later text writers can use the
            // style by id and fall back to the name.
            entry.objectId = style.GetDimVarObjectId(kMakeDimTxstyIdCode);
            entry.strValue = makeDimRecordName(entry.objectId);
            continue;
        default:
            break;
        }
        if (entry.valueType == kMakeDimReal)
            entry.realValue = style.GetDimVarDouble(entry.dxfCode);
        else if (entry.valueType == kMakeDimInt)
            entry.intValue = style.GetDimVarInt(entry.dxfCode);
    }
}

// The 16-bit value of an integer item, sign-extended.
int makeDimItemInt(const resbuf& item)
{
    // A long item keeps only its low 16 bits, sign-extended. For example, 0x1FFFF becomes -1.
    if (Ky::DXFToType(item.type) == KyRb::kLong)
        return int16_t(item.value.longValue & 0xFFFF);
    return item.value.shortValue;
}

bool makeDimItemIsText(const resbuf& item)
{
    // Text only when it is a string-class item that actually carries a string pointer.
    return Ky::DXFToType(item.type) == KyRb::kString && item.value.string;
}

// The name of the block whose handle an override item gives; "" when the
// item is no handle or the handle does not resolve.
KyStringA makeDimHandleBlockName(const resbuf& item, KcDbDatabase* handleDatabase)
{
    // Only a handle item (1005) with a string can name a block. A name value given directly is
    // rejected here.
    if (item.type != kMakeDimHandleItem || !item.value.string)
        return KyStringA();
    KcDbObjectId id;
    if (KrxDbgUtils::handleStrToObjId(handleDatabase, item.value.string, id) != Kcad::eOk || id.isNull())
        return KyStringA();
    return makeDimRecordName(id);
}

// Applies the "DSTYLE" section of the "ACAD" data; false when the
// dimension has none.
bool makeDimApplyOverrides(const resbuf* acad, std::map<int16_t, DimVarEntry*>& varsByCode,
                           KcDbDatabase* handleDatabase)
{
    // The override walk: find the first 1000 string "DSTYLE" (any case), skip to the next 1002
    // item, then read key/value pairs after it. Without a "DSTYLE" string or a following 1002,
    // nothing is applied and the answer is false.
    if (!acad)
        return false;
    const resbuf* item = acad->next;
    for (; item; item = item->next) {
        if (item->type == 1000 && item->value.string && strcasecmp(item->value.string, "DSTYLE") == 0)
            break;
    }
    if (!item)
        return false;
    for (item = item->next; item && item->type != 1002; item = item->next) {
    }
    if (!item)
        return false;
    // Steps two items at a time. A key with no following item ends the walk, so a trailing
    // unpaired key is ignored.
    for (const resbuf* key = item->next; key && key->next; key = key->next->next) {
        const resbuf& value = *key->next;
        // A key that is no integer item (the closing brace) names no variable.
        const int keyClass = Ky::DXFToType(key->type);
        if (keyClass != KyRb::kShort && keyClass != KyRb::kLong)
            continue;
        // Codes 342..344 are remapped to 5..7 so handle-given arrowheads land on the DIMBLK rows.
        // blockByHandle remembers the original form.
        int16_t code = int16_t(makeDimItemInt(*key));
        const bool blockByHandle =
            code == kMakeDimBlkIdCode || code == kMakeDimBlk1IdCode || code == kMakeDimBlk2IdCode;
        if (blockByHandle)
            code = int16_t(code - kMakeDimBlkIdCode + 5);
        const auto found = varsByCode.find(code);
        // Codes with no table row are skipped. Their value item is still consumed by the pair
        // step.
        if (found == varsByCode.end())
            continue;
        DimVarEntry& entry = *found->second;
        const int valueClass = Ky::DXFToType(value.type);
        // DIMBLK, DIMBLK1 and DIMBLK2 change only through the 342..344 handle form. A plain code
        // 5..7 pair is skipped, and a handle that does not resolve leaves the style's name in
        // place.
        if (code == 5 || code == 6 || code == 7) {
            if (!blockByHandle)
                continue;
            const KyStringA name = makeDimHandleBlockName(value, handleDatabase);
            if (!name.empty())
                entry.strValue = name;
        } else if (code == kMakeDimLdrblkIdCode) {
            const KyStringA name = makeDimHandleBlockName(value, handleDatabase);
            if (!name.empty())
                entry.strValue = name;
        } else if (code == kMakeDimTxstyIdCode) {
            // A handle override of DIMTXSTY replaces only the id and leaves the name from the
            // style. A text override replaces the name and nulls the id, so the name is used
            // instead.
            if (value.type == kMakeDimHandleItem) {
                KcDbObjectId id;
                if (value.value.string &&
                    KrxDbgUtils::handleStrToObjId(handleDatabase, value.value.string, id) == Kcad::eOk)
                    entry.objectId = id;
            } else if (makeDimItemIsText(value)) {
                entry.strValue = value.value.string;
                entry.objectId = KcDbObjectId::kNull;
            }
        } else if (entry.valueType == kMakeDimReal) {
            // A real row accepts only a real value. A value of another class leaves the style
            // value in place.
            if (valueClass != KyRb::kReal)
                continue;
            double real = value.value.real;
            // DIMSCALE (40) within 1e-11 of zero becomes 1.0. For example, an override of 0.0
            // gives scale 1. This keeps every DIMSCALE product from collapsing to zero.
            if (code == 40 && std::fabs(real) <= 1e-11)
                real = 1.0;
            entry.realValue = real;
        } else if (entry.valueType == kMakeDimInt) {
            if (valueClass != KyRb::kShort && valueClass != KyRb::kLong)
                continue;
            entry.intValue = makeDimItemInt(value);
        }
        // DIMPOST, DIMAPOST and DIMSTYLE are not overridden.
    }
    // True as soon as a "DSTYLE" section with its 1002 item exists, even if none of its pairs
    // matched.
    return true;
}

// Finite tests used by makeDimDataFinite to reject NaN or infinite coordinates before any layout.
bool makeDimFinite(const KcGePoint3d& p)
{
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool makeDimFinite(const KcGeVector3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every point and value classification copied is finite.
bool makeDimDataFinite(const DimData& d)
{
    // All eleven points are tested whether or not the dimension's kind sets them. Unset ones keep
    // the values DimData starts with.
    const KcGePoint3d points[] = {d.xLine1Start, d.xLine1End, d.xLine2Start, d.xLine2End, d.point10,
                                  d.textPoint,   d.blockPoint, d.point13,    d.point14,    d.point15,
                                  d.point16};
    for (const KcGePoint3d& p : points) {
        if (!makeDimFinite(p))
            return false;
    }
    const double values[] = {d.radius,   d.extArcStartAngle, d.extArcEndAngle, d.toleranceTextHeight,
                             d.horizontalRotation, d.rotation, d.oblique, d.textRotation};
    for (double v : values) {
        if (!std::isfinite(v))
            return false;
    }
    return makeDimFinite(d.normal);
}
} // namespace

// Cleans up a run that did not finish through Do: the data is freed and a block left open for
// write is closed.
MakeDimensions::~MakeDimensions()
{
    delete m_pDimData;
    if (m_pBlock)
        m_pBlock->close();
}

// Both databases point to `database`. The handle database is the one in which override handles are
// resolved.
KcDbObjectId MakeDimensions::Do(const KcDbObjectId& blockId, KcDbDatabase* database, KcDbDimension* dimension)
{
    m_pDimension = dimension;
    m_pDatabase = database;
    m_pHandleDatabase = database;
    m_blockId = blockId;
    Generate();
    // Per-run state is dropped here. `vars` was a local array inside Generate, so m_pDimVars and
    // the m_varsByCode pointers would dangle if kept.
    delete m_pDimData;
    m_pDimData = nullptr;
    m_pDimVars = nullptr;
    m_varsByCode.clear();
    // The block opened lazily by openBlock during layout is closed once, here at the end of the
    // run.
    if (m_pBlock) {
        m_pBlock->close();
        m_pBlock = nullptr;
    }
    return m_blockId;
}

// Resets every entry to its defaults and gives it its name, code and type from kMakeDimVarRows. It
// also indexes the entries by code in m_varsByCode, which later becomes the override lookup.
void MakeDimensions::InitDimVars(DimVarEntry* vars)
{
    delete m_pDimData;
    m_pDimData = new DimData();
    // The layer defaults to "0". Generate then replaces it with the dimension's layer name.
    m_strLayer = "0";
    m_pDimVars = vars;
    m_varsByCode.clear();
    for (int i = 0; i < kDimVarCount; ++i) {
        vars[i] = DimVarEntry();
        vars[i].name = kMakeDimVarRows[i].name;
        vars[i].dxfCode = kMakeDimVarRows[i].code;
        vars[i].valueType = kMakeDimVarRows[i].type;
        m_varsByCode[vars[i].dxfCode] = &vars[i];
    }
}

void MakeDimensions::ReadDimVars(KcDbDimension* dimension, DimVarEntry* vars,
                                 std::map<int16_t, DimVarEntry*>& varsByCode, KcDbDatabase*,
                                 KcDbDatabase* handleDatabase)
{
    {
        // The style is opened inside its own scope, so it is closed before the extended data is
        // read. If it does not open, every variable keeps its InitDimVars default and no override
        // is applied.
        KcDbObjectPointer<KcDbDimStyleTableRecord> style(dimension->dimensionStyle(), KcDb::kForRead);
        if (style.m_openStatus != Kcad::eOk)
            return;
        makeDimReadStyle(*style.m_pObject, vars);
    }
    // Derived once from the style values. If overrides exist, it is derived again below from the
    // overridden ones.
    makeDimDerive(vars);
    resbuf* acad = dimension->xData("ACAD");
    const bool overridden = makeDimApplyOverrides(acad, varsByCode, handleDatabase);
    // The extended data list is released right after the overrides are applied, before any early
    // return.
    Ky::kcutRelRb(acad);
    if (!overridden)
        return;
    makeDimDerive(vars);
    // The dimension's own non-empty arrowhead names beat both style and overrides. This applies
    // only when a "DSTYLE" section was found.
    const char* own[] = {dimension->getDimblk(), dimension->getDimblk1(), dimension->getDimblk2(),
                         dimension->getDimldrblk()};
    const int targets[] = {kDimBlk, kDimBlk1, kDimBlk2, kDimLdrblk};
    for (int i = 0; i < 4; ++i) {
        if (own[i] && *own[i])
            vars[targets[i]].strValue = own[i];
    }
}

bool MakeDimensions::ReadDimData(KcDbDimension* dimension, DimData* d, const DimVarEntry* vars, int, int& kind)
{
    // Classification follows the order of the casts; the first class that matches decides the
    // kind. Point slots 10 and 13..16 get kind-specific meanings.
    d->normal = dimension->normal();
    d->horizontalRotation = dimension->horizontalRotation();
    int found = -1;
    double entityRotation = 0.0;
    if (auto* aligned = KcDbAlignedDimension::cast(dimension)) {
        found = kDimKindAligned;
        d->point10 = aligned->dimLinePoint();
        d->point13 = aligned->xLine1Point();
        d->point14 = aligned->xLine2Point();
        d->oblique = aligned->oblique();
    } else if (auto* rotated = KcDbRotatedDimension::cast(dimension)) {
        found = kDimKindRotated;
        d->point10 = rotated->dimLinePoint();
        d->point13 = rotated->xLine1Point();
        d->point14 = rotated->xLine2Point();
        d->oblique = rotated->oblique();
        entityRotation = rotated->rotation();
    } else if (auto* angular3 = KcDb3PointAngularDimension::cast(dimension)) {
        found = kDimKindAngular3Point;
        d->point10 = angular3->arcPoint();
        d->point13 = angular3->xLine1Point();
        d->point14 = angular3->xLine2Point();
        d->point15 = angular3->centerPoint();
    } else if (auto* angular2 = KcDb2LineAngularDimension::cast(dimension)) {
        found = kDimKindAngular2Line;
        d->xLine1Start = angular2->xLine1Start();
        d->xLine1End = angular2->xLine1End();
        d->xLine2Start = angular2->xLine2Start();
        d->xLine2End = angular2->xLine2End();
        // Two-line angular: point13/14 are the first line and point15/10 the second, with point16
        // the arc point.
        d->point10 = d->xLine2End;
        d->point13 = d->xLine1Start;
        d->point14 = d->xLine1End;
        d->point15 = d->xLine2Start;
        d->point16 = angular2->arcPoint();
    } else if (auto* diametric = KcDbDiametricDimension::cast(dimension)) {
        found = kDimKindDiametric;
        const KcGePoint3d chord = diametric->chordPoint();
        const KcGePoint3d farChord = diametric->farChordPoint();
        // Diametric: point13 is the chord midpoint and radius is half the chord. For example,
        // chord ends (0,0,0) and (10,0,0) give point13 (5,0,0) and radius 5.
        d->point10 = farChord;
        d->point13 = KcGePoint3d((chord.x + farChord.x) / 2, (chord.y + farChord.y) / 2, (chord.z + farChord.z) / 2);
        d->point14 = diametric->textPosition();
        d->point15 = chord;
        d->radius = chord.distanceTo(farChord) / 2;
        d->extArcStartAngle = diametric->extArcStartAngle();
        d->extArcEndAngle = diametric->extArcEndAngle();
    } else if (auto* ordinate = KcDbOrdinateDimension::cast(dimension)) {
        // An X-axis ordinate adds kDimTypeOrdinateX into the kind. Classification still succeeds,
        // but no layout branch in Generate handles ordinate kinds.
        found = kDimKindOrdinate + (ordinate->isUsingXAxis() ? kDimTypeOrdinateX : 0);
        d->point10 = ordinate->origin();
        d->point13 = ordinate->definingPoint();
        d->point14 = ordinate->leaderEndPoint();
    } else if (auto* radial = KcDbRadialDimension::cast(dimension)) {
        found = kDimKindRadial;
        d->point10 = radial->center();
        d->point13 = radial->center();
        d->point14 = radial->textPosition();
        d->point15 = radial->chordPoint();
        d->radius = radial->center().distanceTo(d->point15);
        d->extArcStartAngle = radial->extArcStartAngle();
        d->extArcEndAngle = radial->extArcEndAngle();
    }
    if (found < 0)
        return false;
    // dimType always carries kDimTypeBlockOnly and carries kDimTypeUserTextPos when the text was
    // moved. `kind` is dimType with both flags cleared.
    d->dimType = found + kDimTypeBlockOnly + (dimension->isUsingDefaultTextPosition() ? 0 : kDimTypeUserTextPos);
    kind = d->dimType & ~(kDimTypeBlockOnly | kDimTypeUserTextPos);
    d->lineWeight = dimension->lineWeight();
    const char* text = dimension->dimensionText();
    d->text = text ? text : "";
    d->textPoint = dimension->textPosition();
    d->blockPoint = dimension->dimBlockPosition();
    d->leaderLength = 0.0;
    d->rotation = kind == kDimKindRotated ? entityRotation : 0.0;
    // With a non-zero horizontal rotation, a rotated dimension's rotation becomes horizontal +
    // rotation - 2π. For example, 0.5 + 1.0 - 6.283 = -4.783. writeBackLinear reverses this.
    if (std::fabs(d->horizontalRotation) > 1e-7 && kind == kDimKindRotated)
        d->rotation = d->horizontalRotation + d->rotation - KyMath::kTwoPi;
    d->textRotation = dimension->textRotation();
    // Only non-rotated kinds count a text rotation above 1e-10 as rotated text.
    d->textRotated = kind != kDimKindRotated && std::fabs(d->textRotation) > 1e-10 ? 1 : 0;
    d->textHeightOverride = 0.0;
    // For example, DIMTXT 2.5, DIMSCALE 1 and DIMTFAC 0.7 give a tolerance height of 1.75.
    d->toleranceTextHeight = vars[kDimTxt].realValue * vars[kDimScale].realValue * vars[kDimTfac].realValue;
    return true;
}

int MakeDimensions::Generate()
{
    CDisableAssertWrite quiet;
    // The effective variables live only for this call. Do clears every pointer into them after
    // Generate returns.
    DimVarEntry vars[kDimVarCount];
    InitDimVars(vars);
    m_strLayer = KrxDbgUtils::getSymbolTableRecordName(m_pDimension->layerId(), true);
    ReadDimVars(m_pDimension, vars, m_varsByCode, m_pDatabase, m_pHandleDatabase);
    int kind = 0;
    // ReadDimData runs after ReadDimVars, because it reads DIMTXT, DIMSCALE and DIMTFAC from the
    // resolved variables.
    const bool classified = ReadDimData(m_pDimension, m_pDimData, vars, m_nMode, kind);
    int status = 0;
    if (!classified) {
        // Arc-length and jogged-radius dimensions: no layout.
    } else if (!makeDimDataFinite(*m_pDimData)) {
        status = Kcad::eInvalidInput;
    } else if (kind == kDimKindRotated || kind == kDimKindAligned) {
        // Positions are written back only to a dimension with a null object id, that is, one in no
        // database. A dimension in a database only has its block filled.
        if (MakeLinearDim(m_pDimData, m_pDatabase, m_nMode) && m_pDimension->objectId().isNull())
            writeBackLinear(kind);
    } else if (kind == kDimKindAngular2Line || kind == kDimKindAngular3Point) {
        if (MakeAngularDim(m_pDimData, m_pDatabase, m_nMode) && m_pDimension->objectId().isNull()) {
            m_pDimension->setDimensionText(m_pDimData->text.c_str());
            m_pDimension->setTextPosition(m_pDimData->textPoint);
            m_pDimension->setHorizontalRotation(m_pDimData->horizontalRotation);
            m_pDimension->setTextRotation(m_pDimData->textRotation);
        }
    } else if (kind == kDimKindDiametric || kind == kDimKindRadial) {
        if (MakeRadialDim(m_pDimData, m_pDatabase, m_nMode)) {
            // Centre and leader length are written only when the dimension is in no database. The
            // chord point is set whenever the cast succeeds.
            if (auto* radial = KcDbRadialDimension::cast(m_pDimension)) {
                if (radial->objectId().isNull()) {
                    radial->setCenter(m_pDimData->point10);
                    radial->setLeaderLength(m_pDimData->leaderLength);
                }
                radial->setChordPoint(m_pDimData->point15);
            }
        }
    }
    // Ordinate dimensions and kinds above 5 get no layout.
    m_pDimVars = nullptr;
    return status;
}

// Reverses ReadDimData's rotation adjustment. Continuing that example: -4.783 - 0.5 + 6.283 = 1.0.
void MakeDimensions::writeBackLinear(int kind)
{
    DimData& d = *m_pDimData;
    m_pDimension->setDimensionText(d.text.c_str());
    m_pDimension->setTextPosition(d.textPoint);
    if (auto* rotated = KcDbRotatedDimension::cast(m_pDimension)) {
        if (d.horizontalRotation != 0.0)
            d.rotation = d.rotation - d.horizontalRotation + KyMath::kTwoPi;
        rotated->setDimLinePoint(d.point10);
        rotated->setXLine1Point(d.point13);
        rotated->setXLine2Point(d.point14);
        rotated->setOblique(d.oblique);
        rotated->setRotation(d.rotation);
    } else if (auto* aligned = KcDbAlignedDimension::cast(m_pDimension)) {
        aligned->setDimLinePoint(d.point10);
        aligned->setXLine1Point(d.point13);
        aligned->setXLine2Point(d.point14);
        aligned->setOblique(d.oblique);
    }
    (void)kind;
    m_pDimension->setHorizontalRotation(d.horizontalRotation);
    m_pDimension->setTextRotation(d.textRotation);
}

void MakeDimensions::GetArrowBlocks(KcDbDatabase* database, DimData* data, DimVarEntry* vars, KyStringA& first,
                                    KyStringA& second)
{
    const bool separate = vars[kDimSah].intValue != 0;
    // Separate arrowheads (DIMSAH non-zero) use DIMBLK1 or DIMBLK2 only when non-empty, otherwise
    // DIMBLK. For example, DIMSAH 1, DIMBLK1 "" and DIMBLK "_DOT" give first "_DOT".
    first = separate && !vars[kDimBlk1].strValue.empty() ? vars[kDimBlk1].strValue : vars[kDimBlk].strValue;
    second = separate && !vars[kDimBlk2].strValue.empty() ? vars[kDimBlk2].strValue : vars[kDimBlk].strValue;
    // The exact lower-case name "_closefilled" is turned into "", the default arrowhead. It needs
    // no block.
    if (first == "_closefilled")
        first.clear();
    if (second == "_closefilled")
        second.clear();
    if (!first.empty())
        MakeArrowBlock(first, database, data, vars);
    if (!second.empty())
        MakeArrowBlock(second, database, data, vars);
}

bool MakeDimensions::openBlock()
{
    // The block is opened once and reused by every later writer in the run.
    if (m_pBlock)
        return true;
    KcDbObject* object = nullptr;
    if (Ky::kcdbOpenKcDbObject(object, m_blockId, KcDb::kForWrite) != Kcad::eOk || !object)
        return false;
    m_pBlock = KcDbBlockTableRecord::cast(object);
    // An object that is not a block table record is closed again, so nothing is left open on
    // failure.
    if (!m_pBlock) {
        object->close();
        return false;
    }
    // The origin is reset so entities laid out in drawing coordinates land at their own positions.
    m_pBlock->setOrigin(KcGePoint3d(0, 0, 0));
    return true;
}
