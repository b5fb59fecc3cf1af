// What an MText does with its laid-out runs: their fonts, their drawing and
// measuring, and the text services of drawing comparison.
#include <cmath>
#include <string>

#include "CCharCodePage.h"
#include "KcDbDatabase.h"
#include "KcDbExtents.h"
#include "KcDbMText.h"
#include "KcDbMTextImp.h"
#include "KcDbObjectPointer.h"
#include "KcDbTextStyleTableRecord.h"
#include "KcGeMatrix3d.h"
#include "KcGiSubEntityTraits.h"
#include "KcGiTextStyle.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometryImp.h"
#include "KernelData.h"
#include "KyExtents.h"
#include "KyShxFilesManage.h"
#include "KyTextMeasure.h"
#include "KyWorldDrawInitOCS.h"
#include "complexentities/KyMTextRuns.h"
#include "database/KyTextStyleFonts.h"

namespace
{
// A run drawn with this big font is drawn with kMTextSubstituteBigFont,
// larger by kMTextSubstituteBigFontScale.
constexpr double kMTextSubstituteBigFontScale = 1.2;
constexpr const char* kMTextSubstituteBigFont = "gbcbig.shx";
// The ISO font with this big font is drawn wider.
constexpr double kMTextIsoWidening = 1.1;
// The code page measured runs pass on when they are not decoded from the
// drawing's.
constexpr int kMTextMeasureCodePage = 46;
// Normals within this of +Z in each coordinate are +Z.
constexpr double kMTextNormalTolerance = 1e-6;
// The graphic text modes runs are drawn with: from their start on the baseline.
constexpr int kMTextRunHorizontalMode = 0;
constexpr int kMTextRunVerticalMode = 1;

bool sameIgnoringAsciiCase(const std::string& a, const char* b)
{
    const size_t length = std::char_traits<char>::length(b);
    if (a.size() != length)
        return false;
    for (size_t i = 0; i < length; ++i) {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool isOneOf(const std::string& name, const char* withExtension, const char* bare)
{
    return sameIgnoringAsciiCase(name, withExtension) || sameIgnoringAsciiCase(name, bare);
}

std::string fragmentString(const char* text, int32_t length)
{
    return text && length > 0 ? std::string(text, size_t(length)) : std::string();
}

// The fonts one run is drawn and measured in.
struct MTextRunFonts
{
    std::string fontFile;
    std::string bigFontFile;
    std::string typeface;
    double size = 0.0;
    double widthMultiplier = 1.0;

    bool isTrueType() const { return !typeface.empty(); }
};

// The run's own font codes over the style's files and face.
MTextRunFonts resolveMTextRunFonts(const KcDbMTextFragment& fragment, const KyTextStyleFonts& style)
{
    MTextRunFonts fonts;
    const std::string ownFont = fragmentString(fragment.fontFile, fragment.fontFileLength);
    const std::string ownBigFont = fragmentString(fragment.bigFontFile, fragment.bigFontFileLength);
    fonts.fontFile = ownFont.empty() ? std::string(style.fileName) : ownFont;
    fonts.bigFontFile = ownBigFont.empty() ? std::string(style.bigFontFileName) : ownBigFont;
    fonts.typeface = fragmentString(fragment.typeface, fragment.typefaceLength);

    const std::string& file = fonts.fontFile;
    const bool shx = sameIgnoringAsciiCase(file.size() > 4 ? file.substr(file.size() - 4) : file, ".shx");
    if (shx && sameIgnoringAsciiCase(fonts.typeface, file.c_str()))
        fonts.typeface.clear();
    else if (fonts.typeface.empty() && !style.typeface.empty() && ownBigFont.empty() && !shx)
        fonts.typeface = style.typeface;

    if (isOneOf(fonts.bigFontFile, "intecad.shx", "intecad") && isOneOf(file, "isocp.shx", "isocp"))
        fonts.widthMultiplier = kMTextIsoWidening;
    fonts.size = fragment.height;
    if (fonts.typeface.empty() && isOneOf(fonts.bigFontFile, "bigfont.shx", "bigfont")) {
        fonts.bigFontFile = kMTextSubstituteBigFont;
        fonts.widthMultiplier = 1.0;
        fonts.size *= kMTextSubstituteBigFontScale;
    }
    return fonts;
}

// The style record's fonts; false for a null id or one that does not open
// for read as a text style record.
bool readMTextRunStyle(const KcDbObjectId& id, KyTextStyleFonts& fonts)
{
    if (id.isNull())
        return false;
    KcDbObjectPointer<KcDbTextStyleTableRecord> record(id, KcDb::kForRead);
    if (record.m_openStatus != Kcad::eOk)
        return false;
    fonts = readTextStyleFonts(*record.m_pObject);
    return true;
}

bool isMTextZAxis(const KcGeVector3d& normal)
{
    return std::fabs(normal.x) <= kMTextNormalTolerance && std::fabs(normal.y) <= kMTextNormalTolerance &&
           std::fabs(normal.z - 1.0) <= kMTextNormalTolerance;
}

// Where the runs of an MText are drawn: the layout places them in the world,
// the geometry draws in the plane of the normal (through the plane guard
// about the world origin).
class MTextRunPlane
{
public:
    explicit MTextRunPlane(const KcGeVector3d& normal) : m_tilted(!isMTextZAxis(normal)), m_normal(normal)
    {
        if (m_tilted)
            m_toPlane.setToWorldToPlane(normal);
    }
    KcGePoint3d point(const KcGePoint3d& world) const
    {
        if (!m_tilted)
            return KcGePoint3d(world.x, world.y, 0.0);
        return KcGePoint3d(world).transformBy(m_toPlane);
    }
    // A run running at `angle` about the world's Z axis, measured in the plane.
    double angle(double angle) const
    {
        if (!m_tilted)
            return angle;
        KcGeVector3d along(std::cos(angle), std::sin(angle), 0.0);
        along -= m_normal * along.dotProduct(m_normal);
        along.transformBy(m_toPlane);
        return along.length() > 1e-12 ? std::atan2(along.y, along.x) : angle;
    }

private:
    bool m_tilted;
    KcGeVector3d m_normal;
    KcGeMatrix3d m_toPlane;
};

// Hands `line` the ends of the run's underline and overline when it draws them.
template <class Line>
void forEachDecoration(const KcDbMTextFragment& fragment, Line line)
{
    if (fragment.decorationPoints && (fragment.flags & KcDbMTextFragment::kUnderline))
        line(fragment.decorationPoints[0], fragment.decorationPoints[1]);
    if (fragment.decorationPoints && (fragment.flags & KcDbMTextFragment::kOverline))
        line(fragment.decorationPoints[2], fragment.decorationPoints[3]);
}

// Hands `run` each run as the MText primitive draws it: the run, its text
// style (its fonts, size and width), where it starts in the plane of the
// normal and its angle there.
template <class Run>
void forEachDrawnRun(const std::vector<KcDbMTextFragment>& fragments, const KyTextStyleFonts& style,
                     const MTextRunPlane& plane, double rotation, Run run)
{
    for (const KcDbMTextFragment& fragment : fragments) {
        const MTextRunFonts fonts = resolveMTextRunFonts(fragment, style);
        KcGiTextStyle textStyle(fonts.fontFile.c_str(), fonts.bigFontFile.c_str(), fonts.size,
                                fragment.widthFactor * fonts.widthMultiplier, 0.0, 1.0, false, false, false, false,
                                false);
        textStyle.setFont(fonts.typeface.c_str(), (fragment.flags & KcDbMTextFragment::kBold) != 0,
                          (fragment.flags & KcDbMTextFragment::kItalic) != 0, style.charset, style.pitchAndFamily);
        run(fragment, textStyle, plane.point(fragment.location), plane.angle(rotation + mtextRunAngle(fragment)));
    }
}

void appendFragmentText(std::string& joined, const KcDbMTextFragment& fragment)
{
    if (fragment.text && fragment.textLength > 0)
        joined.append(fragment.text, size_t(fragment.textLength));
}

// The runs' texts joined in layout order; stale runs are laid out first.
std::string laidOutMTextText(const KcDbMTextImp* imp)
{
    if (imp->isUpTextFragment())
        KcDbMTextImp::RecomputeMText(static_cast<KcDbMText*>(imp->publicObject()), 0);
    std::string joined;
    for (const KcDbMTextFragment& fragment : imp->fragments())
        appendFragmentText(joined, fragment);
    return joined;
}
} // namespace

bool KcDbMTextImp::worldDraw(KcGiWorldDraw* worldDraw, const KcDbObjectId& textStyleId, KcDbMText* mtext)
{
    if (!worldDraw || textStyleId.isNull())
        return false;
    if (isUpTextFragment())
        RecomputeMText(mtext, worldDraw->subEntityTraits().codePage());
    KyTextStyleFonts style;
    if (!readMTextRunStyle(textStyleId, style))
        return false;

    const KcGeVector3d axis = normal();
    const MTextRunPlane plane(axis);
    const KyWorldDrawInitOCS guard(axis, worldDraw, KcGePoint3d::kOrigin);
    KcGiWorldGeometry& geometry = worldDraw->geometry();
    if (!KcGiWorldGeometryImp::cast(&geometry))
        return false;
    auto& engineGeometry = static_cast<KcGiWorldGeometryImp&>(geometry);
    const double scaledHeight = engineGeometry.getScaleValue() * m_textHeight;
    KcGiSubEntityTraits& traits = worldDraw->subEntityTraits();
    const KcCmColor entityColor = traits.trueColor();
    forEachDrawnRun(m_fragments, style, plane, m_rotation,
                    [&](const KcDbMTextFragment& fragment, const KcGiTextStyle& textStyle, const KcGePoint3d& at,
                        double angle) {
                        traits.setTrueColor(fragment.color);
                        engineGeometry.MText(at, KcGeVector3d::kZAxis, angle, fragment.text ? fragment.text : "",
                                             -1, true, textStyle, kMTextRunHorizontalMode, kMTextRunVerticalMode,
                                             nullptr, scaledHeight);
                        forEachDecoration(fragment, [&](const KcGePoint3d& from, const KcGePoint3d& to) {
                            engineGeometry.line(plane.point(from), plane.point(to));
                        });
                    });
    traits.setTrueColor(entityColor);
    return true;
}

Kcad::ErrorStatus KcDbMTextImp::getDrawnExtents(KcDbExtents& extents, const KcDbObjectId& textStyleId,
                                                KcDbMText* mtext)
{
    if (isUpTextFragment())
        RecomputeMText(mtext, 0);
    KcDbExtents measured;
    const Kcad::ErrorStatus status = getGeomExtents(measured, textStyleId, -1, true, false);
    KyTextStyleFonts style;
    if (m_contents.isEmpty() || mtextBlanksOnly(m_contents) || !readMTextRunStyle(textStyleId, style)) {
        if (status == Kcad::eOk)
            extents = measured;
        return status;
    }
    // The runs' measured boxes leave out descenders and what the drawing's
    // own decoding of the text puts past them: every run is measured again
    // as it is drawn, in the plane of the normal.
    const KcGeVector3d axis = normal();
    const MTextRunPlane plane(axis);
    const int codePage = mtext && mtext->database() ? mtext->database()->getCodePage() : 0;
    KcDbExtents drawn;
    bool inked = false;
    const auto take = [&drawn, &inked](const KcGePoint3d& point) {
        if (inked)
            drawn.addPoint(point);
        else
            drawn.set(point, point);
        inked = true;
    };
    forEachDrawnRun(m_fragments, style, plane, m_rotation,
                    [&](const KcDbMTextFragment& fragment, const KcGiTextStyle& textStyle, const KcGePoint3d& at,
                        double angle) {
                        KyExtents run;
                        if (KyT::CalcDrawnTextExtents(run, KcGePoint2d(at.x, at.y), angle,
                                                      fragment.text ? fragment.text : "", textStyle,
                                                      kMTextRunHorizontalMode, kMTextRunVerticalMode, codePage)) {
                            take(KcGePoint3d(run.minPoint().x, run.minPoint().y, 0.0));
                            take(KcGePoint3d(run.maxPoint().x, run.maxPoint().y, 0.0));
                        }
                        forEachDecoration(fragment, [&](const KcGePoint3d& from, const KcGePoint3d& to) {
                            take(plane.point(from));
                            take(plane.point(to));
                        });
                    });
    if (!inked) {
        if (status != Kcad::eOk)
            return Kcad::eNotApplicable;
        extents = measured;
        return status;
    }
    KcGeMatrix3d toWorld;
    if (KyWorldDrawInitOCS::planeTransform(axis, KcGePoint3d::kOrigin, toWorld))
        drawn.transformBy(toWorld);
    if (status == Kcad::eOk)
        drawn.addExt(measured);
    extents = drawn;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMTextImp::getGeomExtents(KcDbExtents& extents, const KcDbObjectId& textStyleId, int textBox,
                                               bool locationWhenEmpty, bool drawingCodePage) const
{
    if (m_contents.isEmpty() || mtextBlanksOnly(m_contents)) {
        if (!locationWhenEmpty)
            return Kcad::eNotApplicable;
        extents.set(m_location, m_location);
        return Kcad::eOk;
    }
    if (textStyleId.isNull())
        return Kcad::eTextStyleUnusable;
    int codePage = kMTextMeasureCodePage;
    if (drawingCodePage)
        codePage = database() ? database()->getCodePage() : CCharCodePage::kCurrentIndex;
    KyTextStyleFonts style;
    if (!readMTextRunStyle(textStyleId, style))
        return Kcad::eTextStyleUnusable;

    const KyShxFilesManage& shx = Ky::ShxFilesManager();
    const bool styleHasBigFont = !style.bigFontFileName.empty();
    KyExtents box;
    for (const KcDbMTextFragment& fragment : m_fragments) {
        const MTextRunFonts fonts = resolveMTextRunFonts(fragment, style);
        int64_t fontId = 0;
        int64_t bigFontId = 0;
        if (!fonts.isTrueType()) {
            fontId = shx.GetIdForShxFileName(KyStringA(fonts.fontFile), nullptr, false, true);
            bigFontId = shx.GetIdForShxFileName(KyStringA(fonts.bigFontFile), nullptr, true, styleHasBigFont);
        }
        KyExtents run;
        const KcGePoint3d at(fragment.location.x, fragment.location.y, 0.0);
        if (!KyT::CalcTextWidth(run, at, KcGeVector3d::kZAxis, m_rotation + mtextRunAngle(fragment), fonts.size,
                                fragment.widthFactor * fonts.widthMultiplier, 0.0, fragment.text, false, false,
                                false, 0, 1, fontId, bigFontId, nullptr, fonts.typeface.c_str(),
                                (fragment.flags & KcDbMTextFragment::kBold) != 0,
                                (fragment.flags & KcDbMTextFragment::kItalic) != 0, style.charset,
                                style.pitchAndFamily, textBox != 0, drawingCodePage, codePage))
            continue;
        if (run.isValid()) {
            box.addPoint(run.minPoint());
            box.addPoint(run.maxPoint());
        }
    }
    if (!box.isValid())
        return Kcad::eNotApplicable;
    extents.set(KcGePoint3d(box.minPoint().x, box.minPoint().y, 0.0),
                KcGePoint3d(box.maxPoint().x, box.maxPoint().y, 0.0));
    return Kcad::eOk;
}

bool KcDbMTextImp::getAllText(std::vector<KyStringA>& texts) const
{
    texts.clear();
    for (const KcDbMTextFragment& fragment : m_fragments)
        texts.push_back(KyStringA(fragmentString(fragment.text, fragment.textLength)));
    return true;
}

bool KcDbMTextImp::compareContent(const KcDbMTextImp* other) const
{
    return !other || laidOutMTextText(this) != laidOutMTextText(other);
}

bool KcDbMTextImp::ModifyMtextColor(const char* contents, KyStringA& withoutColors)
{
    const std::string text = contents ? contents : "";
    std::string kept;
    kept.reserve(text.size());
    bool removed = false;
    size_t at = 0;
    const auto isCodeChar = [](char c) { return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'; };
    while (at < text.size()) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (text[at] != '\\' || (next != 'C' && next != 'c')) {
            // An escaped backslash is copied whole, so that a C after it stays text.
            const size_t length = text[at] == '\\' && next == '\\' ? 2 : 1;
            kept.append(text, at, length);
            at += length;
            continue;
        }
        at += 2;
        // A code cut off at the very end is dropped and counts as none.
        if (at == text.size())
            break;
        while (at < text.size() && isCodeChar(text[at]))
            ++at;
        if (at < text.size() && text[at] == ';')
            ++at;
        removed = true;
    }
    withoutColors = KyStringA(kept);
    return removed;
}
