/*
 * Tests KyTrueTypeFont against installed and generated font files. It covers opening with a face
 * name and style flags, the font's metrics, and the per-character record the font builds and
 * caches: points, contours grouped into outer and hole records, fill triangles, box and advance.
 * It also covers missing, empty and cut files. ProbedFont derives from the font to reach its
 * protected cache and curve outline. The helper functions check the geometry: triangle areas must
 * add up to outer contour areas less hole areas, and every triangle must name points of its own
 * glyph. In the cases shown, open returns 0 on success, 1 for a missing file and 3 for unusable
 * data.
 */
#include "fonts/KyTrueTypeFontData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "KyTestFonts.h"
#include "KyTestSupport.h"

using KyTTF::KyTrueTypeContent;
using KyTTF::KyTrueTypeFont;

namespace
{
// Reaches the glyph cache and the curve outline of a font.
class ProbedFont : public KyTrueTypeFont
{
public:
    // Wraps initialize with a content record naming the face and style flags, and returns its
    // status.
    int open(const std::string& path, const char* faceName = "", int styleFlags = 0)
    {
        KyTrueTypeContent content;
        content.faceName = faceName;
        content.styleFlags = styleFlags;
        return initialize(KyStringA(path), content);
    }

    // The cached record of a character, built on first request; null when it cannot be built.
    const KyTTF::KyTtfInfo* glyph(char16_t code)
    {
        // getFillTriangle builds and caches the record, so after a success the cache lookup finds
        // it; at would throw otherwise.
        Ky::stuTrueTypeOutline outline;
        if (getFillTriangle(code, outline) != KyResult::eOk)
            return nullptr;
        return m_data->cache.at(code);
    }

    // Builds the curve outline of a character into the caller's record, outside the cache.
    bool smoothOutline(char16_t code, KyTTF::KyTtfInfo& info) { return createPpgForSmoothGlyph(m_data, info, code); }
    // Runs contour processing again on the cached record, in place.
    void processAgain(char16_t code) { processContour(*m_data->cache.at(code)); }
    size_t cachedGlyphs() const { return m_data->cache.size(); }
};

struct Box
{
    KcGePoint2d low, high;
};

Box boxOf(const KcGeBoundBlock2d& block)
{
    Box box;
    block.getMinMaxPoints(box.low, box.high);
    return box;
}

// The counts of the index list's records: positive for outer contours, negative for holes.
std::vector<int> recordCounts(const std::vector<int>& list)
{
    // Each record is a signed count followed by that many point indices, so the next record starts
    // 1 + |count| later; {4,a,b,c,d,-3,e,f,g} gives {4,-3}.
    std::vector<int> counts;
    for (size_t at = 0; at < list.size(); at += 1 + std::abs(list[at]))
        counts.push_back(list[at]);
    return counts;
}

double shoelace(const KcArray<KcGePoint3d>& p, const int* indices, int count)
{
    // a2 collects twice the signed area, closing the polygon by wrapping the last index back to
    // the first; the unit square (0,0),(1,0),(1,1),(0,1) gives a2 = 2 and an area of 1.
    double a2 = 0;
    for (int k = 0; k < count; ++k)
    {
        const KcGePoint3d &a = p[indices[k]], &b = p[indices[(k + 1) % count]];
        a2 += a.x * b.y - b.x * a.y;
    }
    return std::fabs(a2) / 2;
}

// Outer areas less their holes' areas.
double filledArea(const KyTTF::KyTtfInfo& info)
{
    const std::vector<int>& list = info.contours;
    double area = 0;
    for (size_t at = 0; at < list.size(); at += 1 + std::abs(list[at]))
    {
        // Indices begin one past the count; a negative count marks a hole, whose area is
        // subtracted.
        const double a = shoelace(info.polygon.points, list.data() + at + 1, std::abs(list[at]));
        area += list[at] < 0 ? -a : a;
    }
    return area;
}

double trianglesArea(const KcArray<KcGePoint3d>& p, const std::vector<int>& t)
{
    double area = 0;
    // Triangle records are a 3 then three indices; the bound k + 4 <= size drops a trailing
    // partial record instead of reading past the list.
    for (size_t k = 0; k + 4 <= t.size(); k += 4)
        area += shoelace(p, t.data() + k + 1, 3);
    return area;
}

// Every triangle is "3" and three indices naming points of the glyph.
::testing::AssertionResult trianglesNameTheirPoints(char16_t code, const Ky::stuTrueTypeOutline& outline)
{
    const std::vector<int>& t = *outline.triangles;
    const int points = outline.points->length();
    // A length not divisible by four means the list is not made of whole records.
    if (t.size() % 4 != 0)
        return ::testing::AssertionFailure() << "code " << int(code) << ": list of " << t.size();
    for (size_t k = 0; k < t.size(); k += 4)
        if (t[k] != 3 || t[k + 1] < 0 || t[k + 1] >= points || t[k + 2] < 0 || t[k + 2] >= points || t[k + 3] < 0 ||
            t[k + 3] >= points)
            return ::testing::AssertionFailure() << "code " << int(code) << ": triangle " << k / 4;
    return ::testing::AssertionSuccess();
}

const std::string kDejaVu = systemFontPath(TestFont::DejaVuSans);
const std::string kFreeSans = systemFontPath(TestFont::FreeSans);
const std::string kWqy = systemFontPath(TestFont::WqyMicroHei);
// The ratio of the font's reported height 1596 to 2384, against which the space box and the units
// per em are checked.
const double kDejaVuScale = 1596.0 / 2384.0;
} // namespace

