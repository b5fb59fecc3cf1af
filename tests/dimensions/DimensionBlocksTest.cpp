// The blocks the layouts make, held fixed: a table of dimensions of every
// kind, each laid out under the fit, text-movement, justification, tick,
// suppression and grip-drag settings the layout tests use, with the bar font.
// Every block is printed entity by entity (class, layer, colour, lineweight,
// all geometry as hexadecimal floating point, texts and their positions,
// arrowheads), followed by what the run wrote back to the dimension; the
// digest of each row of the table must equal the one recorded in
// DimensionBlocks.digests.
//
// A row that differs names itself. To see which entity changed, print every
// block before and after the change and compare the two files:
//   KY_DIMENSION_BLOCKS_PRINT=/tmp/blocks.txt test_dimensions --gtest_filter='DimensionBlocks*'
// A change of the output made on purpose records new digests with
// KY_DIMENSION_BLOCKS_RECORD=<file>, which is then copied over DimensionBlocks.digests.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../database/KyDrawingFixture.h"
#include "KcDbArc.h"
#include "KcDbBlockReference.h"
#include "KcDbCircle.h"
#include "KcDbDimension.h"
#include "KcDbLine.h"
#include "KcDbMText.h"
#include "KcDbObjectPointer.h"
#include "KcDbPoint.h"
#include "KcDbPolyline.h"
#include "KcDbSolid.h"
#include "KcDbSymbolTableRecord.h"
#include "KyArxScopeGuards.h"
#include "KyDimLayoutFixture.h"

