// The resolution of the traits' linetype into the dash pattern or the complex
// units of their display parameters.
#include <cmath>

#include "GraphUnitOpt.h"
#include "KcDbDatabase.h"
#include "KcDbLayerTableRecord.h"
#include "KcDbLinetypeTableRecord.h"
#include "KcDbLinetypeTableRecordImp.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcGiSubEntityTraitsImp.h"
#include "KernelData.h"
#include "KyIdListDirectObject.h"
#include "KyShxFilesManage.h"
#include "KyTempSetRegneBlockInstance.h"

namespace
{
// Values compared with a linetype record's linetypeKind() (kByLayer) and with a dash's kind
// (kTextDash, kShapeDash) to choose how the record or the dash is resolved.
constexpr int32_t kByLayer = 1;
constexpr int32_t kTextDash = 2;
constexpr int32_t kShapeDash = 3;
// Dashes shorter than this after scaling are kept, and flagged for the renderer.
constexpr double kTinyDash = 1e-5;
// A held-back leading gap not longer than this is dropped.
constexpr double kShortestTrailingGap = 1e-7;
// Lengths within this of zero count as zero: such a text or shape dash gets no plain piece, and a
// longest gap this small sends resolveComplexPattern to its fallback.
constexpr double kZeroLength = 1e-10;

// Builds a simple dash pattern from lengths already scaled: a dash shorter
// than a thousandth of `minLength` becomes `minLength` (with `markTiny`, one
// shorter than 1e-5 stays and sets `tinyDash` instead); a leading gap moves
// to the end. `longestGap` receives the most negative length.
void buildSimplePattern(const std::vector<double>& lengths, double minLength, bool markTiny,
                        std::vector<double>& pattern, double& longestGap, bool& tinyDash)
{
    // Only the first length can be held back. For example, {-0.5, 1.0, -0.25} gives the pattern
    // {1.0, -0.25, -0.5} and sets longestGap to -0.5.
    bool holding = false;
    double heldBack = 0.0;
    for (size_t i = 0; i < lengths.size(); ++i) {
        double length = lengths[i];
        // The tiny test comes first, so with markTiny a dash under 1e-5 is never raised. With
        // minLength 0.2 the raise threshold is 0.0002: a dash of 0.0001 stays and sets tinyDash
        // with markTiny, and becomes 0.2 without it.
        if (markTiny && length > 0.0 && length < kTinyDash)
            tinyDash = true;
        else if (length > 0.0 && length < 0.001 * minLength)
            length = minLength;
        // longestGap keeps the value the caller passes in (both callers pass 0), so it can only
        // become more negative. Zero and positive lengths leave it alone.
        if (length < 0.0 && length < longestGap)
            longestGap = length;
        // A zero first length is not held back; it is pushed in place like any dash.
        if (i == 0 && length < 0.0) {
            holding = true;
            heldBack = length;
        } else {
            pattern.push_back(length);
        }
    }
    // A held gap of magnitude up to 1e-7 is dropped from the pattern but was still counted in
    // longestGap above.
    if (holding && std::fabs(heldBack) > kShortestTrailingGap)
        pattern.push_back(heldBack);
}

// The font file a text style gives a linetype's text or shape: its typeface
// when that names the simplex font, else its file name.
KyStringA fontFileOfStyle(const char* fileName, const char* typeface)
{
    // A null typeface becomes empty and matches neither name, so the file name is used; a null
    // file name gives an empty string.
    const KyStringA face(typeface ? typeface : "");
    if (face.CompareNoCase("SIMPLEX.SHX") == 0 || face.CompareNoCase("SIMPLEX") == 0)
        return face;
    return KyStringA(fileName ? fileName : "");
}

// Sets the font ids of a text or shape unit from its style record.
void takeFontsOfStyle(const KcDbObjectId& styleId, Ky::stuComplexLineTypeUnit& unit)
{
    KyIdListDirectWriteObject access(styleId);
    const KcDbTextStyleTableRecord* style = KcDbTextStyleTableRecord::cast(access.object());
    // Without a readable style record the unit keeps the font ids its caller set (0 in
    // resolveComplexPattern).
    if (!style)
        return;
    const char* fileName = nullptr;
    const char* bigFontFileName = nullptr;
    const char* typeface = nullptr;
    bool bold = false;
    bool italic = false;
    int charset = 0;
    int pitchAndFamily = 0;
    style->fileName(fileName);
    style->bigFontFileName(bigFontFileName);
    // If font() fails, its typeface is ignored and the style's file name picks the font.
    if (style->font(typeface, bold, italic, charset, pitchAndFamily) != Kcad::eOk)
        typeface = nullptr;

    KyShxFilesManage& fonts = Ky::ShxFilesManager();
    bool replaced = false;
    // If the lookup sets `replaced`, the id it returned is discarded and the unit gets
    // kInvalidShxId.
    unit.fontId = fonts.GetIdForShxFileName(fontFileOfStyle(fileName, typeface), &replaced, false, false);
    if (replaced)
        unit.fontId = KyShxFilesManage::kInvalidShxId;
    unit.bigFontId =
        fonts.GetIdForShxFileName(KyStringA(bigFontFileName ? bigFontFileName : ""), nullptr, false, false);
    // Only text dashes fall back to the default big font when none is found; shape dashes keep the
    // invalid id.
    if (unit.kind == kTextDash && unit.bigFontId == KyShxFilesManage::kInvalidShxId)
        unit.bigFontId = fonts.GetDefSamplexTxtShx();
}
} // namespace

