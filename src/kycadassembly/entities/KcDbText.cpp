// KcDbText, the single-line text entity: its accessors over KcDbTextImp
// (KcDbTextImp.cpp, which holds the box, alignment and drawing), the
// record, drawing, close processing, grips, extents, transform and mirror.
// Attributes and attribute definitions derive from it
// (KcDbAttribute.cpp, KcDbAttributeDefinition.cpp).
//
// A setter that moves the placement marks the text changed; on close a
// changed text has its alignment point worked out again from its style
// (the database's current style when it has none), when the engine's
// automatic text alignment is on. The record is the entity's fields, then
// position, alignment point, oblique, rotation, height, width factor, the
// string, one byte with the vertical mode in its high and the horizontal
// mode in its low four bits, and the flags; render data from a foreign
// format follows from its file version and stands in for the drawing.
#include "KcDbText.h"

#include "ArxData.h"
#include "KcDbDatabase.h"
#include "KcDbDwgFiler.h"
#include "KcDbTextImp.h"
#include "KcGeMatrix3d.h"
#include "KcGeTol.h"
#include "KcGiWorldDraw.h"
#include "KcGiWorldGeometry.h"
#include "KcRxClass.h"
#include "KyResbufList.h"
#include "KyTextMirror.h"

namespace
{
KcRxObject* newText()
{
    return new KcDbText();
}

// The image of the X axis measures how a transform turns and scales a text.
constexpr double kTransformProbeLength = 10.0;

KcGePoint3d flat(const KcGePoint3d& point)
{
    return KcGePoint3d(point.x, point.y, 0.0);
}

// Takes X and Y of `from`; Z stays.
void storeXY(KcGePoint3d& into, const KcGePoint3d& from)
{
    into.x = from.x;
    into.y = from.y;
}

KcGePoint3d midpoint(const KcGePoint3d& a, const KcGePoint3d& b)
{
    return KcGePoint3d((a.x + b.x) / 2.0, (a.y + b.y) / 2.0, (a.z + b.z) / 2.0);
}

// The protocol of the setters that change the placement: the write check,
// the change and the changed mark.
template <class Change>
Kcad::ErrorStatus changePlacement(KcDbText& text, Change change)
{
    text.assertWriteEnabled();
    KcDbTextImp* imp = text.getKcDbTextImp();
    change(*imp);
    imp->setChanged(true);
    return Kcad::eOk;
}

// The modes share one byte in files: vertical in the high four bits.
int8_t packModes(int8_t horizontal, int8_t vertical)
{
    return int8_t(uint8_t(vertical) << 4 | (uint8_t(horizontal) & 0x0F));
}
} // namespace

KCRX_DEFINE_MEMBERS(KcDbText, "KcDbEntity", &newText, true)

template class KcDbObjectPointerBase<KcDbText>;
template class KcDbObjectPointer<KcDbText>;

KcDbText::KcDbText() : KcDbEntity(new KcDbTextImp(this)) {}

KcDbText::KcDbText(const KcGePoint3d& position, const char* text, KcDbObjectId textStyle, double height,
                   double rotation)
    : KcDbText()
{
    KcDbTextImp* imp = getKcDbTextImp();
    imp->m_position = flat(position);
    imp->m_alignmentPoint = imp->m_position;
    imp->m_textString.assign(text);
    imp->m_rotation = float(rotation);
    imp->m_height = float(height);
    imp->m_flags = KcDbTextImp::kChanged;
    setTextStyle(textStyle);
}

KcDbText::~KcDbText() = default;

KcDbTextImp* KcDbText::getKcDbTextImp() const
{
    return static_cast<KcDbTextImp*>(getImpObject());
}

KcGePoint3d KcDbText::position() const
{
    assertReadEnabled();
    return flat(getKcDbTextImp()->m_position);
}

Kcad::ErrorStatus KcDbText::setPosition(const KcGePoint3d& position)
{
    return changePlacement(*this, [&](KcDbTextImp& imp) { storeXY(imp.m_position, position); });
}

KcGePoint3d KcDbText::alignmentPoint() const
{
    assertReadEnabled();
    return flat(getKcDbTextImp()->m_alignmentPoint);
}