TEST(KyTrueTypeFont, DejaVuSansMetricsPutTheCapitalNearAThousand)
{
    ProbedFont font;
    ASSERT_EQ(font.open(kDejaVu), 0) << "fonts-dejavu-core is needed";
    EXPECT_EQ(font.getHeight(), 1596.0);
    EXPECT_NEAR(font.getAbove(), 999.50838926, 1e-7);
    EXPECT_NEAR(font.getAscent(), 1272.6493, 1e-4);
    EXPECT_NEAR(font.getBelow(), -323.3507, 1e-4);
    EXPECT_NEAR(font.getLineHeight(), 1.5967850, 1e-7);
    EXPECT_FALSE(font.isPostScript());
    // The underline position is the given height 10 scaled by below over above, so it lies below
    // the baseline.
    EXPECT_NEAR(font.getUnderlinePos(10.0), 10.0 * font.getBelow() / font.getAbove(), 1e-12);
    EXPECT_NEAR(font.getUnitsPerEM(), 2048 * kDejaVuScale, 1e-9);
    EXPECT_EQ(font.familyName(), "DejaVu Sans");
    EXPECT_EQ(font.getFlags(), 32u);
    EXPECT_EQ(font.getCodePage(), 0);
}

TEST(KyTrueTypeFont, ContoursGroupIntoOuterContoursAndHolesWhateverTheOutlineFormat)
{
    ProbedFont dejaVu, freeSans;
    ASSERT_EQ(dejaVu.open(kDejaVu), 0);
    ASSERT_EQ(freeSans.open(kFreeSans), 0) << "fonts-freefont-otf is needed";
    EXPECT_TRUE(freeSans.isPostScript());
    for (ProbedFont* font : {&dejaVu, &freeSans})
    {
        // In both fonts O must come out as one positive outer record and then one negative hole,
        // though DejaVu Sans uses TrueType outlines and FreeSans PostScript ones.
        const KyTTF::KyTtfInfo* o = font->glyph('O');
        ASSERT_NE(o, nullptr);
        const std::vector<int> counts = recordCounts(o->contours);
        ASSERT_EQ(counts.size(), 2u) << font->familyName();
        EXPECT_GT(counts[0], 0);
        EXPECT_LT(counts[1], 0);

        // i has two separate outer parts and no hole.
        const KyTTF::KyTtfInfo* i = font->glyph('i');
        ASSERT_NE(i, nullptr);
        const std::vector<int> iCounts = recordCounts(i->contours);
        ASSERT_EQ(iCounts.size(), 2u);
        EXPECT_GT(iCounts[0], 0);
        EXPECT_GT(iCounts[1], 0);
    }
}

TEST(KyTrueTypeFont, LetterTrianglesCoverTheLettersArea)
{
    ProbedFont font;
    ASSERT_EQ(font.open(kDejaVu), 0);
    for (char16_t code : std::u16string(u"ABOPQRabdegopq@&%8"))
    {
        const KyTTF::KyTtfInfo* info = font.glyph(code);
        ASSERT_NE(info, nullptr);
        ASSERT_FALSE(info->triangles.empty()) << char(code);
        const double area = filledArea(*info);
        // The triangles must match the filled area to within 0.1%; the codes include letters with
        // one or two holes and symbols with several.
        EXPECT_NEAR(trianglesArea(info->polygon.points, info->triangles), area, area * 1e-3) << char(code);
    }
}

