// Writes the engine's default big font, hztxt.shx, from the glyph outlines
// of TrueType faces (the build gives it WenQuanYi Micro Hei, from Debian's
// fonts-wqy-microhei, then DejaVu Sans, from fonts-dejavu-core), then reads
// it back through the engine and checks every shape it wrote.
//
// usage: kybigfontgen <code-page data> <shapes font> <output file> <face file>...
//
// The font has one shape for every double-byte code of its code page (the
// one the engine's font tables give a big font of the output's name: ANSI_936,
// GBK, for hztxt.shx) whose character a face holds, converted with the
// engine's own code-page data. The glyph is the first face's; a character
// that face lacks or draws empty (WenQuanYi Micro Hei draws a few of GB2312
// so: the degree signs, two Roman numerals, the pinyin letters with caron)
// comes from the first of the next faces that draws it. A shape is the
// glyph's outline: each contour, flattened by FreeType's decomposition into
// straight segments, is one closed stroke on the font's grid.
//
// The cell is matched to the shapes font's, so that Chinese and Latin text
// share one base line and one height: text layout scales every glyph by its
// font's height above the base line, which is the capitals' height in the
// shapes font and here the height of the ideographs' ink (the medians of the
// bottoms and tops of the first face's CJK ideographs, the bottom on the base
// line). Below keeps the shapes font's proportion to above. A big font's
// advance is its height above; a face's em fills it, a narrower glyph
// centred in it, so the ideographs keep the face's spacing and are drawn
// about a tenth narrower than the face draws them. Every face is mapped
// alike in units of its em. The grid is a whole multiple of the shapes
// font's, as fine as keeps the height above within a signed byte.
//
// The font's information record names each face it took glyphs from, with
// the copyright and licence that face's name table states.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KyIconv.h"
#include "KyShxFile.h"
#include "KyShxFilesManage.h"
#include "KyShxFontWriter.h"
#include "KyShxShapeCommands.h"
#include "KyToolFiles.h"

