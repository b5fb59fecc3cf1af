// KcDbAbstractViewTableRecord, the saved camera that view and viewport
// records derive from: the accessors of its fields, its record, and the
// notifications that tie it to the screen. The fields, the link to the
// layout viewport that shows the record and the history of earlier views
// live in KcDbAbstractViewTableRecordImp (KcDbAbstractViewTableRecordImp.cpp).
//
// Every setter asserts write access with every notification on, so a
// change is recorded for undo and reported as modified. Opening for modify
// saves the view on the history (PushData) before anything changes. On
// close, when the database updates graphics on its own, UpDisplay zooms the
// linked viewport to the record's window if the update flag is set; else
// the flag is only cleared. The record is the symbol table record's, then
// the fields in a fixed order that reading follows; a read does not stop at
// a failing field.
#include "KcDbAbstractViewTableRecord.h"

#include "KcDbAbstractViewTableRecordImp.h"
#include "KcDbDatabase.h"
#include "KcDbDatabaseImp.h"
#include "KcDbDwgFiler.h"
#include "KcDbViewportTable.h"
#include "KcRxClass.h"

namespace
{
// Factory handed to the class registration below; each call builds a new record with its own
// implementation object.
KcRxObject* newViewRecord()
{
    return new KcDbAbstractViewTableRecord();
}
} // namespace

// Registers the class under the parent name KcDbSymbolTableRecord with newViewRecord as its
// creator, so the runtime class system can create these records by class.
KCRX_DEFINE_MEMBERS(KcDbAbstractViewTableRecord, "KcDbSymbolTableRecord", &newViewRecord, true)

template class KcDbObjectPointerBase<KcDbAbstractViewTableRecord>;
// Both pointer templates are explicitly instantiated here, so their definitions for this record
// are emitted in this file.
template class KcDbObjectPointer<KcDbAbstractViewTableRecord>;

// Builds its own implementation object and passes this record to it.
KcDbAbstractViewTableRecord::KcDbAbstractViewTableRecord()
    : KcDbSymbolTableRecord(new KcDbAbstractViewTableRecordImp(this))
{
}

// For derived records that bring their own implementation. Because getAbstractViewTableRecordImp
// casts without a check, imp must be a KcDbAbstractViewTableRecordImp or derive from it.
KcDbAbstractViewTableRecord::KcDbAbstractViewTableRecord(KcDbAbstractViewTableRecordImp* imp)
    : KcDbSymbolTableRecord(imp)
{
}

KcDbAbstractViewTableRecord::~KcDbAbstractViewTableRecord() = default;

KcDbAbstractViewTableRecordImp* KcDbAbstractViewTableRecord::getAbstractViewTableRecordImp() const
{
    // An unchecked static_cast of the base's implementation pointer; it holds because both
    // constructors pass an object of this implementation type.
    return static_cast<KcDbAbstractViewTableRecordImp*>(getImpObject());
}

double KcDbAbstractViewTableRecord::height() const
{
    // Getters assert read access and return the stored field unchanged; none of them derives or
    // converts a value.
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_height;
}

void KcDbAbstractViewTableRecord::setHeight(double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Stored as given: nothing checks the height for sign or zero, and the width is not adjusted
    // to keep any ratio.
    getAbstractViewTableRecordImp()->m_height = value;
}

double KcDbAbstractViewTableRecord::width() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_width;
}

void KcDbAbstractViewTableRecord::setWidth(double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Width and height are independent fields, and dwgOutFields writes width first, then height.
    getAbstractViewTableRecordImp()->m_width = value;
}

double KcDbAbstractViewTableRecord::viewTwist() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_viewTwist;
}

void KcDbAbstractViewTableRecord::setViewTwist(double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // The twist angle is kept as given, with no normalising to a range.
    getAbstractViewTableRecordImp()->m_viewTwist = value;
}

double KcDbAbstractViewTableRecord::lensLength() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_lensLength;
}

void KcDbAbstractViewTableRecord::setLensLength(double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_lensLength = value;
}

double KcDbAbstractViewTableRecord::frontClipDistance() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_frontClipDistance;
}

void KcDbAbstractViewTableRecord::setFrontClipDistance(double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Front and back distances are stored independently; neither setter compares them or touches
    // the matching enabled flag.
    getAbstractViewTableRecordImp()->m_frontClipDistance = value;
}

double KcDbAbstractViewTableRecord::backClipDistance() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_backClipDistance;
}

void KcDbAbstractViewTableRecord::setBackClipDistance(double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_backClipDistance = value;
}

double KcDbAbstractViewTableRecord::brightness() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_brightness;
}

Kcad::ErrorStatus KcDbAbstractViewTableRecord::setBrightness(double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // The setters that return a status always return eOk after storing the value.
    getAbstractViewTableRecordImp()->m_brightness = value;
    return Kcad::eOk;
}

double KcDbAbstractViewTableRecord::contrast() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_contrast;
}

Kcad::ErrorStatus KcDbAbstractViewTableRecord::setContrast(double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_contrast = value;
    return Kcad::eOk;
}

double KcDbAbstractViewTableRecord::elevation() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_elevation;
}