// A positive viewport linetype scale takes the place of the drawing's ltscale. For example, with
// viewport scale 0, entity scale 2, ltscale 0.5 and factor 1 the result is 1.0; with viewport
// scale 3 it is 3 × 2 × 1 = 6. Without a database, ltscale counts as 1.
double KcGiSubEntityTraitsImp::patternScale() const
{
    if (m_dViewportLinetypeScale > 0.0)
        return m_dViewportLinetypeScale * m_dLinetypeScale * m_dLinetypeScaleFactor;
    const double drawingScale = m_database ? m_database->ltscale() : 1.0;
    return m_dLinetypeScale * drawingScale * m_dLinetypeScaleFactor;
}

// Turns each dash into one complex unit, and a text or shape dash with a style and a non-zero
// length into two units. For example, a text dash of length -0.5 at scale 2 becomes a plain unit
// of -1.0 followed by the text unit with length 0, and longestComplexGap becomes -1.0.
void KcGiSubEntityTraitsImp::resolveComplexPattern(const std::vector<KcDbLinetypeDash>& dashes, double scale)
{
    Ky::stuDisplayParam& param = m_displayParam.m_displayParam;
    const double minLength = minLinetypeLen();
    double longestGap = 0.0;
    double longestComplexGap = 0.0;
    for (const KcDbLinetypeDash& dash : dashes) {
        Ky::stuComplexLineTypeUnit unit;
        unit.kind = dash.kind;
        unit.length = scale * dash.length;
        unit.text = dash.text;
        unit.shapeNumber = dash.shapeNumber;
        unit.xOffset = scale * dash.offsetX;
        unit.yOffset = scale * dash.offsetY;
        unit.fontId = 0;
        unit.bigFontId = 0;
        // The longest gap is taken before any raise; only negative lengths count, the same as in
        // buildSimplePattern.
        if (unit.length < 0.0 && unit.length < longestGap)
            longestGap = unit.length;
        if (unit.length > 0.0 && unit.length < kTinyDash)
            param.bTinyDash = true;
        else if (unit.length > 0.0 && unit.length < 0.001 * minLength)
            unit.length = minLength;
        // A text or shape dash without a style gets no font ids and no plain piece, and keeps its
        // own length.
        if ((dash.kind == kTextDash || dash.kind == kShapeDash) && !dash.style.isNull()) {
            takeFontsOfStyle(dash.style, unit);
            // The text or shape stands at the end of a plain piece of its length.
            if (std::fabs(unit.length) > kZeroLength) {
                Ky::stuComplexLineTypeUnit plain;
                plain.kind = 1;
                plain.length = unit.length;
                plain.shapeNumber = -1;
                param.aryComplexUnit.push_back(plain);
                // longestComplexGap sees only these plain pieces, while longestGap above has
                // already counted the same negative length.
                if (unit.length < longestComplexGap)
                    longestComplexGap = unit.length;
                unit.length = 0.0;
            }
        }
        unit.scale = scale * dash.scale;
        unit.isRotationRelative = dash.notUcsOriented ? 1 : 0;
        unit.rotation = dash.rotation;
        param.aryComplexUnit.push_back(unit);
    }
    // With no gap found, dMaxSpace takes the first unit length that is not near zero, or the last
    // unit's length if every length is near zero. For example, units {0, 2.0, 0} give 2.0. The
    // result may be positive; resolvePatternOf stores its magnitude.
    if (std::fabs(longestGap) <= kZeroLength && !param.aryComplexUnit.empty()) {
        longestGap = param.aryComplexUnit.back().length;
        for (const Ky::stuComplexLineTypeUnit& unit : param.aryComplexUnit) {
            if (std::fabs(unit.length) > kZeroLength) {
                longestGap = unit.length;
                break;
            }
        }
    }
    param.dMaxSpace = longestGap;
    param.dMaxComplexSpace = longestComplexGap;
}

