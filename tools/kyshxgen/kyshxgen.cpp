// Writes the engine's default SHX font, txt.shx, from the Hershey fonts that
// Debian's hershey-fonts-data installs, then reads it back through the
// engine and checks every shape it wrote.
//
// usage: kyshxgen <Hershey font folder> <output file>
//
// The font is a shapes-1.1 font: the printable ASCII codes 32 to 126 are the
// glyphs of Roman Simplex (rowmans.jhf); the degree and plus-minus signs that
// text asks a shapes-1.1 font for (%%d, %%p, \U+00B0, \U+00B1) come from the
// lower-case mathematical set (mathlow.jhf), and the diameter sign (%%c,
// \U+2205) is a circle with a slash. Hershey coordinates are small integers
// with y growing downwards; a shape keeps them as font units, with y growing
// upwards from the base line of the capitals, so every move fits the signed
// bytes of the displacement codes. Above is the cap height and below the
// depth of the descenders, so a text's height is the height of its capitals.
//
// The Hershey Fonts were originally created by Dr. A. V. Hershey while
// working at the U. S. National Bureau of Standards; the format of the font
// data it reads was originally created by James Hurt, Cognition, Inc. The
// written font carries this acknowledgement as its information record.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "KyShxFile.h"
#include "KyShxFilesManage.h"
#include "KyShxFontWriter.h"
#include "KyShxShapeCommands.h"
#include "KyToolFiles.h"

namespace
{
// One Hershey glyph: its cell from `left` to `right` and its strokes, in
// Hershey coordinates.
struct HersheyGlyph
{
    int left = 0;
    int right = 0;
    std::vector<std::vector<ShapePoint>> strokes;
};

// Hershey files name each coordinate by a letter: 'R' is 0.
constexpr char kHersheyOrigin = 'R';
// The pair that lifts the pen between two strokes.
const char kHersheyPenUp[] = " R";
// Glyph number (5 columns) and vertex count (3 columns) before the vertices.
constexpr size_t kHersheyNumberWidth = 5;
constexpr size_t kHersheyCountWidth = 3;
// The files hold the glyphs of the printable ASCII codes in code order.
constexpr int kFirstCode = 32;
constexpr int kLastCode = 126;

// The special symbols, by the escapes that write them in text; the engine's
// decoding gives each its shape code in a shapes-1.1 font.
enum class Symbol
{
    Degree,
    PlusMinus,
    Diameter
};
const struct
{
    const char* escape;
    Symbol symbol;
} kSymbolEscapes[] = {
    {"%%d", Symbol::Degree},         {"\\U+00B0", Symbol::Degree}, {"%%p", Symbol::PlusMinus},
    {"\\U+00B1", Symbol::PlusMinus}, {"%%c", Symbol::Diameter},    {"\\U+2205", Symbol::Diameter},
};
// Where mathlow.jhf keeps the degree and plus-minus signs: in the places of '`' and '!'.
constexpr int kDegreeInMathSet = '`';
constexpr int kPlusMinusInMathSet = '!';

// The diameter sign in font units: a circle as wide as the 'O' of Roman
// Simplex (16 units, its cell 22), centred half a cap height up, and a slash
// from below the base line to the cap height.
constexpr int kDiameterAdvance = 22;
constexpr uint8_t kDiameterRadius = 8;
constexpr ShapePoint kDiameterCentre{11, 10};
constexpr ShapePoint kDiameterSlashFrom{4, -1};
constexpr ShapePoint kDiameterSlashTo{18, 21};

const char kAcknowledgement[] =
    "kycadlib txt.shx, Roman Simplex of the Hershey Fonts. The Hershey Fonts were originally created by "
    "Dr. A. V. Hershey while working at the U. S. National Bureau of Standards. The format of the font data "
    "was originally created by James Hurt, Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821.";

void fail(const std::string& what)
{
    std::fprintf(stderr, "kyshxgen: %s\n", what.c_str());
}

// The glyphs of a Hershey font file in file order; a record may go on over
// several lines. Nothing, and `problem` set, when the file is not one.
std::optional<std::vector<HersheyGlyph>> readHersheyFont(const std::string& path, std::string& problem)
{
    std::ifstream in(path);
    if (!in) {
        problem = "cannot read " + path;
        return std::nullopt;
    }
    std::vector<HersheyGlyph> glyphs;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty())
            continue;
        const std::string where = path + ": line " + std::to_string(lineNumber);
        if (line.size() < kHersheyNumberWidth + kHersheyCountWidth) {
            problem = where + ": too short for a glyph";
            return std::nullopt;
        }
        const std::string count = line.substr(kHersheyNumberWidth, kHersheyCountWidth);
        const size_t digits = count.find_first_not_of(' ');
        int pairs = 0;
        if (digits == std::string::npos ||
            std::from_chars(count.data() + digits, count.data() + count.size(), pairs).ptr !=
                count.data() + count.size() ||
            pairs < 1) {
            problem = where + ": \"" + count + "\" is not a vertex count";
            return std::nullopt;
        }
        std::string vertices = line.substr(kHersheyNumberWidth + kHersheyCountWidth);
        while (vertices.size() < size_t(2 * pairs) && std::getline(in, line)) {
            ++lineNumber;
            vertices += line;
        }
        if (vertices.size() != size_t(2 * pairs)) {
            problem = where + ": " + std::to_string(pairs) + " vertices announced, " +
                      std::to_string(vertices.size() / 2) + " found";
            return std::nullopt;
        }
        HersheyGlyph glyph;
        glyph.left = vertices[0] - kHersheyOrigin;
        glyph.right = vertices[1] - kHersheyOrigin;
        glyph.strokes.emplace_back();
        for (size_t i = 2; i < vertices.size(); i += 2) {
            if (vertices.compare(i, 2, kHersheyPenUp) == 0) {
                glyph.strokes.emplace_back();
                continue;
            }
            glyph.strokes.back().push_back({vertices[i] - kHersheyOrigin, vertices[i + 1] - kHersheyOrigin});
        }
        glyphs.push_back(std::move(glyph));
    }
    return glyphs;
}

