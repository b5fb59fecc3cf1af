// One TrueType or OpenType face through FreeType (KyTrueTypeFont): opening
// (initialize: its own FreeType library over malloc, the face read through the
// stream of KyTrueTypeFontStream.cpp, the face of a collection picked by family,
// the character map and the metrics) and building glyphs on request. A glyph's
// outline is exported with explicit segment ends, flattened (KyGlyphOutline),
// scaled by s, slanted for a synthetic italic, grouped into outer contours and
// holes (KyGlyphContours) and triangulated (KyTrueTypeTriangulator), then
// cached by code in KyFTData. Fonts are made and kept by KyTrueTypeFontManager.
// Invariants: the font's file stays open for its whole life, since FreeType
// reads the face through it. Cached glyphs are owned by the font: the
// pointers getFillTriangle hands out stay valid until FreeGlyphs or the
// font's end. initialize answers plain numbers (0, 1, 3), not statuses, and a
// font is initialized once. No locks: one thread per font at a time.
#include "KyTrueTypeFontData.h"

#include "KyGlyphContours.h"
#include "KyGlyphOutline.h"
#include "KyTrueTypeFontStream.h"

#include "KcGeMatrix3d.h"
#include "KcGeVector3d.h"
#include "KyMathConstants.h"

#include FT_GLYPH_H
#include FT_OUTLINE_H
#include FT_STROKER_H
#include FT_MODULE_H
#include FT_FONT_FORMATS_H
#include FT_TRUETYPE_TABLES_H

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace KyTTF
{
namespace
{
// Glyphs are loaded in design units with no bitmaps. computeMetrics's scale is applied to them
// afterwards.
constexpr FT_Int32 kLoadUnscaled = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP;
constexpr char16_t kSpace = 32;
constexpr char16_t kTab = 9;
constexpr char16_t kNoBreakSpace = 160;
// computeMetrics sets charOffset to this value when the reference letter is found only at this
// offset.
constexpr int kSymbolOffset = 0xF000;
// Characters above this code are turned a quarter in the vertical form.
constexpr char16_t kLastUprightCode = 0x245F;
constexpr double kTiny = 1e-10;
constexpr uint32_t kFontFlags = 32;

// FreeType's memory callbacks over the C heap, for the library that each font makes itself.
void* allocateBlock(FT_Memory, long size) { return std::malloc(static_cast<size_t>(size)); }
void freeBlock(FT_Memory, void* block) { std::free(block); }
void* reallocateBlock(FT_Memory, long, long newSize, void* block)
{
    return std::realloc(block, static_cast<size_t>(newSize));
}

KyStringA familyOf(FT_Face face) { return KyStringA(face && face->family_name ? face->family_name : ""); }

FT_UInt glyphIndexOf(const KyFTData& data, char16_t code)
{
    // Example: with charOffset 0xF000, 'A' (0x41) is looked up as 0xF041. The mask keeps the sum
    // within 16 bits.
    FT_UInt index = FT_Get_Char_Index(data.face, (code + data.charOffset) & 0xFFFF);
    // A face without a no-break space or tab draws the space glyph in its place.
    if (index == 0 && (code == kNoBreakSpace || code == kTab))
        index = FT_Get_Char_Index(data.face, kSpace);
    return index;
}

// Loads the glyph unscaled and exports border 1 of a stroke of radius 0: the
// glyph's own contours with every segment's end point explicit.
bool exportGlyphOutline(KyFTData& data, char16_t code, FT_Outline& outline)
{
    if (FT_Load_Glyph(data.face, glyphIndexOf(data, code), kLoadUnscaled) != 0)
        return false;
    FT_Stroker stroker = nullptr;
    if (FT_Stroker_New(data.library, &stroker) != 0)
        return false;
    bool exported = false;
    FT_Glyph glyph = nullptr;
    // FT_Glyph_Stroke with a destroy flag of 1 replaces the glyph with the stroked one on success.
    // The single FT_Done_Glyph then frees whichever glyph is held.
    if (FT_Get_Glyph(data.face->glyph, &glyph) == 0)
    {
        FT_UInt points = 0, contours = 0;
        // The border is counted first so the outline can be allocated with exactly that many
        // points and contours.
        if (FT_Glyph_Stroke(&glyph, stroker, 1) == 0 &&
            FT_Stroker_GetBorderCounts(stroker, FT_STROKER_BORDER_RIGHT, &points, &contours) == 0 &&
            FT_Outline_New(data.library, points, static_cast<FT_Int>(contours), &outline) == 0)
        {
            // FT_Stroker_ExportBorder appends after the outline's current points and contours. The
            // counts that FT_Outline_New set are zeroed so the border fills the outline from its
            // start.
            outline.n_points = 0;
            outline.n_contours = 0;
            FT_Stroker_ExportBorder(stroker, FT_STROKER_BORDER_RIGHT, &outline);
            exported = true;
        }
        FT_Done_Glyph(glyph);
    }
    FT_Stroker_Done(stroker);
    // A slot that held something other than an outline gives no usable contours. The exported
    // outline is freed and the glyph reported as missing.
    if (exported && data.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
    {
        FT_Outline_Done(data.library, &outline);
        exported = false;
    }
    return exported;
}

// Calls `take` with the points of each contour of the outline in turn; a
// contour whose end index runs backwards or past the points ends the walk.
template <class Take>
void forEachContour(const FT_Outline& outline, Take take)
{
    std::vector<KYPOINT> contour;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c)
    {
        const int last = outline.contours[c];
        // Example: contour ends {3, 2} stop the walk after the first contour.
        if (last < first || last >= outline.n_points)
            return;
        contour.clear();
        for (int i = first; i <= last; ++i)
            contour.push_back(KYPOINT{double(outline.points[i].x), double(outline.points[i].y),
                                      static_cast<uint16_t>(static_cast<unsigned char>(outline.tags[i]))});
        take(contour);
        first = last + 1;
    }
}

// Scales the points and the slot's box by s; in the vertical form, characters
// above the upright range are first turned a quarter about the box's centre.
void placeGlyph(const KyFTData& data, const FT_GlyphSlot slot, char16_t code, KcArray<KcGePoint3d>& points,
                KcGeBoundBlock2d& box)
{
    const FT_Glyph_Metrics& m = slot->metrics;
    // The glyph box in design units, with its bottom at bearing Y minus height.
    KcGePoint3d low(double(m.horiBearingX), double(m.horiBearingY - m.height), 0.0);
    KcGePoint3d high(double(m.horiBearingX + m.width), double(m.horiBearingY), 0.0);
    KcGeMatrix3d transform = KcGeMatrix3d::scaling(data.scale);
    if (data.vertical && code > kLastUprightCode)
    {
        const KcGePoint3d centre((low.x + high.x) / 2, (low.y + high.y) / 2, 0.0);
        transform = transform * KcGeMatrix3d::rotation(KyMath::kHalfPi, KcGeVector3d::kZAxis, centre);
    }
    for (KcGePoint3d& p : points)
        p.transformBy(transform);
    low.transformBy(transform);
    high.transformBy(transform);
    box.set(low, high);
}

// A glyph without contours: the box runs from the origin to s times the scaled advance.
void setEmptyGlyphBox(const KyFTData& data, KyTtfInfo& info)
{
    info.box.set(0.0, 0.0, data.scale * info.advance[0], data.scale * info.advance[1]);
    info.hasOutline = false;
}

// Exports the glyph's outline and fills `polygon` with one contour per call of
// `append` (which returns the points it appended), then scales and places it;
// an outline without contours gets the empty glyph's box.
template <class AppendContour>
bool extractGlyph(KyFTData* data, KyTtfInfo& info, char16_t code, KyPolygon& polygon, AppendContour append)
{
    FT_Outline outline{};
    if (!data || !data->face || !exportGlyphOutline(*data, code, outline))
        return false;
    const FT_GlyphSlot slot = data->face->glyph;
    // Advances are stored already multiplied by the font's scale.
    info.advance[0] = slot->advance.x * data->scale;
    info.advance[1] = slot->advance.y * data->scale;
    if (outline.n_contours > 0)
    {
        forEachContour(outline, [&](const std::vector<KYPOINT>& contour) {
            const int count = append(contour);
            // A contour that appends no points isn't recorded, so the contour sizes add up to the
            // points.
            if (count > 0)
                polygon.contourSizes.append(count);
        });
        placeGlyph(*data, slot, code, polygon.points, info.box);
    }
    else
        setEmptyGlyphBox(*data, info);
    // The outline is freed after its points are copied, whether or not it had contours.
    FT_Outline_Done(data->library, &outline);
    return true;
}
} // namespace

KyFTData::KyFTData()
{
    // FT_New_Library uses this memory record for the library's whole life, which holds because
    // both belong to KyFTData.
    memory.alloc = allocateBlock;
    memory.free = freeBlock;
    memory.realloc = reallocateBlock;
}

KyFTData::~KyFTData()
{
    // FT_Done_Library also releases the faces opened in the library, so the face isn't closed on
    // its own.
    if (library)
        FT_Done_Library(library);
    for (auto& entry : cache)
        delete entry.second;
}

KyTrueTypeFont::KyTrueTypeFont() : KyFontFile(0) { m_flags = kFontFlags; }

KyTrueTypeFont::~KyTrueTypeFont()
{
    // The data, with its library and face, goes before the file closes, because the face reads
    // through that file.
    delete m_data;
    m_file.Close();
}

int KyTrueTypeFont::initialize(const KyStringA& path, const KyTrueTypeContent& content)
{
    delete m_data;
    m_data = new KyFTData();
    m_data->content = content;
    m_file.Close();
    // Returns 1 when the file doesn't open. Otherwise it returns what initialize() gives: 0 on
    // success, 3 on any FreeType or metrics failure.
    if (!m_file.Open(path.c_str(), KyFile::typeBinary))
        return 1;
    m_path = path;
    const int result = initialize();
    if (result == 0)
    {
        const FT_Long style = m_data->face->style_flags;
        // A synthetic style is used only when the content asks for it and the face doesn't already
        // have it.
        m_syntheticItalic = (content.styleFlags & KyTrueTypeContent::kItalic) && !(style & FT_STYLE_FLAG_ITALIC);
        m_syntheticBold = (content.styleFlags & KyTrueTypeContent::kBold) && !(style & FT_STYLE_FLAG_BOLD);
    }
    return result;
}

int KyTrueTypeFont::initialize()
{
    KyFTData& d = *m_data;
    // The face is opened through a stream over m_file, not from the path.
    setUpFontStream(d.stream, m_file);
    d.args.flags = FT_OPEN_STREAM;
    d.args.stream = &d.stream;
    if (FT_New_Library(&d.memory, &d.library) != 0)
    {
        d.library = nullptr;
        return 3;
    }
    // FT_New_Library makes a library without modules. Without the defaults no font format could be
    // opened.
    FT_Add_Default_Modules(d.library);

    KyStringA faceName = d.content.faceName;
    // A leading '@' asks for the vertical form. It is stripped for the family match, while the
    // vertical test below reads the unstripped name.
    if (!faceName.empty() && faceName[0] == '@')
        faceName.erase(0, 1);
    FT_Error error = FT_Open_Face(d.library, &d.args, 0, &d.face);
    // Face 0 is kept for a single face, an empty name or a matching family. Otherwise faces 1
    // onwards are tried in order until a family matches.
    if (error == 0 && d.face->num_faces >= 2 && !faceName.empty() && faceName != familyOf(d.face))
    {
        const FT_Long faces = d.face->num_faces;
        bool found = false;
        for (FT_Long i = 1; i < faces && !found; ++i)
        {
            FT_Done_Face(d.face);
            d.face = nullptr;
            error = FT_Open_Face(d.library, &d.args, i, &d.face);
            found = error == 0 && familyOf(d.face) == faceName;
        }
        // When no face matches, face 0 is opened again.
        if (!found)
        {
            if (d.face)
                FT_Done_Face(d.face);
            d.face = nullptr;
            error = FT_Open_Face(d.library, &d.args, 0, &d.face);
        }
    }
    if (error != 0)
    {
        d.face = nullptr;
        return 3;
    }
    d.vertical = (d.face->face_flags & FT_FACE_FLAG_VERTICAL) && !d.content.faceName.empty() &&
                 d.content.faceName[0] == '@';

    // 4096 in 26.6 units is 64 points at 72 dpi, and FT_Set_Pixel_Sizes then replaces that size.
    // Glyphs are loaded unscaled, so neither size changes the outlines.
    if (FT_Set_Char_Size(d.face, 0, 4096, 72, 72) != 0)
        return 3;
    FT_Select_Charmap(d.face, FT_ENCODING_UNICODE);
    if (FT_Set_Pixel_Sizes(d.face, 0, 1024) != 0)
        return 3;
    selectCharacterMap();

    const void* os2 = FT_Get_Sfnt_Table(d.face, FT_SFNT_OS2);
    const char* format = FT_Get_Font_Format(d.face);
    // A face without an OS/2 table or a format name fails with 3.
    if (!os2 || !format || !*format)
        return 3;
    if (!computeMetrics(os2, format))
        return 3;
    // This runs after computeMetrics because building the reference glyph needs the scale.
    initAbove();
    return 0;
}

void KyTrueTypeFont::selectCharacterMap()
{
    KyFTData& d = *m_data;
    FT_CharMap firstUnicode = nullptr;
    // Prefers the first Unicode map that has 'e'. If none has it, the first Unicode map found is
    // used.
    for (FT_Int i = 0; i < d.face->num_charmaps; ++i)
    {
        FT_CharMap map = d.face->charmaps[i];
        if (map->encoding != FT_ENCODING_UNICODE)
            continue;
        FT_Set_Charmap(d.face, map);
        d.encoding = FT_ENCODING_UNICODE;
        if (!firstUnicode)
            firstUnicode = map;
        if (FT_Get_Char_Index(d.face, 'e') != 0)
            return;
    }
    if (firstUnicode)
    {
        FT_Set_Charmap(d.face, firstUnicode);
        return;
    }
    // A face without any map keeps none.
    if (d.face->num_charmaps < 1)
        return;
    FT_Set_Charmap(d.face, d.face->charmaps[0]);
    d.encoding = d.face->charmaps[0]->encoding;
    FT_UInt index = 0;
    const FT_ULong code = FT_Get_First_Char(d.face, &index);
    // The first map is kept when it maps some code of 0xFFFF or below. Otherwise the second map is
    // used when there is one.
    const bool mapsBelow10000 = index != 0 && code <= 0xFFFF;
    if (!mapsBelow10000 && d.face->num_charmaps > 1)
    {
        FT_Set_Charmap(d.face, d.face->charmaps[1]);
        d.encoding = d.face->charmaps[1]->encoding;
    }
}

char16_t KyTrueTypeFont::referenceLetter() const
{
    return m_data && m_data->content.referenceLetter == 1 ? u'M' : u'A';
}

bool KyTrueTypeFont::computeMetrics(const void* os2Table, const char* format)
{
    KyFTData& d = *m_data;
    const TT_OS2& os2 = *static_cast<const TT_OS2*>(os2Table);
    const char16_t letter = referenceLetter();
    FT_UInt reference = FT_Get_Char_Index(d.face, letter);
    if (reference == 0)
    {
        reference = FT_Get_Char_Index(d.face, kSymbolOffset + letter);
        if (reference != 0)
            d.charOffset = kSymbolOffset;
    }
    // u is the Windows line height in design units, winAscent plus winDescent.
    const unsigned u = unsigned(os2.usWinAscent) + unsigned(os2.usWinDescent);
    double c = 1000.0;
    if (reference == 0)
        c = u;
    else if (FT_Load_Glyph(d.face, reference, kLoadUnscaled) == 0)
    {
        // c is the top of the reference letter. When that is zero, ascender plus descender is used
        // instead.
        c = double(d.face->glyph->metrics.horiBearingY);
        if (std::fabs(c) <= kTiny)
            c = double(d.face->ascender) + d.face->descender;
    }
    // A face whose vertical metrics give no scale is damaged: no division by zero,
    // no truncation of a value outside 32 bits.
    const double ratio = u / c * 1000.0;
    if (u == 0 || std::fabs(c) <= kTiny || !(std::fabs(ratio) < 2147483648.0))
        return false;
    // The scale puts the reference letter's top at about 1000. Example: u 2500 and c 1400 give a
    // ratio of 1785.7, truncated to 1785, so s is 0.714 and c*s is about 999.6.
    const double s = static_cast<int32_t>(ratio) / double(u);

    m_height = u * s;
    m_averageWidth = os2.xAvgCharWidth * s;
    m_below = -double(os2.usWinDescent) * s;
    m_ascent = os2.usWinAscent * s;
    m_internalLeading = (double(u) - d.face->units_per_EM) * s;
    d.scale = s;
    // The underline position is the centre of the line, half its thickness above the face's
    // underline position.
    m_underlinePosition = (d.face->underline_thickness / 2 + d.face->underline_position) * s;
    m_underlineThickness = d.face->underline_thickness * s;
    m_macAscent = d.face->ascender * s;
    m_capHeight = os2.sCapHeight * s;
    m_unitsPerEm = d.face->units_per_EM * s;
    // Any format other than "TrueType" counts as PostScript. processContour then takes the box
    // from the contour extents.
    m_postScript = std::strcmp(format, "TrueType") != 0;
    // Example: u 2500 and c 1400 give a line height of 1.7857 reference letter heights.
    m_lineHeight = u / c;
    return true;
}

void KyTrueTypeFont::initAbove()
{
    // The default is 1000, the height computeMetrics gives the reference letter's top.
    m_above = 1000.0;
    const char16_t letter = referenceLetter();
    if (isInvalid() || !hasCharacter(letter))
        return;
    KcGeBoundBlock2d box;
    // When the glyph isn't cached it is built here, which also caches it.
    if (const KyTtfInfo* info = cachedGlyph(letter))
        box = info->box;
    else
    {
        KcGePoint2d advance;
        if (createOutlineAndDraw(letter, advance, box, KyTextProperties(), false) != KyResult::eOk)
            return;
    }
    KcGePoint2d low, high;
    box.getMinMaxPoints(low, high);
    // A top of exactly zero keeps the default.
    if (std::fabs(high.y) > 0)
        m_above = high.y;
}

bool KyTrueTypeFont::hasCharacter(char16_t code)
{
    if (isInvalid())
        return false;
    return FT_Get_Char_Index(m_data->face, (code + m_data->charOffset) & 0xFFFF) != 0;
}

unsigned KyTrueTypeFont::getAvailableChars(std::vector<char16_t>& codes)
{
    codes.clear();
    if (isInvalid())
        return 0;
    FT_UInt index = 0;
    // Codes come in ascending order, so the walk stops at the first code above 0xFFFF.
    for (FT_ULong code = FT_Get_First_Char(m_data->face, &index); index != 0 && code <= 0xFFFF;
         code = FT_Get_Next_Char(m_data->face, code, &index))
        codes.push_back(static_cast<char16_t>(code));
    return static_cast<unsigned>(codes.size());
}

KyTtfInfo* KyTrueTypeFont::cachedGlyph(char16_t code) const
{
    if (!m_data)
        return nullptr;
    // Only looks in the cache and never builds a glyph.
    const auto found = m_data->cache.find(code);
    return found == m_data->cache.end() ? nullptr : found->second;
}

KyResult::Error KyTrueTypeFont::getFillTriangle(char16_t code, Ky::stuTrueTypeOutline& outline)
{
    if (isInvalid())
        return KyResult::eNoFace;
    KyTtfInfo* info = cachedGlyph(code);
    if (!info)
    {
        KcGePoint2d advance;
        KcGeBoundBlock2d box;
        // The result is not checked here; a glyph that couldn't be built is caught by the second
        // cache lookup.
        createOutlineAndDraw(code, advance, box, KyTextProperties(), false);
        info = cachedGlyph(code);
        if (!info)
            return KyResult::eGlyphNotAvailable;
    }
    // These point into the cache entry. They stay valid until FreeGlyphs, a rebuild of the same
    // code, or the font's end.
    outline.triangles = &info->triangles;
    outline.points = &info->polygon.points;
    outline.box = &info->box;
    outline.advance = info->advance;
    return KyResult::eOk;
}

KyResult::Error KyTrueTypeFont::getBBox(char16_t code, KcGeBoundBlock2d& box, KcGePoint2d& advance, bool vertical)
{
    if (isInvalid())
        return KyResult::eNoFace;
    if (const KyTtfInfo* info = cachedGlyph(code))
    {
        box = info->box;
        advance.set(info->advance[0], info->advance[1]);
        return KyResult::eOk;
    }
    return createOutlineAndDraw(code, advance, box, KyTextProperties(), vertical);
}

KyResult::Error KyTrueTypeFont::createOutlineAndDraw(char16_t code, KcGePoint2d& advance, KcGeBoundBlock2d& box,
                                                     KyTextProperties, bool)
{
    if (isInvalid())
        return KyResult::eNoFace;
    // On failure the unique_ptr frees the new glyph and the cache is left unchanged.
    std::unique_ptr<KyTtfInfo> info(new KyTtfInfo());
    if (!createPpgForGlyph(m_data, *info, code))
        return KyResult::eOutlineNotBuilt;
    processContour(*info);
    box = info->box;
    advance.set(info->advance[0], info->advance[1]);
    // An existing entry for the code is deleted and replaced, so pointers handed out for it become
    // invalid.
    KyTtfInfo*& slot = m_data->cache[code];
    delete slot;
    slot = info.release();
    return KyResult::eOk;
}

bool KyTrueTypeFont::createPpgForGlyph(KyFTData* data, KyTtfInfo& info, char16_t code)
{
    KyPolygon& polygon = info.polygon;
    return extractGlyph(data, info, code, polygon, [&](const std::vector<KYPOINT>& contour) {
        // Each contour is flattened onto the shared point array. The lambda returns how many
        // points it added.
        return flattenOutlineContour(contour.data(), static_cast<int>(contour.size()), polygon.points);
    });
}

bool KyTrueTypeFont::createPpgForSmoothGlyph(KyFTData* data, KyTtfInfo& info, char16_t code)
{
    KyPolyCurve& curve = info.curve;
    return extractGlyph(data, info, code, curve,
                        [&](const std::vector<KYPOINT>& contour) {
                            return appendSmoothOutlineContour(contour.data(), static_cast<int>(contour.size()),
                                                              curve.points, curve.curveStarts);
                        });
}

void KyTrueTypeFont::processContour(KyTtfInfo& info)
{
    KcArray<KcGePoint3d>& points = info.polygon.points;
    // Runs once per glyph: a glyph without contours, or one already grouped, is left alone.
    if (info.polygon.contourSizes.isEmpty() || !info.contours.empty())
        return;
    if (m_syntheticItalic)
    {
        // Slanting moves the points, so the box is rebuilt from the slanted points.
        slantGlyphPoints(points);
        GlyphExtents slanted;
        for (const KcGePoint3d& p : points)
            slanted.add(p);
        if (slanted.isValid())
            info.box.set(slanted.minX, slanted.minY, slanted.maxX, slanted.maxY);
    }
    GlyphExtents extents;
    // Returns the number of points that the triangulation uses.
    info.pointCount = groupGlyphContours(points, info.polygon.contourSizes, info.contours, extents);
    if (info.contours.empty())
        return;
    // PostScript faces take the box from the grouped contours. TrueType faces keep the metrics
    // box, or the slanted box.
    if (m_postScript && extents.isValid())
        info.box.set(extents.minX, extents.minY, extents.maxX, extents.maxY);
    fillTriangleCache(info);
}

void KyTrueTypeFont::fillTriangleCache(KyTtfInfo& info)
{
    triangulateContourGroups(info.contours, info.polygon.points.asArrayPtr(), info.pointCount, info.triangles);
}

bool KyTrueTypeFont::isPointInContour(int count, KcGePoint3d* points, KcGePoint3d point)
{
    return isPointInClosedContour(count, points, point);
}

void KyTrueTypeFont::FreeGlyphs()
{
    if (!m_data)
        return;
    // Deletes every cached glyph, so all pointers from getFillTriangle become invalid.
    for (auto& entry : m_data->cache)
        delete entry.second;
    m_data->cache.clear();
}

bool KyTrueTypeFont::isInvalid() const { return !m_data || !m_data->face; }

bool KyTrueTypeFont::FetchOpen(KyStringA&, unsigned, std::function<void(bool)>& callback)
{
    // Nothing is fetched: the callback, if any, is called at once with true.
    if (callback)
        callback(true);
    return true;
}

KyStringA KyTrueTypeFont::familyName() const { return isInvalid() ? KyStringA() : familyOf(m_data->face); }

// A reference top of about zero is replaced by 1 to avoid dividing by zero.
double KyTrueTypeFont::fontAbove() const { return std::fabs(m_above) <= kTiny ? 1.0 : m_above; }

// Example: height 2.5, m_below -300 and fontAbove 1000 give -0.75.
double KyTrueTypeFont::getUnderlinePos(double height) const { return height * m_below / fontAbove(); }

double KyTrueTypeFont::getOverlinePos(double height) const { return height * m_ascent / fontAbove(); }
} // namespace KyTTF
