// The text and shape elements of complex linetypes as stroke lists, and the
// double-byte test of a text.
#include "GraphUnitOpt.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "KcGeMatrix2d.h"
#include "KcGeVector2d.h"
#include "KernelData.h"
#include "KyNewText.h"
#include "KyShxFilesManage.h"
#include "KyStringA.h"
#include "KyViewData.h"
#include "fonts/KyStrokePieces.h"

namespace
{
// Text elements in the simplex font are drawn this many times larger.
constexpr double kSimplexTextScale = 2.9;
// Line heights in font cell units: with a cell of 10 they sit at y -2 and 12 in glyph units,
// before the glyph map.
constexpr double kUnderlineLevel = -0.2;
constexpr double kOverlineLevel = 1.2;

bool isSimplexFont(int64_t fontId)
{
    if (!fontId)
        return false;
    // The font id is the address of a KyShxFile held as an integer. The name test accepts the name
    // in any case, with or without its extension.
    const KyStringA& name = reinterpret_cast<KyShxFile*>(static_cast<intptr_t>(fontId))->GetFileName();
    return name.CompareNoCase("SIMPLEX.SHX") == 0 || name.CompareNoCase("SIMPLEX") == 0;
}

void setArrays(SpaceData::stuUnitDoubleArray& node, double* xs, double* ys)
{
    node.pdX = xs;
    node.pdY = ys;
}

void setArrays(SpaceData::stuShxTextProperyUnit& node, uint32_t* xs, uint32_t* ys)
{
    node.puiX = xs;
    node.puiY = ys;
}

// The node is zeroed by calloc, so its link starts empty, and both coordinate arrays are copied.
// If any of the three allocations fails, all three are freed and null is returned, which append
// skips, so that piece is dropped. Nodes and arrays come from malloc and are released with free.
template <typename Node, typename Value>
Node* newNode(const Value* xs, const Value* ys, uint32_t count)
{
    auto* node = static_cast<Node*>(std::calloc(1, sizeof(Node)));
    auto* nx = static_cast<Value*>(std::malloc(count * sizeof(Value)));
    auto* ny = static_cast<Value*>(std::malloc(count * sizeof(Value)));
    if (!node || !nx || !ny) {
        std::free(node);
        std::free(nx);
        std::free(ny);
        return nullptr;
    }
    std::memcpy(nx, xs, count * sizeof(Value));
    std::memcpy(ny, ys, count * sizeof(Value));
    node->uiCount = count;
    setArrays(*node, nx, ny);
    return node;
}

// Appends nodes in drawing order.
template <typename Node>
struct NodeList
{
    Node* first = nullptr;
    Node* last = nullptr;
    void append(Node* node)
    {
        if (!node)
            return;
        (last ? last->pNext : first) = node;
        last = node;
    }
};

// The glyphs of one element, each with the map T from its font units to the
// drawing and its advance and cell height; `glyph` returns false to stop.
template <typename Glyph, typename Line>
void walkElement(const KcGePoint2d& position, const KyStringA& rawText, int64_t fontId, int64_t bigFontId,
                 double scale, double rotation, double xScale, double xOffset, double yOffset, int shape,
                 const KcGeVector2d& direction, Glyph glyph, Line line)
{
    KyShxFilesManage* manager = KernelData::get().shxFilesManager;
    // A shape element ignores the text, so only an empty text that is not a shape draws nothing.
    if (!manager || (rawText.IsEmpty() && shape == 0))
        return;
    const KyStringA text = KyShxFilesManage::ProcUnicode(rawText);
    // d is the unit direction, or the x axis for a zero direction. The offset moves the element
    // xOffset along d and yOffset across it: direction (0,2) with offsets 1 and 0.5 gives d (0,1),
    // n (-1,0) and offset (-0.5,1).
    const double theta = std::atan2(direction.y, direction.x);
    const double length = direction.length();
    const KcGeVector2d d = length > 0.0 ? direction / length : KcGeVector2d::kXAxis;
    const KcGeVector2d n(-d.y, d.x);
    const KcGeVector2d offset = d * xOffset + n * yOffset;
    const KcGeMatrix2d turn = KcGeMatrix2d::rotation(rotation);
    const double v = isSimplexFont(fontId) ? kSimplexTextScale : 1.0;
    KcGePoint2d pen = position;
    // A font-unit point is scaled by the glyph axes, turned by `rotation` only (not by the
    // direction), then moved by the offset and the pen. The glyphs' slant therefore comes from
    // `rotation`, while the pen walks along the direction.
    auto mapOf = [&](const KcGeVector2d& xAxis, const KcGeVector2d& yAxis) {
        KcGeMatrix2d axes;
        axes.setCoordSystem(KcGePoint2d::kOrigin, xAxis, yAxis);
        return KcGeMatrix2d::translation(pen.asVector()) * KcGeMatrix2d::translation(offset) * turn * axes;
    };

    // A shape is one glyph looked up by its number and scaled to half of `scale`, with xScale also
    // applied on x. It gets no under- or overline, and the pen does not move.
    if (shape != 0) {
        double advance = 0.0, cell = 0.0, realWidth = 0.0;
        KyShxFilesManage::CharType type = KyShxFilesManage::kSingleByte;
        const KyShxFile::stuShxPline* strokes = nullptr;
        if (manager->GetData(fontId, bigFontId, uint16_t(shape), advance, cell, type, strokes, realWidth, true))
            glyph(mapOf(KcGeVector2d(scale * xScale / 2, 0.0), KcGeVector2d(0.0, scale / 2)), strokes);
        return;
    }
    bool underline = false, overline = false;
    const char* at = text.GetString();
    while (*at) {
        double advance = 0.0, cell = 0.0, realWidth = 0.0;
        int used = 0;
        KyShxFilesManage::CharType type = KyShxFilesManage::kSingleByte;
        const KyShxFile::stuShxPline* strokes = nullptr;
        // The walk stops at the first character the manager cannot resolve, so the rest of the
        // text is dropped.
        if (!manager->GetData(fontId, bigFontId, at, advance, cell, used, type, strokes, realWidth, nullptr))
            break;
        // At least one byte is consumed, so a lookup that reports none used cannot stall the loop.
        at += used > 0 ? used : 1;
        // These codes draw nothing themselves. They toggle a line under or over each following
        // glyph until the same code comes again.
        if (type == KyShxFilesManage::kUnderline) {
            underline = !underline;
            continue;
        }
        if (type == KyShxFilesManage::kOverline) {
            overline = !overline;
            continue;
        }
        // c makes a cell of height `cell` scale * v high in the drawing. For example, simplex with
        // scale 1 and cell 10 gives c 0.29 and a cell 2.9 high. A zero cell gives c 0, which
        // collapses the glyph to a point.
        const double c = cell > 0.0 ? scale * v / cell : 0.0;
        const KcGeVector2d xAxis(c * xScale, 0.0);
        const KcGeMatrix2d t = mapOf(xAxis, KcGeVector2d(0.0, c));
        glyph(t, strokes);
        if (underline)
            line(t, advance, kUnderlineLevel * cell);
        if (overline)
            line(t, advance, kOverlineLevel * cell);
        // The advance in font units becomes a drawing distance along theta: advance 8 with c 0.25
        // and xScale 1 moves the pen 2 along d.
        pen += (xAxis * advance).rotateBy(theta);
    }
}

// Each stroke of a glyph mapped by `t`, point by point into `add`, ending
// each stroke with `end`.
template <typename Add, typename End>
void mapStrokes(const KcGeMatrix2d& t, const KyShxFile::stuShxPline* strokes, Add add, End end)
{
    for (const KyShxFile::stuShxPline* stroke = strokes; stroke; stroke = stroke->next) {
        // A stroke of fewer than two points is skipped without an `end`.
        if (stroke->count < 2)
            continue;
        for (int32_t i = 0; i < stroke->count; ++i) {
            KcGePoint2d p = shxStrokePoint(*stroke, i);
            p.transformBy(t);
            add(p);
        }
        end();
    }
}

// Every mapped point of the element's strokes, underlines and overlines into
// `add`, each stroke ended with `end`.
template <typename Add, typename End>
void strokeElement(const KcGePoint2d& position, const KyStringA& text, int64_t fontId, int64_t bigFontId,
                   double scale, double rotation, double xScale, double xOffset, double yOffset, int shape,
                   const KcGeVector2d& direction, Add add, End end)
{
    walkElement(
        position, text, fontId, bigFontId, scale, rotation, xScale, xOffset, yOffset, shape, direction,
        [&](const KcGeMatrix2d& t, const KyShxFile::stuShxPline* strokes) { mapStrokes(t, strokes, add, end); },
        [&](const KcGeMatrix2d& t, double advance, double y) {
            // The line spans the glyph's advance at height y, both in font units, and forms one
            // two-point stroke.
            add(KcGePoint2d(0.0, y).transformBy(t));
            add(KcGePoint2d(advance, y).transformBy(t));
            end();
        });
}
} // namespace

