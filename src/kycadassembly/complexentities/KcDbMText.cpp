#include "KcDbMText.h"

#include <cmath>
#include <cstring>

#include "CCharCodePage.h"
#include "KcDbDatabase.h"
#include "KcDbDwgFiler.h"
#include "KcDbMTextImp.h"
#include "KcGeMatrix3d.h"
#include "KcGiSubEntityTraits.h"
#include "KcGiTextStyle.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KcRxClass.h"
#include "KyNewText.h"
#include "KyWorldDrawInitOCS.h"

namespace
{
// A zero-terminated copy of `length` characters, or null for none.
char* copyOfText(const char* text, int32_t length)
{
    if (!text || length <= 0)
        return nullptr;
    char* copy = new char[size_t(length) + 1];
    std::memcpy(copy, text, size_t(length));
    copy[length] = '\0';
    return copy;
}

// `fragment` with its own points and strings.
KcDbMTextFragment ownedCopy(const KcDbMTextFragment& fragment)
{
    KcDbMTextFragment copy = fragment;
    if (fragment.decorationPoints) {
        copy.decorationPoints = new KcGePoint3d[4];
        for (int k = 0; k < 4; ++k)
            copy.decorationPoints[k] = fragment.decorationPoints[k];
    }
    copy.text = copyOfText(fragment.text, fragment.textLength);
    copy.textLength = copy.text ? fragment.textLength : 0;
    copy.fontFile = copyOfText(fragment.fontFile, fragment.fontFileLength);
    copy.fontFileLength = copy.fontFile ? fragment.fontFileLength : 0;
    copy.bigFontFile = copyOfText(fragment.bigFontFile, fragment.bigFontFileLength);
    copy.bigFontFileLength = copy.bigFontFile ? fragment.bigFontFileLength : 0;
    copy.typeface = copyOfText(fragment.typeface, fragment.typefaceLength);
    copy.typefaceLength = copy.typeface ? fragment.typefaceLength : 0;
    return copy;
}

void freeOwned(KcDbMTextFragment& fragment)
{
    delete[] fragment.decorationPoints;
    delete[] fragment.text;
    delete[] fragment.fontFile;
    delete[] fragment.bigFontFile;
    delete[] fragment.typeface;
    fragment = KcDbMTextFragment();
}

// One fragment through the geometry: its text, then its under- and overline,
// with its points taken into the plane the geometry draws in.
void drawFragment(KcGiWorldDraw& worldDraw, const KcDbMTextFragment& fragment, const KcGeMatrix3d& toPlane,
                  double rotation)
{
    KcGiWorldGeometry& geometry = worldDraw.geometry();
    KcGiSubEntityTraits& traits = worldDraw.subEntityTraits();
    const KcCmColor entityColor = traits.trueColor();
    traits.setTrueColor(fragment.color);
    if (fragment.text && fragment.textLength > 0) {
        KcGiTextStyle style(fragment.fontFile ? fragment.fontFile : "",
                            fragment.bigFontFile ? fragment.bigFontFile : "", fragment.height, fragment.widthFactor,
                            fragment.obliqueAngle, 1.0, false, false, false, false, false);
        style.setFont(fragment.typeface, (fragment.flags & KcDbMTextFragment::kBold) != 0,
                      (fragment.flags & KcDbMTextFragment::kItalic) != 0, 0, 0);
        geometry.text(KcGePoint3d(fragment.location).transformBy(toPlane), KcGeVector3d::kZAxis, rotation,
                      fragment.text, fragment.textLength, false, style, 0, 0,
                      geometry.getScaleValue() * fragment.height);
    }
    const auto drawLine = [&](const KcGePoint3d& from, const KcGePoint3d& to) {
        geometry.line(KcGePoint3d(from).transformBy(toPlane), KcGePoint3d(to).transformBy(toPlane));
    };
    if (fragment.decorationPoints && (fragment.flags & KcDbMTextFragment::kUnderline))
        drawLine(fragment.decorationPoints[0], fragment.decorationPoints[1]);
    if (fragment.decorationPoints && (fragment.flags & KcDbMTextFragment::kOverline))
        drawLine(fragment.decorationPoints[2], fragment.decorationPoints[3]);
    traits.setTrueColor(entityColor);
}

KcRxObject* newMText()
{
    return new KcDbMText();
}

// The filers that carry the laid-out runs after the fields.
bool filesRuns(KcDb::FilerType type)
{
    constexpr KcDb::FilerType kType11 = KcDb::FilerType(11);
    return type == KcDb::kFileFiler || type == KcDb::kCopyFiler || type == KcDb::kDeepCloneFiler || type == kType11;
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbMText, "KcDbEntity", &newMText, true)

template class KcDbObjectPointerBase<KcDbMText>;
template class KcDbObjectPointer<KcDbMText>;

KcDbMTextImp::KcDbMTextImp(KcDbMText* mtext) : KcDbEntityImpODDrawing(mtext) {}

KcDbMTextImp::KcDbMTextImp(const KcDbMTextImp& other) : KcDbEntityImpODDrawing(other)
{
    for (const KcDbMTextFragment& fragment : other.m_fragments)
        m_fragments.push_back(ownedCopy(fragment));
}

KcDbMTextImp& KcDbMTextImp::operator=(const KcDbMTextImp& other)
{
    if (this == &other)
        return *this;
    KcDbEntityImpODDrawing::operator=(other);
    clearFragments();
    for (const KcDbMTextFragment& fragment : other.m_fragments)
        m_fragments.push_back(ownedCopy(fragment));
    return *this;
}

KcDbMTextImp::~KcDbMTextImp()
{
    clearFragments();
}

void KcDbMTextImp::AddTextFragment(const KcDbMTextFragment& fragment)
{
    m_fragments.push_back(ownedCopy(fragment));
}

void KcDbMTextImp::clearFragments()
{
    for (KcDbMTextFragment& fragment : m_fragments)
        freeOwned(fragment);
    m_fragments.clear();
}

int KcDbMTextImp::RecomputeMText(KcDbMText* mtext, int codePage)
{
    if (!mtext)
        return -3;
    mtext->getKcDbMTextImp()->clearFragments();
    if (codePage == 0)
        codePage = mtext->database() ? mtext->database()->getCodePage() : CCharCodePage::kCurrentIndex;
    return KyNewText::layoutMText(mtext, codePage);
}

bool KcDbMTextImp::ModifyMtextColor(const char* contents, KyStringA& withoutColors)
{
    const std::string text = contents ? contents : "";
    std::string kept;
    kept.reserve(text.size());
    bool removed = false;
    size_t at = 0;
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
        while (at < text.size() && text[at] >= '0' && text[at] <= '9')
            ++at;
        if (at < text.size() && text[at] == ';')
            ++at;
        removed = true;
    }
    withoutColors = KyStringA(kept);
    return removed;
}