namespace
{
// Used for every angle below, so a change in its digits changes the digest of each row that has an
// angle.
constexpr double kBlocksPi = 3.141592653589793;

// The style variables a row sets, every one of them on every case.
struct BlockSettings
{
    // These are the values of a plain case. checkRows overwrites tad, tih, toh and fit in every
    // case before a profile edits the rest.
    double scale = 1.0, asz = 0.18, txt = 0.18, gap = 0.09, exo = 0.0625, exe = 0.18, dli = 0.38, dle = 0.0;
    double tvp = 0.0, tsz = 0.0, cen = 0.09;
    int tad = 0, fit = 3, just = 0;
    bool tih = true, toh = true, tix = false, soxd = false, tofl = false, upt = false;
    bool sah = false, sd1 = false, sd2 = false, se1 = false, se2 = false;
    const char* blk = "";
    const char* blk1 = "";
    const char* blk2 = "";
    // A dragStatus of 0 makes layOut set up no CSetDimDragStatus.
    int dragStatus = 0, dragSubStatus = 1; // outside a grip drag
};

// Radial and diametric sizes: a radius of 5 to 20 drawing units.
BlockSettings radialBase()
{
    // Sizes of 1 suit the radii of 5 to 20 used by the radial rows.
    BlockSettings settings;
    settings.asz = 1.0;
    settings.txt = 1.0;
    settings.gap = 0.25;
    settings.cen = 0.0;
    settings.tih = settings.toh = false;
    return settings;
}

using MakeDimension = std::function<KcDbDimension*()>;
using EditSettings = void (*)(BlockSettings&);

// The name is the first half of a row name. make returns a new dimension that layOut either hands
// to the database or deletes.
struct BlockGeometry
{
    const char* name;
    MakeDimension make;
    bool inDatabase = false; // else laid out in no database, and the run writes back
};

// The edit runs after checkRows has set tad, tih, toh and fit, so a profile can also override
// those.
struct BlockProfile
{
    const char* name;
    EditSettings edit;
};

KcDbDimension* rotated(double rotation, KcGePoint3d p1, KcGePoint3d p2, KcGePoint3d line, const char* text = nullptr)
{
    return new KcDbRotatedDimension(rotation, p1, p2, line, text);
}

// Sets the text position, then calls useSetTextPosition on the same dimension. It returns the
// dimension so calls nest inside the geometry lambdas.
KcDbDimension* placedAt(KcDbDimension* dimension, KcGePoint3d text)
{
    dimension->setTextPosition(text);
    dimension->useSetTextPosition();
    return dimension;
}

// Centred at the origin with a leader length of 0 and text "<>". The extension arc defaults to the
// full circle.
KcDbDimension* radial(KcGePoint3d chord, KcGePoint3d text, double arcStart = 0.0, double arcEnd = 2.0 * kBlocksPi)
{
    auto* dimension = new KcDbRadialDimension(KcGePoint3d(0, 0, 0), chord, 0.0, "<>");
    dimension->setExtArcStartAngle(arcStart);
    dimension->setExtArcEndAngle(arcEnd);
    dimension->setTextPosition(text);
    return dimension;
}

// Its extension arc is always the full circle.
KcDbDimension* diametric(KcGePoint3d chord, KcGePoint3d farChord, KcGePoint3d text)
{
    auto* dimension = new KcDbDiametricDimension(chord, farChord, 0.0, "<>");
    dimension->setExtArcStartAngle(0.0);
    dimension->setExtArcEndAngle(2.0 * kBlocksPi);
    dimension->setTextPosition(text);
    return dimension;
}

// Appends the text of one block or dimension at full precision.
class BlockPrinter
{
public:
    // Every token is preceded by a space. String texts are quoted so that an empty or spaced text
    // still reads as one token.
    void word(const char* text) { m_out += ' ', m_out += text; }
    void word(const std::string& text) { m_out += " \"", m_out += text, m_out += '"'; }
    void number(double value)
    {
        char buffer[64];
        // Hexadecimal floating point is exact, so a change in the last bit changes the printout
        // and the digest. For example 1.5 prints as 1.8p+0, and 64 characters are ample for any
        // double.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::hex);
        m_out += ' ';
        m_out.append(buffer, result.ptr);
    }
    void integer(long long value) { m_out += ' ', m_out += std::to_string(value); }
    void point(const KcGePoint3d& point)
    {
        number(point.x);
        number(point.y);
        number(point.z);
    }
    void line() { m_out += '\n'; }
    const std::string& text() const { return m_out; }

private:
    std::string m_out;
};

// Gives "?" when the record cannot open, getName fails, or the name is null.
std::string recordName(const KcDbObjectId& id)
{
    KcDbObjectPointer<KcDbSymbolTableRecord> record(id, KcDb::kForRead);
    const char* name = nullptr;
    if (record.m_openStatus != Kcad::eOk || record.m_pObject->getName(name) != Kcad::eOk || !name)
        return "?";
    return name;
}

void printEntity(const KcDbEntity& entity, BlockPrinter& out)
{
    // Every entity starts with its class name, quoted layer, colour index and lineweight. A class
    // matched by none of the casts below prints only these four.
    out.word(entity.isA() ? entity.isA()->name() : "?");
    out.word(std::string(entity.layer() ? entity.layer() : ""));
    out.integer(entity.colorIndex());
    out.integer(int(entity.lineWeight()));
    if (auto* point = KcDbPoint::cast(&entity)) {
        out.point(point->position());
    } else if (auto* line = KcDbLine::cast(&entity)) {
        out.point(line->startPoint());
        out.point(line->endPoint());
    } else if (auto* arc = KcDbArc::cast(&entity)) {
        out.point(arc->center());
        out.number(arc->radius());
        out.number(arc->startAngle());
        out.number(arc->endAngle());
    } else if (auto* circle = KcDbCircle::cast(&entity)) {
        out.point(circle->center());
        out.number(circle->radius());
    } else if (auto* solid = KcDbSolid::cast(&entity)) {
        for (uint16_t i = 0; i < 4; ++i) {
            KcGePoint3d corner;
            solid->getPointAt(i, corner);
            out.point(corner);
        }
    } else if (auto* polyline = KcDbPolyline::cast(&entity)) {
        // The closed flag, then for each vertex its point, bulge, start width and end width.
        out.integer(polyline->isClosed() ? 1 : 0);
        for (uint32_t i = 0; i < polyline->numVerts(); ++i) {
            KcGePoint3d vertex;
            double bulge = 0.0, startWidth = 0.0, endWidth = 0.0;
            polyline->getPointAt(i, vertex);
            polyline->getBulgeAt(i, bulge);
            polyline->getWidthsAt(i, startWidth, endWidth);
            out.point(vertex);
            out.number(bulge);
            out.number(startWidth);
            out.number(endWidth);
        }
    } else if (auto* reference = KcDbBlockReference::cast(&entity)) {
        // The referenced block is printed by name, not by id.
        out.word(recordName(reference->blockTableRecord()));
        out.point(reference->position());
        out.number(reference->rotation());
        const KcGeScale3d scale = reference->scaleFactors();
        out.number(scale.sx);
        out.number(scale.sy);
        out.number(scale.sz);
    } else if (auto* text = KcDbMText::cast(&entity)) {
        out.word(std::string(text->contents() ? text->contents() : ""));
        out.point(text->location());
        out.number(text->rotation());
        out.number(text->textHeight());
        out.number(text->width());
        out.integer(int(text->attachment()));
        out.word(recordName(text->textStyle()));
    }
    out.line();
}

// What the run leaves in the dimension: written back when it is in no database.
void printDimension(const KcDbDimension& dimension, BlockPrinter& out)
{
    // The dimension's own state follows its block, so a change to what the layout writes back is
    // also caught.
    out.word("dimension");
    out.word(std::string(dimension.dimensionText()));
    out.point(dimension.textPosition());
    out.number(dimension.textRotation());
    out.number(dimension.horizontalRotation());
    // The cast chain picks the first matching class, and each branch prints the points that define
    // that kind.
    if (auto* linear = KcDbRotatedDimension::cast(&dimension)) {
        out.point(linear->xLine1Point());
        out.point(linear->xLine2Point());
        out.point(linear->dimLinePoint());
        out.number(linear->rotation());
        out.number(linear->oblique());
    } else if (auto* aligned = KcDbAlignedDimension::cast(&dimension)) {
        out.point(aligned->xLine1Point());
        out.point(aligned->xLine2Point());
        out.point(aligned->dimLinePoint());
        out.number(aligned->oblique());
    } else if (auto* radius = KcDbRadialDimension::cast(&dimension)) {
        out.point(radius->center());
        out.point(radius->chordPoint());
        out.number(radius->leaderLength());
    } else if (auto* diameter = KcDbDiametricDimension::cast(&dimension)) {
        out.point(diameter->chordPoint());
        out.point(diameter->farChordPoint());
        out.number(diameter->leaderLength());
    }
    out.line();
}

uint64_t blocksDigest(const std::string& text)
{
    // Starts from a fixed basis. For each byte it xors the byte in, then multiplies by a fixed
    // prime, wrapping modulo 2^64. The result depends on every byte and on their order.
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char ch : text) {
        hash ^= ch;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string blocksHex(uint64_t value)
{
    char buffer[17];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, 16);
    // Pads to 16 lowercase digits: 0xabc comes out of to_chars as "abc" and gets 13 leading zeros.
    // At most 16 digits are written, so 17 characters are enough.
    return std::string(size_t(16 - (result.ptr - buffer)), '0') + std::string(buffer, result.ptr);
}

// The recorded digests, by row name.
std::map<std::string, std::string> recordedDigests()
{
    std::map<std::string, std::string> digests;
    // Reads whitespace-separated pairs of row name and digest. A later line with the same name
    // replaces an earlier one. If the file is missing, the map is empty and every row fails as
    // having no recorded digest.
    std::ifstream in(std::string(KY_DIMENSIONS_TEST_DIR) + "/DimensionBlocks.digests");
    std::string name, digest;
    while (in >> name >> digest)
        digests[name] = digest;
    return digests;
}

// Appends `text` to the file the environment variable `variable` names, if any.
void appendToNamedFile(const char* variable, const std::string& text)
{
    // Does nothing when the variable is unset or empty. The file is opened for appending, so
    // several runs or tests add to the same file.
    const char* path = std::getenv(variable);
    if (!path || !*path)
        return;
    std::ofstream out(path, std::ios::app);
    out << text;
}
} // namespace

