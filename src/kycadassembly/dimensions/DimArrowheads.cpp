// Arrowheads of dimensions: the standard arrowhead blocks, drawn for an
// arrow size of 1 with the tip at the origin and the dimension line along
// -x, and the drawing of one arrowhead into a dimension's block.
#include <cctype>
#include <cmath>
#include <cstdint>

#include "CKySysVar.h"
#include "KcDbBlockTable.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbObjectPointer.h"
#include "KcDbPolyline.h"
#include "KyMathConstants.h"
#include "MakeDimensions.h"

namespace
{
// The standard arrowhead names; a name is standard when it is one whole
// word of this text.
const char* const kArrowheadNames[] = {"_NONE",     "_CLOSED",   "_DOT",        "_CLOSEDBLANK", "_OBLIQUE",
                                       "_ARCHTICK", "_OPEN",     "_ORIGIN",     "_OPEN90",      "_OPEN30",
                                       "_DOTBLANK", "_DOTSMALL", "_BOXFILLED",  "_BOXBLANK",    "_DATUMFILLED",
                                       "_DATUMBLANK", "_INTEGRAL"};

// The match is exact and case-sensitive, so callers pass the name through arrowheadUpper first;
// "_closed" matches only after that.
bool arrowheadIsStandard(const KyStringA& upper)
{
    for (const char* name : kArrowheadNames) {
        if (upper == name)
            return true;
    }
    return false;
}

KyStringA arrowheadUpper(KyStringA name)
{
    // The cast to unsigned char keeps toupper defined for bytes above 127.
    for (char& c : name)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

KcGePoint3d arrowheadPoint(double x, double y)
{
    return KcGePoint3d(x, y, 0.0);
}

constexpr int16_t kArrowheadByBlock = 0;
constexpr int16_t kArrowheadLineWeightByBlock = -2;
} // namespace

// Creates the block named by a standard arrowhead name and draws its shape into it. It returns 1
// when the block already exists or was fully drawn. It returns 0 for an empty or non-standard
// name, no database, or a table that cannot be opened or refuses the record. It also returns 0
// when any piece fails to draw, with the block already in the table.
int MakeDimensions::MakeArrowBlock(KyStringA name, KcDbDatabase* database, DimData*, DimVarEntry* vars)
{
    name = arrowheadUpper(name);
    if (name.empty() || !arrowheadIsStandard(name) || !database)
        return 0;
    KcDbBlockTableRecord* record = nullptr;
    {
        // The table pointer lives only in this scope, so the table is closed before entities are
        // written into the new record.
        KcDbSymbolTablePointer<KcDbBlockTable> table(database, KcDb::kForWrite);
        if (table.m_openStatus != Kcad::eOk)
            return 0;
        KcDbObjectId existing;
        // An existing block of that name is left untouched and counts as success.
        if (table.m_pObject->getAt(name.c_str(), existing, true) == Kcad::eOk && !existing.isNull())
            return 1;
        record = new KcDbBlockTableRecord();
        record->setName(name.c_str());
        // A record the table refused never joined the database, so it is deleted here; after a
        // successful add it is only closed.
        if (table.m_pObject->add(record) != Kcad::eOk) {
            delete record;
            return 0;
        }
    }
    const int16_t c = kArrowheadByBlock;
    const int16_t w = kArrowheadLineWeightByBlock;
    const KyStringA layer = m_strLayer;
    // Every piece gets the by-block color 0 and line weight -2, so the arrowhead can take its look
    // from the reference that inserts it.
    auto line = [&](double x1, double y1, double x2, double y2) {
        return AddLine(layer, c, w, arrowheadPoint(x1, y1), arrowheadPoint(x2, y2), record) == kDimWriteDone;
    };
    auto solid = [&](const KcGePoint3d& a, const KcGePoint3d& b, const KcGePoint3d& d, const KcGePoint3d& e) {
        return AddSolid(layer, c, w, a, b, d, e, record) == kDimWriteDone;
    };
    // dot makes a closed two-vertex polyline from (-half, 0) to (half, 0) with widths of 0.5. _DOT
    // passes the by-block color; _DOTSMALL passes the kDimClrd entry, or 0 without vars.
    auto dot = [&](double half, int16_t color) {
        KcDbPolyline* polyline = nullptr;
        if (AddPolyline(layer, color, w, arrowheadPoint(-half, 0), 1, 0.5, 0.5, record, polyline) != kDimWriteDone)
            return false;
        DimAddPolylineVertex(arrowheadPoint(half, 0), 0.5, 0.5, polyline);
        polyline->close();
        return true;
    };
    // Shapes are drawn at arrow size 1 with the tip at the origin. For example, _CLOSED is the
    // triangle (0,0), (-1,-1/6), (-1,1/6) plus a line along -x, which _CLOSEDBLANK leaves out.
    const double sixth = 1.0 / 6.0;
    // Each && chain stops at the first piece that fails, leaving ok false and the later pieces
    // undrawn.
    bool ok = true;
    if (name == "_CLOSED" || name == "_CLOSEDBLANK") {
        ok = line(0, 0, -1, -sixth) && line(-1, -sixth, -1, sixth) && line(-1, sixth, 0, 0) &&
             (name == "_CLOSEDBLANK" || line(0, 0, -1, 0));
    } else if (name == "_OPEN") {
        ok = line(0, 0, -1, -sixth) && line(-1, sixth, 0, 0) && line(0, 0, -1, 0);
    } else if (name == "_OPEN90" || name == "_OPEN30") {
        // half is half the opening angle. At 45 degrees for _OPEN90 the sides end at (-0.707,
        // ±0.707); at 15 degrees for _OPEN30 they end at (-0.966, ±0.259).
        const double half = (name == "_OPEN90" ? 45.0 : 15.0) * KyMath::kPi / 180.0;
        ok = line(0, 0, -std::cos(half), std::sin(half)) && line(0, 0, -std::cos(half), -std::sin(half)) &&
             line(0, 0, -1, 0);
    } else if (name == "_DOT") {
        ok = dot(0.25, c) && line(-0.5, 0, -1, 0);
    } else if (name == "_DOTSMALL") {
        ok = dot(0.0625, int16_t(vars ? vars[kDimClrd].intValue : 0)) && line(0, 0, -1, 0);
    } else if (name == "_DOTBLANK" || name == "_ORIGIN") {
        ok = DimAddCircle(layer, c, w, arrowheadPoint(0, 0), 0.5, record) == kDimWriteDone &&
             (name == "_DOTBLANK" ? line(-0.5, 0, -1, 0) : line(0, 0, -1, 0));
    } else if (name == "_OBLIQUE") {
        ok = line(-0.5, -0.5, 0.5, 0.5) && line(-1, 0, 0, 0);
    } else if (name == "_ARCHTICK") {
        // turned rotates by 45 degrees, since r = sqrt(0.5) is both its sine and cosine; (0.5, 0)
        // maps to (0.354, 0.354). The tick is a solid 1 long and 0.125 wide laid across the tip.
        const double r = std::sqrt(0.5);
        auto turned = [r](double x, double y) { return arrowheadPoint(r * (x - y), r * (x + y)); };
        ok = solid(turned(0.5, -0.0625), turned(0.5, 0.0625), turned(-0.5, -0.0625), turned(-0.5, 0.0625)) &&
             line(0, 0, -1, 0);
    } else if (name == "_BOXFILLED") {
        ok = solid(arrowheadPoint(-0.5, 0.5), arrowheadPoint(0.5, 0.5), arrowheadPoint(-0.5, -0.5),
                   arrowheadPoint(0.5, -0.5)) &&
             line(-0.5, 0, -1, 0);
    } else if (name == "_BOXBLANK") {
        ok = line(-0.5, 0.5, 0.5, 0.5) && line(0.5, 0.5, 0.5, -0.5) && line(0.5, -0.5, -0.5, -0.5) &&
             line(-0.5, -0.5, -0.5, 0.5) && line(-0.5, 0, -1, 0);
    } else if (name == "_DATUMFILLED") {
        // Repeating the fourth point makes the four-point solid a triangle.
        ok = solid(arrowheadPoint(0, 0.5), arrowheadPoint(0, -0.5), arrowheadPoint(-1, 0), arrowheadPoint(-1, 0));
    } else if (name == "_DATUMBLANK") {
        ok = line(0, 0.5, 0, -0.5) && line(0, -0.5, -1, 0) && line(-1, 0, 0, 0.5);
    } else if (name == "_INTEGRAL") {
        // p1 lies 0.25 from the tip at 240 degrees and p2 a further 0.25 at 210 degrees. The
        // second pair of lines mirrors them through the origin.
        const double p1x = 0.25 * std::cos(240.0 * KyMath::kPi / 180.0),
                     p1y = 0.25 * std::sin(240.0 * KyMath::kPi / 180.0);
        const double p2x = p1x + 0.25 * std::cos(210.0 * KyMath::kPi / 180.0),
                     p2y = p1y + 0.25 * std::sin(210.0 * KyMath::kPi / 180.0);
        ok = line(0, 0, p1x, p1y) && line(p1x, p1y, p2x, p2y) && line(0, 0, -p1x, -p1y) &&
             line(-p1x, -p1y, -p2x, -p2y) && line(0, 0, -1, 0);
    }
    // "_NONE" stays empty.
    record->close();
    return ok ? 1 : 0;
}

// Places one arrowhead at the chosen end of pair, mapped into the block by origin and the (cosDir,
// sinDir) rotation. It first tries a reference to the named block, at kDimAsz times kDimScale.
// Failing that, a nonzero kDimTsz draws a tick line. Otherwise a named arrowhead draws nothing,
// and an empty name gets a filled triangle.
bool MakeDimensions::AddArrowhead(const KcGePoint3d* pair, KyStringA name, KcDbBlockTableRecord* record,
                                  double sinDir, double cosDir, double rotation, bool flip, bool selectFirst,
                                  const KcGePoint3d& origin, DimData*, DimVarEntry* vars)
{
    const double scale = vars[kDimScale].realValue;
    const double size = vars[kDimAsz].realValue * scale;
    const int16_t color = int16_t(vars[kDimClrd].intValue);
    const int16_t lineWeight = int16_t(vars[kDimLwd].intValue);
    const int16_t current = DimCurrentLineWeight();
    name = arrowheadUpper(name);
    const KcGePoint3d& tip = selectFirst ? pair[0] : pair[1];
    // image rotates (x, y) by the angle whose sine and cosine are given, then adds origin, keeping
    // origin's z. With cosDir 0, sinDir 1 and origin (0,0), the point (1,0) maps to (0,1).
    auto image = [&](double x, double y) {
        return KcGePoint3d(origin.x + x * cosDir - y * sinDir, origin.y + x * sinDir + y * cosDir, origin.z);
    };
    if (!name.empty() && DimAddBlockReference(m_strLayer, color, lineWeight, image(tip.x, tip.y), size, rotation,
                                              name, record) == kDimWriteDone)
        return true;
    // Tick example: tick 0.18, scale 2 and no flip give t = 0.36. That draws a line from tip +
    // (0.36, 0.36) to tip - (0.36, 0.36), a 45-degree stroke before image turns it.
    const double tick = vars[kDimTsz].realValue;
    if (tick != 0.0) {
        const double t = flip ? -tick * scale : tick * scale;
        return AddLine(m_strLayer, color, lineWeight, image(tip.x + t, tip.y + t), image(tip.x - t, tip.y - t),
                       record) == kDimWriteDone;
    }
    // A named block that could not be referenced draws nothing here, yet counts as success.
    if (!name.empty())
        return true;
    // The fallback triangle's base lies size away from the tip along +x, or along -x when flipped,
    // with a half-width of one sixth of size. Its fourth point repeats the third, and it uses the
    // current CELWEIGHT rather than the kDimLwd entry.
    const double s = flip ? -size : size;
    const double h = size * 0.1666666666667;
    return AddSolid(m_strLayer, color, current, image(tip.x, tip.y), image(tip.x + s, tip.y - h),
                    image(tip.x + s, tip.y + h), image(tip.x + s, tip.y + h), record) == kDimWriteDone;
}