KcDbMText::KcDbMText() : KcDbEntity(new KcDbMTextImp(this)) {}

KcDbMText::~KcDbMText() = default;

namespace
{
// The fragments' texts joined in layout order; an mtext with contents but
// no fragments is laid out first.
std::string laidOutText(const KcDbMTextImp* imp)
{
    auto* mtext = static_cast<KcDbMText*>(imp->publicObject());
    if (imp->fragments().empty() && mtext && mtext->contents() && *mtext->contents())
        KcDbMTextImp::RecomputeMText(mtext, 0);
    std::string joined;
    for (const KcDbMTextFragment& fragment : imp->fragments())
        if (fragment.text)
            joined.append(fragment.text, size_t(fragment.textLength));
    return joined;
}
} // namespace

bool KcDbMTextImp::compareContent(const KcDbMTextImp* other) const
{
    return !other || laidOutText(this) != laidOutText(other);
}

bool KcDbMText::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    KcDbMTextImp* imp = getKcDbMTextImp();
    if (imp->fragments().empty() && !m_contents.isEmpty())
        KcDbMTextImp::RecomputeMText(this, 0);
    // The fragments lie in the world; the text primitives want the plane of
    // the normal, whose draw the guard installs.
    const KcGeVector3d axis = normal();
    KcGeMatrix3d toPlane;
    toPlane.setToWorldToPlane(axis);
    KcGeVector3d along = direction();
    along -= axis * along.dotProduct(axis);
    along.transformBy(toPlane);
    const double angle = along.length() > 1e-12 ? std::atan2(along.y, along.x) : rotation();
    KyWorldDrawInitOCS plane(axis, worldDraw, KcGePoint3d::kOrigin);
    for (const KcDbMTextFragment& fragment : imp->fragments())
        drawFragment(*worldDraw, fragment, toPlane, angle);
    return true;
}

KcDbMTextImp* KcDbMText::getKcDbMTextImp() const
{
    return static_cast<KcDbMTextImp*>(getImpObject());
}

const char* KcDbMText::contents() const
{
    assertReadEnabled();
    return m_contents.isEmpty() ? "" : m_contents.text();
}

int KcDbMText::setContents(const char* text)
{
    assertWriteEnabled();
    getKcDbMTextImp()->clearFragments();
    m_contents.assign(text);
    return 1;
}

KcGePoint3d KcDbMText::location() const
{
    assertReadEnabled();
    return m_location;
}

Kcad::ErrorStatus KcDbMText::setLocation(const KcGePoint3d& location)
{
    assertWriteEnabled();
    getKcDbMTextImp()->clearFragments();
    m_location = location;
    return Kcad::eOk;
}

double KcDbMText::width() const
{
    assertReadEnabled();
    return m_width;
}

