// The GPU builders of text: SHX text stroked into one object, and one
// TrueType glyph's triangles. Also the show test the text drawers ask the
// builder for.
#include "GraphUnitOpt.h"

#include <algorithm>
#include <vector>

#include "KcGeBoundBlock2d.h"
#include "KcGeMatrix2d.h"
#include "KcGeVector2d.h"
#include "KernelData.h"
#include "KyGeometryFunctions.h"
#include "KyShxFilesManage.h"
#include "KyTrueTypeOutline.h"
#include "KyVBOBuilders.h"
#include "fonts/KyStrokePieces.h"
#include "graphics/GraphUnitOptSupport.h"

namespace
{
// Underline and overline heights in glyph heights.
constexpr double kUnderlineLevel = -0.2;
constexpr double kOverlineLevel = 1.2;

// The font id is the font object's address held as an integer.
KyShxFile* shxFontOf(int64_t id)
{
    return reinterpret_cast<KyShxFile*>(static_cast<intptr_t>(id));
}
} // namespace

bool GraphUnitOpt::IsPrimitiveShown() const
{
    // Shown when there are no display parameters, or when the property in effect has a nonzero
    // visibility flag.
    return GraphUnitOptSupport::isShown(m_pDisplayParam);
}

void GraphUnitOpt::ShxText_VBO(const KcGePoint2d& position, const KyStringA& text, int horizontalMode,
                               int verticalMode, int64_t fontId, int64_t bigFontId, double height, double rotation,
                               double widthFactor, double obliquingAngle, bool upsideDown, bool backward,
                               bool vertical, const KcGeMatrix2d* matrix)
{
    KyShxFilesManage* manager = KernelData::get().shxFilesManager;
    if (!manager || !IsPrimitiveShown() || text.empty())
        return;
    // The width is measured on the processed text, the same text the glyph loop reads.
    const KyStringA prepared = KyShxFilesManage::ProcUnicode(text);
    const double width =
        manager->ComputeShxTextWidth(prepared.c_str(), fontId, bigFontId, height, widthFactor, false);
    KcGePoint2d start;
    KcGeMatrix2d placement;
    ComputeText(position, width, horizontalMode, verticalMode, height, rotation, obliquingAngle, upsideDown,
                backward, vertical, matrix, start, placement);

    // Corners of the unplaced text box, from start to width by height. They are placed and bounded
    // to get the unit's extent.
    KcGePoint2d corners[4] = {start, KcGePoint2d(start.x, start.y + height), KcGePoint2d(start.x + width, start.y),
                              KcGePoint2d(start.x + width, start.y + height)};
    for (KcGePoint2d& corner : corners)
        corner.transformBy(placement);
    KcGePoint2d low, high;
    KyT::GetOrthoBound(corners[0], corners[1], corners[2], corners[3], low, high);
    low = mapByMatrix(low.x, low.y);
    high = mapByMatrix(high.x, high.y);
    SpaceData::stuGraphUnit* unit = nullptr;
    // Without a unit for the mapped bounds nothing is built.
    if (!requestUnit(unit, std::min(low.x, high.x), std::min(low.y, high.y), std::max(low.x, high.x),
                     std::max(low.y, high.y)))
        return;

    // Each stroke is gathered whole into buffers of this call, grown to the
    // longest stroke the fonts hand over.
    KyTextStrokes strokes;
    std::vector<double> xs, ys;
    // Places each point by the glyph frame, maps it, and adds the result as one stroke. xs and ys
    // are reused for every stroke.
    auto take = [&](const KcGeMatrix2d& frame, int32_t count, auto pointAt) {
        xs.clear();
        ys.clear();
        for (int32_t i = 0; i < count; ++i) {
            const KcGePoint2d p = pointAt(i).transformBy(frame);
            const KcGePoint2d mapped = mapByMatrix(p.x, p.y);
            xs.push_back(mapped.x);
            ys.push_back(mapped.y);
        }
        strokes.append(xs.data(), ys.data(), uint32_t(xs.size()));
    };
    // A rule along the glyph's advance at `level` glyph heights.
    auto rule = [&](const KcGeMatrix2d& frame, double level, double length) {
        // A two-point line from 0 to length at the given level, in glyph units before the frame.
        take(frame, 2, [&](int32_t i) { return KcGePoint2d(i ? length : 0.0, level); });
    };

    // Font id 0 selects the manager's default font. With no big font, double-byte characters fall
    // back to the main font.
    KyShxFile* mainFont = fontId ? shxFontOf(fontId) : manager->getDefTxtShxObj();
    KyShxFile* bigFont = bigFontId ? shxFontOf(bigFontId) : nullptr;
    KcGeMatrix2d running;
    double runningScale = 1.0;
    KcGePoint2d pen = start;
    bool underline = false;
    bool overline = false;
    for (const char* at = prepared.c_str(); at && *at;) {
        double advance = 0.0, cell = 0.0, realWidth = 0.0;
        int length = 0;
        int code = 0;
        KyShxFilesManage::CharType kind = KyShxFilesManage::kSingleByte;
        const KyShxFile::stuShxPline* glyph = nullptr;
        // Each call consumes length bytes. A failure or a non-positive length ends the text, which
        // stops an endless loop.
        if (!manager->GetData(fontId, bigFontId, at, advance, cell, length, kind, glyph, realWidth, &code) ||
            length <= 0)
            break;
        at += length;
        if (kind == KyShxFilesManage::kUnderline) {
            // Underline and overline codes only toggle their state and do not advance the pen.
            underline = !underline;
            continue;
        }
        if (kind == KyShxFilesManage::kOverline) {
            overline = !overline;
            continue;
        }
        KyShxFile* font = kind == KyShxFilesManage::kDoubleByte && bigFont ? bigFont : mainFont;
        if (font) {
            // The font matrix and scale accumulate over every glyph read so far and are never
            // reset, so each glyph affects the ones after it.
            running = font->GetMat(uint16_t(code)) * running;
            runningScale *= font->GetScale(uint16_t(code));
        }
        // Scales font cell units to the text height. Example: height 2.5 and cell 10 give 0.25. A
        // zero cell gives 0, which collapses the glyph and its advance.
        const double s = cell > 0.0 ? height / cell : 0.0;
        KcGeMatrix2d local;
        local.setCoordSystem(pen, KcGeVector2d(s * widthFactor, 0.0), KcGeVector2d(0.0, s));
        // Points go through the running font matrix first, then the local pen frame, then the text
        // placement.
        const KcGeMatrix2d frame = placement * local * running;
        for (const KyShxFile::stuShxPline* stroke = glyph; stroke; stroke = stroke->next)
            if (stroke->count >= 2)
                take(frame, stroke->count, [stroke](int32_t i) { return shxStrokePoint(*stroke, i); });
        if (underline)
            rule(frame, kUnderlineLevel * cell, runningScale * advance);
        if (overline)
            rule(frame, kOverlineLevel * cell, runningScale * advance);
        // Example: s 0.25, width factor 1, advance 8 and scale 1 move the pen by 2.
        pen.x += s * widthFactor * advance * runningScale;
    }

    void* object = nullptr;
    if (!strokes.empty()) {
        std::vector<std::pair<const double*, uint32_t>> xLists;
        std::vector<const double*> yLists;
        strokes.lists(xLists, yLists);
        // Without strokes the object stays null, and fileObject below still files it in the unit.
        object = KyVBO::CreateShxTextVBO(xLists, yLists, 0.0, this);
    }
    fileObject(object, unit, false, 0, false);
}