class DimensionBlocks : public DimensionLayoutTest
{
protected:
    void applySettings(const BlockSettings& s)
    {
        editStyle([&s](KcDbDimStyleTableRecord& style) {
            style.setDimscale(s.scale);
            style.setDimasz(s.asz);
            style.setDimtxt(s.txt);
            style.setDimgap(s.gap);
            style.setDimexo(s.exo);
            style.setDimexe(s.exe);
            style.setDimdli(s.dli);
            style.setDimdle(s.dle);
            style.setDimtvp(s.tvp);
            style.setDimtsz(s.tsz);
            style.setDimcen(s.cen);
            style.setDimtad(s.tad);
            // Fits 4 and 5 are not DIMATFIT values. Fits below 4 go straight to DIMATFIT with
            // DIMTMOVE 0, while 4 and 5 become DIMATFIT 3 with DIMTMOVE 1 and 2.
            style.setDimatfit(s.fit < 4 ? s.fit : 3);
            style.setDimtmove(s.fit == 4 ? 1 : s.fit == 5 ? 2 : 0);
            style.setDimjust(s.just);
            style.setDimtih(s.tih);
            style.setDimtoh(s.toh);
            style.setDimtix(s.tix);
            style.setDimsoxd(s.soxd);
            style.setDimtofl(s.tofl);
            style.setDimupt(s.upt);
            style.setDimsah(s.sah);
            style.setDimsd1(s.sd1);
            style.setDimsd2(s.sd2);
            style.setDimse1(s.se1);
            style.setDimse2(s.se2);
            style.setDimblk(s.blk);
            style.setDimblk1(s.blk1);
            style.setDimblk2(s.blk2);
        });
    }

