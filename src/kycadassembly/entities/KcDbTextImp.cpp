// KcDbTextImp, the fields of a single-line text and the computations behind
// it (see KcDbTextImp.h for the notation): the text box (getTextExtents),
// the alignment adjustment that places P from A or A from P by the modes
// (adjustAlignment), the drawing (worldDraw) and the box of what the drawing
// fills (getDrawnExtents), which the drawing and it share through DrawnText.
// The API class is KcDbText (KcDbText.cpp); ready-made render data comes
// from KcDbEntityImpODDrawing, the kept box from KcDbEntityImpExtentsCache.
//
// Each computation reads the text style record of the id it is given and
// falls back to fixed values when the style does not open: a height at or
// near 0 gives no box and is placed as 1, and a space factor outside its
// range counts as 1. The text is measured unturned, so the box spans its
// own width and height whatever its rotation; a box that cannot be
// measured stays all zeros. Off the baseline the text's own mirror flags
// count, on it the style's too.
#include "KcDbTextImp.h"

#include <cmath>

#include "KcDbExtents.h"
#include "KcGeMatrix3d.h"
#include "KcDbObjectPointer.h"
#include "KcDbText.h"
#include "KcDbTextStyleTableRecord.h"
#include "database/KyTextStyleFonts.h"
#include "KcGiTextStyle.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KernelData.h"
#include "KyDebugText.h"
#include "KyMathConstants.h"
#include "KyNumeric.h"
#include "KyShxFilesManage.h"
#include "KyTextMeasure.h"
#include "KyWorldDrawInitOCS.h"

namespace
{
// Heights up to this are no height: the text has no box.
constexpr double kNoBoxHeight = 1e-8;
// Heights up to this are replaced by 1 before the text is placed.
constexpr double kNoHeight = 1e-11;
// Lengths up to this are zero when a text is fitted between its points.
constexpr double kNoLength = 1e-11;
// Fitting factors must lie strictly between these.
constexpr double kSmallestFit = 1e-10;
constexpr double kLargestFit = 1e10;
// A style's space factor outside these is replaced by 1.
constexpr double kSmallestSpaceFactor = 0.01;
constexpr double kLargestSpaceFactor = 100.0;
// The space factor of a text without a usable style.
constexpr double kFallbackSpaceFactor = 0.5;
// A double-byte SHX text's blank is this many space widths.
constexpr double kDoubleByteSpaceScale = 1.2;
// Style flag bits that mirror the text in X and in Y.
constexpr uint8_t kStyleBackward = 0x02;
constexpr uint8_t kStyleUpsideDown = 0x04;
// The last three arguments of the measure: the new-text flag and the code page.
constexpr bool kMeasureNewText = false;
constexpr int kMeasureCodePage = 46;
constexpr const char* kNullStyleMessage = "Ky: KcDbText::worldDraw text style is null";

// What the text computations read from a text style record.
struct StyleData : KyTextStyleFonts
{
    uint8_t flagBits = 0;
    bool vertical = false;

    // A typeface makes a TrueType style; without one the SHX files draw.
    bool isTrueType() const { return !typeface.empty(); }
    int64_t shxId() const
    {
        return Ky::ShxFilesManager().GetIdForShxFileName(fileName, nullptr, false, true);
    }
    int64_t bigShxId() const
    {
        return Ky::ShxFilesManager().GetIdForShxFileName(bigFontFileName, nullptr, true, !bigFontFileName.empty());
    }
};

// The record's data; false for a null id or one that does not open for read
// as a text style record.
bool readStyle(const KcDbObjectId& id, StyleData& style)
{
    if (id.isNull())
        return false;
    KcDbObjectPointer<KcDbTextStyleTableRecord> record(id, KcDb::kForRead);
    if (record.m_openStatus != Kcad::eOk)
        return false;
    const KcDbTextStyleTableRecord& found = *record.m_pObject;
    static_cast<KyTextStyleFonts&>(style) = readTextStyleFonts(found);
    style.flagBits = found.flagBits();
    style.vertical = found.isVertical();
    return true;
}

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}