void GraphUnitOpt::ShxText_VBO_New(const KcGePoint2d& position, const KyStringA& text, int horizontalMode,
                                   int verticalMode, int64_t fontId, int64_t bigFontId, double height,
                                   double rotation, double widthFactor, double obliquingAngle, bool upsideDown,
                                   bool backward, bool vertical, const KcGeMatrix2d* matrix, double value,
                                   int codePage)
{
    // Forwards every argument, including value and codePage, to ShxText.
    ShxText(position, text, horizontalMode, verticalMode, fontId, bigFontId, height, rotation, widthFactor,
            obliquingAngle, upsideDown, backward, vertical, matrix, value, codePage);
}

bool GraphUnitOpt::TrueTypeCharBox(const Ky::stuTrueTypeOutline& outline, const KcGeMatrix2d& matrix,
                                   KcGePoint2d& low, KcGePoint2d& high)
{
    // An outline without a box has no extent, so its caller draws nothing.
    if (!outline.box)
        return false;
    outline.box->getMinMaxPoints(low, high);
    // All four corners are transformed, so under rotation the bound covers the whole turned box.
    KcGePoint2d corners[4] = {low, KcGePoint2d(high.x, low.y), high, KcGePoint2d(low.x, high.y)};
    for (KcGePoint2d& corner : corners)
        corner.transformBy(matrix);
    KyT::GetOrthoBound(corners[0], corners[1], corners[2], corners[3], low, high);
    return true;
}

void GraphUnitOpt::AddTrueTypeChar(const Ky::stuTrueTypeOutline& outline, KcGeMatrix2d matrix, double height)
{
    KcGePoint2d low, high;
    if (!TrueTypeCharBox(outline, matrix, low, high))
        return;
    // The box is mapped by mapByTerms here, whereas ShxText_VBO maps by mapByMatrix.
    low = mapByTerms(low.x, low.y);
    high = mapByTerms(high.x, high.y);
    SpaceData::stuGraphUnit* unit = nullptr;
    if (!requestUnit(unit, low.x, low.y, high.x, high.y))
        return;
    fileObject(KyVBO::CreateTrueTypeCharVBO(outline, &matrix, height, this), unit, true, 0, false);
}