    // The printed block and dimension of one case.
    std::string layOut(const BlockGeometry& geometry, const BlockSettings& settings)
    {
        applySettings(settings);
        // Held in an optional so the guard exists only when dragStatus is nonzero. It is destroyed
        // when layOut returns, after the recompute and the printing.
        std::optional<CSetDimDragStatus> drag;
        if (settings.dragStatus != 0)
            drag.emplace(settings.dragStatus, settings.dragSubStatus);
        BlockPrinter out;
        KcDbDimension* made = geometry.make();
        // The drawing's current dimension style is set in both branches, so the style edited by
        // applySettings applies.
        made->setDimensionStyle(database->dimstyle());
        if (geometry.inDatabase) {
            // The database takes the dimension, and it is reopened for write to be recomputed.
            const KcDbObjectId id = appendTo(database->currentSpaceId(), made);
            KcDbObjectPointer<KcDbDimension> open(id, KcDb::kForWrite);
            EXPECT_EQ(open.m_openStatus, Kcad::eOk);
            if (open.m_openStatus != Kcad::eOk)
                return std::string();
            // The recompute's status is the first line of every case.
            out.integer(int(open.m_pObject->recomputeDimBlock(true, false)));
            out.line();
            printBlock(open.m_pObject->dimBlockId(), out);
            printDimension(*open.m_pObject, out);
        } else {
            // Deletes the dimension once its block and written-back state have been printed.
            std::unique_ptr<KcDbDimension> dimension(made);
            out.integer(int(dimension->recomputeDimBlock(true, false)));
            out.line();
            printBlock(dimension->dimBlockId(), out);
            printDimension(*dimension, out);
        }
        return out.text();
    }

    static void printBlock(const KcDbObjectId& blockId, BlockPrinter& out)
    {
        // Entities are printed in the order entitiesOfBlock gives. An entity that will not open
        // prints a marker line, so later lines keep their place.
        for (const KcDbObjectId& id : entitiesOfBlock(blockId)) {
            KcDbObjectPointer<KcDbEntity> entity(id, KcDb::kForRead);
            if (entity.m_openStatus == Kcad::eOk)
                printEntity(*entity.m_pObject, out);
            else
                out.word("unreadable"), out.line();
        }
    }