SpaceData::stuShxTextProperyUnit* GraphUnitOpt::CreateComplexDashedLineText(
    const KcGePoint2d& position, const KyStringA& text, int64_t fontId, int64_t bigFontId, double scale,
    double rotation, double xScale, double xOffset, double yOffset, int shape, const KcGeVector2d& direction) const
{
    // With neither font set there is nothing to look glyphs up in.
    if (fontId == 0 && bigFontId == 0)
        return nullptr;
    return CreateComplexDashedLineText_New(position, text, fontId, bigFontId, scale, rotation, xScale, xOffset,
                                           yOffset, shape, direction);
}

SpaceData::stuUnitDoubleArray* GraphUnitOpt::CreateComplexDashedLineText_WebNew(
    const KcGePoint2d& position, const KyStringA& text, int64_t fontId, int64_t bigFontId, double scale,
    double rotation, double xScale, double xOffset, double yOffset, int shape, const KcGeVector2d& direction) const
{
    NodeList<SpaceData::stuUnitDoubleArray> nodes;
    // The sink turns each piece that KyStrokePieces emits into one node, keeping drawing order.
    auto sink = [&nodes](const double* xs, const double* ys, uint32_t count) {
        nodes.append(newNode<SpaceData::stuUnitDoubleArray>(xs, ys, count));
    };
    KyStrokePieces<double, decltype(sink)> pieces(KyNewText::KyTextDraw::kStrokeStorage, sink);
    auto add = [&pieces](const KcGePoint2d& p) { pieces.add(p.x, p.y); };
    auto end = [&pieces] { pieces.end(); };
    strokeElement(position, text, fontId, bigFontId, scale, rotation, xScale, xOffset, yOffset, shape, direction,
                  add, end);
    // Null when nothing was drawn. Otherwise the caller receives the malloc-owned chain.
    return nodes.first;
}