// A text that starts, after white space, with a double-byte character: a
// first byte from 0x81 on that is not the last and is followed by a byte
// above 0x3F. UTF-8 text outside ASCII passes the same test.
bool startsDoubleByte(const KyStringVariable& text)
{
    const int32_t length = text.length();
    int32_t i = 0;
    while (i < length && isWhiteSpace(text.text()[i]))
        ++i;
    if (i + 1 >= length)
        return false;
    return uint8_t(text.text()[i]) >= 0x81 && uint8_t(text.text()[i + 1]) > 0x3F;
}

// The number of white-space characters before the first other one, and the
// number after the last other one (0 when the text has no other character).
void countOuterWhiteSpace(const KyStringVariable& text, int& leading, int& trailing)
{
    const int32_t length = text.length();
    leading = 0;
    while (leading < length && isWhiteSpace(text.text()[leading]))
        ++leading;
    trailing = 0;
    if (leading == length)
        return;
    while (trailing < length && isWhiteSpace(text.text()[length - 1 - trailing]))
        ++trailing;
}

KcGePoint3d onBase(const KcGePoint3d& point)
{
    return KcGePoint3d(point.x, point.y, 0.0);
}

// The point turned by `angle` about `center` in XY; Z stays.
KcGePoint3d turnedAbout(const KcGePoint3d& point, const KcGePoint3d& center, double angle)
{
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double dx = point.x - center.x;
    const double dy = point.y - center.y;
    return KcGePoint3d(center.x + dx * c - dy * s, center.y + dx * s + dy * c, point.z);
}

// Where a text is anchored for the graphics and with which graphic modes.
struct GraphicPlacement
{
    KcGePoint3d anchor;
    int horizontal;
    int vertical;
};

// Off the baseline the modes pass as they are, anchored at A; on it each
// horizontal mode has its anchor and graphic modes. Anchors have Z = 0.
GraphicPlacement graphicPlacement(const KcGePoint3d& position, const KcGePoint3d& alignment, int horizontal,
                                  int vertical)
{
    const KcGePoint3d a = onBase(alignment);
    if (vertical != KcDb::kTextBase)
        return {a, horizontal, vertical};
    switch (horizontal) {
    case KcDb::kTextLeft:
        return {onBase(position), 0, 1};
    case KcDb::kTextCenter:
        return {a, 1, 1};
    case KcDb::kTextRight:
    case KcDb::kTextAlign:
        return {a, 2, 1};
    case KcDb::kTextMid:
        return {a, 1, 2};
    case KcDb::kTextFit:
        return {KcGePoint3d((position.x + alignment.x) / 2.0, (position.y + alignment.y) / 2.0, 0.0), 1, 1};
    default:
        return {a, horizontal, 0};
    }
}

// How the text primitive is asked to draw the text: where, with which
// graphic modes and in which style (the style's fonts, the text's size,
// slant and width, mirrored by the text's flags or the style's).
struct DrawnText
{
    DrawnText(const KcDbTextImp& text, const StyleData& data)
        : at(drawnAnchor(text)),
          style(data.fileName.c_str(), data.bigFontFileName.c_str(), text.m_height, text.m_widthFactor,
                text.m_oblique, 1.0, (data.flagBits & kStyleBackward) != 0 || text.isMirroredInX(),
                (data.flagBits & kStyleUpsideDown) != 0 || text.isMirroredInY(), data.vertical, false, false)
    {
        style.setFont(data.typeface.c_str(), data.bold, data.italic, data.charset, data.pitchAndFamily);
    }