namespace
{
// The CJK Unified Ideographs, whose ink sets the cell's height.
constexpr uint16_t kFirstIdeograph = 0x4E00;
constexpr uint16_t kLastIdeograph = 0x9FFF;
// The height above the base line may not pass a signed byte, so that a move
// over the whole height is one displacement.
constexpr int kHighestAbove = INT8_MAX;
// How far a flattened curve may leave the face's curve, in grid units.
constexpr double kFlatness = 0.25;
// The trail bytes of a double-byte code.
constexpr int kFirstTrailByte = 0x40;
constexpr int kLastTrailByte = 0xFF;

void fail(const std::string& what)
{
    std::fprintf(stderr, "kybigfontgen: %s\n", what.c_str());
}

// --- The grid and the cell.

// The big font's heights above and below the base line, in grid units.
struct Grid
{
    int above = 0;
    int below = 0;
};

// A whole multiple of the shapes font's heights; nothing, and `problem`
// set, when its height above leaves no room for one.
std::optional<Grid> gridMatching(const KyShxFile& shapes, std::string& problem)
{
    const int above = int(shapes.GetAscend());
    const int below = int(shapes.GetDescend());
    if (above < 1 || above > kHighestAbove) {
        problem = "the shapes font's height above, " + std::to_string(above) + ", gives no grid";
        return std::nullopt;
    }
    const int multiple = kHighestAbove / above;
    return Grid{above * multiple, below * multiple};
}

// Where a face's outlines go on the grid, from its font units: x' = (x +
// (em - advance) / 2) * scaleX, which centres the glyph's advance in the
// cell, and y' = (y - baseLine) * scaleY.
struct CellMap
{
    double scaleX = 1.0;
    double scaleY = 1.0;
    double baseLine = 0.0;
};

// The ideographs' ink from `bottom` to `top`, in ems, fills the height above.
CellMap cellMap(const Grid& grid, int em, double bottom, double top)
{
    return {double(grid.above) / em, grid.above / ((top - bottom) * em), bottom * em};
}

// --- The faces.

// A TrueType face opened through FreeType; glyphs are loaded unscaled, in
// font units.
class Face
{
public:
    Face() = default;
    ~Face()
    {
        if (m_face)
            FT_Done_Face(m_face);
        if (m_library)
            FT_Done_FreeType(m_library);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;

    // The face of `path` (the first of a collection); false, with `problem`
    // set, when it cannot be read or has no outlines.
    bool open(const std::string& path, std::string& problem)
    {
        if (FT_Init_FreeType(&m_library) != 0 || FT_New_Face(m_library, path.c_str(), 0, &m_face) != 0) {
            problem = "cannot read the face " + path;
            return false;
        }
        if (!FT_IS_SCALABLE(m_face) || m_face->units_per_EM == 0) {
            problem = path + " has no outlines";
            return false;
        }
        return true;
    }

    FT_UInt glyphIndex(uint16_t unicode) const { return FT_Get_Char_Index(m_face, unicode); }
    int em() const { return m_face->units_per_EM; }

    // The outline of glyph `index`, and its advance; null when it cannot be loaded.
    const FT_Outline* load(FT_UInt index, int& advance)
    {
        if (FT_Load_Glyph(m_face, index, FT_LOAD_NO_SCALE) != 0 || m_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return nullptr;
        advance = int(m_face->glyph->advance.x);
        return &m_face->glyph->outline;
    }

    // The English name of `id` in the face's name table, as UTF-8 on one
    // line; empty when the table has none.
    std::string name(FT_UShort id) const
    {
        for (FT_UInt i = 0, count = FT_Get_Sfnt_Name_Count(m_face); i < count; ++i) {
            FT_SfntName entry;
            if (FT_Get_Sfnt_Name(m_face, i, &entry) != 0 || entry.name_id != id ||
                entry.platform_id != TT_PLATFORM_MICROSOFT || entry.encoding_id != TT_MS_ID_UNICODE_CS ||
                entry.language_id != TT_MS_LANGID_ENGLISH_UNITED_STATES)
                continue;
            std::u16string wide;
            for (FT_UInt b = 0; b + 1 < entry.string_len; b += 2)
                wide += char16_t(entry.string[b] << 8 | entry.string[b + 1]);
            return oneLine(wide);
        }
        return {};
    }

    CellMap map;
    // Whether a glyph of the font comes from this face.
    bool used = false;

private:
    // UTF-8, line breaks and the white space around them as one space.
    static std::string oneLine(const std::u16string& wide)
    {
        std::string text;
        for (const char16_t c : wide) {
            if (c == u'\n' || c == u'\r' || c == u' ' || c == u'\t') {
                if (!text.empty() && text.back() != ' ')
                    text += ' ';
            } else if (c < 0x80) {
                text += char(c);
            } else if (c < 0x800) {
                text += {char(0xC0 | c >> 6), char(0x80 | (c & 0x3F))};
            } else {
                text += {char(0xE0 | c >> 12), char(0x80 | (c >> 6 & 0x3F)), char(0x80 | (c & 0x3F))};
            }
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        return text;
    }

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

// The medians of the bottoms and tops of the ink of the CJK ideographs among
// `unicodes`, in ems of the face; false when the face draws none of them.
bool ideographInk(Face& face, const std::vector<uint16_t>& unicodes, double& bottom, double& top)
{
    std::vector<FT_Pos> bottoms, tops;
    for (const uint16_t unicode : unicodes) {
        const FT_UInt index = unicode >= kFirstIdeograph && unicode <= kLastIdeograph ? face.glyphIndex(unicode) : 0;
        int advance = 0;
        const FT_Outline* outline = index ? face.load(index, advance) : nullptr;
        FT_BBox box;
        if (!outline || outline->n_contours == 0 || FT_Outline_Get_BBox(const_cast<FT_Outline*>(outline), &box) != 0)
            continue;
        bottoms.push_back(box.yMin);
        tops.push_back(box.yMax);
    }
    if (bottoms.empty())
        return false;
    const auto median = [&](std::vector<FT_Pos>& values) {
        std::nth_element(values.begin(), values.begin() + long(values.size() / 2), values.end());
        return double(values[values.size() / 2]) / face.em();
    };
    bottom = median(bottoms);
    top = median(tops);
    return top > bottom;
}

// --- The characters.

// The double-byte code page of the font, by the engine's code-page data.
struct CodePage
{
    int32_t index = 0;
    std::vector<std::pair<uint16_t, uint16_t>> leadRanges;
};

// The code page the engine reads a big font of `fontName` in, with its
// lead-byte ranges; nothing, and `problem` set, when it has none.
std::optional<CodePage> codePageOf(const std::string& fontName, KyIconv& converter, std::string& problem)
{
    CodePage page;
    KyShxFilesManage tables;
    page.index = tables.CodePageFormShxFileName(KyStringA(fontName.c_str()).MakeLower());
    if (!KyIconv::isMBCBCodepage(page.index)) {
        problem = "the engine reads no double-byte code page for a big font named " + fontName;
        return std::nullopt;
    }
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        if (!converter.isLeadByte(uint8_t(byte), page.index))
            continue;
        if (!page.leadRanges.empty() && page.leadRanges.back().second == byte - 1)
            page.leadRanges.back().second = uint16_t(byte);
        else
            page.leadRanges.emplace_back(uint16_t(byte), uint16_t(byte));
    }
    if (page.leadRanges.empty()) {
        problem = "the code-page data has no lead bytes for code page " + std::to_string(page.index);
        return std::nullopt;
    }
    return page;
}

// One double-byte code of the page and its character.
struct Character
{
    uint16_t code = 0;
    uint16_t unicode = 0;
};

// Every double-byte code of the page that stands for a character, in code order.
std::vector<Character> charactersOf(const CodePage& page, KyIconv& converter)
{
    std::vector<Character> characters;
    for (const auto& range : page.leadRanges)
        for (int lead = range.first; lead <= range.second; ++lead)
            for (int trail = kFirstTrailByte; trail <= kLastTrailByte; ++trail) {
                const auto code = uint16_t(lead << 8 | trail);
                uint16_t unicode = 0;
                if (converter.codepageToUnicode(code, page.index, unicode) == 0)
                    characters.push_back({code, unicode});
            }
    return characters;
}

// --- Outlines as strokes.

using GridPoint = std::pair<double, double>;

// The decomposition's state: where the points go and the contours so far.
struct Flattening
{
    const CellMap* map;
    double shift;
    std::vector<std::vector<GridPoint>>* contours;
    GridPoint pen;
};

GridPoint toGrid(const Flattening& f, const FT_Vector* v)
{
    return {(double(v->x) + f.shift) * f.map->scaleX, (double(v->y) - f.map->baseLine) * f.map->scaleY};
}

// The segments that keep a Bezier curve within kFlatness of its chords, from
// the largest second difference of its control points: a quadratic's chords
// stray by at most bend / (8 n^2), a cubic's by 3 bend / (4 n^2).
int segmentsFor(const std::vector<GridPoint>& controls)
{
    double bend = 0.0;
    for (size_t i = 0; i + 2 < controls.size(); ++i)
        bend = std::max(bend, std::hypot(controls[i].first - 2 * controls[i + 1].first + controls[i + 2].first,
                                         controls[i].second - 2 * controls[i + 1].second + controls[i + 2].second));
    const double factor = controls.size() == 3 ? 1.0 / 8.0 : 3.0 / 4.0;
    return std::max(1, int(std::ceil(std::sqrt(factor * bend / kFlatness))));
}

// Samples of the Bezier curve over `controls` (the first is the pen) in
// equal steps of its parameter, appended to the contour.
void appendCurve(Flattening& f, const std::vector<GridPoint>& controls)
{
    const int segments = segmentsFor(controls);
    for (int i = 1; i <= segments; ++i) {
        const double t = double(i) / segments;
        std::vector<GridPoint> points = controls;
        for (size_t level = points.size() - 1; level > 0; --level)
            for (size_t j = 0; j < level; ++j)
                points[j] = {points[j].first + t * (points[j + 1].first - points[j].first),
                             points[j].second + t * (points[j + 1].second - points[j].second)};
        f.contours->back().push_back(points.front());
    }
    f.pen = controls.back();
}

int moveTo(const FT_Vector* to, void* user)
{
    auto& f = *static_cast<Flattening*>(user);
    f.pen = toGrid(f, to);
    f.contours->push_back({f.pen});
    return 0;
}

int lineTo(const FT_Vector* to, void* user)
{
    auto& f = *static_cast<Flattening*>(user);
    f.pen = toGrid(f, to);
    f.contours->back().push_back(f.pen);
    return 0;
}

int conicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto& f = *static_cast<Flattening*>(user);
    appendCurve(f, {f.pen, toGrid(f, control), toGrid(f, to)});
    return 0;
}

int cubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
{
    auto& f = *static_cast<Flattening*>(user);
    appendCurve(f, {f.pen, toGrid(f, control1), toGrid(f, control2), toGrid(f, to)});
    return 0;
}

// Whether b lies on the segment from a to c, going on in its direction.
bool continuesStraight(const ShapePoint& a, const ShapePoint& b, const ShapePoint& c)
{
    const long cross = long(b.x - a.x) * (c.y - b.y) - long(b.y - a.y) * (c.x - b.x);
    const long along = long(b.x - a.x) * (c.x - b.x) + long(b.y - a.y) * (c.y - b.y);
    return cross == 0 && along > 0;
}

// A flattened contour on the grid, closed: repeated points and points
// within a straight run left out. Empty when fewer than two points remain.
std::vector<ShapePoint> onGrid(const std::vector<GridPoint>& contour)
{
    std::vector<ShapePoint> points;
    for (const auto& [x, y] : contour) {
        const ShapePoint point{int(std::lround(x)), int(std::lround(y))};
        if (!points.empty() && point == points.back())
            continue;
        if (points.size() >= 2 && continuesStraight(points[points.size() - 2], points.back(), point))
            points.back() = point;
        else
            points.push_back(point);
    }
    if (points.size() < 2)
        return {};
    if (points.back() != points.front())
        points.push_back(points.front());
    return points;
}

// A glyph as the strokes of its contours on the grid; a stroke holds at most
// the points the engine keeps in one, so a longer contour goes on in the next.
std::vector<std::vector<ShapePoint>> glyphStrokes(const FT_Outline& outline, int advance, int em, const CellMap& map)
{
    std::vector<std::vector<GridPoint>> contours;
    Flattening flattening{&map, (em - advance) / 2.0, &contours, {}};
    const FT_Outline_Funcs funcs{moveTo, lineTo, conicTo, cubicTo, 0, 0};
    FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &funcs, &flattening);
    std::vector<std::vector<ShapePoint>> strokes;
    for (const auto& contour : contours) {
        const std::vector<ShapePoint> points = onGrid(contour);
        for (size_t first = 0; first + 1 < points.size(); first += KyShxFile::kStrokePointLimit - 1) {
            const size_t last = std::min(points.size(), first + KyShxFile::kStrokePointLimit);
            strokes.emplace_back(points.begin() + long(first), points.begin() + long(last));
        }
    }
    return strokes;
}

// The strokes of `unicode` in the first face that draws it; none, with
// `held` telling whether a face holds it at all, when no face does.
std::vector<std::vector<ShapePoint>> strokesOf(uint16_t unicode, std::vector<std::unique_ptr<Face>>& faces, bool& held)
{
    held = false;
    for (auto& face : faces) {
        const FT_UInt index = face->glyphIndex(unicode);
        int advance = 0;
        const FT_Outline* outline = index ? face->load(index, advance) : nullptr;
        if (!outline)
            continue;
        held = true;
        if (outline->n_contours == 0)
            continue;
        std::vector<std::vector<ShapePoint>> strokes = glyphStrokes(*outline, advance, face->em(), face->map);
        if (strokes.empty())
            continue;
        face->used = true;
        return strokes;
    }
    return {};
}

// --- The font.

// A written shape and what it must read back as: its strokes and the box of
// their points, in grid units.
struct WrittenShape
{
    ShxShape shape;
    size_t strokes = 0;
    int minX = 0, maxX = 0, minY = 0, maxY = 0;
};

WrittenShape shapeOf(uint16_t code, const std::vector<std::vector<ShapePoint>>& strokes)
{
    WrittenShape written;
    ShapeCommands commands;
    bool first = true;
    for (const auto& stroke : strokes) {
        commands.stroke(stroke);
        for (const ShapePoint& point : stroke) {
            written.minX = first ? point.x : std::min(written.minX, point.x);
            written.maxX = first ? point.x : std::max(written.maxX, point.x);
            written.minY = first ? point.y : std::min(written.minY, point.y);
            written.maxY = first ? point.y : std::max(written.maxY, point.y);
            first = false;
        }
    }
    written.shape = {code, "", commands.finish()};
    written.strokes = strokes.size();
    return written;
}

// The information record's name: the font, and each face it took glyphs
// from with the face's copyright and licence.
std::string acknowledgement(const std::string& fontName, const std::vector<std::unique_ptr<Face>>& faces)
{
    std::string text = "kycadlib " + fontName + ": glyph outlines as strokes.";
    for (const auto& face : faces) {
        if (!face->used)
            continue;
        text += " From " + face->name(TT_NAME_ID_FULL_NAME) + " (" + face->name(TT_NAME_ID_VERSION_STRING) + ")";
        for (const FT_UShort id : {TT_NAME_ID_COPYRIGHT, TT_NAME_ID_LICENSE, TT_NAME_ID_LICENSE_URL}) {
            const std::string part = face->name(id);
            if (!part.empty())
                text += (id == TT_NAME_ID_COPYRIGHT ? ": " : "; ") + part;
        }
        text += text.back() == '.' ? "" : ".";
    }
    return text;
}

// Reads the written font through the engine: a big font of the grid's
// heights, every shape with its strokes and box (at the engine's glyph
// scale), and one advance, the cell's, for all of them.
bool verify(const std::string& path, int32_t codePage, const Grid& grid, const std::vector<WrittenShape>& shapes)
{
    KyShxFile font(codePage);
    if (!font.Open(path.c_str()) || font.GetShxFileFormat() != KyShxFile::kBigFont || font.GetAscend() != grid.above ||
        font.GetDescend() != grid.below) {
        fail("the engine does not read " + path + " as a big font of height " + std::to_string(grid.above));
        return false;
    }
    double glyphScale = 0.0;
    for (const WrittenShape& written : shapes) {
        double advance = 0, height = 0, realWidth = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
        bool found = false;
        const KyShxFile::stuShxPline* strokes = font.Get(written.shape.code, advance, height, realWidth, found);
        size_t count = 0;
        for (const KyShxFile::stuShxPline* stroke = strokes; stroke; stroke = stroke->next)
            ++count;
        KyShxFile::getShxRealRange(strokes, minX, maxX, minY, maxY);
        if (glyphScale == 0.0)
            glyphScale = advance / grid.above;
        const bool boxed = count == 0 || (minX == glyphScale * written.minX && maxX == glyphScale * written.maxX &&
                                          minY == glyphScale * written.minY && maxY == glyphScale * written.maxY);
        if (!found || count != written.strokes || !boxed || advance != glyphScale * grid.above) {
            fail("shape " + std::to_string(written.shape.code) + " reads back wrong");
            return false;
        }
    }
    return true;
}

// Every shape of the font, by code; `problem` set when a shape is too long for
// the engine to read.
std::vector<WrittenShape> fontShapes(const std::vector<Character>& characters,
                                     std::vector<std::unique_ptr<Face>>& faces, std::string& problem)
{
    std::vector<WrittenShape> shapes;
    shapes.reserve(characters.size());
    for (const Character& character : characters) {
        bool held = false;
        const std::vector<std::vector<ShapePoint>> strokes = strokesOf(character.unicode, faces, held);
        if (!held)
            continue;
        shapes.push_back(shapeOf(character.code, strokes));
        if (shapes.back().shape.record().size() >= size_t(KyShxFile::kShapeBufferLen))
            problem = "the shape of code " + std::to_string(character.code) + " is too long for the engine to read";
    }
    return shapes;
}
// What the font is made from: the engine's code-page data, the shapes font
// whose cell it matches, the code page and grid that follow, and the faces.
struct Inputs
{
    KyIconv converter;
    KyShxFile shapes{0};
    CodePage page;
    Grid grid;
    std::vector<std::unique_ptr<Face>> faces;
};

bool readInputs(const std::string& dataPath, const std::string& shapesPath, const std::string& fontName,
                const std::vector<std::string>& facePaths, Inputs& inputs, std::string& problem)
{
    if (!inputs.converter.init(dataPath.c_str())) {
        problem = "cannot read the code-page data " + dataPath;
        return false;
    }
    if (!inputs.shapes.Open(shapesPath.c_str())) {
        problem = "the engine does not read the shapes font " + shapesPath;
        return false;
    }
    const std::optional<CodePage> page = codePageOf(fontName, inputs.converter, problem);
    const std::optional<Grid> grid = page ? gridMatching(inputs.shapes, problem) : std::nullopt;
    if (!grid)
        return false;
    inputs.page = *page;
    inputs.grid = *grid;
    for (const std::string& path : facePaths) {
        inputs.faces.push_back(std::make_unique<Face>());
        if (!inputs.faces.back()->open(path, problem))
            return false;
    }
    return true;
}

// Places every face's outlines on the grid by the ink of the first face's
// ideographs among `characters`; false, with `problem` set, when it draws none.
bool placeFaces(const std::vector<Character>& characters, const Grid& grid, std::vector<std::unique_ptr<Face>>& faces,
                std::string& problem)
{
    std::vector<uint16_t> unicodes;
    for (const Character& character : characters)
        unicodes.push_back(character.unicode);
    double inkBottom = 0.0, inkTop = 0.0;
    if (!ideographInk(*faces.front(), unicodes, inkBottom, inkTop)) {
        problem = "the first face draws no CJK ideograph of the code page";
        return false;
    }
    for (auto& face : faces)
        face->map = cellMap(grid, face->em(), inkBottom, inkTop);
    return true;
}

// The bytes of the font file: its information record and every shape.
std::string fontFile(const std::string& fontName, const Inputs& inputs, const std::vector<WrittenShape>& written)
{
    std::vector<ShxShape> records;
    records.reserve(written.size());
    for (const WrittenShape& shape : written)
        records.push_back(shape.shape);
    ShxFontInfo info;
    info.name = acknowledgement(fontName, inputs.faces);
    info.above = uint8_t(inputs.grid.above);
    info.below = uint8_t(inputs.grid.below);
    return ShxFontWriter::bigFont(info, inputs.page.leadRanges, records);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: kybigfontgen <code-page data> <shapes font> <output file> <face file>...\n");
        return 2;
    }
    const std::string output = argv[3];
    const std::string fontName = std::filesystem::path(output).filename().string();
    Inputs inputs;
    std::string problem;
    if (!readInputs(argv[1], argv[2], fontName, std::vector<std::string>(argv + 4, argv + argc), inputs, problem)) {
        fail(problem);
        return 1;
    }
    const std::vector<Character> characters = charactersOf(inputs.page, inputs.converter);
    if (!placeFaces(characters, inputs.grid, inputs.faces, problem)) {
        fail(problem);
        return 1;
    }
    const std::vector<WrittenShape> written = fontShapes(characters, inputs.faces, problem);
    if (!problem.empty()) {
        fail(problem);
        return 1;
    }
    const std::string bytes = fontFile(fontName, inputs, written);
    if (!writeFileReadBack(output, bytes, [&] { return verify(output, inputs.page.index, inputs.grid, written); },
                           problem)) {
        if (!problem.empty())
            fail(problem);
        return 1;
    }
    std::printf("kybigfontgen: %zu shapes, %zu bytes written to %s\n", written.size(), bytes.size(), output.c_str());
    return 0;
}