// The lowest and highest y of a glyph's points, in Hershey coordinates.
std::pair<int, int> verticalRange(const HersheyGlyph& glyph)
{
    std::pair<int, int> range{0, 0};
    bool first = true;
    for (const auto& stroke : glyph.strokes)
        for (const ShapePoint& point : stroke) {
            range.first = first ? point.y : std::min(range.first, point.y);
            range.second = first ? point.y : std::max(range.second, point.y);
            first = false;
        }
    return range;
}

// Where the glyphs stand: the base line and top of the capitals (those of 'H')
// and the deepest descender of the small letters, in Hershey coordinates.
struct FontLines
{
    int baseLine = 0;
    int capTop = 0;
    int descender = 0;
    int above() const { return baseLine - capTop; }
    int below() const { return descender - baseLine; }
};

FontLines fontLines(const std::vector<HersheyGlyph>& ascii)
{
    FontLines lines;
    const auto capital = verticalRange(ascii['H' - kFirstCode]);
    lines.capTop = capital.first;
    lines.baseLine = capital.second;
    lines.descender = lines.baseLine;
    for (int code = 'a'; code <= 'z'; ++code)
        lines.descender = std::max(lines.descender, verticalRange(ascii[size_t(code - kFirstCode)]).second);
    return lines;
}

// The shape of a Hershey glyph: x from the left of its cell, y up from the base line.
std::string hersheyShape(const HersheyGlyph& glyph, const FontLines& lines)
{
    ShapeCommands commands;
    for (const auto& stroke : glyph.strokes) {
        std::vector<ShapePoint> points;
        for (const ShapePoint& point : stroke)
            points.push_back({point.x - glyph.left, lines.baseLine - point.y});
        commands.stroke(points);
    }
    return commands.finish(glyph.right - glyph.left);
}