SpaceData::stuShxTextProperyUnit* GraphUnitOpt::CreateComplexDashedLineText_New(
    const KcGePoint2d& position, const KyStringA& text, int64_t fontId, int64_t bigFontId, double scale,
    double rotation, double xScale, double xOffset, double yOffset, int shape, const KcGeVector2d& direction) const
{
    SpaceData* store = m_pSpaceData;
    // Without the space data there is no grid to map into or clip against.
    if (!store)
        return nullptr;
    NodeList<SpaceData::stuShxTextProperyUnit> nodes;
    auto sink = [&nodes](const uint32_t* xs, const uint32_t* ys, uint32_t count) {
        nodes.append(newNode<SpaceData::stuShxTextProperyUnit>(xs, ys, count));
    };
    KyStrokePieces<uint32_t, decltype(sink)> pieces(KyNewText::KyTextDraw::kStrokeStorage, sink);
    // Consecutive grid points become clipped segments; a node ends where a
    // segment leaves the grid or starts from outside it.
    bool started = false;
    KcGePoint2d previous;
    auto add = [&](const KcGePoint2d& drawing) {
        // Each point is first mapped by mapByTerms, and the clipping works on the mapped points.
        KcGePoint2d p = mapByTerms(drawing.x, drawing.y);
        if (started) {
            double x1 = previous.x, y1 = previous.y, x2 = p.x, y2 = p.y;
            uint32_t ox1 = 0, oy1 = 0, ox2 = 0, oy2 = 0;
            uint8_t code1 = 0, code2 = 0;
            // LineClip false means the segment from the previous point lies wholly outside, which
            // closes the current piece. For a segment that enters the grid, code1 is nonzero, so
            // the current piece is closed and a new one starts at the clipped entry. A nonzero
            // code2 closes the piece after the clipped exit.
            if (store->LineClip(x1, y1, x2, y2, ox1, oy1, ox2, oy2, code1, code2)) {
                if (code1 != 0 || pieces.count() == 0) {
                    pieces.end();
                    pieces.add(ox1, oy1);
                }
                pieces.add(ox2, oy2);
                if (code2 != 0)
                    pieces.end();
            } else {
                pieces.end();
            }
        }
        // The unclipped point is kept so that the next segment is clipped from its true start.
        previous = p;
        started = true;
    };
    auto end = [&] {
        pieces.end();
        // Clearing `started` keeps the next stroke's first point from being joined to this
        // stroke's last.
        started = false;
    };
    strokeElement(position, text, fontId, bigFontId, scale, rotation, xScale, xOffset, yOffset, shape, direction,
                  add, end);
    return nodes.first;
}

bool GraphUnitOpt::IsHz(const KyStringA& text)
{
    const KyStringA rewritten = KyShxFilesManage::ProcUnicode(text);
    const auto* bytes = reinterpret_cast<const unsigned char*>(rewritten.GetString());
    // Every index is tried as the first byte of a pair, so pairs overlap: bytes 0x41 0x81 0x40
    // match at index 1. The last byte never starts a pair, and empty or one-byte text gives false.
    for (int32_t i = 0; i + 1 < rewritten.GetLength(); ++i)
        if (bytes[i] >= 0x81 && bytes[i + 1] > 0x3F)
            return true;
    return false;
}