Kcad::ErrorStatus KcDbAbstractViewTableRecord::setElevation(double value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_elevation = value;
    return Kcad::eOk;
}

KcGePoint2d KcDbAbstractViewTableRecord::centerPoint() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_centerPoint;
}

void KcDbAbstractViewTableRecord::setCenterPoint(const KcGePoint2d& value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_centerPoint = value;
}

KcGePoint3d KcDbAbstractViewTableRecord::target() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_target;
}

void KcDbAbstractViewTableRecord::setTarget(const KcGePoint3d& value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Target and view direction are set separately, and nothing recomputes one from the other.
    getAbstractViewTableRecordImp()->m_target = value;
}

KcGeVector3d KcDbAbstractViewTableRecord::viewDirection() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_viewDirection;
}

void KcDbAbstractViewTableRecord::setViewDirection(const KcGeVector3d& value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_viewDirection = value;
}

bool KcDbAbstractViewTableRecord::perspectiveEnabled() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_perspectiveEnabled;
}

void KcDbAbstractViewTableRecord::setPerspectiveEnabled(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_perspectiveEnabled = value;
}

bool KcDbAbstractViewTableRecord::frontClipEnabled() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_frontClipEnabled;
}

void KcDbAbstractViewTableRecord::setFrontClipEnabled(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    // Each clip flag is a plain field, so flags and distances can be changed in any order.
    getAbstractViewTableRecordImp()->m_frontClipEnabled = value;
}

bool KcDbAbstractViewTableRecord::backClipEnabled() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_backClipEnabled;
}

void KcDbAbstractViewTableRecord::setBackClipEnabled(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_backClipEnabled = value;
}

bool KcDbAbstractViewTableRecord::frontClipAtEye() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_frontClipAtEye;
}

void KcDbAbstractViewTableRecord::setFrontClipAtEye(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_frontClipAtEye = value;
}

bool KcDbAbstractViewTableRecord::isDefaultLightingOn() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_defaultLightingOn;
}

Kcad::ErrorStatus KcDbAbstractViewTableRecord::setDefaultLightingOn(bool value)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_defaultLightingOn = value;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbAbstractViewTableRecord::getUcs(KcGePoint3d& origin, KcGeVector3d& xAxis,
                                                      KcGeVector3d& yAxis) const
{
    assertReadEnabled();
    const KcDbAbstractViewTableRecordImp* imp = getAbstractViewTableRecordImp();
    // Copies the three stored values out and always reports eOk.
    origin = imp->m_ucsOrigin;
    xAxis = imp->m_ucsXAxis;
    yAxis = imp->m_ucsYAxis;
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbAbstractViewTableRecord::setUcs(const KcGePoint3d& origin, const KcGeVector3d& xAxis,
                                                      const KcGeVector3d& yAxis)
{
    assertWriteEnabled(true, true, true, true, true, true);
    KcDbAbstractViewTableRecordImp* imp = getAbstractViewTableRecordImp();
    // The axes are stored as given, with no normalising and no check that they are perpendicular.
    imp->m_ucsOrigin = origin;
    imp->m_ucsXAxis = xAxis;
    imp->m_ucsYAxis = yAxis;
    return Kcad::eOk;
}

KcCmColor KcDbAbstractViewTableRecord::ambientLightColor() const
{
    assertReadEnabled();
    return getAbstractViewTableRecordImp()->m_ambientLightColor;
}

Kcad::ErrorStatus KcDbAbstractViewTableRecord::setAmbientLightColor(const KcCmColor& color)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_ambientLightColor = color;
    return Kcad::eOk;
}

KcDbAbstractViewTableRecord::RenderMode KcDbAbstractViewTableRecord::renderMode() const
{
    assertReadEnabled();
    // The mode is kept as an integer field and cast back to RenderMode on the way out, so whatever
    // integer a file supplied is returned.
    return RenderMode(getAbstractViewTableRecordImp()->m_renderMode);
}

void KcDbAbstractViewTableRecord::setRenderMode(RenderMode mode)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_renderMode = mode;
}

KcGiViewportTraits::DefaultLightingType KcDbAbstractViewTableRecord::defaultLightingType() const
{
    assertReadEnabled();
    // Like renderMode, the lighting type is an integer field cast back on the way out.
    return KcGiViewportTraits::DefaultLightingType(getAbstractViewTableRecordImp()->m_defaultLightingType);
}

Kcad::ErrorStatus KcDbAbstractViewTableRecord::setDefaultLightingType(KcGiViewportTraits::DefaultLightingType type)
{
    assertWriteEnabled(true, true, true, true, true, true);
    getAbstractViewTableRecordImp()->m_defaultLightingType = type;
    return Kcad::eOk;
}

void KcDbAbstractViewTableRecord::setIsUpDisplay(bool update)
{
    // Unlike the field setters, this one asserts no access. It only sets the flag that closing
    // consults.
    getAbstractViewTableRecordImp()->SetIsUpDisplay(update);
}