TEST(KyTrueTypeFont, SpacesHaveNoTrianglesAndTheSquaredScaleAdvanceAsBox)
{
    ProbedFont font;
    ASSERT_EQ(font.open(kDejaVu), 0);
    const KyTTF::KyTtfInfo* space = font.glyph(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_TRUE(space->triangles.empty());
    EXPECT_FALSE(space->hasOutline);
    const Box box = boxOf(space->box);
    EXPECT_EQ(box.low.x, 0.0);
    EXPECT_EQ(box.low.y, 0.0);
    // The space box runs from the origin along the baseline to 651 times the squared scale:
    // 0.669463² × 651 ≈ 291.77, which the next check pins directly.
    EXPECT_NEAR(box.high.x, kDejaVuScale * kDejaVuScale * 651, 1e-9);
    EXPECT_NEAR(box.high.x, 291.77, 0.01);
    EXPECT_EQ(box.high.y, 0.0);
    // Codes 160 and 9 succeed with no triangles and with the same advance and box width as the
    // space.
    for (char16_t code : {char16_t(160), char16_t(9)})
    {
        Ky::stuTrueTypeOutline outline;
        ASSERT_EQ(font.getFillTriangle(code, outline), KyResult::eOk) << int(code);
        EXPECT_TRUE(outline.triangles->empty()) << int(code);
        EXPECT_EQ(outline.advance[0], space->advance[0]) << int(code);
        EXPECT_EQ(boxOf(*outline.box).high.x, box.high.x) << int(code);
    }
    // Another unmapped code draws the face's missing-glyph shape.
    ASSERT_FALSE(font.hasCharacter(0xE000));
    // 0xE000 is not mapped in the face, yet the request succeeds and yields triangles.
    const KyTTF::KyTtfInfo* missing = font.glyph(0xE000);
    ASSERT_NE(missing, nullptr);
    EXPECT_FALSE(missing->triangles.empty());
}

TEST(KyTrueTypeFont, EveryMappedCodeAnswersWithTrianglesOnItsOwnPoints)
{
    ProbedFont font;
    ASSERT_EQ(font.open(kDejaVu), 0);
    std::vector<char16_t> codes;
    // Each of the more than 3000 mapped codes must either build or report eGlyphNotAvailable.
    ASSERT_GT(font.getAvailableChars(codes), 3000u);
    size_t filled = 0;
    for (char16_t code : codes)
    {
        Ky::stuTrueTypeOutline outline;
        const KyResult::Error status = font.getFillTriangle(code, outline);
        ASSERT_TRUE(status == KyResult::eOk || status == KyResult::eGlyphNotAvailable) << int(code);
        if (status != KyResult::eOk)
            continue;
        EXPECT_TRUE(trianglesNameTheirPoints(code, outline));
        filled += outline.triangles->empty() ? 0 : 1;
    }
    // At least nine in ten mapped codes must produce triangles; the rest include blanks such as
    // the space.
    EXPECT_GT(filled, codes.size() * 9 / 10);
}

TEST(KyTrueTypeFont, FailuresReportTheirStatus)
{
    ScratchFolder folder;
    ProbedFont missing;
    // A missing file opens with status 1 and leaves the font invalid, so the later queries answer
    // eNoFace or false.
    EXPECT_EQ(missing.open(folder.file("missing.ttf")), 1);
    Ky::stuTrueTypeOutline outline;
    KcGeBoundBlock2d box;
    KcGePoint2d advance;
    EXPECT_EQ(missing.getFillTriangle('A', outline), KyResult::eNoFace);
    EXPECT_EQ(missing.getBBox('A', box, advance, false), KyResult::eNoFace);
    EXPECT_TRUE(missing.isInvalid());
    EXPECT_FALSE(missing.hasCharacter('A'));

    ProbedFont noOs2;
    // The generated noos2.ttf and an empty file both fail with status 3.
    EXPECT_EQ(noOs2.open(generatedTestFontPath("noos2.ttf")), 3);

    folder.write("empty.ttf", "");
    ProbedFont empty;
    EXPECT_EQ(empty.open(folder.file("empty.ttf")), 3);
}

TEST(KyTrueTypeFont, CutFontsNeverReadPastTheirData)
{
    std::ifstream in(kDejaVu, std::ios::binary);
    ASSERT_TRUE(in) << "fonts-dejavu-core is needed";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ScratchFolder folder;
    // The cuts are half, nine tenths, and all but 1000 bytes. Open may fail with 3, but when it
    // succeeds, every listed code must either build triangles on its own points or report
    // eGlyphNotAvailable.
    for (const size_t length : {bytes.size() / 2, bytes.size() * 9 / 10, bytes.size() - 1000})
    {
        folder.write("cut.ttf", bytes.substr(0, length));
        ProbedFont font;
        const int status = font.open(folder.file("cut.ttf"));
        ASSERT_TRUE(status == 0 || status == 3) << length << ": " << status;
        if (status != 0)
            continue;
        std::vector<char16_t> codes;
        font.getAvailableChars(codes);
        for (char16_t code : codes)
        {
            Ky::stuTrueTypeOutline outline;
            const KyResult::Error glyph = font.getFillTriangle(code, outline);
            ASSERT_TRUE(glyph == KyResult::eOk || glyph == KyResult::eGlyphNotAvailable) << int(code);
            if (glyph == KyResult::eOk)
            {
                EXPECT_TRUE(trianglesNameTheirPoints(code, outline));
            }
        }
    }
}

TEST(KyTrueTypeFont, FreedCharactersAreBuiltAgain)
{
    ProbedFont font;
    ASSERT_EQ(font.open(kDejaVu), 0);
    Ky::stuTrueTypeOutline outline;
    ASSERT_EQ(font.getFillTriangle('B', outline), KyResult::eOk);
    // Copied by value, so the comparison after FreeGlyphs does not read through the pointer
    // obtained before it.
    const std::vector<int> first = *outline.triangles;
    ASSERT_FALSE(first.empty());
    font.FreeGlyphs();
    EXPECT_EQ(font.cachedGlyphs(), 0u);
    ASSERT_EQ(font.getFillTriangle('B', outline), KyResult::eOk);
    EXPECT_EQ(*outline.triangles, first);
    // Only B was requested again, so the cache holds exactly one record.
    EXPECT_EQ(font.cachedGlyphs(), 1u);
}

TEST(KyTrueTypeFont, AvailableCharsAreTheMappedCodesAscending)
{
    ProbedFont three;
    ASSERT_EQ(three.open(generatedTestFontPath("three.ttf")), 0);
    // The vector starts with a stray entry; a result of exactly three codes shows that it is
    // cleared before filling.
    std::vector<char16_t> codes{u'x'};
    EXPECT_EQ(three.getAvailableChars(codes), 3u);
    EXPECT_EQ(codes, (std::vector<char16_t>{0x41, 0x65, 0x4E2D}));
}

TEST(KyTrueTypeFont, SymbolFontsFindLettersAtTheSymbolOffset)
{
    ProbedFont symbol;
    ASSERT_EQ(symbol.open(generatedTestFontPath("symbol.ttf")), 0);
    EXPECT_TRUE(symbol.hasCharacter('A'));
    EXPECT_TRUE(symbol.hasCharacter('B'));
    EXPECT_FALSE(symbol.hasCharacter('C'));
    EXPECT_FALSE(symbol.hasCharacter(0xF041)) << "the offset is added once, modulo 65536";
    std::vector<char16_t> codes;
    EXPECT_EQ(symbol.getAvailableChars(codes), 2u);
    // The listed codes carry the symbol offset, while hasCharacter is asked with the plain letter.
    EXPECT_EQ(codes, (std::vector<char16_t>{0xF041, 0xF042}));
    // 'A' is 700 units high; u = 1000, s = trunc(1000 / 700 * 1000) / 1000.
    EXPECT_NEAR(symbol.getAbove(), 700 * 1.428, 1e-9);
    const KyTTF::KyTtfInfo* a = symbol.glyph('A');
    ASSERT_NE(a, nullptr);
    // The expected area is 400 by 700 font units scaled by 1.428 in each direction: 280000 ×
    // 2.039184 ≈ 570971.5.
    EXPECT_NEAR(trianglesArea(a->polygon.points, a->triangles), 400 * 700 * 1.428 * 1.428, 1e-6);
}

TEST(KyTrueTypeFont, CollectionFaceIsChosenByFamilyName)
{
    ProbedFont first, mono;
    ASSERT_EQ(first.open(kWqy), 0) << "fonts-wqy-microhei is needed";
    // Faces of the collection are told apart by family name; the default empty name opens the same
    // face as an unknown name.
    ASSERT_EQ(mono.open(kWqy, "WenQuanYi Micro Hei Mono"), 0);
    EXPECT_EQ(mono.familyName(), "WenQuanYi Micro Hei Mono");
    EXPECT_NE(first.familyName(), mono.familyName());
    ProbedFont unknown;
    ASSERT_EQ(unknown.open(kWqy, "No Such Face"), 0);
    EXPECT_EQ(unknown.familyName(), first.familyName()) << "face 0 when no face has the name";
}

TEST(KyTrueTypeFont, VerticalFormTurnsCharactersAboveTheUprightRange)
{
    const std::string path = generatedTestFontPath("vertical.ttf");
    ProbedFont upright, vertical;
    ASSERT_EQ(upright.open(path, "KyVertical"), 0);
    // A leading @ on the face name asks for the vertical form of the same face.
    ASSERT_EQ(vertical.open(path, "@KyVertical"), 0);
    const double s = 1.428;
    struct
    {
        ProbedFont* font;
        char16_t code;
        double width, height;
    } cases[] = {
        {&upright, 0x4E2D, 900 * s, 400 * s},
        {&vertical, 0x4E2D, 400 * s, 900 * s},
        {&vertical, 'A', 400 * s, 700 * s},
    };
    for (const auto& c : cases)
    {
        const KyTTF::KyTtfInfo* info = c.font->glyph(c.code);
        ASSERT_NE(info, nullptr);
        const Box box = boxOf(info->box);
        EXPECT_NEAR(box.high.x - box.low.x, c.width, 1e-9) << int(c.code);
        EXPECT_NEAR(box.high.y - box.low.y, c.height, 1e-9) << int(c.code);
    }
}

TEST(KyTrueTypeFont, SyntheticItalicSlantsUprightFacesOnly)
{
    ProbedFont plain, italic;
    ASSERT_EQ(plain.open(kDejaVu), 0);
    // The same file opened with the italic style flag, so the slant is applied by the font code
    // rather than read from the file.
    ASSERT_EQ(italic.open(kDejaVu, "", KyTrueTypeContent::kItalic), 0);
    const Box upright = boxOf(plain.glyph('l')->box);
    const Box slanted = boxOf(italic.glyph('l')->box);
    EXPECT_NEAR(slanted.high.y, upright.high.y, 1e-9);
    const double shear = std::tan(0.3490658503988659);
    // Shearing x by shear × y widens the box by shear times the glyph's top, while the top itself
    // stays the same.
    EXPECT_NEAR(slanted.high.x - slanted.low.x, upright.high.x - upright.low.x + shear * upright.high.y, 1e-6);
}

TEST(KyTrueTypeFont, ProcessingACharacterTwiceChangesNothing)
{
    ProbedFont italic;
    // Italic, so a second pass that sheared again would show up in the points and the box.
    ASSERT_EQ(italic.open(kDejaVu, "", KyTrueTypeContent::kItalic), 0);
    for (char16_t code : {u'O', u'8'})
    {
        const KyTTF::KyTtfInfo* info = italic.glyph(code);
        ASSERT_NE(info, nullptr);
        const KcArray<KcGePoint3d> points = info->polygon.points;
        const std::vector<int> contours = info->contours, triangles = info->triangles;
        const Box box = boxOf(info->box);
        // The already processed record is processed again in place; its points, contours,
        // triangles and box width must not change.
        italic.processAgain(code);
        EXPECT_TRUE(info->polygon.points == points) << char(code);
        EXPECT_EQ(info->contours, contours);
        EXPECT_EQ(info->triangles, triangles);
        EXPECT_EQ(boxOf(info->box).high.x, box.high.x);
    }
}

TEST(KyTrueTypeFont, CurveOutlineKeepsTheQuadraticControlPoints)
{
    ProbedFont font;
    ASSERT_EQ(font.open(kDejaVu), 0);
    KyTTF::KyTtfInfo o, l;
    // Both outlines are built into local records, not into the cache.
    ASSERT_TRUE(font.smoothOutline('O', o));
    ASSERT_TRUE(font.smoothOutline('l', l));
    EXPECT_EQ(o.curve.contourSizes.length(), 2);
    ASSERT_FALSE(o.curve.curveStarts.isEmpty());
    // Each quadratic piece uses its start, control and end point, so start + 2 must lie inside the
    // point list.
    for (int start : o.curve.curveStarts)
        EXPECT_LT(start + 2, o.curve.points.length());
    // l has only straight edges, so it has no curve starts and a single contour.
    EXPECT_TRUE(l.curve.curveStarts.isEmpty()) << "straight edges only";
    EXPECT_EQ(l.curve.contourSizes.length(), 1);
}