    static GraphicPlacement drawnAnchor(const KcDbTextImp& text)
    {
        if (text.m_verticalMode == KcDb::kTextBase)
            return graphicPlacement(text.m_position, text.m_alignmentPoint, text.m_horizontalMode,
                                    text.m_verticalMode);
        // A centred bottom text close to its own line is drawn on the line of P.
        KcGePoint3d anchor = onBase(text.m_alignmentPoint);
        if (text.m_verticalMode == KcDb::kTextBottom && text.m_horizontalMode == KcDb::kTextCenter) {
            const KcGePoint3d position = onBase(text.m_position);
            KcGePoint3d level = turnedAbout(anchor, position, -text.m_rotation);
            if (2.0 * text.m_height > std::fabs(level.y - position.y))
                level.y = position.y;
            anchor = turnedAbout(level, position, text.m_rotation);
        }
        return {anchor, text.m_horizontalMode, text.m_verticalMode};
    }

    GraphicPlacement at;
    KcGiTextStyle style;
};

// The offset of A from P along and across the text's line.
struct AnchorOffset
{
    double along;
    double across;
};

// `width` and `boxHeight` are the measured size with the blanks, `height` the
// text height, `descent` the style's depth below the base line.
AnchorOffset anchorOffset(int horizontal, int vertical, bool mirrorX, bool mirrorY, bool verticalStyle,
                          double width, double boxHeight, double height, double descent)
{
    const bool middle = horizontal == KcDb::kTextMid && vertical == KcDb::kTextBase;
    AnchorOffset offset{0.0, 0.0};
    if (verticalStyle) {
        if (horizontal == KcDb::kTextRight)
            offset.across = -boxHeight;
        else if (horizontal == KcDb::kTextCenter || middle)
            offset.across = -boxHeight / 2.0;
        if (mirrorY)
            offset.across = -offset.across;
        offset.along = mirrorX ? width : 0.0;
        return offset;
    }
    if (horizontal == KcDb::kTextMid || horizontal == KcDb::kTextCenter)
        offset.along = width / 2.0;
    else if (horizontal == KcDb::kTextLeft)
        offset.along = mirrorX ? width : 0.0;
    else
        offset.along = mirrorX ? 0.0 : width;
    if (middle)
        return {offset.along, boxHeight / 2.0};
    if (vertical == KcDb::kTextBottom)
        offset.across = -descent;
    else if (vertical == KcDb::kTextVertMid)
        offset.across = height / 2.0;
    else if (vertical >= KcDb::kTextTop)
        offset.across = height;
    if (mirrorY)
        offset.across = -offset.across;
    return offset;
}

// The text box of `string` set as the text is, once the style is known:
// `style` is null when the style id gives none; the text is laid out turned
// by `rotation`. See KcDbTextImp::getTextExtents.
Kcad::ErrorStatus textBox(const KcDbTextImp& text, const char* string, const StyleData* style, bool defaultBox,
                          int override, double rotation, KcDbExtents& extents)
{
    if (std::fabs(text.m_height) <= kNoBoxHeight)
        return Kcad::eNotApplicable;
    const KcGePoint3d position = onBase(text.m_position);
    if (KcDbTextImp::blanksOnly(string)) {
        if (!defaultBox)
            return Kcad::eNotApplicable;
        extents.set(position, position);
        return Kcad::eOk;
    }
    if (!style)
        return Kcad::eNotApplicable;
    const bool trim = override != -1 ? override == 1 : !defaultBox;
    // Off the baseline the text's own mirror flags count; on it the style's too.
    GraphicPlacement placement{onBase(text.m_alignmentPoint), text.m_horizontalMode, text.m_verticalMode};
    bool mirrorX = text.isMirroredInX();
    bool mirrorY = text.isMirroredInY();
    if (text.m_verticalMode == KcDb::kTextBase) {
        placement = graphicPlacement(text.m_position, text.m_alignmentPoint, text.m_horizontalMode,
                                     text.m_verticalMode);
        mirrorX = mirrorX || (style->flagBits & kStyleBackward) != 0;
        mirrorY = mirrorY || (style->flagBits & kStyleUpsideDown) != 0;
    }
    KyExtents box;
    KyT::CalcTextWidth(box, placement.anchor, KcGeVector3d::kZAxis, rotation, text.m_height,
                       text.m_widthFactor, text.m_oblique, string, mirrorX, mirrorY,
                       style->vertical, placement.horizontal, placement.vertical, style->shxId(),
                       style->bigShxId(), nullptr, style->typeface.c_str(), style->bold, style->italic,
                       style->charset, style->pitchAndFamily, trim, kMeasureNewText, kMeasureCodePage);
    extents.set(KcGePoint3d(box.minPoint().x, box.minPoint().y, 0.0),
                KcGePoint3d(box.maxPoint().x, box.maxPoint().y, 0.0));
    return Kcad::eOk;
}
} // namespace

