// The drawer of single-line SHX text: measures the prepared text and draws it
// as one graphic unit holding one stroke object.
#include <algorithm>
#include <cmath>
#include <vector>

#include "GraphUnitOpt.h"
#include "KcGeVector2d.h"
#include "KernelData.h"
#include "KyIconv.h"
#include "KyNewText.h"
#include "KyShxFilesManage.h"
#include "KyVBOBuilders.h"
#include "KyViewData.h"
#include "fonts/KyStrokePieces.h"

namespace
{
// The advance left of the last glyph's ink below which nothing is trimmed.
constexpr double kTrimTolerance = 1e-10;
// Underline and overline heights in cell heights.
constexpr double kUnderlineLevel = -0.2;
// Example: a cell height of 10 puts the underline at -2 and the overline at 12 in glyph units,
// before the glyph is scaled to the style height.
constexpr double kOverlineLevel = 1.2;

KyShxFilesManage* shxManager()
{
    // Callers treat a null manager as "nothing to measure or draw".
    return KernelData::get().shxFilesManager;
}

KyShxFile* shxFontOf(int64_t id)
{
    // A style's font id holds the address of a KyShxFile, so an id of 0 gives null.
    return reinterpret_cast<KyShxFile*>(static_cast<intptr_t>(id));
}

// The next code of the iterator with the font that draws it (the big font
// when the iterator says so and there is one; null without fonts); false
// once the text is done.
bool nextGlyph(KyNewText::KyTextIterator& iterator, KyShxFile* main, KyShxFile* big, uint16_t& code,
               KyShxFile*& font)
{
    if (iterator.atEnd())
        return false;
    code = iterator.nextChar();
    font = iterator.fromBigFont() && big ? big : main;
    // A zero code at the end of the text is the terminator, not a character, so it ends the walk.
    return !(code == 0 && iterator.atEnd());
}

} // namespace