Kcad::ErrorStatus KcDbAbstractViewTableRecord::dwgOutFields(KcDbDwgFiler* filer) const
{
    // The base record's fields go first, and a base failure is returned before any view field is
    // written. The view fields' write statuses are not checked, so eOk means only that the base
    // part succeeded.
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgOutFields(filer);
    if (status != Kcad::eOk)
        return status;
    const KcDbAbstractViewTableRecordImp* imp = getAbstractViewTableRecordImp();
    // Width precedes height here, and dwgInFields reads in this same order; swapping only one side
    // would exchange the two values in every saved record.
    filer->writeReal(imp->m_width);
    filer->writeReal(imp->m_height);
    filer->writePoint2d(imp->m_centerPoint);
    filer->writeReal(imp->m_viewTwist);
    filer->writePoint3d(imp->m_target);
    filer->writeVector3d(imp->m_viewDirection);
    filer->writeReal(imp->m_lensLength);
    filer->writeReal(imp->m_frontClipDistance);
    filer->writeReal(imp->m_backClipDistance);
    filer->writeBool(imp->m_perspectiveEnabled);
    filer->writeBool(imp->m_frontClipEnabled);
    filer->writeBool(imp->m_backClipEnabled);
    filer->writeBool(imp->m_frontClipAtEye);
    // Enumerated fields are written as plain ints.
    filer->writeInt(imp->m_renderMode);
    filer->writeBool(imp->m_defaultLightingOn);
    filer->writeInt(imp->m_defaultLightingType);
    filer->writeReal(imp->m_brightness);
    filer->writeReal(imp->m_contrast);
    filer->writeColor(imp->m_ambientLightColor);
    filer->writePoint3d(imp->m_ucsOrigin);
    filer->writeVector3d(imp->m_ucsXAxis);
    filer->writeVector3d(imp->m_ucsYAxis);
    filer->writeReal(imp->m_elevation);
    return Kcad::eOk;
}

Kcad::ErrorStatus KcDbAbstractViewTableRecord::dwgInFields(KcDbDwgFiler* filer)
{
    // Base first, as in dwgOutFields; a base failure returns before any view field changes.
    const Kcad::ErrorStatus status = KcDbSymbolTableRecord::dwgInFields(filer);
    if (status != Kcad::eOk)
        return status;
    KcDbAbstractViewTableRecordImp* imp = getAbstractViewTableRecordImp();
    filer->readReal(&imp->m_width);
    filer->readReal(&imp->m_height);
    filer->readPoint2d(&imp->m_centerPoint);
    filer->readReal(&imp->m_viewTwist);
    filer->readPoint3d(&imp->m_target);
    filer->readVector3d(&imp->m_viewDirection);
    filer->readReal(&imp->m_lensLength);
    filer->readReal(&imp->m_frontClipDistance);
    filer->readReal(&imp->m_backClipDistance);
    filer->readBool(&imp->m_perspectiveEnabled);
    filer->readBool(&imp->m_frontClipEnabled);
    filer->readBool(&imp->m_backClipEnabled);
    filer->readBool(&imp->m_frontClipAtEye);
    // Enumerated fields are read through a local int seeded with the current value, because
    // readInt fills an int; the field is then assigned from it.
    int value = imp->m_renderMode;
    filer->readInt(&value);
    imp->m_renderMode = value;
    filer->readBool(&imp->m_defaultLightingOn);
    value = imp->m_defaultLightingType;
    filer->readInt(&value);
    imp->m_defaultLightingType = value;
    filer->readReal(&imp->m_brightness);
    filer->readReal(&imp->m_contrast);
    // readColor takes the colour by reference, unlike the pointer-taking reads around it.
    filer->readColor(imp->m_ambientLightColor);
    filer->readPoint3d(&imp->m_ucsOrigin);
    filer->readVector3d(&imp->m_ucsXAxis);
    filer->readVector3d(&imp->m_ucsYAxis);
    filer->readReal(&imp->m_elevation);
    return Kcad::eOk;
}

void KcDbAbstractViewTableRecord::objectClose(const KcDbObject* object)
{
    // The base class is notified first, and the view work runs only when this record itself
    // closes, not for other objects reported here.
    KcDbSymbolTableRecord::objectClose(object);
    if (object != this)
        return;
    KcDbAbstractViewTableRecordImp* imp = getAbstractViewTableRecordImp();
    KcDbDatabase* owner = database();
    // A record outside any database takes the else branch and only clears the flag.
    if (owner && owner->getImpDatabase()->IsAutoUpdateGraphics())
        imp->UpDisplay();
    else
        imp->SetIsUpDisplay(false);
}

void KcDbAbstractViewTableRecord::openedForModify(const KcDbObject*)
{
    KcDbAbstractViewTableRecordImp* imp = getAbstractViewTableRecordImp();
    // History is pushed only while IsSavePrvDataing is false, so a modify open made while it is
    // true adds no entry.
    if (!imp->IsSavePrvDataing())
        imp->PushData(KcDbAbstractViewTableRecordImp::kPrvDisplayChange, true);
}

void KcDbAbstractViewTableRecord::unappended(const KcDbObject* object)
{
    // An unappend is handled as a modify open, so the current view is pushed on the history here
    // too.
    openedForModify(object);
}