bool KcDbTextImp::blanksOnly(const char* text)
{
    for (; text && *text; ++text)
        if (*text != ' ')
            return false;
    return true;
}

KcDbTextImp::KcDbTextImp(KcDbText* text) : KcDbEntityImpODDrawing(text) {}

KcDbTextImp::~KcDbTextImp() = default;

void KcDbTextImp::setTextString(const char* text)
{
    m_textString.assign(text);
    setChanged(true);
}

Kcad::ErrorStatus KcDbTextImp::getTextExtents(KcDbExtents& extents, const KcDbObjectId& textStyleId,
                                              bool defaultBox, int override) const
{
    StyleData style;
    const bool usable = readStyle(textStyleId, style);
    return textBox(*this, m_textString.text(), usable ? &style : nullptr, defaultBox, override, m_rotation, extents);
}

Kcad::ErrorStatus KcDbTextImp::getDrawnExtents(KcDbExtents& extents, const KcDbObjectId& textStyleId,
                                               const char* string, const KcGeVector3d& normal, int codePage) const
{
    // The layout box the alignment works with, then every glyph as the text
    // primitive draws it: descenders, ascenders and strokes past the
    // advances lie outside the first, and the drawing places the text by its
    // own anchor, flags and code page.
    StyleData style;
    KcDbExtents box;
    const Kcad::ErrorStatus status =
        textBox(*this, string, readStyle(textStyleId, style) ? &style : nullptr, false, -1, m_rotation, box);
    // A blank string, no height or no usable style.
    if (status != Kcad::eOk)
        return status;
    const DrawnText drawn(*this, style);
    KyExtents ink;
    if (KyT::CalcDrawnTextExtents(ink, KcGePoint2d(drawn.at.anchor.x, drawn.at.anchor.y), m_rotation, string,
                                  drawn.style, drawn.at.horizontal, drawn.at.vertical, codePage)) {
        box.addPoint(KcGePoint3d(ink.minPoint().x, ink.minPoint().y, 0.0));
        box.addPoint(KcGePoint3d(ink.maxPoint().x, ink.maxPoint().y, 0.0));
    }
    KcGeMatrix3d plane;
    if (KyWorldDrawInitOCS::planeTransform(normal, drawn.at.anchor, plane))
        box.transformBy(plane);
    extents = box;
    return Kcad::eOk;
}