    // Lays out every geometry under every profile, each with every DIMTAD,
    // DIMTIH, DIMTOH and fit of `fits`, and compares each row's digest.
    void checkRows(const std::vector<BlockGeometry>& geometries, const std::vector<BlockProfile>& profiles,
                   const BlockSettings& base, const std::vector<int>& fits)
    {
        // The row name is geometry/profile and must match a key of the digests file. A name
        // containing whitespace could never match, because the file is read word by word.
        const std::map<std::string, std::string> recorded = recordedDigests();
        std::string recording;
        for (const BlockProfile& profile : profiles) {
            for (const BlockGeometry& geometry : geometries) {
                const std::string row = std::string(geometry.name) + "/" + profile.name;
                std::string printed;
                // Each row is 4 DIMTAD values times 4 DIMTIH/DIMTOH pairs times the fits. With 5
                // fits that is 80 cases, printed one after another, each behind its own header
                // line.
                for (int tad = 0; tad < 4; ++tad) {
                    for (int horizontal = 0; horizontal < 4; ++horizontal) {
                        for (const int fit : fits) {
                            BlockSettings settings = base;
                            settings.tad = tad;
                            // Bit 0 gives DIMTIH and bit 1 gives DIMTOH, so horizontal 2 means
                            // DIMTIH off and DIMTOH on.
                            settings.tih = (horizontal & 1) != 0;
                            settings.toh = (horizontal & 2) != 0;
                            settings.fit = fit;
                            profile.edit(settings);
                            std::ostringstream head;
                            head << "case " << row << " tad " << tad << " tih " << settings.tih << " toh "
                                 << settings.toh << " fit " << fit << "\n";
                            printed += head.str() + layOut(geometry, settings);
                        }
                    }
                }
                // Each row is printed before it is compared, so the print file holds every row,
                // matching or not.
                appendToNamedFile("KY_DIMENSION_BLOCKS_PRINT", printed);
                const std::string digest = blocksHex(blocksDigest(printed));
                // The recording holds every row, whether or not it matched or had a recorded
                // digest, so it can seed a new digests file.
                recording += row + " " + digest + "\n";
                const auto found = recorded.find(row);
                if (found == recorded.end())
                    ADD_FAILURE() << row << " has no recorded digest";
                else
                    EXPECT_EQ(found->second, digest) << row;
            }
        }
        // Written once per call, after all its rows. Each test calling checkRows appends its own
        // rows.
        appendToNamedFile("KY_DIMENSION_BLOCKS_RECORD", recording);
    }
};

namespace
{
// A profile that changes nothing, for rows that vary only the geometry.
const BlockProfile kBlocksPlain[] = {{"plain", [](BlockSettings&) {}}};

std::vector<BlockGeometry> linearGeometries()
{
    const double quarter = kBlocksPi / 2;
    // Each lambda builds a new dimension on every call, because each case owns the one it lays
    // out. "in-database" repeats the geometry of rotated-sloped, but it is appended to the drawing
    // before the layout.
    return {
        {"rotated-wide", [] { return rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 3, 0}); }},
        {"rotated-narrow", [] { return rotated(0.0, {0, 0, 0}, {0.4, 0, 0}, {0.2, 1, 0}); }},
        {"rotated-long-text", [] { return rotated(0.0, {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, "<> long"); }},
        {"rotated-mirrored", [] { return rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, -3, 0}); }},
        {"rotated-turned", [] { return rotated(0.0, {0, 0, 0}, {10, 5, 0}, {20, 2, 0}); }},
        {"rotated-oblique",
         [] {
             // The extension lines lean at π/4.
             auto* dimension = new KcDbRotatedDimension(0.0, {0, 0, 0}, {10, 5, 0}, {5, 2, 0});
             dimension->setOblique(kBlocksPi / 4);
             return dimension;
         }},
        {"rotated-sloped", [] { return rotated(0.5, {0, 0, 0}, {10, 2, 0}, {4, 7, 0}); }},
        {"rotated-vertical", [quarter] { return rotated(quarter, {0, 0, 0}, {0, 10, 0}, {3, 5, 0}); }},
        {"rotated-vertical-narrow", [quarter] { return rotated(quarter, {0, 0, 0}, {0, 0.4, 0}, {-1, 0.2, 0}); }},
        {"rotated-upside-down", [] { return rotated(2.5, {0, 0, 0}, {-8, 6, 0}, {-6, 0, 0}); }},
        {"aligned", [] { return new KcDbAlignedDimension({0, 0, 0}, {8, 6, 0}, {2, 8, 0}); }},
        {"aligned-reversed", [] { return new KcDbAlignedDimension({10, 0, 0}, {0, 0, 0}, {5, -2, 0}); }},
        {"aligned-narrow-reversed", [] { return new KcDbAlignedDimension({0.4, 0.3, 0}, {0, 0, 0}, {0.3, -0.5, 0}); }},
        {"placed-before", [] { return placedAt(rotated(0.0, {0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}), {-2, 1, 0}); }},
        {"placed-beyond-narrow",
         [] { return placedAt(rotated(0.0, {0, 0, 0}, {0.4, 0, 0}, {0.2, 1, 0}), {3, 1.5, 0}); }},
        {"placed-inside", [] { return placedAt(rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 3, 0}), {3, 4.5, 0}); }},
        {"placed-at-line1-narrow",
         [] { return placedAt(rotated(0.0, {0, 0, 0}, {0.4, 0, 0}, {0.2, 1, 0}), {0, 1, 0}); }},
        {"coincident", [] { return rotated(0.0, {1, 1, 0}, {1, 1, 0}, {1, 2, 0}); }},
        {"empty-text", [] { return rotated(0.0, {0, 0, 0}, {10, 0, 0}, {5, 3, 0}, " "); }},
        {"in-database", [] { return rotated(0.5, {0, 0, 0}, {10, 2, 0}, {4, 7, 0}); }, true},
    };
}