namespace KyNewText
{
KyTextDraw::~KyTextDraw()
{
    // The drawer owns its iterator and deletes it here.
    delete m_iterator;
}

KyFontFile* KyTextDraw::font() const
{
    return m_font;
}

KyFontFile* KyTextDraw::bigFont() const
{
    return m_bigFont;
}

bool KyTextDraw::init(const std::u16string& text, const KyTextStyle* style, double value)
{
    // A second init frees the earlier iterator first. The font comes from the style, or else from
    // the manager's default text font.
    delete m_iterator;
    m_iterator = nullptr;
    m_font = nullptr;
    if (style && style->font)
        m_font = shxFontOf(style->font);
    else if (shxManager())
        m_font = shxManager()->getDefTxtShxObj();
    m_bigFont = style && style->bigFont ? shxFontOf(style->bigFont) : nullptr;
    // The iterator gets both fonts and the style's code page. The style is kept as a pointer and
    // read again by the measuring and drawing calls.
    m_iterator = new KyTextIterator(text, m_font, m_bigFont, style ? style->codePage : 0);
    m_style = style;
    m_value = value;
    return true;
}

bool KyTextDraw::init(const KyStringA& text, const KyTextStyle* style, double value)
{
    KyStringW wide;
    // Without a style the text is converted with code page 0.
    KyIconv::multiByteToWideChar(text, wide, style ? style->codePage : 0, false);
    return init(static_cast<const std::u16string&>(wide), style, value);
}

double KyTextDraw::ComputeShxTextWidth(bool trimLast, double* firstLeft, double* maxTop)
{
    if (firstLeft)
        *firstLeft = 0.0;
    if (maxTop)
        *maxTop = 0.0;
    KyShxFilesManage* manager = shxManager();
    if (!m_iterator || !m_style || !manager)
        return 0.0;
    const double h = m_style->height;
    const double f = m_style->widthFactor;
    double width = 0.0;
    double lastScale = 0.0;
    double lastSpace = 0.0;
    bool first = true;
    uint16_t code = 0;
    KyShxFile* glyphFont = nullptr;
    // The walk starts wherever the iterator stands. placeText resets it before measuring, and
    // forEachStroke resets it again because measuring leaves it at the end.
    while (nextGlyph(*m_iterator, m_font, m_bigFont, code, glyphFont)) {
        if (!glyphFont)
            continue;
        double advance = 0.0, cell = 0.0, realWidth = 0.0, left = 0.0;
        const KyShxFile::stuShxPline* strokes = nullptr;
        const KyShxFile::stuShxData* data = nullptr;
        manager->GetData(glyphFont, code, advance, cell, strokes, realWidth, true, first ? &left : nullptr,
                         maxTop ? &data : nullptr);
        // Each glyph is scaled from its cell to the style height, and a cell of 0 scales it to
        // nothing. Example: height 2.5 and cell 10 give s 0.25, so advance 8 at width factor 1
        // adds 2.0.
        const double s = cell > 0.0 ? h / cell : 0.0;
        width += s * advance * f;
        // Only the first glyph's left bearing is asked for and reported.
        if (first && firstLeft)
            *firstLeft = s * left * f;
        if (maxTop && data)
            *maxTop = std::max(*maxTop, s * data->top);
        first = false;
        lastScale = s;
        // These are overwritten for every glyph, so only the last glyph's spare advance is
        // trimmed.
        lastSpace = advance - realWidth;
    }
    if (trimLast && !first && std::fabs(lastSpace) > kTrimTolerance)
        width -= lastScale * lastSpace * f;
    return width;
}

bool KyTextDraw::placeText(const KcGePoint2d& position, const KcGeMatrix2d* matrix, KcGePoint2d (&corners)[4],
                           KcGePoint2d& start, KcGeMatrix2d& placement)
{
    if (!m_iterator || !m_style || !shxManager())
        return false;
    m_iterator->reset();
    // Empty text, or text starting with a zero, gets no placement, so nothing is drawn or boxed.
    if (m_iterator->text().empty() || m_iterator->text()[0] == 0)
        return false;
    const KyTextStyle& style = *m_style;
    const double h = style.height;
    const double w = ComputeShxTextWidth(true);
    GraphUnitOpt::ComputeText(position, w, style.horzMode, style.vertMode, h, style.rotation, style.oblique,
                              style.upsideDown, style.backward, style.vertical, matrix, start, placement);
    // The unplaced cell corners in text space, in the order bottom-left, top-left, bottom-right,
    // top-right. They are then mapped through the placement.
    const KcGePoint2d nominal[4] = {start, start + KcGeVector2d(0.0, h), start + KcGeVector2d(w, 0.0),
                                    start + KcGeVector2d(w, h)};
    for (int i = 0; i < 4; ++i)
        corners[i] = KcGePoint2d(nominal[i]).transformBy(placement);
    return true;
}

template <class Point, class EndStroke>
void KyTextDraw::forEachStroke(const KcGePoint2d& start, const KcGeMatrix2d& placement, Point point,
                               EndStroke endStroke)
{
    KyShxFilesManage* manager = shxManager();
    const double h = m_style->height;
    const double f = m_style->widthFactor;
    const auto segment = [&](const KcGeMatrix2d& t, double x1, double x2, double y) {
        point(KcGePoint2d(x1, y).transformBy(t));
        point(KcGePoint2d(x2, y).transformBy(t));
        endStroke();
    };
    m_iterator->reset();
    KcGeMatrix2d running;
    double runningScale = 1.0;
    KcGePoint2d pen = start;
    uint16_t code = 0;
    KyShxFile* glyphFont = nullptr;
    while (nextGlyph(*m_iterator, m_font, m_bigFont, code, glyphFont)) {
        if (!glyphFont)
            continue;
        double advance = 0.0, cell = 0.0, realWidth = 0.0;
        const KyShxFile::stuShxPline* glyph = nullptr;
        manager->GetData(glyphFont, code, advance, cell, glyph, realWidth, true);
        // Each glyph's font matrix is multiplied onto those of all earlier glyphs. The same holds
        // for the scale, so a per-code transform carries over to every later glyph of the text.
        running = glyphFont->GetMat(code) * running;
        runningScale *= glyphFont->GetScale(code);
        const double s = cell > 0.0 ? h / cell : 0.0;
        KcGeMatrix2d local;
        // Maps glyph units to text units with its origin at the pen: x is scaled by f*s and y by
        // s.
        local.setCoordSystem(pen, KcGeVector2d(f * s, 0.0), KcGeVector2d(0.0, s));
        const KcGeMatrix2d t = placement * local * running;
        for (const KyShxFile::stuShxPline* stroke = glyph; stroke; stroke = stroke->next) {
            // A stroke with a count of 0 or less ends the glyph's list. A one-point stroke is
            // skipped, since it can't form a line.
            if (stroke->count <= 0)
                break;
            if (stroke->count < 2)
                continue;
            for (int32_t i = 0; i < stroke->count; ++i)
                point(shxStrokePoint(*stroke, i).transformBy(t));
            endStroke();
        }
        // The lines go through the glyph's own transform, so they slant and scale with it. They
        // run across the glyph's advance times the running scale.
        if (m_iterator->underline())
            segment(t, 0.0, runningScale * advance, kUnderlineLevel * cell);
        if (m_iterator->overline())
            segment(t, 0.0, runningScale * advance, kOverlineLevel * cell);
        // The pen moves by the same scaled advance that ComputeShxTextWidth sums, before trimming.
        pen.x += f * s * advance * runningScale;
    }
}

void KyTextDraw::ShxDraw(GraphUnitOpt& builder, const KcGePoint2d& position, const KcGeMatrix2d* matrix)
{
    SpaceData* store = builder.GetSpaceData();
    KcGePoint2d corners[4];
    KcGePoint2d start;
    KcGeMatrix2d placement;
    // Nothing is drawn without a store, when the primitive is hidden, or when the text gets no
    // placement.
    if (!store || !builder.IsPrimitiveShown() || !placeText(position, matrix, corners, start, placement))
        return;

    double minX = 0.0, minY = 0.0, maxX = 0.0, maxY = 0.0;
    // The request box is taken from the four placed corners. When the builder has view data, the
    // corners are first converted with DToLDouble_Fast.
    for (int i = 0; i < 4; ++i) {
        KcGePoint2d p = corners[i];
        if (builder.GetViewData())
            builder.GetViewData()->DToLDouble_Fast(p.x, p.y);
        minX = i ? std::min(minX, p.x) : p.x;
        minY = i ? std::min(minY, p.y) : p.y;
        maxX = i ? std::max(maxX, p.x) : p.x;
        maxY = i ? std::max(maxY, p.y) : p.y;
    }
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!builder.RequestUnit(unit, minX, minY, maxX, maxY))
        return;