Kcad::ErrorStatus KcDbText::setAlignmentPoint(const KcGePoint3d& point)
{
    return changePlacement(*this, [&](KcDbTextImp& imp) { storeXY(imp.m_alignmentPoint, point); });
}

double KcDbText::height() const
{
    assertReadEnabled();
    return getKcDbTextImp()->m_height;
}

Kcad::ErrorStatus KcDbText::setHeight(double height)
{
    return changePlacement(*this, [&](KcDbTextImp& imp) { imp.m_height = float(height); });
}

double KcDbText::rotation() const
{
    assertReadEnabled();
    return getKcDbTextImp()->m_rotation;
}

Kcad::ErrorStatus KcDbText::setRotation(double rotation)
{
    return changePlacement(*this, [&](KcDbTextImp& imp) { imp.m_rotation = float(rotation); });
}

double KcDbText::oblique() const
{
    assertReadEnabled();
    return getKcDbTextImp()->m_oblique;
}

Kcad::ErrorStatus KcDbText::setOblique(double oblique)
{
    assertWriteEnabled();
    // The slant changes no placement: the mark stays as it is.
    getKcDbTextImp()->m_oblique = float(oblique);
    return Kcad::eOk;
}

double KcDbText::widthFactor() const
{
    assertReadEnabled();
    return getKcDbTextImp()->m_widthFactor;
}

Kcad::ErrorStatus KcDbText::setWidthFactor(double widthFactor)
{
    return changePlacement(*this, [&](KcDbTextImp& imp) { imp.m_widthFactor = float(widthFactor); });
}

KcDb::TextHorzMode KcDbText::horizontalMode() const
{
    assertReadEnabled();
    return KcDb::TextHorzMode(getKcDbTextImp()->m_horizontalMode);
}

Kcad::ErrorStatus KcDbText::setHorizontalMode(KcDb::TextHorzMode mode)
{
    return changePlacement(*this, [&](KcDbTextImp& imp) { imp.m_horizontalMode = mode; });
}

KcDb::TextVertMode KcDbText::verticalMode() const
{
    assertReadEnabled();
    return KcDb::TextVertMode(getKcDbTextImp()->m_verticalMode);
}

Kcad::ErrorStatus KcDbText::setVerticalMode(KcDb::TextVertMode mode)
{
    return changePlacement(*this, [&](KcDbTextImp& imp) { imp.m_verticalMode = mode; });
}

bool KcDbText::isMirroredInX() const
{
    assertReadEnabled();
    return getKcDbTextImp()->isMirroredInX();
}

Kcad::ErrorStatus KcDbText::mirrorInX(bool mirrored)
{
    return changePlacement(*this, [&](KcDbTextImp& imp) { imp.setFlag(KcDbTextImp::kMirroredInX, mirrored); });
}

bool KcDbText::isMirroredInY() const
{
    assertReadEnabled();
    return getKcDbTextImp()->isMirroredInY();
}

Kcad::ErrorStatus KcDbText::mirrorInY(bool mirrored)
{
    return changePlacement(*this, [&](KcDbTextImp& imp) { imp.setFlag(KcDbTextImp::kMirroredInY, mirrored); });
}

const char* KcDbText::textStringConst() const
{
    assertReadEnabled();
    const KyStringVariable& text = getKcDbTextImp()->m_textString;
    return text.isEmpty() ? "" : text.text();
}

char* KcDbText::textString() const
{
    char* copy = nullptr;
    Ky::kcutNewString(textStringConst(), copy);
    return copy;
}