// Each profile sets only its own fields, chaining assignments with the comma operator. Everything
// else keeps the defaults of BlockSettings.
const BlockProfile kLinearProfiles[] = {
    {"ticks", [](BlockSettings& s) { s.tsz = 0.18, s.dle = 0.1; }},
    {"one-tick", [](BlockSettings& s) { s.sah = true, s.blk1 = "_ARCHTICK", s.blk2 = "_DOT"; }},
    {"tix-soxd-tofl", [](BlockSettings& s) { s.tix = s.soxd = s.tofl = true; }},
    {"tofl", [](BlockSettings& s) { s.tofl = true; }},
    {"just1", [](BlockSettings& s) { s.just = 1; }},
    {"just2", [](BlockSettings& s) { s.just = 2; }},
    {"just3", [](BlockSettings& s) { s.just = 3; }},
    {"just4", [](BlockSettings& s) { s.just = 4; }},
    {"upt", [](BlockSettings& s) { s.upt = true; }},
    {"tvp-framed", [](BlockSettings& s) { s.tvp = 0.5, s.gap = -0.09; }},
    {"scaled-no-gap", [](BlockSettings& s) { s.scale = 2.0, s.gap = 0.0; }},
    {"sd1", [](BlockSettings& s) { s.sd1 = true; }},
    {"sd2", [](BlockSettings& s) { s.sd2 = true; }},
    {"se-both", [](BlockSettings& s) { s.se1 = s.se2 = true; }},
    {"grip-drag", [](BlockSettings& s) { s.dragStatus = 2, s.dragSubStatus = 0; }},
    {"grip-drag-upt", [](BlockSettings& s) { s.dragStatus = 2, s.dragSubStatus = 0, s.upt = true; }},
};

// Drag modes 3 to 5 move only text at a position of its own.
const BlockProfile kLinearPlacedDrags[] = {
    {"drag3", [](BlockSettings& s) { s.dragStatus = 3, s.dragSubStatus = 1; }},
    {"drag4", [](BlockSettings& s) { s.dragStatus = 4, s.dragSubStatus = 1; }},
    {"drag5", [](BlockSettings& s) { s.dragStatus = 5, s.dragSubStatus = 1; }},
};

// The linear geometries of `names`, in the table's order.
std::vector<BlockGeometry> linearGeometriesNamed(const std::vector<std::string>& names)
{
    // The result keeps the order of linearGeometries, not the order of names. A name that matches
    // no geometry is dropped without failing.
    std::vector<BlockGeometry> chosen;
    for (const BlockGeometry& geometry : linearGeometries()) {
        if (std::find(names.begin(), names.end(), geometry.name) != names.end())
            chosen.push_back(geometry);
    }
    return chosen;
}