    KyTextStrokes strokes;
    auto sink = [&strokes](const double* xs, const double* ys, uint32_t count) { strokes.append(xs, ys, count); };
    // pieces is declared after strokes, so it is destroyed first and its spare vectors go back
    // before the pool's. Every finished stroke is copied into the pool.
    KyStrokePieces<double, decltype(sink)> pieces(kStrokeStorage, sink);
    forEachStroke(
        start, placement, [&pieces](const KcGePoint2d& p) { pieces.add(p.x, p.y); }, [&pieces] { pieces.end(); });

    void* object = nullptr;
    if (!strokes.empty()) {
        std::vector<std::pair<const double*, uint32_t>> xLists;
        std::vector<const double*> yLists;
        strokes.lists(xLists, yLists);
        // All strokes of the text go into one object. A text without strokes, such as spaces only,
        // adds a null object to the unit.
        object = KyVBO::CreateShxTextStrokeVBO(xLists, yLists, 0.0, &builder);
    }
    builder.AddOpenGLObject(object, unit, false, 0, false);
    if (unit)
        builder.FreeGraphUnit(unit);
}

bool KyTextDraw::ShxDrawnBox(const KcGePoint2d& position, const KcGeMatrix2d* matrix, KcGePoint2d& low,
                             KcGePoint2d& high)
{
    KcGePoint2d corners[4];
    KcGePoint2d start;
    KcGeMatrix2d placement;
    if (!placeText(position, matrix, corners, start, placement))
        return false;
    // The box starts as the placed cell. It then grows to every stroke point, underline and
    // overline ends included, so ink outside the cell widens it.
    low = high = corners[0];
    const auto take = [&low, &high](const KcGePoint2d& p) {
        low.set(std::min(low.x, p.x), std::min(low.y, p.y));
        high.set(std::max(high.x, p.x), std::max(high.y, p.y));
    };
    for (const KcGePoint2d& corner : corners)
        take(corner);
    forEachStroke(start, placement, take, [] {});
    return true;
}
} // namespace KyNewText