// Returns before touching anything when the record has no simple-dash flag or no dashes; the
// pattern arrays stay as the caller left them, which is empty when called from
// updateLineTypePattern.
void KcGiSubEntityTraitsImp::resolvePatternOf(KcDbLinetypeTableRecordImp& linetype)
{
    const bool* simple = linetype.simpleDashFlag();
    const KyLinetypePattern& pattern = linetype.pattern();
    if (!simple || pattern.dashes.empty())
        return;
    Ky::stuDisplayParam& param = m_displayParam.m_displayParam;
    const double scale = patternScale();
    param.dMaxSpace = 0.0;
    param.dMaxComplexSpace = 0.0;
    param.bTinyDash = false;
    // The flag picks where the pattern goes: simple lengths into aryDash, or units with text and
    // shapes into aryComplexUnit.
    if (*simple) {
        std::vector<double> lengths;
        lengths.reserve(pattern.dashes.size());
        for (const KcDbLinetypeDash& dash : pattern.dashes)
            lengths.push_back(scale * dash.length);
        buildSimplePattern(lengths, minLinetypeLen(), true, param.aryDash, param.dMaxSpace, param.bTinyDash);
    } else {
        resolveComplexPattern(pattern.dashes, scale);
    }
    // Both gaps are kept as magnitudes, although they are gathered as negative lengths.
    param.dMaxSpace = std::fabs(param.dMaxSpace);
    param.dMaxComplexSpace = std::fabs(param.dMaxComplexSpace);
    // While the regen block instance state is set, both gaps are further multiplied by that
    // state's view scale.
    if (KyTempSetRegneBlockInstance::isRegneBlockInstance()) {
        param.dMaxSpace *= KyTempSetRegneBlockInstance::regneBlockInstanceViewScale();
        param.dMaxComplexSpace *= KyTempSetRegneBlockInstance::regneBlockInstanceViewScale();
    }
}

void KcGiSubEntityTraitsImp::updateLineTypePattern()
{
    Ky::stuDisplayParam& param = m_displayParam.m_displayParam;
    // Both arrays are cleared first, so every early return below leaves no pattern. dMaxSpace and
    // the tiny flag are not reset on those paths.
    param.aryDash.clear();
    param.aryComplexUnit.clear();

    KyIdListDirectReadObject own(m_linetypeId);
    const KcDbLinetypeTableRecord* linetype = KcDbLinetypeTableRecord::cast(own.object());
    if (!linetype)
        return;
    const int32_t kind = linetype->getLinetypeTableRecordImp()->linetypeKind();
    if (kind != kByLayer) {
        // Continuous and ByBlock end here: they offer no pattern.
        resolvePatternOf(*linetype->getLinetypeTableRecordImp());
        return;
    }
    // A ByLayer linetype is the layer's; inside a block reference layer 0
    // stands for the layer of the reference.
    if (!m_layerRecord)
        return;
    // By default the ByLayer linetype is the one on the entity's own layer record.
    KcDbObjectId linetypeId = m_layerRecord->linetypeObjectId();
    if (m_parentDisplayParam && isLayerZeroOfItsDatabase()) {
        KyIdListDirectReadObject reader(m_parentDisplayParam->m_displayParam.layerId);
        const KcDbLayerTableRecord* layer = KcDbLayerTableRecord::cast(reader.object());
        // If the parent's layer cannot be read, the method ends with no pattern; it does not fall
        // back to the entity's own layer.
        if (!layer)
            return;
        linetypeId = layer->linetypeObjectId();
    }
    // The reader must outlive every use of `linetype`, which points at the object it opened.
    KyIdListDirectReadObject reader(linetypeId);
    linetype = KcDbLinetypeTableRecord::cast(reader.object());
    if (linetype)
        resolvePatternOf(*linetype->getLinetypeTableRecordImp());
}

// Applies caller-given lengths as they are, without patternScale. With markTiny off, a short dash
// is raised to minLinetypeLen() and bTinyDash keeps its earlier value. Empty input clears both
// arrays but leaves dMaxSpace and dMaxComplexSpace untouched.
void KcGiSubEntityTraitsImp::setDashArray(const std::vector<double>& dashes)
{
    Ky::stuDisplayParam& param = m_displayParam.m_displayParam;
    param.aryDash.clear();
    param.aryComplexUnit.clear();
    if (dashes.empty())
        return;
    param.dMaxSpace = 0.0;
    param.dMaxComplexSpace = 0.0;
    bool tinyDashUnused = false;
    buildSimplePattern(dashes, minLinetypeLen(), false, param.aryDash, param.dMaxSpace, tinyDashUnused);
    param.dMaxSpace = std::fabs(param.dMaxSpace);
}