// Each dimension is laid out outside the database, and its block and written-back state are
// printed.
std::vector<BlockGeometry> angularGeometries()
{
    return {
        {"three-point-right",
         [] { return new KcDb3PointAngularDimension({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, 5, 0}); }},
        {"three-point-reflex",
         [] { return new KcDb3PointAngularDimension({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {-5, -5, 0}); }},
        {"three-point-obtuse",
         [] { return new KcDb3PointAngularDimension({0, 0, 0}, {10, 0, 0}, {-10, 1, 0}, {0, 6, 0}); }},
        {"three-point-small",
         [] { return new KcDb3PointAngularDimension({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.3, 0.3, 0}); }},
        {"three-point-placed",
         [] {
             return placedAt(new KcDb3PointAngularDimension({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, 5, 0}), {8, 8, 0});
         }},
        {"two-line",
         [] { return new KcDb2LineAngularDimension({1, 0, 0}, {10, 0, 0}, {0, 1, 0}, {0, 10, 0}, {6, 6, 0}); }},
        {"two-line-backward",
         [] { return new KcDb2LineAngularDimension({1, 0, 0}, {10, 0, 0}, {0, 1, 0}, {0, 10, 0}, {-6, -6, 0}); }},
        {"two-line-crossing",
         [] { return new KcDb2LineAngularDimension({1, 0, 0}, {10, 0, 0}, {0, 1, 0}, {0, 10, 0}, {2, 2, 0}); }},
        {"two-line-small",
         [] {
             return new KcDb2LineAngularDimension({0.2, 0, 0}, {1, 0, 0}, {0, 0.2, 0}, {0, 1, 0}, {0.3, 0.3, 0});
         }},
        {"two-line-parallel",
         [] { return new KcDb2LineAngularDimension({0, 0, 0}, {10, 0, 0}, {0, 1, 0}, {10, 1, 0}, {5, 5, 0}); }},
    };
}

// Profile names combine with geometry names into rows such as two-line/grip-drag. The grip-drag
// pair differs only in dragSubStatus.
const BlockProfile kAngularProfiles[] = {
    {"plain", [](BlockSettings&) {}},
    {"grip-drag", [](BlockSettings& s) { s.dragStatus = 2, s.dragSubStatus = 0; }},
    {"grip-drag-following", [](BlockSettings& s) { s.dragStatus = 2, s.dragSubStatus = 1; }},
    {"sd1-se2", [](BlockSettings& s) { s.sd1 = s.se2 = true; }},
    {"framed-open-arrows", [](BlockSettings& s) { s.gap = -0.09, s.blk = "_OPEN"; }},
};

// Radii range from 2 to 20, and the text points fall inside, outside, level with and on the
// dimension line.
std::vector<BlockGeometry> radialGeometries()
{
    return {
        {"radial-inside", [] { return radial({20, 0, 0}, {3, 3, 0}); }},
        {"radial-outside", [] { return radial({20, 0, 0}, {30, 5, 0}); }},
        {"radial-outside-left", [] { return radial({20, 0, 0}, {-30, 10, 0}); }},
        {"radial-small", [] { return radial({2, 0, 0}, {0, 1, 0}); }},
        {"radial-ext-range", [] { return radial({20, 0, 0}, {-10, 10, 0}, 0.0, kBlocksPi / 2); }},
        {"radial-opposite", [] { return radial({20, 0, 0}, {-10, -10, 0}, 0.0, kBlocksPi / 2); }},
        {"radial-level-leader", [] { return radial({10, 0, 0}, {15, 0, 0}); }},
        {"radial-vertical", [] { return radial({0, 10, 0}, {0, 40, 0}); }},
        {"radial-on-line", [] { return radial({20, 0, 0}, {19.5, 0, 0}); }},
        {"diametric-inside", [] { return diametric({10, 0, 0}, {-10, 0, 0}, {2, 2, 0}); }},
        {"diametric-outside", [] { return diametric({0, 5, 0}, {0, -5, 0}, {0, 30, 0}); }},
        {"diametric-sloped-outside", [] { return diametric({6, 8, 0}, {-6, -8, 0}, {20, 5, 0}); }},
        {"radial-outside-near", [] { return radial({20, 0, 0}, {21, 1, 0}); }},
        {"radial-outside-steep", [] { return radial({0, 20, 0}, {3, 24, 0}); }},
        {"radial-outside-below", [] { return radial({-12, -16, 0}, {-14, -19, 0}); }},
        {"diametric-outside-near", [] { return diametric({10, 0, 0}, {-10, 0, 0}, {11, 1, 0}); }},
        {"radial-in-database", [] { return radial({10, 0, 0}, {12, 12, 0}); }, true},
    };
}

// The centre-mark and centre-lines profiles differ in the sign of DIMCEN, and the second also
// turns on DIMTOFL.
const BlockProfile kRadialProfiles[] = {
    {"plain", [](BlockSettings&) {}},
    {"centre-mark", [](BlockSettings& s) { s.cen = 1.0; }},
    {"centre-lines-tofl", [](BlockSettings& s) { s.cen = -2.5, s.tofl = true; }},
    {"sd1", [](BlockSettings& s) { s.sd1 = true; }},
    {"sd2", [](BlockSettings& s) { s.sd2 = true; }},
    {"sd-both", [](BlockSettings& s) { s.sd1 = s.sd2 = true; }},
    {"tvp-framed-open-arrows", [](BlockSettings& s) { s.tvp = 0.5, s.gap = -0.25, s.blk = "_OPEN"; }},
};
} // namespace