Kcad::ErrorStatus KcDbText::setTextString(const char* text)
{
    assertWriteEnabled();
    getKcDbTextImp()->setTextString(text);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbText::recordGraphicsModified(bool modified)
{
    assertWriteEnabled();
    getKcDbTextImp()->setChanged(modified);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbText::adjustAlignment(const KcDbDatabase* database)
{
    assertWriteEnabled();
    if (!database)
        database = this->database();
    KcDbTextImp* imp = getKcDbTextImp();
    imp->setChanged(false);
    KcDbObjectId style = textStyle();
    if (style.isNull()) {
        if (!database)
            return Kcad::eInvalidInput;
        style = database->textstyle();
    }
    imp->adjustAlignment(style);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbText::subDwgInFields(KcDbDwgFiler* filer)
{
    // What is read replaces the text the kept box was measured from, also
    // when no change notice came first (files are read without one).
    getKcDbTextImp()->ExtentsCache_clear();
    const Kcad::ErrorStatus status = KcDbEntity::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbTextImp* imp = getKcDbTextImp();
    filer->readPoint3d(&imp->m_position);
    filer->readPoint3d(&imp->m_alignmentPoint);
    filer->readReal_p(&imp->m_oblique);
    filer->readReal_p(&imp->m_rotation);
    filer->readReal_p(&imp->m_height);
    filer->readReal_p(&imp->m_widthFactor);
    filer->readStringVar(imp->m_textString);
    int8_t modes = 0;
    filer->readInt8(&modes);
    imp->m_horizontalMode = int8_t(uint8_t(modes) & 0x0F);
    imp->m_verticalMode = int8_t(uint8_t(modes) >> 4);
    int8_t flags = 0;
    filer->readInt8(&flags);
    imp->m_flags = uint8_t(flags);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbText::subDwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = KcDbEntity::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    const KcDbTextImp* imp = getKcDbTextImp();
    filer->writePoint3d(imp->m_position);
    filer->writePoint3d(imp->m_alignmentPoint);
    filer->writeReal_p(imp->m_oblique);
    filer->writeReal_p(imp->m_rotation);
    filer->writeReal_p(imp->m_height);
    filer->writeReal_p(imp->m_widthFactor);
    filer->writeStringVar(imp->m_textString);
    filer->writeInt8(packModes(imp->m_horizontalMode, imp->m_verticalMode));
    filer->writeInt8(int8_t(imp->m_flags));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbText::dwgInFields(KcDbDwgFiler* filer)
{
    const Kcad::ErrorStatus status = subDwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    return dwgInFieldsForExDrawingEntity(filer, KcDbTextImp::kRenderDataFileVersion);
}

Kcad::ErrorStatus KcDbText::dwgOutFields(KcDbDwgFiler* filer) const
{
    const Kcad::ErrorStatus status = subDwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    return dwgOutFieldsForExDrawingEntity(filer, KcDbTextImp::kRenderDataFileVersion);
}

bool KcDbText::worldDraw(KcGiWorldDraw* worldDraw)
{
    assertReadEnabled();
    if (!worldDraw)
        return false;
    if (worldDrawForODDrawingEntity(worldDraw, 1, worldDraw->geometry().getScaleValue() * height()))
        return true;
    return getKcDbTextImp()->worldDraw(worldDraw, textStyle(), normal());
}

void KcDbText::objectClose(const KcDbObject* object)
{
    // A changed text no longer lies where the cached extents of its space
    // put it, as any other changed entity.
    KcDbEntity::objectClose(object);
    KcDbTextImp* imp = getKcDbTextImp();
    if (!imp->isChanged())
        return;
    imp->setChanged(false);
    if (!Ky::arxData().autoTextAlignment)
        return;
    KcDbObjectId style = textStyle();
    if (style.isNull() && database())
        style = database()->textstyle();
    if (!style.isNull())
        imp->adjustAlignment(style);
}

Kcad::ErrorStatus KcDbText::getGripPoints(KcArray<KcGePoint3d>& gripPoints, KcArray<int>&, KcArray<int>&) const
{
    assertReadEnabled();
    const KcDbTextImp* imp = getKcDbTextImp();
    const int8_t horizontal = imp->m_horizontalMode;
    if (imp->m_verticalMode != KcDb::kTextBase) {
        gripPoints.append(imp->m_alignmentPoint);
    } else if (horizontal == KcDb::kTextLeft) {
        gripPoints.append(imp->m_position);
    } else if (horizontal == KcDb::kTextFit) {
        gripPoints.append(imp->m_alignmentPoint);
        gripPoints.append(imp->m_position);
    } else if (horizontal >= KcDb::kTextCenter && horizontal <= KcDb::kTextMid) {
        gripPoints.append(imp->m_alignmentPoint);
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbText::moveGripPointsAt(const KcArray<int>& indices, const KcGeVector3d& offset)
{
    assertWriteEnabled();
    KcDbTextImp* imp = getKcDbTextImp();
    imp->setChanged(true);
    if (indices.isEmpty())
        return Kcad::eOk;
    const int index = indices[0];
    const int8_t horizontal = imp->m_horizontalMode;
    if (imp->m_verticalMode != KcDb::kTextBase) {
        if (index == 0) {
            imp->m_position += offset;
            imp->m_alignmentPoint += offset;
        }
    } else if (horizontal == KcDb::kTextLeft) {
        imp->m_position += offset;
    } else if (horizontal == KcDb::kTextFit) {
        (index == 0 ? imp->m_alignmentPoint : imp->m_position) += offset;
    } else if (horizontal >= KcDb::kTextCenter && horizontal <= KcDb::kTextMid) {
        imp->m_alignmentPoint += offset;
    }
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbText::getGeomExtents(KcDbExtents& extents, bool useCache) const
{
    assertReadEnabled();
    return drawnExtents(getKcDbTextImp()->m_textString.text(), useCache, extents);
}

Kcad::ErrorStatus KcDbText::drawnExtents(const char* string, bool quick, KcDbExtents& extents) const
{
    KcDbTextImp* imp = getKcDbTextImp();
    const KcDbObjectId style = textStyle();
    const KcGeVector3d plane = normal();
    const KcDbDatabase* owner = database();
    const int codePage = owner ? owner->getCodePage() : 0;
    // Measured once and kept: the quick form stays quick however long the
    // text, and the exact form refreshes what is kept.
    const auto measure = [&](KcDbExtents& box) {
        return imp->getDrawnExtents(box, style, string, plane, codePage);
    };
    if (!quick)
        return imp->ExtentsCache_getGeomExtents(extents, false, measure, true);
    if (style.isNull() || KcDbTextImp::blanksOnly(string))
        return Kcad::eNotApplicable;
    if (imp->ExtentsCache_getGeomExtents(extents, true, measure, true) == Kcad::eOk)
        return Kcad::eOk;
    // No height or no usable style: nothing is drawn, and the box about the
    // anchor answers as the quick form always did.
    KcGePoint3d anchor = imp->m_alignmentPoint;
    if (imp->m_verticalMode == KcDb::kTextBase && imp->m_horizontalMode == KcDb::kTextLeft)
        anchor = imp->m_position;
    else if (imp->m_verticalMode == KcDb::kTextBase && imp->m_horizontalMode == KcDb::kTextFit)
        anchor = midpoint(imp->m_position, imp->m_alignmentPoint);
    const double height = imp->m_height;
    extents.set(KcGePoint3d(anchor.x - height, anchor.y - height, 0.0),
                KcGePoint3d(anchor.x + height, anchor.y + height, 0.0));
    return Kcad::eOk;
}

void KcDbText::modified(const KcDbObject* object)
{
    KcDbEntity::modified(object);
    getKcDbTextImp()->ExtentsCache_clear();
}

Kcad::ErrorStatus KcDbText::transformBy(const KcGeMatrix3d& transform)
{
    assertWriteEnabled();
    KcDbTextImp* imp = getKcDbTextImp();
    storeXY(imp->m_position, flat(imp->m_position).transformBy(transform));
    storeXY(imp->m_alignmentPoint, flat(imp->m_alignmentPoint).transformBy(transform));
    KcGePoint3d origin = KcGePoint3d::kOrigin;
    KcGePoint3d probe(kTransformProbeLength, 0.0, 0.0);
    origin.transformBy(transform);
    probe.transformBy(transform);
    const KcGeVector3d image = probe - origin;
    imp->m_rotation = float(imp->m_rotation + KcGeVector3d::kXAxis.angleTo(image, KcGeVector3d::kZAxis));
    imp->m_height = float(imp->m_height * image.length() / kTransformProbeLength);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbText::getOsnapPoints(KcDb::OsnapMode mode, int, const KcGePoint3d&, const KcGePoint3d&,
                                           const KcGeMatrix3d&, KcArray<KcGePoint3d>& snapPoints,
                                           KcArray<int>&) const
{
    assertReadEnabled();
    if (mode == KcDb::kOsModeIns)
        snapPoints.append(flat(getKcDbTextImp()->m_position));
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbText::Mirror(KcGePoint3d first, KcGePoint3d second)
{
    assertWriteEnabled();
    if (first.isEqualTo(second, KcGeContext::gTol))
        return Kcad::eInvalidInput;
    Ky::mirrorTextAboutLine(first, second, this);
    return Kcad::eOk;
}