Kcad::ErrorStatus KcDbMText::setWidth(double width)
{
    assertWriteEnabled();
    getKcDbMTextImp()->clearFragments();
    m_width = float(width);
    return Kcad::eOk;
}

double KcDbMText::textHeight() const
{
    assertReadEnabled();
    return m_textHeight;
}

Kcad::ErrorStatus KcDbMText::setTextHeight(double height)
{
    assertWriteEnabled();
    getKcDbMTextImp()->clearFragments();
    m_textHeight = float(height);
    return Kcad::eOk;
}

double KcDbMText::rotation() const
{
    assertReadEnabled();
    return m_rotation;
}

Kcad::ErrorStatus KcDbMText::setRotation(double rotation)
{
    assertWriteEnabled();
    getKcDbMTextImp()->clearFragments();
    m_rotation = float(rotation);
    return Kcad::eOk;
}

KcGeVector3d KcDbMText::direction() const
{
    assertReadEnabled();
    return KcGeVector3d(std::cos(double(m_rotation)), std::sin(double(m_rotation)), 0.0);
}

KcGeVector3d KcDbMText::storedDirection() const
{
    assertReadEnabled();
    return KcGeVector3d(m_direction[0], m_direction[1], m_direction[2]);
}

Kcad::ErrorStatus KcDbMText::setDirection(const KcGeVector3d& direction)
{
    assertWriteEnabled();
    m_direction[0] = float(direction.x);
    m_direction[1] = float(direction.y);
    m_direction[2] = float(direction.z);
    return Kcad::eOk;
}

KcDbMText::AttachmentPoint KcDbMText::attachment() const
{
    assertReadEnabled();
    return AttachmentPoint(m_attachment);
}

Kcad::ErrorStatus KcDbMText::setAttachment(AttachmentPoint attachment)
{
    assertWriteEnabled();
    getKcDbMTextImp()->clearFragments();
    m_attachment = int8_t(attachment);
    return Kcad::eOk;
}

KcDbMText::FlowDirection KcDbMText::flowDirection() const
{
    assertReadEnabled();
    return FlowDirection(m_flowDirection);
}

Kcad::ErrorStatus KcDbMText::setFlowDirection(FlowDirection direction)
{
    assertWriteEnabled();
    getKcDbMTextImp()->clearFragments();
    m_flowDirection = int8_t(direction);
    return Kcad::eOk;
}

double KcDbMText::lineSpacingFactor() const
{
    assertReadEnabled();
    return m_lineSpacingFactor;
}

Kcad::ErrorStatus KcDbMText::setLineSpacingFactor(double factor)
{
    assertWriteEnabled();
    getKcDbMTextImp()->clearFragments();
    m_lineSpacingFactor = float(factor);
    return Kcad::eOk;
}

KcDb::LineSpacingStyle KcDbMText::lineSpacingStyle() const
{
    assertReadEnabled();
    return KcDb::LineSpacingStyle(m_lineSpacingStyle);
}

Kcad::ErrorStatus KcDbMText::setLineSpacingStyle(KcDb::LineSpacingStyle style)
{
    assertWriteEnabled();
    getKcDbMTextImp()->clearFragments();
    m_lineSpacingStyle = int8_t(style);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMText::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    filer->writePoint3d(m_location);
    filer->writeVector3d(KcGeVector3d(m_direction[0], m_direction[1], m_direction[2]));
    filer->writeReal_p(m_rotation);
    filer->writeReal_p(m_width);
    filer->writeReal_p(m_textHeight);
    filer->writeInt8(m_attachment);
    filer->writeInt8(m_flowDirection);
    filer->writeStringVar(m_contents);
    filer->writeReal_p(m_lineSpacingFactor);
    filer->writeInt8(m_lineSpacingStyle);
    if (filesRuns(filer->filerType()))
        filer->writeInt16(0);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbMText::dwgInFields(KcDbDwgFiler* filer)
{
    Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcGeVector3d direction;
    getKcDbMTextImp()->clearFragments();
    filer->readPoint3d(&m_location);
    filer->readVector3d(&direction);
    m_direction[0] = float(direction.x);
    m_direction[1] = float(direction.y);
    m_direction[2] = float(direction.z);
    filer->readReal_p(&m_rotation);
    filer->readReal_p(&m_width);
    filer->readReal_p(&m_textHeight);
    filer->readInt8(&m_attachment);
    filer->readInt8(&m_flowDirection);
    filer->readStringVar(m_contents);
    filer->readReal_p(&m_lineSpacingFactor);
    status = filer->readInt8(&m_lineSpacingStyle);
    if (status != Kcad::eOk || !filesRuns(filer->filerType()))
        return status;
    int16_t runs = 0;
    status = filer->readInt16(&runs);
    if (status != Kcad::eOk)
        return status;
    return runs == 0 ? Kcad::eOk : Kcad::eInvalidInput;
}