// The fits the linear layout tells apart: it treats DIMFIT 2 as 0.
const std::vector<int> kLinearFits = {0, 1, 3, 4, 5};

TEST_F(DimensionBlocks, LinearLayoutsUnderEveryFitAndTextPlacement)
{
    // Twenty geometries with one profile give 20 rows of 80 cases each.
    checkRows(linearGeometries(), std::vector<BlockProfile>(std::begin(kBlocksPlain), std::end(kBlocksPlain)),
              BlockSettings(), kLinearFits);
}

// The first call makes 10 geometries times 16 profiles, that is 160 rows of 80 cases.
TEST_F(DimensionBlocks, LinearLayoutsUnderTicksJustificationSuppressionAndDrags)
{
    // One geometry of each family of paths.
    checkRows(linearGeometriesNamed({"rotated-wide", "rotated-narrow", "rotated-long-text", "rotated-mirrored",
                                     "rotated-vertical-narrow", "rotated-sloped", "aligned-reversed", "placed-before",
                                     "placed-beyond-narrow", "placed-inside"}),
              std::vector<BlockProfile>(std::begin(kLinearProfiles), std::end(kLinearProfiles)), BlockSettings(),
              kLinearFits);
    // Only the three placed geometries run under the drag modes, giving 9 rows such as
    // placed-before/drag3.
    checkRows(linearGeometriesNamed({"placed-before", "placed-beyond-narrow", "placed-inside"}),
              std::vector<BlockProfile>(std::begin(kLinearPlacedDrags), std::end(kLinearPlacedDrags)),
              BlockSettings(), kLinearFits);
}

// Fits 3, 4 and 5 become DIMATFIT 3 with DIMTMOVE 0, 1 and 2, giving 50 rows of 48 cases.
TEST_F(DimensionBlocks, AngularLayouts)
{
    // The angular layout reads DIMTMOVE, not the fit: fits 3 to 5 give its three values.
    checkRows(angularGeometries(), std::vector<BlockProfile>(std::begin(kAngularProfiles), std::end(kAngularProfiles)),
              BlockSettings(), {3, 4, 5});
}

// The base is radialBase, not the default settings. Seventeen geometries times seven profiles give
// 119 rows of 64 cases.
TEST_F(DimensionBlocks, RadialAndDiametricLayouts)
{
    // DIMFIT 0, 1 and 2 choose the same strategy.
    checkRows(radialGeometries(), std::vector<BlockProfile>(std::begin(kRadialProfiles), std::end(kRadialProfiles)),
              radialBase(), {0, 3, 4, 5});
}

// Each kind is laid out once per DIMTAD and DIMTIH/DIMTOH pair, only at fit 3, so each row holds
// 16 cases.
TEST_F(DimensionBlocks, KindsWithoutALayout)
{
    const std::vector<BlockGeometry> kinds = {
        {"ordinate-x", [] { return new KcDbOrdinateDimension(true, {1, 1, 0}, {2, 2, 0}); }},
        {"ordinate-y", [] { return new KcDbOrdinateDimension(false, {1, 1, 0}, {2, 2, 0}); }},
        {"arc-length",
         [] { return new KcDbArcDimension({0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {7, 7, 0}); }},
        {"radial-large",
         [] { return new KcDbRadialDimensionLarge({0, 0, 0}, {10, 0, 0}, {20, 20, 0}, {15, 5, 0}, 0.7); }},
    };
    checkRows(kinds, std::vector<BlockProfile>(std::begin(kBlocksPlain), std::end(kBlocksPlain)), BlockSettings(),
              {3});
}