void KcDbTextImp::adjustAlignment(const KcDbObjectId& textStyleId)
{
    if (m_textString.isEmpty())
        return;
    // Runs at the close, after the change that was notified: a box kept in
    // between no longer holds once the text moves.
    ExtentsCache_clear();
    KcGePoint3d position = m_position;
    KcGePoint3d alignment = m_alignmentPoint;
    double height = m_height;
    double widthFactor = m_widthFactor;
    double rotation = m_rotation;
    bool storeHeight = false;
    if (std::fabs(height) <= kNoHeight) {
        height = 1.0;
        storeHeight = true;
    }
    const bool base = m_verticalMode == KcDb::kTextBase;
    const bool aligned = base && m_horizontalMode == KcDb::kTextAlign;
    const bool fit = base && m_horizontalMode == KcDb::kTextFit;

    const auto store = [&] {
        m_position = position;
        m_alignmentPoint = alignment;
        if (storeHeight)
            m_height = float(height);
        m_widthFactor = float(widthFactor);
        m_rotation = float(rotation);
    };

    // Left on the baseline the text stands at P, whatever its style.
    if (base && m_horizontalMode == KcDb::kTextLeft) {
        alignment = KcGePoint3d(0.0, 0.0, position.z);
        store();
        return;
    }

    double spaceFactor = kFallbackSpaceFactor;
    double descent = 0.0;
    bool verticalStyle = false;
    StyleData style;
    const bool usable = readStyle(textStyleId, style);
    if (usable) {
        verticalStyle = style.vertical;
        spaceFactor = 1.0;
        if (!style.isTrueType()) {
            KyShxFilesManage& fonts = Ky::ShxFilesManager();
            double above = 0.0;
            double below = 0.0;
            double spaceWidth = 0.0;
            fonts.GetShxFileParam(fonts.GetIdForShxFileName(style.bigFontFileName, nullptr, true, false), above,
                                  below, spaceWidth);
            descent = above > 0.0 ? below * height / above : 0.0;
            if (startsDoubleByte(m_textString))
                spaceFactor = spaceWidth * kDoubleByteSpaceScale;
        }
        if (spaceFactor < kSmallestSpaceFactor || spaceFactor > kLargestSpaceFactor)
            spaceFactor = 1.0;
    }
    const double blank = spaceFactor * widthFactor * height;

    // A box that cannot be measured stays all zeros. The text is measured
    // unturned, so that the box spans its own width and height whatever
    // its rotation.
    KcDbExtents box;
    textBox(*this, m_textString.text(), usable ? &style : nullptr, true, -1, 0.0, box);
    int leading = 0;
    int trailing = 0;
    countOuterWhiteSpace(m_textString, leading, trailing);
    const double measuredWidth = std::fabs(box.maxPoint().x - box.minPoint().x);
    const double width = std::fabs(trailing * blank + measuredWidth + leading * blank);
    const double boxHeight = std::fabs(box.maxPoint().y - box.minPoint().y);

    if (aligned || fit) {
        double dx = alignment.x - position.x;
        double dy = alignment.y - position.y;
        const double length = std::sqrt(dx * dx + dy * dy);
        if (std::fabs(length) <= kNoLength)
            return;
        if (isMirroredInX()) {
            dx = -dx;
            dy = -dy;
        }
        rotation = std::atan2(dy, dx);
        if (verticalStyle)
            rotation += KyMath::kHalfPi;
        KyT::NormalizeAngPrecise(rotation);
        const double extent = verticalStyle ? boxHeight : width;
        const double factor = std::fabs(extent) > kNoLength ? length / extent : 0.0;
        if (factor > kSmallestFit && factor < kLargestFit) {
            if (aligned) {
                height *= factor;
                storeHeight = true;
            } else {
                widthFactor *= factor;
            }
        }
        alignment.z = position.z;
        store();
        return;
    }

    const AnchorOffset offset = anchorOffset(m_horizontalMode, m_verticalMode, isMirroredInX(), isMirroredInY(),
                                             verticalStyle, width, boxHeight, height, descent);
    const double c = std::cos(rotation);
    const double s = std::sin(rotation);
    position = KcGePoint3d(alignment.x - (offset.along * c - offset.across * s),
                           alignment.y - (offset.along * s + offset.across * c), alignment.z);
    store();
}

bool KcDbTextImp::worldDraw(KcGiWorldDraw* worldDraw, const KcDbObjectId& textStyleId,
                            const KcGeVector3d& normal) const
{
    if (textStyleId.isNull()) {
        KyT::Bug(kNullStyleMessage);
        return false;
    }
    if (m_textString.isEmpty())
        return true;
    StyleData data;
    if (!readStyle(textStyleId, data))
        return false;
    const DrawnText drawn(*this, data);
    const double scaledHeight = worldDraw->geometry().getScaleValue() * m_height;
    KyWorldDrawInitOCS plane(normal, worldDraw, drawn.at.anchor);
    return worldDraw->geometry().text(drawn.at.anchor, KcGeVector3d::kZAxis, m_rotation, m_textString.text(), -1,
                                      true, drawn.style, drawn.at.horizontal, drawn.at.vertical, scaledHeight);
}