std::string diameterShape()
{
    ShapeCommands commands;
    commands.circle(kDiameterCentre, kDiameterRadius);
    commands.stroke({kDiameterSlashFrom, kDiameterSlashTo});
    return commands.finish(kDiameterAdvance);
}

// A shape and the advance it must read back with.
struct WrittenShape
{
    ShxShape shape;
    int advance = 0;
};

// Every shape of the font, by code.
std::map<uint16_t, WrittenShape> fontShapes(const std::vector<HersheyGlyph>& ascii,
                                            const std::vector<HersheyGlyph>& math, const FontLines& lines)
{
    std::map<uint16_t, WrittenShape> shapes;
    const auto add = [&](uint16_t code, const HersheyGlyph& glyph) {
        shapes[code] = {{code, "", hersheyShape(glyph, lines)}, glyph.right - glyph.left};
    };
    for (int code = kFirstCode; code <= kLastCode; ++code)
        add(uint16_t(code), ascii[size_t(code - kFirstCode)]);
    for (const auto& escape : kSymbolEscapes) {
        int length = 0;
        bool isWide = false;
        const auto code =
            uint16_t(KyShxFilesManage::GetCharCode(escape.escape, KyShxFile::kShapes11, length, isWide, false));
        if (escape.symbol == Symbol::Degree)
            add(code, math[size_t(kDegreeInMathSet - kFirstCode)]);
        else if (escape.symbol == Symbol::PlusMinus)
            add(code, math[size_t(kPlusMinusInMathSet - kFirstCode)]);
        else
            shapes[code] = {{code, "", diameterShape()}, kDiameterAdvance};
    }
    return shapes;
}

// Reads the written font through the engine: every shape is there, with its
// advance (at the engine's glyph scale), and every one but the space draws.
bool verify(const std::string& path, const std::map<uint16_t, WrittenShape>& shapes)
{
    KyShxFile font(0);
    if (!font.Open(path.c_str()) || font.GetShxFileVersion() != KyShxFile::kShapes11) {
        fail("the engine does not read " + path + " as a shapes-1.1 font");
        return false;
    }
    double glyphScale = 0.0;
    for (const auto& [code, written] : shapes) {
        double advance = 0, height = 0, realWidth = 0;
        bool found = false;
        const bool drawn = font.Get(code, advance, height, realWidth, found) != nullptr;
        if (glyphScale == 0.0 && written.advance != 0)
            glyphScale = advance / written.advance;
        if (!found || drawn == (code == ' ') || advance != glyphScale * written.advance) {
            fail("shape " + std::to_string(code) + " reads back wrong");
            return false;
        }
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kyshxgen <Hershey font folder> <output file>\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string output = argv[2];
    std::string problem;
    const auto ascii = readHersheyFont(folder + "/rowmans.jhf", problem);
    const auto math = ascii ? readHersheyFont(folder + "/mathlow.jhf", problem) : std::nullopt;
    const size_t glyphCount = kLastCode - kFirstCode + 1;
    if (!problem.empty() || ascii->size() < glyphCount || math->size() < glyphCount) {
        fail(problem.empty() ? "a Hershey font file holds fewer than " + std::to_string(glyphCount) + " glyphs"
                             : problem);
        return 1;
    }
    const FontLines lines = fontLines(*ascii);
    const std::map<uint16_t, WrittenShape> shapes = fontShapes(*ascii, *math, lines);
    std::vector<ShxShape> records;
    for (const auto& entry : shapes)
        records.push_back(entry.second.shape);
    ShxFontInfo info;
    info.name = kAcknowledgement;
    info.above = uint8_t(lines.above());
    info.below = uint8_t(lines.below());
    const std::string bytes = ShxFontWriter::shapeFont('1', records, info);
    if (!writeFileReadBack(output, bytes, [&] { return verify(output, shapes); }, problem)) {
        if (!problem.empty())
            fail(problem);
        return 1;
    }
    std::printf("kyshxgen: %zu shapes, %zu bytes written to %s\n", shapes.size(), bytes.size(), output.c_str());
    return 0;
}
